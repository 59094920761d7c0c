// The question bank against its table: draw values, correct options, line lengths and the form
// of every line, the shared lines, the character set, the draw odds and find_question.
#include "questions/question_bank.hpp"

#include "questions/cp850_literal.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zv::questions {
namespace {

// One row of the expected table below. The tests walk these rows and fetch the matching record
// with record(number), so a change to the bank's text, order or draw values must be made here as
// well. The lengths count code page 850 bytes, one per character, with leading and trailing spaces
// included.
struct Expected {
    int number;
    int draw_value;
    std::string_view correct_option;
    std::size_t question_length;
    std::size_t options_length;
    // N is what four_dice_products() counts. Row 4 as an example: N(4) = 10 (four throws with one
    // 4 and three 1s, six with two 2s) and N(3) = 4, so 10 + 2 * 4 = 18.
    int weight; // N(v) + 2 N(v - 1), out of 3888 draws
};

// clang-format off
constexpr std::array<Expected, 112> table{{
    {1, 1, "3", 50, 76, 1},
    {2, 2, "3", 63, 77, 6},
    {3, 3, "3", 48, 77, 12},
    {4, 4, "3", 38, 79, 18},
    {5, 5, "3", 43, 72, 24},
    {6, 6, "2", 43, 70, 24},
    {7, 7, "3", 43, 72, 32},
    {8, 8, "3", 58, 75, 16},
    {9, 9, "1", 42, 68, 38},
    {10, 10, "3", 62, 69, 24},
    {11, 11, "1", 33, 74, 24},
    {12, 12, "1", 55, 77, 36},
    {13, 13, "4", 33, 78, 72},
    {14, 225, "1", 43, 77, 6},
    {15, 15, "1", 61, 69, 12},
    {16, 16, "2", 62, 80, 43},
    {17, 17, "1", 31, 75, 38},
    {18, 18, "4", 44, 75, 24},
    {19, 19, "1", 71, 74, 48},
    {20, 37, "3", 42, 67, 96},
    {21, 40, "4", 55, 97, 28},
    {22, 41, "1", 63, 68, 56},
    {23, 50, "3", 63, 68, 12},
    {24, 24, "3", 69, 57, 52},
    {25, 25, "1", 79, 68, 110},
    {26, 26, "3", 56, 70, 12},
    {27, 51, "3", 54, 60, 24},
    {28, 60, "1", 56, 76, 60},
    {29, 61, "1", 54, 57, 120},
    {30, 30, "4", 47, 32, 36},
    {31, 31, "4", 62, 35, 72},
    {32, 45, "4", 63, 88, 12},
    {33, 46, "4", 43, 65, 24},
    {34, 47, "4", 40, 76, 0},
    {35, 58, "4", 41, 79, 0},
    {36, 36, "4", 29, 77, 48},
    {37, 59, "2", 27, 77, 0},
    {38, 72, "4", 59, 78, 60},
    {39, 73, "2", 33, 74, 120},
    {40, 48, "2", 35, 70, 52},
    {41, 49, "3", 30, 70, 104},
    {42, 54, "3", 55, 75, 16},
    {43, 55, "3", 35, 73, 32},
    {44, 64, "1", 46, 68, 10},
    {45, 65, "3", 48, 80, 20},
    {46, 75, "4", 67, 73, 12},
    {47, 76, "3", 43, 80, 24},
    {48, 80, "1", 31, 66, 24},
    {49, 81, "3", 72, 42, 49},
    {50, 90, "3", 50, 56, 36},
    {51, 91, "1", 51, 58, 72},
    {52, 96, "3", 65, 60, 36},
    {53, 97, "4", 51, 86, 72},
    {54, 100, "3", 50, 61, 18},
    {55, 101, "2", 54, 70, 36},
    {56, 108, "3", 58, 70, 28},
    {57, 109, "1", 64, 59, 56},
    {58, 120, "3", 71, 69, 60},
    {59, 121, "3", 56, 60, 120},
    {60, 125, "4", 42, 93, 4},
    {61, 126, "3", 78, 66, 8},
    {62, 144, "1", 27, 68, 48},
    {63, 145, "1", 51, 27, 96},
    {64, 150, "1", 44, 58, 24},
    {65, 151, "1", 40, 41, 48},
    {66, 180, "4", 77, 75, 48},
    {67, 181, "1", 43, 65, 96},
    {68, 216, "2", 50, 45, 28},
    {69, 217, "1", 40, 63, 56},
    {70, 226, "2", 58, 63, 12},
    {71, 240, "1", 37, 59, 36},
    {72, 241, "3", 44, 58, 72},
    {73, 250, "2", 55, 61, 4},
    {74, 251, "4", 33, 57, 8},
    {75, 270, "3", 61, 65, 12},
    {76, 271, "3", 53, 67, 24},
    {77, 288, "3", 37, 71, 24},
    {78, 289, "1", 33, 72, 48},
    {79, 256, "3", 49, 61, 1},
    {80, 257, "4", 35, 80, 2},
    {81, 400, "4", 46, 63, 6},
    {82, 401, "4", 34, 58, 12},
    {83, 432, "2", 43, 63, 16},
    {84, 433, "1", 57, 77, 32},
    {85, 450, "1", 35, 71, 12},
    {86, 451, "1", 38, 65, 24},
    {87, 480, "4", 38, 63, 12},
    {88, 481, "1", 29, 73, 24},
    {89, 500, "2", 36, 75, 4},
    {90, 501, "1", 32, 72, 8},
    {91, 540, "1", 40, 50, 12},
    {92, 541, "1", 61, 52, 24},
    {93, 576, "1", 50, 42, 6},
    {94, 577, "4", 28, 61, 12},
    {95, 600, "3", 34, 56, 12},
    {96, 601, "2", 30, 74, 24},
    {97, 625, "4", 31, 44, 1},
    {98, 626, "2", 38, 77, 2},
    {99, 648, "4", 39, 38, 4},
    {100, 649, "3", 35, 47, 8},
    {101, 720, "3", 27, 43, 12},
    {102, 721, "1", 29, 68, 24},
    {103, 750, "1", 39, 70, 4},
    {104, 751, "1", 33, 42, 8},
    {105, 864, "2", 39, 49, 4},
    {106, 865, "1", 36, 41, 8},
    {107, 900, "1", 61, 76, 6},
    {108, 901, "2", 44, 51, 12},
    {109, 1080, "2", 43, 69, 4},
    {110, 1081, "2", 33, 77, 8},
    {111, 1296, "4", 57, 65, 1},
    {112, 1297, "2", 53, 63, 2},
}};
// clang-format on

constexpr char inverted_question_mark = '\xA8';

// Record numbers start at 1 and the bank is indexed from 0, so record 14 is element 13. The bank
// must therefore stay in the order of the table. Nothing checks the range here: number 0 would
// wrap to a huge index. The result has to refer into the bank itself, because FindQuestion
// compares addresses with it.
const QuestionRecord& record(int number) {
    return question_bank()[static_cast<std::size_t>(number - 1)];
}

bool in(std::initializer_list<int> numbers, int number) {
    return std::find(numbers.begin(), numbers.end(), number) != numbers.end();
}

// Records 11 to 29 without 25. QuestionLinesHaveTheirForm uses this both ways: a listed record
// must end in the dots, and one that is not listed must not contain "?....".
bool has_dots_suffix(int number) {
    return (number >= 11 && number <= 24) || (number >= 26 && number <= 29);
}

// Whether a dot or a space stands right before the closing question mark. The test compares for
// equality, so a record missing from this list fails when its line has such a character, just as a
// listed one fails without it.
bool has_run_before_question_mark(int number) {
    return in({83, 94, 95, 96, 97, 98, 100, 101, 102, 103, 104, 105, 106, 108, 110, 111}, number);
}

// For a line that is empty or all spaces find_first_not_of gives npos, the largest size, and min
// turns that into the line's length. The result is thus a valid position or the end of the line.
std::size_t leading_spaces(std::string_view line) {
    return std::min(line.find_first_not_of(' '), line.size());
}

// One options line taken apart: "1." to "4." in order, each followed by its text, with the
// runs of spaces between them.
struct OptionsLayout {
    // Spaces before "1.".
    std::size_t leading = 0;
    // The texts are views into the line that was parsed, so a layout must not outlive that line.
    std::array<std::string_view, 4> texts; // as written after "N.", a leading space included
    // Entry k is the number of spaces between option k + 1 and the marker of the next option.
    std::array<std::size_t, 3> separators{};
    std::size_t trailing = 0;
};

// Cuts a line at its markers. " 1.Ab  2.Cd ..." gives leading 1, the first text "Ab" and the first
// separator 2. The result is empty when a marker is missing or out of order, or when one of the
// first three options has no text.
std::optional<OptionsLayout> parse_options(std::string_view line) {
    OptionsLayout layout;
    // On a line of spaces alone npos + 1 wraps to 0, so the whole line counts as trailing. Nothing
    // is then left to match "1." and the parse fails below.
    layout.trailing = line.size() - (line.find_last_not_of(' ') + 1);
    line.remove_suffix(layout.trailing);
    layout.leading = leading_spaces(line);
    std::size_t pos = layout.leading;
    for (std::size_t k = 1; k <= 4; ++k) {
        // The closing NUL is needed, as the comparison reads the array as a C string.
        const char marker[] = {static_cast<char>('0' + k), '.', '\0'};
        if (line.substr(pos, 2) != marker) {
            return std::nullopt;
        }
        pos += 2;
        std::size_t end = line.size();
        if (k < 4) {
            // The marker of the next option with one space before it: for k = 1 this is " 2.". The
            // space keeps a digit and a dot inside a word from ending the option.
            const char next[] = {' ', static_cast<char>('1' + k), '.', '\0'};
            const std::size_t found = line.find(next, pos);
            if (found == std::string_view::npos) {
                return std::nullopt;
            }
            // The match may begin at the last of several spaces, so the search goes back over the
            // whole run to the last character of the text. In " 1.Ab  2.Cd" the match is at 6, 'b'
            // is at 4 and end becomes 5.
            end = line.find_last_not_of(' ', found) + 1;
            // With nothing but spaces after "1." the backward search stops at the marker's own
            // dot, which puts end at pos: an empty option.
            if (end <= pos) {
                return std::nullopt;
            }
            // found + 1 is where the next digit stands, so this is the length of the run of
            // spaces: 6 + 1 - 5 = 2 in the example above.
            layout.separators[k - 1] = found + 1 - end;
        }
        layout.texts[k - 1] = line.substr(pos, end - pos);
        // Moves to the next marker, which the turn that follows checks again with its dot. After
        // the fourth option there is no separator to add.
        pos = k < 4 ? end + layout.separators[k - 1] : end;
    }
    return layout;
}

// A line that cannot be parsed is reported as a failure, and the caller goes on with an empty
// layout. EXPECT_TRUE is used since the ASSERT macros of GoogleTest need a function that returns
// void.
OptionsLayout layout_of(int number) {
    const auto layout = parse_options(record(number).options_line);
    EXPECT_TRUE(layout.has_value()) << "record " << number;
    return layout.value_or(OptionsLayout{});
}

TEST(QuestionBank, RecordsMatchTheTable) {
    // Has to stop the test when it fails, as record() below indexes the bank by the numbers of the
    // table without a range check.
    ASSERT_EQ(question_bank().size(), table.size());
    for (const Expected& row : table) {
        const QuestionRecord& r = record(row.number);
        SCOPED_TRACE("record " + std::to_string(row.number));
        EXPECT_EQ(r.draw_value, row.draw_value);
        EXPECT_EQ(r.correct_option, row.correct_option);
        EXPECT_EQ(r.question_line.size(), row.question_length);
        EXPECT_EQ(r.options_line.size(), row.options_length);
    }
}

// The limits come from the draw: a product of four dice lies between 1 and 6 * 6 * 6 * 6 = 1296,
// and the first die adds 0 or 1 to it, which gives 1 to 1297. A repeated value would leave the set
// smaller than 112.
TEST(QuestionBank, DrawValuesAreDistinctAndInRange) {
    std::set<int> values;
    for (const QuestionRecord& r : question_bank()) {
        EXPECT_GE(r.draw_value, 1);
        EXPECT_LE(r.draw_value, 1297);
        values.insert(r.draw_value);
    }
    EXPECT_EQ(values.size(), 112u);
}

TEST(QuestionBank, CorrectOptionsAreSpreadAsTabled) {
    std::map<std::string_view, int> count;
    for (const QuestionRecord& r : question_bank()) {
        ++count[r.correct_option];
    }
    // The four counts add up to the 112 records, so a correct option other than "1" to "4" would
    // show up here as an extra key.
    EXPECT_EQ(count, (std::map<std::string_view, int>{{"1", 36}, {"2", 18}, {"3", 34}, {"4", 24}}));
}

// N(x): the number of the 1296 throws of four dice whose product is x.
std::map<int, int> four_dice_products() {
    // Counts ordered throws, so 1-1-1-2 and 2-1-1-1 are two of them and N(2) is 4. Products that
    // no throw gives have no entry.
    std::map<int, int> n;
    for (int a = 1; a <= 6; ++a) {
        for (int b = 1; b <= 6; ++b) {
            for (int c = 1; c <= 6; ++c) {
                for (int d = 1; d <= 6; ++d) {
                    ++n[a * b * c * d];
                }
            }
        }
    }
    return n;
}

TEST(QuestionBank, SelectionWeightsFollowFromTheDice) {
    // Not const, because the loop below reads it with operator[], which adds a zero entry for a
    // product that cannot be thrown. The size must therefore be checked before the loop.
    std::map<int, int> n = four_dice_products();
    EXPECT_EQ(n.size(), 75u);
    int total = 0;
    for (const Expected& row : table) {
        const int v = record(row.number).draw_value;
        // A value v is drawn either as product v with nothing added (one part in three) or as
        // product v - 1 with 1 added (two parts in three). For v = 3 this is 4 + 2 * 4 = 12.
        const int weight = n[v] + 2 * n[v - 1];
        EXPECT_EQ(weight, row.weight) << "record " << row.number;
        total += weight;
    }
    // The draws that reach a record. Together with the 524 that find none in the next test they
    // make 3888, so the two numbers must change together.
    EXPECT_EQ(total, 3364);
    EXPECT_EQ(record(34).draw_value, 47);
    // Their values are 47, 58 and 59. Neither these nor the values one below them (46, 57, 58) are
    // products of four dice, as each has a prime factor above 6.
    for (int never_thrown : {34, 35, 37}) {
        EXPECT_EQ(table[static_cast<std::size_t>(never_thrown - 1)].weight, 0);
    }
}

// The reverse of the test above: it starts from the draws and looks for values that have no
// record.
TEST(QuestionBank, ThrowableValuesWithoutARecord) {
    const std::map<int, int> n = four_dice_products();
    std::map<int, int> draws; // value -> how many of the 3888 draws give it
    for (const auto& [product, count] : n) {
        draws[product] += count;         // die 1 shows 1 or 2
        draws[product + 1] += 2 * count; // die 1 shows 3 to 6
    }
    // 109 of the 112 records can be drawn, and the 31 values listed below have no record: 109 + 31
    // = 140.
    EXPECT_EQ(draws.size(), 140u);
    std::vector<int> empty;
    int void_draws = 0;
    // The map is walked in ascending order, so the list expected below must be ascending too.
    for (const auto& [value, count] : draws) {
        if (find_question(value) == nullptr) {
            empty.push_back(value);
            void_draws += count;
        }
    }
    EXPECT_EQ(empty, (std::vector<int>{20,  21,  27,  28,  32,  33,  82,  128, 129, 135, 136,
                                       160, 161, 162, 163, 192, 193, 200, 201, 300, 301, 320,
                                       321, 324, 325, 360, 361, 375, 376, 384, 385}));
    EXPECT_EQ(void_draws, 524);
}

TEST(QuestionBank, FindQuestion) {
    struct Case {
        int draw_value;
        int number; // 0: no record
    };
    // 47, 58 and 59 can never be drawn, yet the lookup must find them, as it goes by value and not
    // by odds. 20 and 385 can be drawn but have no record, 14 is neither drawn nor recorded, and 0
    // and 1298 lie just outside the range.
    for (const Case c :
         {Case{225, 14}, Case{226, 70}, Case{1297, 112}, Case{1, 1}, Case{47, 34}, Case{58, 35},
          Case{59, 37}, Case{14, 0}, Case{20, 0}, Case{385, 0}, Case{0, 0}, Case{1298, 0}}) {
        const QuestionRecord* found = find_question(c.draw_value);
        if (c.number == 0) {
            EXPECT_EQ(found, nullptr) << c.draw_value;
        } else {
            EXPECT_EQ(found, &record(c.number)) << c.draw_value;
        }
    }
    for (const QuestionRecord& r : question_bank()) {
        // Compares addresses: the lookup has to return the bank's own element, not an equal copy.
        // Two records with one draw value would fail here for at least one of them.
        EXPECT_EQ(find_question(r.draw_value), &r);
    }
}

TEST(QuestionBank, QuestionLinesHaveTheirForm) {
    std::map<std::size_t, int> leading;
    std::size_t leading_total = 0;
    for (const Expected& row : table) {
        const std::string_view line = record(row.number).question_line;
        SCOPED_TRACE("record " + std::to_string(row.number));
        const std::size_t spaces = leading_spaces(line);
        ++leading[spaces];
        leading_total += spaces;
        // Stops before line[spaces] is read, since leading_spaces gives the line's length when
        // there is nothing but spaces.
        ASSERT_LT(spaces, line.size());
        EXPECT_EQ(line[spaces], inverted_question_mark);
        EXPECT_LE(line.size(), 79u) << "fits one row";
        std::string_view body = line;
        if (has_dots_suffix(row.number)) {
            ASSERT_TRUE(body.ends_with("?...."));
            // Takes off the four dots and leaves the question mark, so that the checks below are
            // the same for both forms of line.
            body.remove_suffix(4);
        }
        ASSERT_TRUE(body.ends_with('?'));
        const char before = body[body.size() - 2];
        EXPECT_EQ(before == '.' || before == ' ', has_run_before_question_mark(row.number));
        // The first match must be the one at the end. For record 11, 33 long, that is position 28;
        // a record without the suffix must have no match at all.
        EXPECT_EQ(line.find("?...."), has_dots_suffix(row.number) ? line.size() - 5 : line.npos);
    }
    // How many lines begin with 0, 1, 2, 3 and 4 spaces. The counts add up to 112, and 33 + 2 + 3
    // + 4 * 46 gives the total of 222.
    EXPECT_EQ(leading, (std::map<std::size_t, int>{{0, 31}, {1, 33}, {2, 1}, {3, 1}, {4, 46}}));
    EXPECT_EQ(leading_total, 222u);
}

TEST(QuestionBank, OptionsLinesHaveTheirForm) {
    std::map<std::size_t, int> leading;
    std::size_t leading_total = 0;
    int trailing = 0;
    int spaced = 0;
    for (const Expected& row : table) {
        SCOPED_TRACE("record " + std::to_string(row.number));
        const OptionsLayout layout = layout_of(row.number);
        ++leading[layout.leading];
        leading_total += layout.leading;
        EXPECT_LE(layout.trailing, 1u);
        // At most one trailing space is allowed, so this sum is also the number of lines that end
        // in a space.
        trailing += static_cast<int>(layout.trailing);
        bool any_spaced = false;
        // Works on a copy of the view, so taking off the one space allowed after "N." does not
        // touch the layout. A second space there fails the check below.
        for (std::string_view text : layout.texts) {
            if (text.starts_with(' ')) {
                any_spaced = true;
                text.remove_prefix(1);
            }
            EXPECT_FALSE(text.empty());
            EXPECT_FALSE(text.starts_with(' '));
            EXPECT_EQ(text.find("  "), text.npos) << text;
        }
        // Adds 0 or 1: it counts lines with at least one option written with a space after its
        // dot, not the options themselves.
        spaced += any_spaced;
        for (const std::size_t run : layout.separators) {
            EXPECT_GE(run, 1u);
            EXPECT_LE(run, 4u);
        }
        const std::size_t length = record(row.number).options_line.size();
        // Both lists are checked in both directions: a record outside them has to be shorter than
        // 80 characters. Record 16 is exactly 80 long and record 21, with 97, runs on into a
        // second row.
        const bool exactly_a_row = in({16, 45, 47, 80}, row.number);
        const bool two_rows = in({21, 32, 53, 60}, row.number);
        EXPECT_EQ(length == 80, exactly_a_row);
        EXPECT_EQ(length > 80, two_rows);
    }
    EXPECT_EQ(leading, (std::map<std::size_t, int>{{0, 9}, {1, 84}, {2, 3}, {3, 16}}));
    EXPECT_EQ(leading_total, 138u);
    EXPECT_EQ(trailing, 26);
    EXPECT_EQ(spaced, 19);
}

TEST(QuestionBank, OnlyOneOptionAsksAQuestion) {
    for (const Expected& row : table) {
        const OptionsLayout layout = layout_of(row.number);
        // Both marks must be in the same option, the inverted one and the closing one.
        const bool asks = std::any_of(layout.texts.begin(), layout.texts.end(), [](auto text) {
            return text.find(inverted_question_mark) != text.npos && text.find('?') != text.npos;
        });
        EXPECT_EQ(asks, row.number == 57) << "record " << row.number;
    }
}

TEST(QuestionBank, SharedLines) {
    std::map<std::string_view, std::vector<int>> by_question;
    std::map<std::string_view, std::vector<int>> by_options;
    std::set<std::pair<std::string_view, std::string_view>> pairs;
    for (const Expected& row : table) {
        const QuestionRecord& r = record(row.number);
        // The table is walked in order of number, so the numbers collected for a line are
        // ascending, as the groups expected below are written.
        by_question[r.question_line].push_back(row.number);
        by_options[r.options_line].push_back(row.number);
        pairs.insert({r.question_line, r.options_line});
    }
    const auto groups = [](const std::map<std::string_view, std::vector<int>>& by_line) {
        std::set<std::vector<int>> shared;
        for (const auto& [line, numbers] : by_line) {
            if (numbers.size() > 1) {
                shared.insert(numbers);
            }
        }
        return shared;
    };
    // 112 less the repeats: the group of three saves two lines and the group of two saves one,
    // which leaves 109. The five pairs of options lines leave 107 in the same way.
    EXPECT_EQ(by_question.size(), 109u);
    EXPECT_EQ(by_options.size(), 107u);
    EXPECT_EQ(groups(by_question), (std::set<std::vector<int>>{{5, 6, 7}, {11, 13}}));
    EXPECT_EQ(groups(by_options),
              (std::set<std::vector<int>>{{22, 23}, {36, 37}, {40, 41}, {69, 70}, {81, 83}}));
    // Records may share a question line or an options line, but no two share both.
    EXPECT_EQ(pairs.size(), 112u);
}

TEST(QuestionBank, CharacterSet) {
    // The bytes outside ASCII that the bank may use. The last check of the test also wants each of
    // them used at least once, so a byte that drops out of the texts must be taken off this list.
    const std::string_view extra = "\x82\xA0\xA1\xA2\xA3\xA4\xA8\xEF\xF8";
    std::set<char> used;
    for (const QuestionRecord& r : question_bank()) {
        for (const std::string_view line : {r.question_line, r.options_line}) {
            for (const char c : line) {
                // Without the cast a byte from 0x80 up is negative where char is signed, and the
                // failure message would print a wrong number.
                const auto byte = static_cast<unsigned char>(c);
                const bool ascii = byte >= 0x20 && byte < 0x7F;
                EXPECT_TRUE(ascii || extra.find(c) != extra.npos) << int{byte};
                if (!ascii) {
                    used.insert(c);
                }
            }
        }
    }
    EXPECT_EQ(used, std::set<char>(extra.begin(), extra.end()));
}

// A word of a text as the giveaway check compares it: lower case, accents taken off; any byte
// other than a letter or a digit separates words.
struct Word {
    // Never empty in a word made by words_of, which adds the first letter right after the word
    // itself. same_given_name relies on this when it reads folded[0].
    std::string folded;
    bool capital = false; // written with a capital letter
};

using Words = std::vector<Word>;

char folded_letter(char c) {
    // The cast is needed for the case labels, as 0x82 and the others would not match a negative
    // char.
    switch (static_cast<unsigned char>(c)) {
    case 0x82:
        return 'e';
    case 0xA0:
        return 'a';
    case 0xA1:
        return 'i';
    case 0xA2:
        return 'o';
    case 0xA3:
        return 'u';
    case 0xA4:
        return 'n';
    default:
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            return c;
        }
        if (c >= 'A' && c <= 'Z') {
            return static_cast<char>(c - 'A' + 'a');
        }
        // Marks a separator. The acute accent written as a character of its own (0xEF) ends up
        // here, so "O´Toole" becomes the two words "o" and "toole".
        return '\0';
    }
}

