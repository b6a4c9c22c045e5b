# Cross build of the native form: 64-bit Windows with Debian's mingw-w64
# compilers (the -posix ones, whose C++ runtime has std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(STICKWEAVER_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${STICKWEAVER_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${STICKWEAVER_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${STICKWEAVER_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages come from the mingw sysroot only, so
# nothing built for Linux is ever picked up; build tools come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${STICKWEAVER_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# libgcc, libstdc++ and winpthread go into every binary, so a DLL or program
# of ours needs nothing beyond the DLLs that Windows itself ships.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
