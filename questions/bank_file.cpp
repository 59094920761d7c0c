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

bool is_blank(char32_t c) {
    return c == U' ' || c == U'\t';
}

// One line of the file, decoded: its code points, and where its text lies once the blanks at its
// ends are dropped.
struct Line {
    int number = 0;
    std::vector<char32_t> chars;
    std::size_t begin = 0; // first character that is not a blank
    std::size_t end = 0;   // one past the last

    bool blank() const { return begin == end; }
    bool comment() const { return !blank() && chars[begin] == U'#'; }
    int column(std::size_t index) const { return static_cast<int>(index) + 1; }
    // Just after the text: where what is missing would follow.
    int end_column() const { return column(end); }
};

// Code page 850 text and the column of each of its characters.
struct Text {
    std::string bytes;
    std::vector<int> columns;
};

struct Option {
    std::string text; // code page 850, a run of spaces made one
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
    bool decode_line(std::string_view bytes, int number, Line& line);
    // The code page 850 bytes of the line's text from `from` to its end.
    bool screen_text(const Line& line, std::size_t from, Text& text);
    bool take(const Line& line);
    bool take_title(const Line& line, std::size_t word);
    bool take_question(const Line& line);
    bool take_option(const Line& line);
    // The block ends (a blank line, the end of the file) after `last`.
    bool end_record(const Line& last);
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
    line = Line{};
    line.number = number;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t length = 0;
        const auto c = host::decode_utf8(bytes.substr(at), length);
        if (!c) {
            return refuse(Kind::not_utf8, number, line.column(line.chars.size()));
        }
        line.chars.push_back(*c);
        at += length;
    }
    line.end = line.chars.size();
    while (line.begin < line.end && is_blank(line.chars[line.begin])) {
        ++line.begin;
    }
    while (line.end > line.begin && is_blank(line.chars[line.end - 1])) {
        --line.end;
    }
    return true;
}

bool Reader::screen_text(const Line& line, std::size_t from, Text& text) {
    for (std::size_t i = from; i < line.end; ++i) {
        const char32_t c = line.chars[i];
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            return refuse(Kind::control_character, line.number, line.column(i), {.code_point = c});
        }
        const auto byte = host::unicode_to_cp850(c);
        if (!byte) {
            return refuse(Kind::unshowable_character, line.number, line.column(i),
                          {.code_point = c});
        }
        text.bytes += static_cast<char>(*byte);
        text.columns.push_back(line.column(i));
    }
    return true;
}

// "título:" (or "titulo:"), in any case: the length of that word and its colon, or 0.
std::size_t title_word(const Line& line) {
    static constexpr std::array<std::u32string_view, 2> small = {U"título:", U"titulo:"};
    static constexpr std::array<std::u32string_view, 2> capital = {U"TÍTULO:", U"TITULO:"};
    for (std::size_t w = 0; w < small.size(); ++w) {
        const std::size_t length = small[w].size();
        if (line.end - line.begin < length) {
            continue;
        }
        bool same = true;
        for (std::size_t i = 0; i < length && same; ++i) {
            const char32_t c = line.chars[line.begin + i];
            same = c == small[w][i] || c == capital[w][i];
        }
        if (same) {
            return length;
        }
    }
    return 0;
}

bool Reader::take(const Line& line) {
    if (line.blank()) {
        return true;
    }
    if (const std::size_t word = title_word(line); word > 0) {
        if (title_line_ > 0) {
            return refuse(Kind::second_title, line.number, line.column(line.begin),
                          {.other_line = title_line_});
        }
        return take_title(line, word);
    }
    if (title_line_ == 0) {
        return refuse(Kind::no_title, line.number, line.column(line.begin));
    }
    return record_ ? take_option(line) : take_question(line);
}

bool Reader::take_title(const Line& line, std::size_t word) {
    std::size_t from = line.begin + word;
    while (from < line.end && is_blank(line.chars[from])) {
        ++from;
    }
    Text text;
    if (!screen_text(line, from, text)) {
        return false;
    }
    if (text.bytes.empty()) {
        return refuse(Kind::empty_title, line.number, line.end_column());
    }
    if (text.bytes.size() > longest_bank_title) {
        return refuse(Kind::long_title, line.number, text.columns[longest_bank_title],
                      {.count = text.bytes.size()});
    }
    title_ = std::move(text.bytes);
    title_line_ = line.number;
    return true;
}

bool Reader::take_question(const Line& line) {
    if (records_.size() == most_bank_records) {
        return refuse(Kind::too_many_questions, line.number, line.column(line.begin));
    }
    Text text;
    if (!screen_text(line, line.begin, text)) {
        return false;
    }
    if (text.bytes.size() > longest_question_line) {
        return refuse(Kind::long_question, line.number, text.columns[longest_question_line],
                      {.count = text.bytes.size()});
    }
    record_.emplace();
    record_->question = std::move(text.bytes);
    record_->question_line = line.number;
    record_->question_column = line.column(line.begin);
    options_read_ = 0;
    return true;
}

bool Reader::take_option(const Line& line) {
    if (options_read_ == 4) {
        return refuse(Kind::fifth_option, line.number, line.column(line.begin));
    }
    const int number = options_read_ + 1;
    Text text;
    if (!screen_text(line, line.begin, text)) {
        return false;
    }
    const std::string& bytes = text.bytes;
    std::size_t at = 0;
    const bool right = bytes[at] == '*';
    if (right) {
        ++at;
        while (at < bytes.size() && bytes[at] == ' ') {
            ++at;
        }
    }
    const auto column_at = [&](std::size_t i) {
        return i < text.columns.size() ? text.columns[i] : line.end_column();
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
        return refuse(Kind::second_right_option, line.number, line.column(line.begin));
    }
    Option& option = record_->options[static_cast<std::size_t>(options_read_)];
    for (; at < bytes.size(); ++at) {
        if (bytes[at] == ' ' && !option.text.empty() && option.text.back() == ' ') {
            continue;
        }
        option.text += bytes[at];
        option.columns.push_back(text.columns[at]);
    }
    if (std::size_t in = 0; holds_option_number(option.text, in)) {
        return refuse(Kind::option_number_in_text, line.number, option.columns[in]);
    }
    option.line = line.number;
    option.number_column = column_at(number_at);
    if (right) {
        record_->right = number;
    }
    ++options_read_;
    return true;
}

bool Reader::end_record(const Line& last) {
    if (!record_) {
        return true;
    }
    Record& record = *record_;
    if (options_read_ < 4) {
        return refuse(Kind::missing_option, last.number, last.end_column(),
                      {.option = options_read_ + 1});
    }
    if (record.right == 0) {
        return refuse(Kind::no_right_option, record.question_line, record.question_column);
    }
    std::array<std::string, 4> texts;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        texts[i] = record.options[i].text;
    }
    const OptionsLine composed = compose_options_line(texts);
    if (composed.text.size() > longest_options_line) {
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
        return refuse(Kind::long_options, line, column, {.count = composed.text.size()});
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
    Line last;        // the last line of text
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
        end_column = line.column(line.chars.size());
        if (line.comment()) {
            continue;
        }
        if (!(line.blank() ? end_record(last) : take(line))) {
            return *problem_;
        }
        if (!line.blank()) {
            std::swap(last, line);
        }
    }
    if (!end_record(last)) {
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
