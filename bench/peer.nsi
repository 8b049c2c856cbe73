; The benchmark's peer: the patch as it would otherwise be shipped, an NSIS installer with LZMA solid
; compression, built at bench time from the same payload blocks as the installer (scripts/bench.sh):
;
;   makensis -INPUTCHARSET UTF8 -DBLOCKS=<folder of the .bin blocks> -DOUT=<installer.exe> peer.nsi
;
; It carries all ten blocks, the install's four first in the one compressed stream (so that the
; install decodes no other block), and does what an install does in the benchmark's folder: a
; notice, the four files written beside the installer ($EXEDIR), a notice. No pages: the first
; window the player sees is the first notice. NSIS's MessageBox takes no task-modal flag; with no
; window of its own in a silent installer, its ownerless box is modal to the same nothing.
; Everything else is NSIS's default (among them the CRC check of the whole executable at start).

Unicode true
SetCompressor /SOLID lzma
Name "Velquarin"
Caption "Velquarin汉化补丁"
OutFile "${OUT}"
SilentInstall silent
RequestExecutionLevel user

Section "install"
  MessageBox MB_OK "这是1.0的游戏主程序，我们的汉化补丁支持1.0，所以，游戏愉快。"
  SetOutPath "$EXEDIR"
  File "/oname=gta_cn.exe" "${BLOCKS}/LoaderExe.bin"
  SetOutPath "$EXEDIR\text"
  File "/oname=american.gxt" "${BLOCKS}/PatchAmericanGxt.bin"
  File "/oname=spanish.gxt" "${BLOCKS}/PatchSpanishGxt.bin"
  SetOutPath "$EXEDIR\models"
  File "/oname=fonts.txd" "${BLOCKS}/FontsTxdDefault.bin"
  MessageBox MB_OK "汉化安装成功完成!"
SectionEnd

; The other six blocks, after the install's in the stream: the other fonts and the game's own
; files, as components a silent install leaves unselected.
Section /o "fonts"
  SetOutPath "$EXEDIR\models"
  File "/oname=fonts.txd" "${BLOCKS}/FontsTxdCompatibleSd.bin"
  File "/oname=fonts.txd" "${BLOCKS}/FontsTxdLangmanYayuan.bin"
  File "/oname=fonts.txd" "${BLOCKS}/FontsTxdHuawenHupo.bin"
  File "/oname=fonts.txd" "${BLOCKS}/FontsTxdFangzhengZongyi.bin"
SectionEnd

Section /o "stock"
  SetOutPath "$EXEDIR\text"
  File "/oname=american.gxt" "${BLOCKS}/StockAmericanGxt.bin"
  SetOutPath "$EXEDIR\models"
  File "/oname=fonts.txd" "${BLOCKS}/StockFontsTxd.bin"
SectionEnd
