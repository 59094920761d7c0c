# The browser (Emscripten, scripts/build-web): the game's module and the page's files, nothing
# that needs the desktop.
if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "The web host is built with Emscripten: emcmake cmake ... (scripts/build-web)")
endif()

set(ZV_HOST_FOLDERS synth web)
set(ZV_BUILD_FOLDERS host console questions game app)
