# The flags every Windows binary of the installer's own code shares: Unicode, the XP API level,
# warnings as errors, no build paths or time stamps in the output (a build is byte-for-byte
# reproducible), a static runtime, and the hardening bits (ASLR, DEP).
set(VQ_WIN_COMPILE_OPTIONS -municode -DUNICODE -D_UNICODE -DWIN32_LEAN_AND_MEAN -DNOMINMAX
    -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -Wall -Wextra -Werror -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.)
set(VQ_WIN_LINK_OPTIONS -s -static -static-libgcc -static-libstdc++
    -Wl,--no-insert-timestamp -Wl,--dynamicbase -Wl,--nxcompat
    -Wl,--major-subsystem-version,5 -Wl,--minor-subsystem-version,1
    -Wl,--major-os-version,5 -Wl,--minor-os-version,1)

# The same flags as one target, vq_win32_flags (the libraries are named after their folders, the
# one of windows/ `windows`): each Windows target of the installer's own code (its libraries, the
# installer, the test programs under Wine and the benchmark's yardsticks) links it once instead
# of repeating them; C++ sources take the compile flags, executables the link flags.
# The loader (no C runtime), the planted programs and the test driver set their own.
add_library(vq_win32_flags INTERFACE)
target_compile_options(vq_win32_flags INTERFACE $<$<COMPILE_LANGUAGE:CXX>:${VQ_WIN_COMPILE_OPTIONS}>)
target_link_options(vq_win32_flags INTERFACE ${VQ_WIN_LINK_OPTIONS})
