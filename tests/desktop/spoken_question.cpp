// zv_spoken_question: the right answer of the question whose two lines were spoken.
//
//   zv_spoken_question QUESTION OPTIONS
//
// QUESTION and OPTIONS are UTF-8, trailing blanks trimmed and the options' numbers punctuated, as
// the speech service received them; leading blanks do not count (a screen reader drops them).
// Prints the right option (a digit) and exits 0 when a question of the bank has exactly these
// two lines; exits 1 otherwise.
#include "console/spoken_text.hpp"
#include "host/cp850.hpp"
#include "questions/question_bank.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

std::string_view without_leading_blanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return text.substr(first == std::string_view::npos ? text.size() : first);
}

std::string as_spoken(std::string_view cp850) {
    const std::size_t last = cp850.find_last_not_of(' ');
    return zv::host::cp850_to_utf8(
        zv::console::spoken_form(cp850.substr(0, last == std::string_view::npos ? 0 : last + 1)));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zv_spoken_question QUESTION OPTIONS\n");
        return 2;
    }
    for (const auto& record : zv::questions::question_bank()) {
        if (without_leading_blanks(as_spoken(record.question_line)) ==
                without_leading_blanks(argv[1]) &&
            without_leading_blanks(as_spoken(record.options_line)) ==
                without_leading_blanks(argv[2])) {
            std::printf("%.*s\n", static_cast<int>(record.correct_option.size()),
                        record.correct_option.data());
            return 0;
        }
    }
    return 1;
}