// "J.L. Garci" gives "j", "l" and "garci", all three with capital set.
Words words_of(std::string_view text) {
    Words words;
    bool in_word = false;
    for (const char c : text) {
        const char letter = folded_letter(c);
        if (letter == '\0') {
            in_word = false;
            continue;
        }
        if (!in_word) {
            // Looks at the character as written, since the folded one is already lower case. A
            // word that starts with a digit or an accented letter does not count as capital.
            words.push_back({"", c >= 'A' && c <= 'Z'});
            in_word = true;
        }
        words.back().folded += letter;
    }
    return words;
}

// Where `needle` stands in `haystack` as a run of whole words; empty when nowhere.
std::vector<std::size_t> places(const Words& haystack, const Words& needle) {
    std::vector<std::size_t> found;
    // Written as a sum because haystack.size() - needle.size() would wrap when the needle is the
    // longer one. An empty needle is found nowhere, so an answer without words is never taken as
    // given away.
    for (std::size_t i = 0; !needle.empty() && i + needle.size() <= haystack.size(); ++i) {
        // Compares the folded text alone, so FRANCIS matches Francis; whether a word has a capital
        // plays no part.
        if (std::equal(needle.begin(), needle.end(), haystack.begin() + static_cast<long>(i),
                       [](const Word& a, const Word& b) { return a.folded == b.folded; })) {
            found.push_back(i);
        }
    }
    return found;
}

