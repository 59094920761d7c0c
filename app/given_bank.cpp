/*
 * Turns a loaded bank file into either a bank to play or finished report text, so that callers
 * only choose where to show it.
 */
#include "app/given_bank.hpp"

#include "host/report_lines.hpp"
#include "questions/bank_file.hpp"

namespace zv::app {

std::variant<questions::Bank, std::string> given_bank(const host::BankFile& file,
                                                      std::string_view program) {
    auto read = questions::bank_of_file(file);
    if (auto* bank = std::get_if<questions::Bank>(&read)) {
        // The bank is moved out of the local result, not copied.
        return std::move(*bank);
    }
    return host::report_lines(
        program, questions::bank_problem_report(file.name, std::get<questions::BankProblem>(read)));
}

} // namespace zv::app
