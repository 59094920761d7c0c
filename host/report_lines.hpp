// A report of several lines as a program prints it on standard error: its name before each line.
#pragma once

#include <string>
#include <string_view>

namespace zv::host {

// "PROGRAM: " before every line of `text` (lines end in '\n'; none after the last).
inline std::string report_lines(std::string_view program, std::string_view text) {
    const std::string lead = std::string(program) + ": ";
    std::string lines = lead;
    for (const char c : text) {
        lines += c;
        if (c == '\n') {
            lines += lead;
        }
    }
    return lines;
}

} // namespace zv::host
