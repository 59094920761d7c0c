#include "questions/bank_file.hpp"

#include "host/cp850.hpp"
#include "questions/draw_values.hpp"
#include "questions/options_line.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <vector>

namespace zv::questions {

namespace {

using Kind = BankProblem::Kind;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// One line of the file: where its text lies once the blanks at its ends are dropped, counted in
// characters (a column is a character's index plus one), and that text in code page 850, one
// byte a character, once screen_text() has made it.
struct Line {
    int number = 0;
    std::string_view bytes; // UTF-8, valid
    std::size_t length = 0; // characters
    std::size_t begin = 0;  // the first character that is not a blank
    std::size_t end = 0;    // one past the last
    std::size_t begin_byte = 0;
    std::size_t end_byte = 0;
    std::string text;

    bool blank() const { return begin == end; }
    bool comment() const { return !blank() && bytes[begin_byte] == '#'; }
    // The column of the character `at` of `text`.
    int column(std::size_t at) const { return static_cast<int>(begin + at) + 1; }
    // Just after the text: where what is missing would follow.
    int end_column() const { return static_cast<int>(end) + 1; }
};

struct Option {
    std::string text; // code page 850, a run of spaces made one
    // The columns of its first characters, as many as the options line can take.
    std::vector<int> columns;
    int line = 0;
    int number_column = 0; // where its number stands
};

struct Record {
    std::string question;
    int question_line = 0;
    int question_column = 0;
    std::array<Option, 4> options;
    int right = 0; // 1 to 4, 0 while none is marked
    std::string options_line;
};

class Reader {
public:
    std::variant<Bank, BankProblem> read(std::string_view bytes);

private:
    // Each gives false once it has found a problem, which problem_ then holds.
    bool refuse(Kind kind, int line, int column, BankProblem details = {});
    // Checks the line's UTF-8 and finds its text, without keeping its characters: a bank file
    // of 1 MiB is read in little more memory than its own.
    bool decode_line(std::string_view bytes, int number, Line& line);
    // Fills line.text: each character of the text must be one the screen can show.
    bool screen_text(Line& line);
    bool take(Line& line);
    bool take_title(const Line& line, std::size_t word);
    bool take_question(Line& line);
    bool take_option(const Line& line);
    // The block ends (a blank line, the end of the file) after the line `last_line`, whose text
    // ends before `last_column`.
    bool end_record(int last_line, int last_column);
    std::variant<Bank, BankProblem> bank();

    std::optional<BankProblem> problem_;
    std::string title_;
    int title_line_ = 0;
    std::optional<Record> record_; // being read
    int options_read_ = 0;
    std::vector<Record> records_;
    std::map<std::string, int> seen_; // a record's question and options, to its line
};

bool Reader::refuse(Kind kind, int line, int column, BankProblem details) {
    details.kind = kind;
    details.line = line;
    details.column = column;
    problem_ = details;
    return false;
}

bool Reader::decode_line(std::string_view bytes, int number, Line& line) {
    line.number = number;
    line.bytes = bytes;
    line.text.clear();
    std::size_t count = 0;
    bool seen_text = false;
    line.begin = line.end = 0;
    line.begin_byte = line.end_byte = 0;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = 0;
        if (!host::decode_utf8(bytes.substr(at), length)) {
            return refuse(Kind::not_utf8, number, static_cast<int>(count) + 1);
        }
        if (!is_blank(bytes[at])) {
            if (!seen_text) {
                line.begin = count;
                line.begin_byte = at;
                seen_text = true;
            }
            line.end = count + 1;
            line.end_byte = at + length;
        }
        at += length;
        ++count;
    }
    line.length = count;
    if (!seen_text) {
        line.begin = line.end = count;
    }
    return true;
}

bool Reader::screen_text(Line& line) {
    std::string_view rest = line.bytes.substr(line.begin_byte, line.end_byte - line.begin_byte);
    line.text.reserve(line.end - line.begin);
    while (!rest.empty()) {
        std::size_t length = 0;
        const char32_t c = *host::decode_utf8(rest, length); // decode_line found it valid
        rest.remove_prefix(length);
        const int column = line.column(line.text.size());
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            return refuse(Kind::control_character, line.number, column, {.code_point = c});
        }
        const auto byte = host::unicode_to_cp850(c);
        if (!byte) {
            return refuse(Kind::unshowable_character, line.number, column, {.code_point = c});
        }
        line.text += static_cast<char>(*byte);
    }
    return true;
}