bool contains(const Words& haystack, const Words& needle) {
    return !places(haystack, needle).empty();
}

// Takes off one word at most and never the last one left: "En 1977" becomes "1977", while "Un"
// alone stays.
Words without_leading_article(Words words) {
    static const std::set<std::string> articles = {"un", "una", "en", "de"};
    if (words.size() > 1 && articles.contains(words.front().folded)) {
        words.erase(words.begin());
    }
    return words;
}

// A right answer as another question line could give it away.
struct Answer {
    Words words;
    // A kind or an amount ("Un trineo", "Siete", "En 1977"), not a name: it says something
    // only next to what it is about, one of the subjects.
    bool plain = false;
    std::vector<Words> subjects; // what the question asks about, when the answer is plain
};

// An options text that is a kind or an amount: one or two words after an article, no capital
// after the first ("Arqueólogo", "Un ordenador", "Siete mil", "En 1942").
bool is_plain(std::string_view option) {
    const Words words = without_leading_article(words_of(option));
    // The first word is skipped because its capital may just open the option. A name of one word,
    // such as "Kika", passes as well, which is why answer_of asks this of all four options.
    return words.size() <= 2 && std::none_of(words.begin() + (words.empty() ? 0 : 1), words.end(),
                                             [](const Word& w) { return w.capital; });
}

