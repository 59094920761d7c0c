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
# Emscripten's exceptions pass every call that may throw, in a function that catches or has
# something to destroy, through JavaScript: slow enough to delay the first picture. So only the
# functions that catch are built to catch; through the others an exception passes without
# running destructors. That is sound here: every exception ends the game (app/run_game.cpp), on
# the web only a rejected music string throws (the page never closes the game), and the page
# lets go of the records store's lock at the end whatever the module left. The names are the
# linker's; host/web/check_catching_functions.cmake fails the build when one no longer names a
# function of the program.
set(ZV_WEB_CATCHING_FUNCTIONS
    # zv::app::run_game(Console&, const char*, int, const GameFlow&)
    _ZN2zv3app8run_gameERNS_7console7ConsoleEPKciRKNSt3__28functionIFiS3_EEE
    # zv::console::Console::end_program() and report_system_error(const RecordsFailure&)
    _ZN2zv7console7Console11end_programEv
    _ZN2zv7console7Console19report_system_errorERKNS_4host14RecordsFailureE
    # zv::console::edit_line(Screen&, const function<KeyEvent()>&,
    #                        const function<void(string_view, LineEdit)>&)
    _ZN2zv7console9edit_lineERNS0_6ScreenERKNSt3__28functionIFNS_4host8KeyEventEvEEERKNS4_IFvNS3_17basic_string_viewIcNS3_11char_traitsIcEEEENS0_8LineEditEEEE
    # zv::console::parse_music(string_view, const MusicState&, span<const MusicVariable>) and
    # its reader's read(string_view, int)
    _ZN2zv7console11parse_musicENSt3__217basic_string_viewIcNS1_11char_traitsIcEEEERKNS0_10MusicStateENS1_4spanIKNS0_13MusicVariableELm4294967295EEE
    _ZN2zv7console12_GLOBAL__N_16Reader4readENSt3__217basic_string_viewIcNS3_11char_traitsIcEEEEi
    CACHE INTERNAL "The functions that catch exceptions in the web build")
list(JOIN ZV_WEB_CATCHING_FUNCTIONS "," zv_catching)
set(zv_exceptions "$<$<NOT:$<IN_LIST:$<TARGET_PROPERTY:NAME>,${zv_without_exceptions}>>:-fexceptions;-sEXCEPTION_CATCHING_ALLOWED=[${zv_catching}]>")
target_compile_options(zv_options INTERFACE ${zv_exceptions})
target_link_options(zv_options INTERFACE ${zv_exceptions})
