/*
 * Runs the script so far from its start before each answer, finds the question in the last picture
 * read, and appends the lines the answerer gives for it. The plan holds only while a longer
 * script, with the same options and bank, repeats the earlier turns unchanged. A run that does not
 * stop on a known question throws.
 */
#include "tests/support/game_planner.hpp"

#include <stdexcept>

namespace zv::testing {

const questions::QuestionRecord* question_on_screen(const host::Frame& frame,
                                                    const questions::Bank& bank) {
    const std::string question = frame_row(frame, 5);
    std::string options = frame_row(frame, 7);
    const std::string continued = frame_row(frame, 8);
    for (const questions::QuestionRecord& record : bank.records()) {
        std::string_view q = record.question_line;
        std::string_view o = record.options_line;
        // Rows are compared with their trailing blanks trimmed.
        q = q.substr(0, q.find_last_not_of(' ') + 1);
        // Row 7 comes back trimmed, so it is padded to 80 before row 8 is joined on: a row cut to
        // 78 characters regains its two blanks.
        const std::string full_options =
            o.size() > 80 ? options + std::string(80 - options.size(), ' ') + continued : options;
        o = o.substr(0, o.find_last_not_of(' ') + 1);
        if (q == question && o == full_options) {
            return &record;
        }
    }
    return nullptr;
}

std::string plan_game(const Answerer& answer, const host::ScriptedOptions& options,
                      std::string prefix, const questions::Bank& bank) {
    std::string script = std::move(prefix);
    for (int question = 1; question <= 19; ++question) {
        script += "key x\n"; // a title key that starts the next turn
        const RecordedRun run = run_script(script, options, bank);
        if (run.status != 3 || run.reads.empty()) {
            throw std::runtime_error("the game did not wait on a question screen");
        }
        // The last read is the one that found no key left; its picture was stored before the read
        // was forwarded.
        const auto* record = question_on_screen(run.reads.back(), bank);
        if (!record) {
            throw std::runtime_error("no record on the question screen of question " +
                                     std::to_string(question));
        }
        script += answer(*record, question);
    }
    return script;
}

std::string right_answer(const questions::QuestionRecord& record) {
    return "key " + std::string(record.correct_option) + "\n";
}

std::string wrong_answer(const questions::QuestionRecord& record) {
    return record.correct_option == "1" ? "key 2\n" : "key 1\n";
}

Answerer answer_counts(int right, int wrong) {
    return [right, wrong](const questions::QuestionRecord& record, int question) {
        // With answer_counts(10, 5), questions 1-10 are answered right, 11-15 wrong, and 16-19 get
        // key 0.
        if (question <= right) {
            return right_answer(record);
        }
        if (question <= right + wrong) {
            return wrong_answer(record);
        }
        return std::string("key 0\n");
    };
}

} // namespace zv::testing