// What a question line is about: its quoted titles, or else its runs of capitalised words
// after the first word ("Indiana Jones", "King Kong").
std::vector<Words> subjects_of(std::string_view question_line) {
    std::vector<Words> subjects;
    for (std::size_t open = question_line.find('"'); open != question_line.npos;) {
        const std::size_t close = question_line.find('"', open + 1);
        // A quote that is never closed names no title; those found before it are kept.
        if (close == question_line.npos) {
            break;
        }
        subjects.push_back(words_of(question_line.substr(open + 1, close - open - 1)));
        // Starts after the closing quote, which would otherwise be taken as the opening of another
        // title.
        open = question_line.find('"', close + 1);
    }
    if (!subjects.empty()) {
        return subjects;
    }
    const Words words = words_of(question_line);
    Words run;
    // Goes one step past the last word, so that a run reaching the end of the line is stored too.
    // "¿Qué era Rocky Balboa?" has four words, and its run is stored at i = 4.
    for (std::size_t i = 1; i <= words.size(); ++i) {
        if (i < words.size() && words[i].capital) {
            run.push_back(words[i]);
        } else if (!run.empty()) {
            subjects.push_back(run);
            run.clear();
        }
    }
    return subjects;
}

// Empty when the options cannot be parsed or the correct option is not one digit from 1 to 4. The
// callers must check for that before they use the answer.
std::optional<Answer> answer_of(const QuestionRecord& r) {
    const auto layout = parse_options(r.options_line);
    if (!layout || r.correct_option.size() != 1 || r.correct_option[0] < '1' ||
        r.correct_option[0] > '4') {
        return std::nullopt;
    }
    Answer answer;
    answer.words = words_of(layout->texts[static_cast<std::size_t>(r.correct_option[0] - '1')]);
    // One option that is clearly a name makes the answer a name: "Pulp Fiction" stands next to "Ed
    // Wood", so it counts as given away wherever it appears.
    answer.plain = std::all_of(layout->texts.begin(), layout->texts.end(), is_plain);
    if (answer.plain) {
        // Lets "trineo" be found behind another article, or behind none. The subjects come from
        // the answer's own question, not from the line that is searched later.
        answer.words = without_leading_article(answer.words);
        answer.subjects = subjects_of(r.question_line);
    }
    return answer;
}

