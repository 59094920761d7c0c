# Windows, cross-built with mingw-w64 (scripts/build-windows): the game alone, one static program
# with its resources, in a ZIP package; the Windows host's own test programs for the tests under
# Wine. The replay tool, the generators, the benchmarks and the tests are the Linux build's.
if(NOT CMAKE_SYSTEM_NAME STREQUAL "Windows")
    message(FATAL_ERROR "The windows host is cross-built with the mingw-w64 toolchain: "
                        "-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake (scripts/build-windows)")
endif()
enable_language(RC)
find_package(SDL2 REQUIRED)

# The system's side of the shared host library (host/local_time.hpp), as paths under host/.
set(ZV_HOST_SYSTEM_SOURCES windows/local_time.cpp)
set(ZV_HOST_FOLDERS synth speech sdl windows)
set(ZV_BUILD_FOLDERS host console questions game app data/windows tests/windows)
