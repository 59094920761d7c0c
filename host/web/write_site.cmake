# Completes the site folder after the modules are built: the page's files, the icons, and the
# offline worker with the list of every file and a version made from their contents.
#   cmake -DSOURCE=host/web/site -DICONS=data/icons -DMODULE=DIR -DSITE=build/web/site
#         -DPROJECT=. -DRUNTIME_NOTICE=FILE -P write_site.cmake
#   (MODULE: where game-module.js and .wasm were built; PROJECT: the sources, by default this
#   file's; RUNTIME_NOTICE: Emscripten's notice, by default Debian's copyright file of emscripten)
cmake_minimum_required(VERSION 3.25)
# Few files before the first picture: the style inside index.html, and one script made of the
# page's scripts and the module's loader (game-module.js, from the build).
function(write_if_different path content)
    if(EXISTS ${path})
        file(READ ${path} old)
        if(old STREQUAL content)
            return()
        endif()
    endif()
    file(WRITE ${path} "${content}")
endfunction()

file(READ ${SOURCE}/index.html page)
file(READ ${SOURCE}/page.css style)
string(REPLACE "<link rel=\"stylesheet\" href=\"page.css\">" "<style>\n${style}</style>" page "${page}")
write_if_different(${SITE}/index.html "${page}")

set(script "")
foreach(part audio.js records.js speech.js page.js)
    file(READ ${SOURCE}/${part} text)
    string(APPEND script "${text}")
endforeach()
file(READ ${MODULE}/game-module.js text)
string(APPEND script "${text}")
write_if_different(${SITE}/zelvorantiquembrasol.js "${script}")

file(COPY_FILE ${MODULE}/game-module.wasm ${SITE}/game-module.wasm ONLY_IF_DIFFERENT)
set(page_files synth-worklet.js manifest.webmanifest)
foreach(file ${page_files})
    file(COPY_FILE ${SOURCE}/${file} ${SITE}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(MAKE_DIRECTORY ${SITE}/icons)
set(icons)
foreach(size 32 48 64 128 256)
    file(COPY_FILE ${ICONS}/${size}x${size}.png ${SITE}/icons/${size}x${size}.png ONLY_IF_DIFFERENT)
    list(APPEND icons icons/${size}x${size}.png)
endforeach()

if(NOT PROJECT)
    get_filename_component(PROJECT ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)
endif()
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

set(stored ./ index.html ${page_files} zelvorantiquembrasol.js game-module.wasm synth.wasm
    ${icons})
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
