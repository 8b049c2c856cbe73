# Cross toolchain: 32-bit Windows with MinGW-w64 (Debian's g++-mingw-w64-i686), in one of its two
# thread models (VQ_MINGW_THREADS):
#  - win32 (default, g++-mingw-w64-i686-win32): for the shipped programs; its runtime needs nothing
#    newer than Windows XP;
#  - posix: for the test programs, whose GoogleTest needs std::mutex; its winpthreads runtime
#    imports GetTickCount64 (Vista), so no shipped program is built with it.
if(NOT VQ_MINGW_THREADS)
  set(VQ_MINGW_THREADS win32)
endif()
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(TOOLCHAIN_PREFIX i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${TOOLCHAIN_PREFIX}-gcc-${VQ_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${TOOLCHAIN_PREFIX}-g++-${VQ_MINGW_THREADS})
set(CMAKE_RC_COMPILER  ${TOOLCHAIN_PREFIX}-windres)
set(CMAKE_ASM_COMPILER ${TOOLCHAIN_PREFIX}-gcc-${VQ_MINGW_THREADS})
set(CMAKE_FIND_ROOT_PATH /usr/${TOOLCHAIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