// "título:" (or "titulo:"), in any case, at the start of the line's text: the length of that
// word and its colon, or 0.
std::size_t title_word(const Line& line) {
    // Code page 850: í is 0xA1, Í 0xD6.
    static constexpr std::array<std::string_view, 2> small = {"t\xA1tulo:", "titulo:"};
    static constexpr std::array<std::string_view, 2> capital = {"T\xD6TULO:", "TITULO:"};
    for (std::size_t w = 0; w < small.size(); ++w) {
        const std::size_t length = small[w].size();
        if (line.text.size() < length) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i) {
            same = line.text[i] == small[w][i] || line.text[i] == capital[w][i];
        }
        if (same) {
            return length;
        }
    }
    return 0;
}

bool Reader::take(Line& line) {
    if (!screen_text(line)) {
        return false;
    }
    if (const std::size_t word = title_word(line); word > 0) {
        if (title_line_ > 0) {
            return refuse(Kind::second_title, line.number, line.column(0),
                          {.other_line = title_line_});
        }
        return take_title(line, word);
    }
    if (title_line_ == 0) {
        return refuse(Kind::no_title, line.number, line.column(0));
    }
    return record_ ? take_option(line) : take_question(line);
}

bool Reader::take_title(const Line& line, std::size_t word) {
    std::size_t from = word;
    while (from < line.text.size() && line.text[from] == ' ') {
        ++from;
    }
    const std::string_view title = std::string_view(line.text).substr(from);
    if (title.empty()) {
        return refuse(Kind::empty_title, line.number, line.end_column());
    }
    if (title.size() > longest_bank_title) {
        return refuse(Kind::long_title, line.number, line.column(from + longest_bank_title),
                      {.count = title.size()});
    }
    title_ = title;
    title_line_ = line.number;
    return true;
}

bool Reader::take_question(Line& line) {
    if (records_.size() == most_bank_records) {
        return refuse(Kind::too_many_questions, line.number, line.column(0));
    }
    if (line.text.size() > longest_question_line) {
        return refuse(Kind::long_question, line.number, line.column(longest_question_line),
                      {.count = line.text.size()});
    }
    record_.emplace();
    record_->question = std::move(line.text);
    record_->question_line = line.number;
    record_->question_column = line.column(0);
    options_read_ = 0;
    return true;
}

bool Reader::take_option(const Line& line) {
    if (options_read_ == 4) {
        return refuse(Kind::fifth_option, line.number, line.column(0));
    }
    const int number = options_read_ + 1;
    const std::string& bytes = line.text;
    std::size_t at = 0;
    const bool right = bytes[at] == '*';
    if (right) {
        ++at;
        while (at < bytes.size() && bytes[at] == ' ') {
            ++at;
        }
    }
    const auto column_at = [&](std::size_t i) {
        return i < bytes.size() ? line.column(i) : line.end_column();
    };
    const std::size_t number_at = at;
    if (at >= bytes.size() || bytes[at] != static_cast<char>('0' + number)) {
        return refuse(Kind::option_expected, line.number, column_at(at), {.option = number});
    }
    ++at;
    if (at >= bytes.size() || bytes[at] != '.') {
        return refuse(Kind::option_expected, line.number, column_at(at), {.option = number});
    }
    ++at;
    while (at < bytes.size() && bytes[at] == ' ') {
        ++at;
    }
    if (at == bytes.size()) {
        return refuse(Kind::empty_option, line.number, line.end_column(), {.option = number});
    }
    if (right && record_->right != 0) {
        return refuse(Kind::second_right_option, line.number, line.column(0));
    }
    Option& option = record_->options[static_cast<std::size_t>(options_read_)];
    std::vector<int> columns; // of every character kept, while the line is read
    for (; at < bytes.size(); ++at) {
        if (bytes[at] == ' ' && !option.text.empty() && option.text.back() == ' ') {
            continue;
        }
        option.text += bytes[at];
        columns.push_back(line.column(at));
    }
    if (std::size_t in = 0; holds_option_number(option.text, in)) {
        return refuse(Kind::option_number_in_text, line.number, columns[in]);
    }
    columns.resize(std::min(columns.size(), longest_options_line + 1));
    option.columns = std::move(columns);
    option.line = line.number;
    option.number_column = column_at(number_at);
    if (right) {
        record_->right = number;
    }
    ++options_read_;
    return true;
}

