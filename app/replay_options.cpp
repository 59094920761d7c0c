/*
 * Walks the replay tool's arguments once, from left to right, filling a command and stopping at
 * the first fault with a reason to print. An option with a value takes the next argument whatever
 * it looks like, and a repeated option overwrites the earlier value. The helpers only accept or
 * reject a text; the wording of a refusal is left to the main loop.
 */
#include "app/replay_options.hpp"

#include "host/clock_tick_text.hpp"
#include "host/decimal_digits.hpp"
#include "host/input_excerpt.hpp"

#include <charconv>

namespace zv::app {

namespace {

// True only when from_chars uses up the whole text, so "12x" fails, and so does a number too large
// for T.
template <typename T>
bool parse_whole(std::string_view text, T& value) {
    if (text.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size();
}

// The days of a month of the Gregorian calendar.
int days_in_month(int month, int year) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 2024 is a leap year by the first rule, 1900 is not, and 2000 is one by the 400 rule.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The month indexes the table, so it must be 1 to 12; parse_date tests that before it calls.
    return month == 2 && leap ? 29 : days[month - 1];
}

// The digits are checked before the conversion, because from_chars alone would accept a minus
// sign. The date may be changed even when the answer is false: 02-30-2000 is stored, then fails
// against 29 days.
bool parse_date(std::string_view text, host::Date& date) {
    if (text.size() != 10 || text[2] != '-' || text[5] != '-' ||
        !host::all_digits(text.substr(0, 2)) || !host::all_digits(text.substr(3, 2)) ||
        !host::all_digits(text.substr(6, 4))) {
        return false;
    }
    parse_whole(text.substr(0, 2), date.month);
    parse_whole(text.substr(3, 2), date.day);
    parse_whole(text.substr(6, 4), date.year);
    return date.month >= 1 && date.month <= 12 && date.day >= 1 &&
           date.day <= days_in_month(date.month, date.year);
}

// STEP:NUMBER, STEP one of open, write, close and NUMBER one of 76, 75, 61.
bool parse_records_fault(std::string_view text, host::RecordsFault& fault) {
    // Splits at the first colon; "open:76:1" leaves "76:1" as the number, which matches nothing.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    const std::string_view step = text.substr(0, colon);
    const std::string_view number = text.substr(colon + 1);
    if (step == "open") {
        fault.step = host::RecordsStep::open;
    } else if (step == "write") {
        fault.step = host::RecordsStep::write;
    } else if (step == "close") {
        fault.step = host::RecordsStep::close;
    } else {
        return false;
    }
    for (const host::RecordsError known :
         {host::RecordsError::path_not_found, host::RecordsError::access_refused,
          host::RecordsError::disk_full}) {
        // Compared as text, so "076" is refused though its value would fit.
        if (number == std::to_string(host::error_number(known))) {
            fault.error = known;
            return true;
        }
    }
    return false;
}

} // namespace

std::variant<ReplayCommand, ReplayHelp, std::string>
parse_replay_arguments(const std::vector<std::string>& args) {
    ReplayCommand command;
    bool have_script = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help wins over faults later in the line, not over earlier ones. After an option that
        // takes a value, -h is that value.
        if (arg == "--help" || arg == "-h") {
            return ReplayHelp{};
        }
        // A lone "-" is no option but the SCRIPT for standard input.
        const bool is_option = arg.size() > 1 && arg[0] == '-';
        if (!is_option) {
            if (have_script) {
                return "more than one SCRIPT given";
            }
            command.script = arg;
            have_script = true;
            continue;
        }
        if (arg == "--say") {
            command.options.say = true;
            continue;
        }
        // Names are compared only once a value is there, so an unknown option in last place gets
        // this reason too.
        if (i + 1 >= args.size()) {
            return "option " + host::quoted_input(arg) + " needs a value";
        }
        // Steps past the value, or the next round would take it for a SCRIPT.
        const std::string& value = args[++i];
        if (arg == "--start-tick") {
            const auto tick = host::clock_tick_of_text(value);
            if (!tick) {
                return "--start-tick takes a whole number from 0 to 1573039, not " +
                       host::quoted_input(value);
            }
            command.options.start_tick = *tick;
        } else if (arg == "--date") {
            if (!parse_date(value, command.options.date)) {
                return "--date takes a date of the calendar as MM-DD-YYYY, not " +
                       host::quoted_input(value);
            }
        } else if (arg == "--records-dir") {
            command.options.records_dir = value;
        } else if (arg == "--records-fault") {
            host::RecordsFault fault{};
            if (!parse_records_fault(value, fault)) {
                return "--records-fault takes open, write or close, a colon and 76, 75 or 61, "
                       "not " +
                       host::quoted_input(value);
            }
            command.options.records_fault = fault;
        } else if (arg == "--shots") {
            command.options.shots_dir = value;
        } else if (arg == "--banco") {
            if (value.empty()) {
                return "--banco takes the name of a bank file";
            }
            command.bank_file = value;
        } else {
            return "unknown option " + host::quoted_input(arg);
        }
    }
    if (!have_script) {
        return "no SCRIPT given";
    }
    return command;
}

} // namespace zv::app
