/*
 * Writes and parses copy names from one shared prefix, so both directions agree: RECORDS.TXT,
 * process 42 and ".new" give ".RECORDS.TXT.42.new", which parses back to 42.
 */
#include "host/records_copy_name.hpp"

#include "host/decimal_digits.hpp"

#include <limits>

namespace zv::host {

namespace {

std::string copy_prefix(std::string_view file_name) {
    return "." + std::string(file_name) + ".";
}

} // namespace

std::string records_copy_name(std::string_view file_name, std::uint32_t process,
                              std::string_view ending) {
    return copy_prefix(file_name) + std::to_string(process) + std::string(ending);
}

std::optional<std::uint32_t> records_copy_process(std::string_view file_name, std::string_view name,
                                                  std::string_view ending) {
    const std::string prefix = copy_prefix(file_name);
    // The strict size test leaves at least one character between prefix and ending, which front()
    // below needs.
    if (!name.starts_with(prefix) || !name.ends_with(ending) ||
        name.size() <= prefix.size() + ending.size()) {
        return std::nullopt;
    }
    const std::string_view digits =
        name.substr(prefix.size(), name.size() - prefix.size() - ending.size());
    // With ".new", a name ending "42.win.new" leaves "42.win" and is refused here. Ten digits at
    // most cannot overflow the 64-bit sum.
    if (!all_digits(digits) || digits.front() == '0' || digits.size() > 10) {
        return std::nullopt;
    }
    std::uint64_t process = 0;
    for (const char c : digits) {
        process = process * 10 + static_cast<std::uint64_t>(c - '0');
    }
    // Ten digits can still exceed 32 bits: 4294967296 is refused, not wrapped to 0.
    if (process > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(process);
}

} // namespace zv::host