bool Reader::end_record(int last_line, int last_column) {
    if (!record_) {
        return true;
    }
    Record& record = *record_;
    if (options_read_ < 4) {
        return refuse(Kind::missing_option, last_line, last_column, {.option = options_read_ + 1});
    }
    if (record.right == 0) {
        return refuse(Kind::no_right_option, record.question_line, record.question_column);
    }
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // An option past the rows' length is refused below whatever follows it: only so much of
        // it is composed.
        texts[i] = record.options[i].text.substr(0, longest_options_line + 1);
    }
    const OptionsLine composed = compose_options_line(texts);
    std::size_t composed_length = composed.text.size();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        composed_length += record.options[i].text.size() - texts[i].size();
    }
    if (composed_length > longest_options_line) {
        // The first character past the last column: in an option's text, or in the number and
        // the blanks before the next one's.
        const std::size_t past = longest_options_line;
        std::size_t i = texts.size() - 1;
        while (i > 0 && composed.starts[i] > past) {
            --i;
        }
        const std::size_t into = past - composed.starts[i];
        const int column = into < texts[i].size() ? record.options[i].columns[into]
                                                  : record.options[i + 1].number_column;
        const int line =
            into < texts[i].size() ? record.options[i].line : record.options[i + 1].line;
        return refuse(Kind::long_options, line, column, {.count = composed_length});
    }
    std::array<std::string, 4> sorted = texts;
    std::sort(sorted.begin(), sorted.end());
    std::string key = record.question;
    for (const std::string& text : sorted) {
        key += '\n' + text;
    }
    if (const auto [earlier, added] = seen_.emplace(key, record.question_line); !added) {
        return refuse(Kind::same_question, record.question_line, record.question_column,
                      {.other_line = earlier->second});
    }
    record.options_line = composed.text;
    records_.push_back(std::move(record));
    record_.reset();
    return true;
}

std::variant<Bank, BankProblem> Reader::read(std::string_view bytes) {
    if (bytes.size() > largest_bank_file) {
        refuse(Kind::too_large, 0, 0);
        return *problem_;
    }
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        bytes.remove_prefix(3);
    }
    int number = 0;
    Line line;
    int last_line = 0; // the last line of text, and the column after its text
    int last_column = 1;
    int end_line = 1; // the last line of all, and the column after it, for what is missing
    int end_column = 1;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        std::string_view text = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (text.ends_with('\r')) {
            text.remove_suffix(1);
        }
        if (!decode_line(text, ++number, line)) {
            return *problem_;
        }
        end_line = line.number;
        end_column = static_cast<int>(line.length) + 1;
        if (line.comment()) {
            continue;
        }
        if (!(line.blank() ? end_record(last_line, last_column) : take(line))) {
            return *problem_;
        }
        if (!line.blank()) {
            last_line = line.number;
            last_column = line.end_column();
        }
    }
    if (!end_record(last_line, last_column)) {
        return *problem_;
    }
    if (records_.empty()) {
        refuse(Kind::no_questions, end_line, end_column);
        return *problem_;
    }
    return bank();
}

std::variant<Bank, BankProblem> Reader::bank() {
    auto texts = std::make_unique<std::string>();
    for (const Record& record : records_) {
        *texts += record.question;
        *texts += record.options_line;
    }
    std::vector<QuestionRecord> records;
    static constexpr std::array<std::string_view, 4> digits = {"1", "2", "3", "4"};
    const std::string_view all = *texts;
    std::size_t at = 0;
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& record = records_[i];
        const std::string_view question = all.substr(at, record.question.size());
        at += question.size();
        const std::string_view options = all.substr(at, record.options_line.size());
        at += options.size();
        records.push_back({bank_draw_values()[i], question, options,
                           digits[static_cast<std::size_t>(record.right - 1)]});
    }
    return Bank(std::move(title_), std::move(texts), std::move(records));
}

} // namespace

std::variant<Bank, BankProblem> parse_bank_file(std::string_view bytes) {
    return Reader().read(bytes);
}

std::variant<Bank, BankProblem> bank_of_file(const host::BankFile& file) {
    if (file.refusal) {
        return refused_file(*file.refusal);
    }
    return parse_bank_file(file.bytes);
}

} // namespace zv::questions