// Two given names that may be one: equal, or one of them an initial of the other.
bool same_given_name(const Word& a, const Word& b) {
    // "f" fits "fernando" but not "david". Two full names that differ do not match, even when they
    // begin with the same letter.
    return a.folded == b.folded ||
           ((a.folded.size() == 1 || b.folded.size() == 1) && a.folded[0] == b.folded[0]);
}

// Whether the question line gives the answer away. A name is given by itself anywhere, whole
// or by its last word alone ("de Coppola" for Francis Ford Coppola) unless another given name
// stands before that word (Katharine Hepburn is not Audrey Hepburn). A kind or an amount is
// given only next to one of its subjects ("Psicosis" en 1960, not 1960 about another film).
bool states(std::string_view question_line, const Answer& answer) {
    const Words line = words_of(question_line);
    if (answer.plain) {
        // Both must be in the line, in any order and at any distance. A question without subjects
        // can never have its plain answer given away.
        return contains(line, answer.words) &&
               std::any_of(answer.subjects.begin(), answer.subjects.end(),
                           [&](const Words& subject) { return contains(line, subject); });
    }
    if (contains(line, answer.words)) {
        return true;
    }
    // The last word alone is tried just for names of two words or more, and only when that word
    // has a capital and at least three letters.
    if (answer.words.size() < 2 || !answer.words.back().capital ||
        answer.words.back().folded.size() < 3) {
        return false;
    }
    // The word before the last name: "ford" for Francis Ford Coppola.
    const Word& given = answer.words[answer.words.size() - 2];
    for (const std::size_t at : places(line, {answer.words.back()})) {
        // The test for 0 comes first, as there is no word before the first one. A word without a
        // capital is no given name, so "de Coppola" counts, while "Sofia Coppola" does not: sofia
        // and ford differ.
        if (at == 0 || !line[at - 1].capital || same_given_name(line[at - 1], given)) {
            return true;
        }
    }
    return false;
}

