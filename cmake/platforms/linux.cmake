# The Linux desktop: the game in an SDL2 window, and everything that builds and checks it (the
# replay tool, the generators, the benchmarks, the tests and the Debian package).
find_package(SDL2 REQUIRED)
find_package(PNG REQUIRED)

# The system's side of the shared host library (host/local_time.hpp), as paths under host/.
set(ZV_HOST_SYSTEM_SOURCES posix/local_time.cpp)
set(ZV_HOST_FOLDERS synth speech posix scripted web sdl linux)
set(ZV_BUILD_FOLDERS host console questions game app tools data bench tests)
