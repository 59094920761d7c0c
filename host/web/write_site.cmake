# Completes the site folder after the modules are built: the page's files, the icons, and the
# offline worker with the list of every file and a version made from their contents.
#   cmake -DSOURCE=host/web/site -DICONS=data/icons -DMODULE=DIR -DSITE=build/web/site
#         [-DSYNTH=FILE] [-DTEST_HOOKS=FILE] [-DPROJECT=.] [-DRUNTIME_NOTICE=FILE] -P write_site.cmake
# MODULE: where game-module.js and .wasm were built; SYNTH: synth.wasm when it is not built into
# SITE; TEST_HOOKS: the test build's hooks script, put into the page's script (a test site);
# PROJECT: the sources, by default this file's; RUNTIME_NOTICE: Emscripten's notice, by default
# Debian's copyright file of emscripten.
# No script or style inside index.html, so that a strict Content-Security-Policy allows the page;
# few files before the first picture: the style sheet, the game's module (preloaded), the small
# script that compiles it at once (start.js), and one script made of the page's other scripts
# and the module's loader (game-module.js, from the build).
cmake_minimum_required(VERSION 3.25)
function(write_if_different path content)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()

file(MAKE_DIRECTORY ${SITE})
set(parts ${SOURCE}/audio.js ${SOURCE}/records.js ${SOURCE}/records-view.js ${SOURCE}/banks.js
    ${SOURCE}/speech.js ${SOURCE}/large-text.js ${SOURCE}/input.js ${SOURCE}/layout.js
    ${SOURCE}/releases.js)
if(TEST_HOOKS)
    list(APPEND parts ${TEST_HOOKS})
endif()
list(APPEND parts ${SOURCE}/page.js)
set(script "")
foreach(part ${parts})
    file(READ ${part} text)
    string(APPEND script "${text}")
endforeach()
file(READ ${MODULE}/game-module.js text)
string(APPEND script "${text}")
write_if_different(${SITE}/zelvorantiquembrasol.js "${script}")

file(COPY_FILE ${MODULE}/game-module.wasm ${SITE}/game-module.wasm ONLY_IF_DIFFERENT)
if(SYNTH)
    file(COPY_FILE ${SYNTH} ${SITE}/synth.wasm ONLY_IF_DIFFERENT)
endif()
set(page_files index.html page.css start.js synth-worklet.js manifest.webmanifest)
foreach(file ${page_files})
    file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY ${SITE}/icons)
foreach(icon 32x32 48x48 64x64 128x128 192x192 256x256 512x512 maskable-192x192 maskable-512x512)
    file(COPY_FILE ${ICONS}/${icon}.png ${SITE}/icons/${icon}.png ONLY_IF_DIFFERENT)
endforeach()
# Kept for offline play: the icons the page names (the tab's and the home screen's). The
# manifest's are fetched by the browser when it installs the app, which needs the network anyway.
set(icons icons/32x32.png icons/256x256.png)

if(NOT PROJECT)
    get_filename_component(PROJECT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
endif()
# The example bank of questions of one's own: ?banco=cine-de-los-noventa.txt plays it.
file(COPY_FILE ${PROJECT}/data/banks/cine-de-los-noventa.txt ${SITE}/cine-de-los-noventa.txt
     ONLY_IF_DIFFERENT)
if(NOT RUNTIME_NOTICE)
    set(RUNTIME_NOTICE /usr/share/doc/emscripten/copyright)
endif()
# The licences of everything in the site: the project's, the font's and Emscripten's runtime's.
# They are not kept for offline play.
file(MAKE_DIRECTORY ${SITE}/LICENSES)
file(COPY_FILE ${PROJECT}/LICENSE ${SITE}/LICENSE.txt ONLY_IF_DIFFERENT)
file(COPY_FILE ${PROJECT}/LICENSES/README.md ${SITE}/LICENSES/README.txt ONLY_IF_DIFFERENT)
file(COPY_FILE ${PROJECT}/LICENSES/Terminus-OFL-1.1.txt ${SITE}/LICENSES/Terminus-OFL-1.1.txt
     ONLY_IF_DIFFERENT)
file(COPY_FILE ${RUNTIME_NOTICE} ${SITE}/LICENSES/emscripten.txt ONLY_IF_DIFFERENT)

set(stored ./ ${page_files} zelvorantiquembrasol.js game-module.wasm synth.wasm
    ${icons} cine-de-los-noventa.txt)
set(digests)
set(quoted)
foreach(file ${stored})
    if(NOT file STREQUAL "./")
        file(SHA256 ${SITE}/${file} digest)
        string(APPEND digests ${digest})
    endif()
    list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 version "${digests}")
string(SUBSTRING ${version} 0 16 version)
list(JOIN quoted ", " FILES)
file(READ ${SOURCE}/sw.js worker)
string(REPLACE "__VERSION__" ${version} worker "${worker}")
string(REPLACE "__FILES__" "${FILES}" worker "${worker}")
file(WRITE ${SITE}/sw.js.new "${worker}")
file(COPY_FILE ${SITE}/sw.js.new ${SITE}/sw.js ONLY_IF_DIFFERENT)
file(REMOVE ${SITE}/sw.js.new)