using namespace cp850_literals;

// Tests the helpers above on made-up records, which have number 0 and are not in the bank.
// NoQuestionLineGivesAnAnswerAway depends on these rules, so a change to them should be tried here
// first.
TEST(QuestionBank, WhatGivesAnAnswerAway) {
    struct Case {
        QuestionRecord asked; // the record whose right answer is looked for
        std::string_view other_line;
        bool gives_it;
    };
    const QuestionRecord godfather{
        0, "¿Quién dirigió \"El padrino\"?"_cp850,
        " 1.Francis Ford Coppola  2.Martin Scorsese  3.Brian De Palma  4.Sergio Leone"_cp850, "1"};
    // Two options share the last name Hepburn, so the given name before it has to decide.
    const QuestionRecord tiffany{0, "¿Quién protagonizó \"Desayuno con diamantes\"?"_cp850,
                                 " 1.Audrey Hepburn  2.Grace Kelly  3.Katharine Hepburn"
                                 "  4.Natalie Wood"_cp850,
                                 "1"};
    // Amounts written with a space after the dot. The answer is plain, with the quoted title as
    // its subject, so the year counts only in a line that names the film.
    const QuestionRecord psycho{0, "¿De qué año es \"Psicosis\"?"_cp850,
                                " 1. 1950   2. 1955   3. 1965   4. 1960"_cp850, "4"};
    // A kind, in a question without a quoted title: the subject comes from the capitalised words.
    const QuestionRecord rocky{0, "¿Qué era Rocky Balboa?"_cp850,
                               " 1.Boxeador  2.Policía 3.Torero 4.Cartero"_cp850, "1"};
    const QuestionRecord palme{0, "¿Qué cinta ganó en Cannes en 1994?"_cp850,
                               " 1. Ed Wood  2. Kika  3. Pulp Fiction  4. Tres colores: Rojo"_cp850,
                               "3"};
    // Given names as initials, matched by their first letter.
    const QuestionRecord spanish_oscar{0, "¿Qué realizador español recogió un Oscar?"_cp850,
                                       " 1.F. Trueba   2.J.L. Garci   3.P. Almodóvar"_cp850
                                       "   4.C. Saura",
                                       "1"};
    for (const Case& c : {
             Case{godfather, "¿Quién fue Vito Corleone en \"El padrino\" de Coppola?"_cp850, true},
             Case{godfather, "¿Qué rodó FRANCIS FORD COPPOLA en 1979?"_cp850, true},
             Case{godfather, "¿Quién era Sofia Coppola en la tercera?"_cp850, false},
             Case{godfather, "¿Quién compuso la música de \"El padrino\"?"_cp850, false},
             Case{tiffany, "¿Quién acompañó a Audrey Hepburn en \"Vacaciones en Roma\"?"_cp850,
                  true},
             Case{tiffany, "¿Con quién rodó Katharine Hepburn \"Historias de Filadelfia\"?"_cp850,
                  false},
             Case{psycho, "¿Quién dirigió \"Psicosis\" en 1960?"_cp850, true},
             Case{psycho, "¿Quién rodó \"Psicosis\" y \"Rebeca\"?"_cp850, false},
             Case{psycho, "¿Qué película ganó el Oscar de 1960?"_cp850, false},
             Case{rocky, "¿Qué actor fue el boxeador Jake LaMotta?"_cp850, false},
             Case{rocky, "¿Quién fue el boxeador Rocky Balboa?"_cp850, true},
             Case{palme, "¿Quién rodó \"Pulp Fiction\" en 1994?"_cp850, true},
             Case{palme, "¿Quién rodó \"Reservoir Dogs\"?"_cp850, false},
             Case{spanish_oscar, "¿Qué película rodó Fernando Trueba en 1992?"_cp850, true},
             Case{spanish_oscar, "¿Qué película rodó David Trueba en 1996?"_cp850, false},
         }) {
        const auto answer = answer_of(c.asked);
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(states(c.other_line, *answer), c.gives_it) << c.other_line;
    }
}

