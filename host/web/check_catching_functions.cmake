# Fails when a name in the web build's list of catching functions (cmake/platforms/web.cmake)
# names no function defined in the given libraries: a renamed function would silently stop
# catching, and its exception would end the page's game as a fault.
#   cmake -DNM=... -DNAMES=a,b,... -DLIBRARIES=x.a,y.a -P check_catching_functions.cmake
string(REPLACE "," ";" names "${NAMES}")
string(REPLACE "," ";" libraries "${LIBRARIES}")
set(defined "")
foreach(library IN LISTS libraries)
    execute_process(COMMAND ${NM} --defined-only ${library} OUTPUT_VARIABLE symbols
        RESULT_VARIABLE status ERROR_QUIET)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${NM} could not read ${library}")
    endif()
    string(APPEND defined "${symbols}")
endforeach()
foreach(name IN LISTS names)
    string(FIND "${defined}" " ${name}\n" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "The web build's catching function ${name} is defined nowhere: "
            "give cmake/platforms/web.cmake its new name")
    endif()
endforeach()
