# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX thread model, so
# std::thread works). Libraries come from the MinGW sysroot (zlib) and from the prefix
# that scripts/windows/build-deps.sh fills; nothing from the build machine leaks in.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

get_filename_component(TAVRELIN_WINDOWS_PREFIX "${CMAKE_CURRENT_LIST_DIR}/../build-windows/deps/prefix" ABSOLUTE)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TAVRELIN_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} "${TAVRELIN_WINDOWS_PREFIX}/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")

# The C and C++ runtimes and winpthreads go inside each program, so only the DLLs we
# ship ourselves have to sit beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# find_library prefers import libraries: zlib must come as libz.a, not zlib1.dll.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Test programs run under Wine, here and in CI, without address-space randomisation:
# Debian's Wine 8 has no preloader to keep the Windows address ranges free, and with the
# heap placed at random about one start in a few hundred fails ("wine: failed to map the
# shared user data"). Programs a test starts inherit the setting.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch x86_64 -R /usr/lib/wine/wine64)
