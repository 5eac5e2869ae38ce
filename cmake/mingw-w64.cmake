# Cross build of the Windows program with mingw-w64 on Linux.
#
# The posix thread model is needed: GoogleTest uses std::mutex, which the
# win32 flavour of the compiler lacks. Everything is linked statically so the
# exe imports system DLLs only and runs from any folder with nothing beside it.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(SPLASHLAUNCH_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${SPLASHLAUNCH_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${SPLASHLAUNCH_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${SPLASHLAUNCH_MINGW_PREFIX}-windres)
set(CMAKE_OBJDUMP ${SPLASHLAUNCH_MINGW_PREFIX}-objdump)

set(CMAKE_FIND_ROOT_PATH /usr/${SPLASHLAUNCH_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Every target, tests included, so no libgcc, libstdc++ or winpthread DLL is
# ever needed beside an exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Windows 7 is the oldest supported system; anything newer is looked up at
# run time.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

# Tests run through Wine, quietly, in a prefix of their own (see the script).
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
