# The browser (Emscripten, scripts/build-web): the game's module and the page's files, and the
# browser tests' own page (tests/web/); nothing that needs the desktop.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "The web host is built with Emscripten: emcmake cmake ... (scripts/build-web)")
endif()

# The system's side of the shared host library (host/local_time.hpp), as paths under host/:
# Emscripten's C library is a POSIX one.
set(ZV_HOST_SYSTEM_SOURCES posix/local_time.cpp)
set(ZV_HOST_FOLDERS synth web)
set(ZV_BUILD_FOLDERS host console questions game app tests/web)

# The console's errors are exceptions (console::HostClosed, console::MusicRejected), caught by
# the program's entry (app/run_game.hpp) as on every host, so the game's module is built with
# them. The synthesiser (its library and its module for the audio thread) stays without: that
# module has no runtime to throw through, and nothing of the synthesiser throws.
set(zv_without_exceptions zv_synth zv_synth_module)
set(zv_exceptions "$<$<NOT:$<IN_LIST:$<TARGET_PROPERTY:NAME>,${zv_without_exceptions}>>:-fexceptions>")
target_compile_options(zv_options INTERFACE ${zv_exceptions})
target_link_options(zv_options INTERFACE ${zv_exceptions})
