# Flags shared by every Windows binary: static runtime, no timestamps, hardening bits.
set(VQ_WIN_COMPILE_OPTIONS -municode -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX
    -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -Wall -Wextra -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
set(VQ_WIN_LINK_OPTIONS -s -static -static-libgcc -static-libstdc++
    -Wl,--no-insert-timestamp -Wl,--dynamicbase -Wl,--nxcompat
    -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1
    -Wl,--major-os-version,5 -Wl,--minor-os-version,1)
