// Any bytes as a bank file: refused at a place that lies in the file, with a report in two lines
// of UTF-8; or read into 1 to 143 records that the screen can show and that fit their rows, with
// the dice rule's draw values in order, options lines that speech reads as four numbered options,
// a records file name safe everywhere, and that, written out again as a bank file, read back to
// the same records.
//
// Input: the bank file.
#include "console/spoken_text.hpp"
#include "host/cp850.hpp"
#include "questions/bank_file.hpp"
#include "questions/draw_values.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace zv::questions;

// Stops with abort() rather than a return value, so the fuzzing engine sees a crash and keeps the
// input that caused it. Code after a call may rely on the condition, as check_bank does before it
// dereferences a pointer.
void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "bank file fuzzer: %s\n", what);
        std::abort();
    }
}

// Decodes one character at a time and cuts off the bytes it took, so a bad sequence anywhere in
// the text is met at its first byte. Empty text counts as valid.
bool valid_utf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = 0;
        if (!zv::host::decode_utf8(text, length)) {
            return false;
        }
        text.remove_prefix(length);
    }
    return true;
}

bool showable(std::string_view cp850) {
    for (const char c : cp850) {
        // Without the cast, a platform with signed char would see CP850 bytes from 0x80 up as
        // negative, hence below 0x20, and accented letters would be refused.
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
    }
    return true;
}

// The four option texts of an options line: it is cut where "   2.", "   3." and "   4." stand,
// and the blank set before a text that begins with a digit or a full stop is dropped.
std::vector<std::string> option_texts(std::string_view line) {
    std::vector<std::string> texts;
    std::size_t from = 0;
    for (char number = '1'; number <= '4'; ++number) {
        // The braces make a string of two characters, such as "1."; from the second round on,
        // `from` stands on the digit that the previous search found.
        check(line.substr(from, 2) == std::string{number, '.'}, "an option's number");
        from += 2;
        std::size_t end = line.size();
        if (number < '4') {
            // In "1.Red   2. 1789   3.x   4.y" the search from 2 finds the gap at 5, so the first
            // text is "Red" and the next round starts at 8, on "2.". The fourth text has no gap
            // after it and runs to the end of the line.
            end = line.find(std::string("   ") + static_cast<char>(number + 1) + '.', from);
            check(end != std::string_view::npos, "the gap before an option");
        }
        std::string text(line.substr(from, end - from));
        // One blank at most goes, so " 1789" becomes "1789"; a text that is a single blank stays.
        if (text.size() > 1 && text[0] == ' ') {
            text.erase(0, 1);
        }
        texts.push_back(text);
        from = end + 3;
    }
    return texts;
}

// Relies on check_bank having tested the records first: correct_option must hold a character, and
// option_texts aborts on a line it can't cut.
std::string written_out(const Bank& bank) {
    std::string file = "t\xC3\xADtulo: " + zv::host::cp850_to_utf8(bank.title()) + "\n";
    for (const QuestionRecord& record : bank.records()) {
        file += "\n" + zv::host::cp850_to_utf8(record.question_line) + "\n";
        const auto texts = option_texts(record.options_line);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const char number = static_cast<char>('1' + i);
            // With "2" as the right option, the second line starts with "*2." and the others with
            // their bare numbers.
            file += (record.correct_option[0] == number ? "*" : "") + std::string{number, '.'} +
                    zv::host::cp850_to_utf8(texts[i]) + "\n";
        }
    }
    return file;
}

void check_problem(const BankProblem& problem, std::string_view bytes) {
    std::size_t lines = 1;
    for (const char c : bytes) {
        lines += c == '\n' ? 1 : 0;
    }
    check(problem.line >= 0 && static_cast<std::size_t>(problem.line) <= lines,
          "the problem's line is in the file");
    check((problem.line == 0) == (problem.column == 0), "a column goes with a line");
    const std::string report = bank_problem_report("f", problem);
    check(valid_utf8(report), "the report is UTF-8");
    // First and last line feed being the same one means exactly one, so the report must not end
    // its second line with another.
    check(report.find('\n') != std::string::npos && report.find('\n') == report.rfind('\n'),
          "the report has two lines");
}

void check_bank(const Bank& bank) {
    const auto records = bank.records();
    check(!records.empty() && records.size() <= most_bank_records, "1 to 143 records");
    check(!bank.title().empty() && bank.title().size() <= longest_bank_title, "the title");
    check(showable(bank.title()), "the title can be shown");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QuestionRecord& record = records[i];
        check(record.draw_value == bank_draw_values()[i], "the draw values in order");
        // Compares addresses, not contents: the lookup has to return this very element of the
        // bank's records, which also fails if an earlier record shared its draw value.
        check(bank.find(record.draw_value) == &record, "found by its draw value");
        check(!record.question_line.empty() && record.question_line.size() <= longest_question_line,
              "the question fits row 5");
        check(record.options_line.size() <= 160, "the options fit rows 7 and 8");
        check(showable(record.question_line) && showable(record.options_line),
              "the texts can be shown");
        check(record.correct_option.size() == 1 && record.correct_option[0] >= '1' &&
                  record.correct_option[0] <= '4',
              "the right option");
        const auto texts = option_texts(record.options_line);
        std::string heard;
        for (std::size_t n = 0; n < texts.size(); ++n) {
            // Builds the expected speech from the cut texts, for example "1, Red;   2, 1789;   3,
            // x;   4, y", with the blank before a digit already gone.
            heard += (n > 0 ? ";   " : "") + std::to_string(n + 1) + ", " + texts[n];
        }
        check(zv::console::spoken_form(record.options_line) == heard,
              "speech reads four numbered options");
    }
    const std::string name = bank.records_file_name();
    // Prefix and ending take 12 characters, which leaves at most 40 between them.
    check(name.starts_with("RECORDS-") && name.ends_with(".TXT") && name.size() <= 52,
          "the records file's name");
    for (const char c : name) {
        check((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.',
              "the records file's name has safe characters only");
    }

    const auto again = parse_bank_file(written_out(bank));
    // `same` points into `again`, which therefore has to stay alive until the loop below is done.
    const auto* same = std::get_if<Bank>(&again);
    check(same != nullptr, "the bank written out reads again");
    // Equal record counts are settled here, before the loop uses one index for both banks.
    check(same->title() == bank.title() && same->records().size() == records.size(),
          "the same title and records");
    for (std::size_t i = 0; i < records.size(); ++i) {
        const QuestionRecord& a = records[i];
        const QuestionRecord& b = same->records()[i];
        check(a.question_line == b.question_line && a.options_line == b.options_line &&
                  a.correct_option == b.correct_option,
              "the same record");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view takes its length from `size`, so zero bytes inside the input reach the parser as
    // ordinary data.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto read = parse_bank_file(bytes);
    if (const auto* problem = std::get_if<BankProblem>(&read)) {
        check_problem(*problem, bytes);
    } else {
        check_bank(std::get<Bank>(read));
    }
    return 0;
}