// Questions are drawn with replacement, so any two records can meet in one game: no question
// line may give away a right answer, its own record's or another's. An options line may name
// it, as a wrong option of another question gives nothing away.
TEST(QuestionBank, NoQuestionLineGivesAnAnswerAway) {
    for (const Expected& asked : table) {
        const auto answer = answer_of(record(asked.number));
        ASSERT_TRUE(answer.has_value()) << "record " << asked.number;
        // Covers all 112 * 112 pairs, a record with itself included. EXPECT_FALSE lets the loop go
        // on, so one run lists each pair that fails.
        for (const Expected& other : table) {
            EXPECT_FALSE(states(record(other.number).question_line, *answer))
                << "the question line of record " << other.number << " [" << other.draw_value
                << "] gives the answer of record " << asked.number << " [" << asked.draw_value
                << "]";
        }
    }
}

TEST(Cp850Literal, ConvertsTheQuizCharacters) {
    // Spells out the UTF-8 bytes, so it does not depend on how the compiler reads this source
    // file. Being static_assert, these checks fail the build rather than the test run.
    static_assert("\xC2\xBFQu\xC3\xA9?"_cp850 == "\xA8Qu\x82?");
    static_assert("á í ó ú ñ ´ °"_cp850 == "\xA0 \xA1 \xA2 \xA3 \xA4 \xEF \xF8");
    static_assert(""_cp850.empty());
    EXPECT_EQ("O´Toole"_cp850, "O\xEFToole");
    EXPECT_EQ(quiz_cp850_byte(U'A'), 0x41);
    // The conversion is narrower than code page 850, which does have É, ü and ç: a character
    // outside the quiz's own set gives -1, and so do control characters.
    for (const char32_t outside : {U'Á', U'É', U'¡', U'ü', U'ç', U'€', U'\t', U'\x7F'}) {
        EXPECT_EQ(quiz_cp850_byte(outside), -1) << static_cast<int>(outside);
    }
}

} // namespace
} // namespace zv::questions
