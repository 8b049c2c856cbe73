# Sourced by the run, test and screenshot scripts: the Wine prefix under build/ and an X server.
#   vq_wine_env      exports WINEPREFIX and friends and makes the prefix when it is missing
#   vq_start_x       starts a private Xvfb on a free display (ended by vq_stop_all)
#   vq_test_workers N  one X server and two copies of the prefix for each of N test workers
#   vq_stop_all      ends the X servers and the prefixes' wineservers
#   vq_new_session   forgets the session a subshell inherited, so that it starts one of its own
# VQ_WINVER (e.g. winxp, win7, win10) gives a prefix of its own, build/wineprefix-$VQ_WINVER, whose
# Windows version Wine reports is set to it (as winecfg sets it); unset: build/wineprefix, Wine's
# default version.
#
# The session's state, kept in the shell that sources this file (and copied into its subshells):
#   VQ_XVFB_PIDS           the X servers it started, for vq_stop_all to end
#   VQ_XVFB_PID, VQ_X_DISPLAY   the last one started: its process and display
#   VQ_WORKER_PREFIX_LIST  the test workers' prefix copies, whose wineservers vq_stop_all ends
# and, exported to every program started: WINEPREFIX (with WINEARCH, WINEDEBUG, WINEDLLOVERRIDES
# and LANG), DISPLAY, and the workers' VQ_WORKER_DISPLAYS, VQ_WORKER_PREFIXES and
# VQ_WORKER_MANAGED_PREFIXES (read by tests/e2e/conftest.py).
VQ_ROOT=${VQ_ROOT:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
VQ_BUILD=${VQ_BUILD:-$VQ_ROOT/build}
VQ_PREFIX_VERSION=4
VQ_TEST_WORKERS=${VQ_TEST_WORKERS:-4}

VQ_XVFB_PID=
VQ_X_DISPLAY=
VQ_XVFB_PIDS=()
VQ_WORKER_PREFIX_LIST=()

# In a subshell that starts a session of its own: the session state it inherited is its parent's
# (the parent ends those X servers and prefixes), and the prefix and the workers' lists are chosen
# anew.
vq_new_session() {
  VQ_XVFB_PID=
  VQ_X_DISPLAY=
  VQ_XVFB_PIDS=()
  VQ_WORKER_PREFIX_LIST=()
  unset WINEPREFIX VQ_WORKER_DISPLAYS VQ_WORKER_PREFIXES VQ_WORKER_MANAGED_PREFIXES
}

vq_wine_env() {
  export WINEPREFIX=${WINEPREFIX:-$VQ_BUILD/wineprefix${VQ_WINVER:+-$VQ_WINVER}}
  export WINEARCH=win32
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
  export LANG=${LANG:-C.UTF-8}
  if [ "$(cat "$WINEPREFIX/.vq-prefix" 2>/dev/null)" != "$(vq_prefix_mark)" ] || ! vq_prefix_whole; then
    vq_make_prefix
  fi
  vq_wine_fonts
}

# What .vq-prefix holds for a prefix made by this script: its version, and the Windows version.
vq_prefix_mark() {
  echo "$VQ_PREFIX_VERSION${VQ_WINVER:+ $VQ_WINVER}"
}

# Tests take the shell's automation class and the desktop shell's ShellWindows interface away for
# a while and put them back; a run ended in between would leave the prefix without them, so such a
# prefix is made anew.
vq_prefix_whole() {
  grep -q '^\[Software\\\\Classes\\\\WScript.Shell\]' "$WINEPREFIX/system.reg" 2>/dev/null &&
    grep -q '^\[Software\\\\Classes\\\\Interface\\\\{85CB6900-4D95-11CF-960C-0080C7F4EE85}\]' "$WINEPREFIX/system.reg" 2>/dev/null
}

# This Wine does not look in its own data folder for the fonts of fonts-wine. Marlett draws the
# caption buttons of the frames Wine paints itself (the close box), so it goes in the prefix.
vq_wine_fonts() {
  local font=/usr/share/wine/fonts/marlett.ttf dir="$WINEPREFIX/drive_c/windows/Fonts"
  if [ -f "$font" ] && [ ! -f "$dir/marlett.ttf" ]; then
    mkdir -p "$dir" && cp "$font" "$dir/"
  fi
}

# A new prefix with Chinese fonts linked into the system fonts, so that the windows and message
# boxes show Chinese text on a system without Microsoft's fonts.
vq_make_prefix() {
  echo "wine: making the prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  mkdir -p "$(dirname "$WINEPREFIX")"
  wineboot -i >/dev/null 2>&1
  wineserver -w
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp /usr/share/fonts/truetype/wqy/wqy-microhei.ttc "$fonts/"
  local reg; reg=$(mktemp --suffix=.reg)
  /usr/bin/python3 - "$reg" "$VQ_ROOT/scripts/browser.sh" <<'PY'
import sys
link = 'hex(7):' + ','.join('%02x,%02x' % (b & 0xff, b >> 8) for ch in 'wqy-microhei.ttc,WenQuanYi Micro Hei\0\0' for b in [ord(ch)])
text = '''Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontLink\\SystemLink]
"Tahoma"=%(l)s
"MS Shell Dlg"=%(l)s
"MS Shell Dlg 2"=%(l)s
"Microsoft Sans Serif"=%(l)s

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"Microsoft YaHei"="WenQuanYi Micro Hei"
"微软雅黑"="WenQuanYi Micro Hei"

[HKEY_CURRENT_USER\\Software\\Wine\\WineBrowser]
"Browsers"="%(b)s"
''' % {'l': link, 'b': sys.argv[2].replace('\\', '\\\\')}
open(sys.argv[1], 'w', encoding='utf-16').write(text.replace('\n', '\r\n'))
PY
  wine regedit /S "$reg" >/dev/null 2>&1
  if [ -n "${VQ_WINVER:-}" ]; then
    wine reg add 'HKCU\Software\Wine' /v Version /t REG_SZ /d "$VQ_WINVER" /f >/dev/null 2>&1
  fi
  wineserver -w
  rm -f "$reg"
  vq_prefix_mark > "$WINEPREFIX/.vq-prefix"
}

# The screen is large enough for the windows at 200 % display scale (1248 × 690 pixels).
vq_start_x() {
  vq_new_x || return 1
  export DISPLAY=$VQ_X_DISPLAY
}

# Starts an Xvfb on the first free display number and sets VQ_X_DISPLAY to it.
vq_new_x() {
  local n i pid
  for n in $(seq 90 299); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
    Xvfb ":$n" -screen 0 "${VQ_XVFB_SCREEN:-1600x1200x24}" -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    # Until its socket is there (up to a minute on a busy machine), or it ends because another
    # server took the display first.
    for i in $(seq 1 600); do
      if [ -e "/tmp/.X11-unix/X$n" ]; then
        VQ_XVFB_PIDS+=("$pid")
        VQ_XVFB_PID=$pid
        VQ_X_DISPLAY=":$n"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill "$pid" 2>/dev/null
  done
  echo "wine: could not start Xvfb" >&2
  return 1
}

# Each test worker gets its own X server and its own two copies of the prefix, so that workers
# never share windows, focus or Wine's server. In the first copy Wine leaves windows unmanaged:
# with no window manager on the X server it would otherwise wait about 2 s for one each time a
# window is hidden (every dismissed notice). The second keeps managed windows, as the plain prefix
# has, for the tests whose point is activation and the keyboard focus (the tests mark them).
#
# vq_worker_prefixes N makes the copies (once; again when the prefix they were copied from was
# made anew, or a copy lost a part). vq_test_workers N also starts the X servers and exports
# VQ_WORKER_DISPLAYS, VQ_WORKER_PREFIXES and VQ_WORKER_MANAGED_PREFIXES (comma-separated, worker 0
# first).
vq_worker_prefixes() {
  local count=$1 i stamp base=$VQ_BUILD/wineprefix${VQ_WINVER:+-$VQ_WINVER}
  local unmanaged=$base-unmanaged
  stamp="$(cat "$WINEPREFIX/.vq-prefix")-$(stat -c %Y "$WINEPREFIX/.vq-prefix")"
  if ! vq_copy_current "$unmanaged" "$stamp"; then
    vq_copy_prefix "$WINEPREFIX" "$unmanaged" "$stamp" || return 1
    WINEPREFIX=$unmanaged wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    WINEPREFIX=$unmanaged wineserver -w
  fi
  for i in $(seq 0 $((count - 1))); do
    vq_copy_current "$base-w$i" "$stamp" || vq_copy_prefix "$unmanaged" "$base-w$i" "$stamp" || return 1
    vq_copy_current "$base-w${i}m" "$stamp" || vq_copy_prefix "$WINEPREFIX" "$base-w${i}m" "$stamp" || return 1
  done
}

vq_copy_current() {
  [ "$(cat "$1/.vq-copy" 2>/dev/null)" = "$2" ] && WINEPREFIX=$1 vq_prefix_whole
}

# The copy shares the system folder's files with the prefix it is copied from (hard links: about
# 530 MB of programs and libraries that Wine only reads); everything else is copied.
vq_copy_prefix() {
  local system=drive_c/windows/system32
  rm -rf "$2" && mkdir -p "$2" || return 1
  tar -C "$1" --exclude="./$system" -cf - . | tar -C "$2" -xf - || return 1
  cp -al "$1/$system" "$2/$system" && echo "$3" > "$2/.vq-copy"
}

vq_test_workers() {
  local count=$1 i displays=() unmanaged=() managed=() base=$VQ_BUILD/wineprefix${VQ_WINVER:+-$VQ_WINVER}
  vq_worker_prefixes "$count" || return 1
  for i in $(seq 0 $((count - 1))); do
    vq_new_x || return 1
    displays+=("$VQ_X_DISPLAY")
    unmanaged+=("$base-w$i")
    managed+=("$base-w${i}m")
    VQ_WORKER_PREFIX_LIST+=("$base-w$i" "$base-w${i}m")
  done
  export VQ_WORKER_DISPLAYS; VQ_WORKER_DISPLAYS=$(IFS=,; echo "${displays[*]}")
  export VQ_WORKER_PREFIXES; VQ_WORKER_PREFIXES=$(IFS=,; echo "${unmanaged[*]}")
  export VQ_WORKER_MANAGED_PREFIXES; VQ_WORKER_MANAGED_PREFIXES=$(IFS=,; echo "${managed[*]}")
}

vq_stop_all() {
  local p pid
  [ -n "${WINEPREFIX:-}" ] && wineserver -k >/dev/null 2>&1 || true
  for p in "${VQ_WORKER_PREFIX_LIST[@]}"; do WINEPREFIX=$p wineserver -k >/dev/null 2>&1 || true; done
  for pid in "${VQ_XVFB_PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  VQ_XVFB_PIDS=()
  VQ_WORKER_PREFIX_LIST=()
  VQ_XVFB_PID=
}
