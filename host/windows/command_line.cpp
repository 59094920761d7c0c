/*
 * Splits the wide command line by the shell's rules and converts it argument by argument; a failed
 * split looks the same as no arguments.
 */
#include "host/windows/command_line.hpp"

#include "host/windows/wide_text.hpp"

#include <windows.h>

#include <shellapi.h>

namespace zv::host {

std::vector<std::string> command_line_arguments() {
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide_args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide_args == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(utf8(wide_args[i]));
    }
    LocalFree(wide_args);
    return args;
}

} // namespace zv::host
