// Why a bank file was refused, where in it, and the report that says so in Spanish and English.
#pragma once

#include "host/bank_file.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace zv::questions {

using host::largest_bank_file;

struct BankProblem {
    enum class Kind {
        // The file itself, before its text is read (no line or column).
        missing,
        access_refused,
        folder,
        not_a_plain_file, // a FIFO, a device, a socket
        too_large,
        unreadable,
        outside_the_site,
        // Its text.
        not_utf8,
        unshowable_character, // `code_point`
        control_character,    // `code_point`
        no_title,
        empty_title,
        long_title,      // `count` characters
        second_title,    // the first at `other_line`
        long_question,   // `count` characters
        option_expected, // option `option`
        empty_option,    // option `option`
        option_number_in_text,
        missing_option, // option `option`
        fifth_option,
        no_right_option,
        second_right_option,
        long_options,  // `count` characters
        same_question, // as the record at `other_line`
        too_many_questions,
        no_questions,
    };
    Kind kind = Kind::missing;
    int line = 0;   // from 1; 0 for a problem of the whole file
    int column = 0; // from 1, in characters
    char32_t code_point = 0;
    std::size_t count = 0;
    int option = 0;
    int other_line = 0;

    friend bool operator==(const BankProblem&, const BankProblem&) = default;
};

// The problem of a file that a host could not read.
BankProblem refused_file(host::BankFileRefusal refusal);

// The problem in Spanish, then in English.
std::string spanish_text(const BankProblem& problem);
std::string english_text(const BankProblem& problem);

// Two lines, without a line end after the second: "FILE:LINE:COLUMN: " (or "FILE: " for the
// whole file) and the problem in Spanish, then the same in English. `file` in UTF-8; a control
// byte of it is written \xNN.
std::string bank_problem_report(std::string_view file, const BankProblem& problem);

} // namespace zv::questions
