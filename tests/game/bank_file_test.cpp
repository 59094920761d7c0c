// Reading a bank file of the player's own: a good bank and what it becomes, every bad input with
// its place and its report, the draw values a bank's records take, and its records file's name.
#include "questions/bank_file.hpp"
#include "questions/draw_values.hpp"
#include "questions/options_line.hpp"
#include "questions/records_file_name.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace zv::questions {
namespace {

using Kind = BankProblem::Kind;

// The reference returned points into `read`, so a caller keeps the parse result in a named
// variable for as long as it uses the bank. When parsing gave a problem, the failure is recorded
// with its full report and the original bank is returned instead, so the test runs on to its end;
// expectations that fail after that report are only its consequence.
const Bank& bank_of(const std::variant<Bank, BankProblem>& read) {
    if (const auto* problem = std::get_if<BankProblem>(&read)) {
        ADD_FAILURE() << bank_problem_report("bank", *problem);
        static const Bank& none = Bank::original();
        return none;
    }
    return std::get<Bank>(read);
}

// A record of the form the tests vary: the question, then four options, the right one first.
std::string record(const std::string& question, int right = 1) {
    std::string text = question + "\n";
    for (int i = 1; i <= 4; ++i) {
        text +=
            (i == right ? "*" : "") + std::to_string(i) + ". Opción " + std::to_string(i) + "\n";
    }
    return text;
}

TEST(BankFile, ReadsTitleQuestionsAndOptionsInTheOriginalsForm) {
    // Each oddity here is one the parser must absorb: a byte order mark, a comment before the
    // title and another inside a record, CRLF and bare LF line ends in one file, blanks around
    // lines, a star apart from its number, and two blank lines in a row between records.
    const std::string file = "\xEF\xBB\xBF# Un banco de prueba\r\n"
                             "título:   Cine de los años 90  \r\n"
                             "\r\n"
                             "  ¿Quién dirigió \"Titanic\" (1997)?\t\r\n"
                             "# a comment inside a record\r\n"
                             "1. Steven   Spielberg\r\n"
                             "  *  2.James Cameron\r\n"
                             "3. Ridley Scott\r\n"
                             "4.1994\r\n"
                             "\r\n\r\n"
                             "¿En qué año se estrenó \"Pulp Fiction\"?\n"
                             "1.1992\n2. 1993\n*3. 1994\n4. .5\n";
    const auto read = parse_bank_file(file);
    const Bank& bank = bank_of(read);
    EXPECT_FALSE(bank.is_original());
    // Expected texts are in code page 850, one byte a character, though the file is UTF-8: \xA4 is
    // ñ, \xA8 is ¿, \x82 is é and \xA2 is ó.
    EXPECT_EQ(bank.title(), "Cine de los a\xA4os 90");
    ASSERT_EQ(bank.records().size(), 2u);
    const QuestionRecord& first = bank.records()[0];
    EXPECT_EQ(first.draw_value, 1);
    EXPECT_EQ(first.question_line, "\xA8Qui\x82n dirigi\xA2 \"Titanic\" (1997)?");
    // Blanks inside an option shrink to one, and three blanks part the options. "4.1994" gains a
    // blank after its full stop because its text begins with a digit; without it the line would
    // read as the number 4.1994. The second record's ".5" gets one for its leading full stop.
    EXPECT_EQ(first.options_line,
              "1.Steven Spielberg   2.James Cameron   3.Ridley Scott   4. 1994");
    EXPECT_EQ(first.correct_option, "2");
    const QuestionRecord& second = bank.records()[1];
    EXPECT_EQ(second.draw_value, 2);
    EXPECT_EQ(second.options_line, "1. 1992   2. 1993   3. 1994   4. .5");
    EXPECT_EQ(second.correct_option, "3");
    // Lookup goes by draw value, not by index, and gives the address of the bank's own record.
    // With two records the values in use are 1 and 2, so 3 finds nothing.
    EXPECT_EQ(bank.find(2), &second);
    EXPECT_EQ(bank.find(3), nullptr);
    EXPECT_EQ(bank.records_file_name(), "RECORDS-CINE-DE-LOS-ANOS-90.TXT");
}

TEST(BankFile, TheOriginalKeepsItsRecordsAndItsRecordsFile) {
    const Bank& original = Bank::original();
    EXPECT_TRUE(original.is_original());
    EXPECT_EQ(original.records().size(), 112u);
    // Comparing addresses, not contents, shows that the original bank uses the built-in table
    // itself and not a copy of it.
    EXPECT_EQ(original.records().data(), question_bank().data());
    EXPECT_EQ(original.find(225), find_question(225));
    // 20 is a value the dice rule can throw but for which the original has no record, so a null
    // result is an ordinary answer here.
    EXPECT_EQ(original.find(20), nullptr);
    EXPECT_EQ(original.records_file_name(), "RECORDS.TXT");
}

TEST(BankFile, ABankMovedElsewhereKeepsItsTexts) {
    // Not const, because a bank cannot be moved out of a const variant: `std::move` there would
    // ask for a copy, and the test would no longer exercise moving.
    auto read = parse_bank_file("título: T\n\n" + record("¿Una?"));
    Bank moved = std::move(std::get<Bank>(read));
    std::vector<Bank> banks;
    banks.push_back(std::move(moved));
    // By now the bank has moved twice, out of the variant and then into the vector. Its texts must
    // still be readable, and `find` must give a record of the bank at its new place, not one at an
    // address it had before.
    EXPECT_EQ(banks[0].records()[0].question_line, "\xA8Una?");
    EXPECT_EQ(banks[0].find(1), &banks[0].records()[0]);
}

// Lines and columns count from 1, and columns count characters, not bytes: in "¿Qui\xE9n?" the bad
// byte is at column 5, although ¿ alone takes two bytes. A problem of the whole file has 0 for
// both.
struct Bad {
    const char* what;
    std::string file;
    Kind kind;
    int line;
    int column;
    // The report's Spanish and English, each after "bank:LINE:COLUMN: " (or "bank: ").
    const char* spanish;
    // Null together with `spanish` when a case checks only kind and place. The two must be set or
    // left out as a pair, since the test looks at `spanish` alone before it adds both to strings.
    const char* english;
};

std::vector<Bad> bad_inputs() {
    const std::string title = "título: Prueba\n\n";
    // 1 + 77 + 1 = 79 characters, exactly a full row. The case that uses it adds one "x", and the
    // problem is placed on that 80th character.
    const std::string long_question = "¿" + std::string(77, 'x') + "?";
    const std::string options_of_36 = std::string(36, 'o');
    // Something absent is placed just past the last text: "3. c" with no option 4 gives column 5.
    // For the options line, numbers take 8 characters and gaps 9, so four texts of 36 make 144 +
    // 17 = 161, and the place is the final "x", at column 38. With texts of 36, 36 and 74, the
    // third option ends at 158 and the gap reaches 161; no typed character matches that blank, so
    // the place is where option 4 begins, column 2 after its leading blank.
    return {
        {"not UTF-8", title + "¿Qui\xE9n?\n", Kind::not_utf8, 3, 5,
         "no es texto UTF-8; guarda el archivo como UTF-8.",
         "this is not UTF-8 text; save the file as UTF-8."},
        {"not UTF-8 in a comment", "# caf\xC3\n" + title, Kind::not_utf8, 1, 6, nullptr, nullptr},
        {"an overlong UTF-8 sequence", title + "\xC0\xAF\n", Kind::not_utf8, 3, 1, nullptr,
         nullptr},
        {"a character code page 850 lacks", title + record("¿Cuánto costó en €?"),
         Kind::unshowable_character, 3, 18,
         "la pantalla del juego no puede mostrar el carácter «€» (U+20AC).",
         "the game's screen cannot show the character '€' (U+20AC)."},
        {"a tab inside a question", title + record("¿Una\tpregunta?"), Kind::control_character, 3,
         5, "la pantalla del juego no puede mostrar un carácter de control (U+0009).",
         "the game's screen cannot show a control character (U+0009)."},
        {"a carriage return alone", title + "¿Una?\rpregunta\n", Kind::control_character, 3, 6,
         nullptr, nullptr},
        {"a byte order mark inside", title + "\xEF\xBB\xBF¿Una?\n", Kind::unshowable_character, 3,
         1, nullptr, nullptr},
        {"no title line", "# c\n\n" + record("¿Una?"), Kind::no_title, 3, 1,
         "el archivo debe empezar por la línea del título («título: ...»).",
         "the file must begin with the title line ('título: ...')."},
        {"an empty title", "TÍTULO:  \n", Kind::empty_title, 1, 8, "el título está vacío.",
         "the title is empty."},
        {"a title too long", "Titulo: " + std::string(61, 't') + "\n", Kind::long_title, 1, 69,
         "el título tiene 61 caracteres; como mucho, 60.",
         "the title has 61 characters; 60 at most."},
        {"a second title", title + record("¿Una?") + "\ntítulo: Otro\n", Kind::second_title, 9, 1,
         "un segundo título; el banco ya tiene uno, en la línea 1.",
         "a second title; the bank has one already, at line 1."},
        {"a question too long for its row", title + record(long_question + "x"),
         Kind::long_question, 3, 80, "la pregunta tiene 80 caracteres; en su fila caben 79.",
         "the question has 80 characters; its row holds 79."},
        {"an option without its number", title + "¿Una?\n1. a\nb\n", Kind::option_expected, 5, 1,
         "aquí va la opción 2: la línea empieza por «2.» (o «*2.» si es la correcta).",
         "option 2 goes here: its line begins with '2.' (or '*2.' for the right one)."},
        {"options out of order", title + "¿Una?\n1. a\n3. b\n", Kind::option_expected, 5, 1,
         nullptr, nullptr},
        {"a number without its full stop", title + "¿Una?\n*1) a\n", Kind::option_expected, 4, 3,
         nullptr, nullptr},
        {"an empty option", title + "¿Una?\n1. a\n*2.  \n", Kind::empty_option, 5, 4,
         "la opción 2 está vacía.", "option 2 is empty."},
        {"an option that holds another's number", title + "¿Una?\n1. Parte 2. El final\n",
         Kind::option_number_in_text, 4, 10,
         "un número y un punto tras un espacio se leerían como el número de otra opción.",
         "a number and a full stop after a blank would read as the number of another option."},
        {"three options", title + "¿Una?\n*1. a\n2. b\n3. c\n\n" + record("¿Otra?"),
         Kind::missing_option, 6, 5, "falta la opción 4; cada pregunta tiene cuatro.",
         "option 4 is missing; every question has four."},
        {"three options at the end of the file", title + "¿Una?\n*1. a\n2. b\n3. c",
         Kind::missing_option, 6, 5, nullptr, nullptr},
        {"a question without options", title + "¿Una?\n", Kind::missing_option, 3, 6, nullptr,
         nullptr},
        {"five options", title + record("¿Una?") + "5. e\n", Kind::fifth_option, 8, 1,
         "una quinta opción; cada pregunta tiene cuatro (deja una línea en blanco entre dos "
         "preguntas).",
         "a fifth option; every question has four (leave a blank line between two questions)."},
        {"two records without a blank line", title + record("¿Una?") + record("¿Otra?"),
         Kind::fifth_option, 8, 1, nullptr, nullptr},
        {"no right option", title + "  ¿Una?\n1. a\n2. b\n3. c\n4. d\n", Kind::no_right_option, 3,
         3, "ninguna opción está marcada como la correcta; pon «*» delante de su número.",
         "no option is marked as the right one; put '*' before its number."},
        {"two right options", title + "¿Una?\n*1. a\n2. b\n *3. c\n4. d\n",
         Kind::second_right_option, 6, 2,
         "una segunda opción marcada como la correcta; solo puede haber una.",
         "a second option marked as the right one; there can be only one."},
        {"options too long for their rows",
         title + "¿Una?\n*1." + options_of_36 + "\n2." + options_of_36 + "\n3." + options_of_36 +
             "\n4." + std::string(35, 'o') + "x\n",
         Kind::long_options, 7, 38,
         "las cuatro opciones, con sus números, ocupan 161 caracteres; en sus dos filas caben "
         "160.",
         "the four options, with their numbers, take 161 characters; their two rows hold 160."},
        {"options too long in the gap before the last",
         title + "¿Una?\n*1." + options_of_36 + "\n2." + options_of_36 + "\n3." +
             std::string(74, 'o') + "\n 4.d\n",
         Kind::long_options, 7, 2, nullptr, nullptr},
        {"a question given twice",
         title + record("¿Una?", 2) + "\n" + record("¿Otra?") + "\n" + record("¿Una?", 2),
         Kind::same_question, 15, 1, nullptr, nullptr},
        {"a question given twice, options reordered",
         title + record("¿Una?", 2) + "\n" + record("¿Otra?") + "\n" +
             "¿Una?\n1. Opción 4\n*2. Opción 2\n3. Opción 3\n4. Opción 1\n",
         Kind::same_question, 15, 1,
         "la misma pregunta, con las mismas opciones, que la de la línea 3.",
         "the same question, with the same options, as the one at line 3."},
        {"an empty file", "", Kind::no_questions, 1, 1, "el banco no tiene ninguna pregunta.",
         "the bank has no questions."},
        {"a title alone", "título: Vacío\n\n# nada\n", Kind::no_questions, 3, 7, nullptr, nullptr},
        {"a file too large", std::string(largest_bank_file + 1, '#'), Kind::too_large, 0, 0,
         "tiene más de 1 MiB; un banco de preguntas no puede tener más.",
         "it is larger than 1 MiB, more than a question bank may be."},
    };
}

TEST(BankFile, RefusesEachBadInputAtItsPlaceWithItsReport) {
    for (const Bad& bad : bad_inputs()) {
        // Names the case in any failure below, which would otherwise show the same source line for
        // every entry of the table.
        SCOPED_TRACE(bad.what);
        const auto read = parse_bank_file(bad.file);
        const auto* problem = std::get_if<BankProblem>(&read);
        // Fatal, because the next lines dereference `problem`. A bad input that parses therefore
        // ends the whole test, and the cases after it are not tried.
        ASSERT_NE(problem, nullptr);
        EXPECT_EQ(problem->kind, bad.kind);
        EXPECT_EQ(problem->line, bad.line);
        EXPECT_EQ(problem->column, bad.column);
        if (bad.spanish != nullptr) {
            const std::string where = bad.line > 0 ? "bank:" + std::to_string(bad.line) + ":" +
                                                         std::to_string(bad.column) + ": "
                                                   : "bank: ";
            EXPECT_EQ(bank_problem_report("bank", *problem),
                      where + bad.spanish + "\n" + where + bad.english);
        }
    }
}

TEST(BankFile, AQuestionMayComeBackWithOtherOptions) {
    // The question's text alone does not make a duplicate; the set of options counts too. Here
    // they differ, while the table above refuses the same four options even in another order.
    const auto read = parse_bank_file("título: T\n\n" + record("¿Una?") + "\n" +
                                      "¿Una?\n1. Otra\n2. b\n*3. c\n4. d\n");
    EXPECT_EQ(bank_of(read).records().size(), 2u);
}

TEST(BankFile, TheLongestTextsFitTheirRows) {
    const std::string question = "¿" + std::string(77, 'q') + "?";
    const std::string option(36, 'o');
    // The last option is one character shorter than the others: 8 for the numbers, 9 for the gaps
    // and 3 × 36 + 35 = 143 of text come to exactly 160, two full rows of 80.
    std::string file = "título: T\n\n" + question + "\n*1." + option + "\n2." + option + "\n3." +
                       option + "\n4." + std::string(35, 'o') + "\n";
    const auto read = parse_bank_file(file);
    const Bank& bank = bank_of(read);
    // Sizes are in bytes and equal the character counts because the stored text is code page 850;
    // the same question in the UTF-8 file takes 80 bytes, as ¿ has two.
    EXPECT_EQ(bank.records()[0].question_line.size(), 79u);
    EXPECT_EQ(bank.records()[0].options_line.size(), 160u);
}

TEST(BankFile, HoldsAtMost143Questions) {
    // Only one line end here, since each record added below brings its own blank line before it. A
    // record so takes six lines.
    std::string file = "título: Muchas\n";
    for (int i = 1; i <= 143; ++i) {
        file += "\n" + record("¿Pregunta " + std::to_string(i) + "?");
    }
    {
        const auto read = parse_bank_file(file);
        const Bank& bank = bank_of(read);
        ASSERT_EQ(bank.records().size(), 143u);
        // The 143rd record takes the last of the draw values, the largest of the 31 that follow
        // the original's 112.
        EXPECT_EQ(bank.records().back().draw_value, 385);
    }
    file += "\n" + record("¿Pregunta 144?");
    const auto read = parse_bank_file(file);
    const auto* problem = std::get_if<BankProblem>(&read);
    ASSERT_NE(problem, nullptr);
    EXPECT_EQ(problem->kind, Kind::too_many_questions);
    EXPECT_EQ(problem->line, 2 + 143 * 6 + 1);
    EXPECT_EQ(problem->column, 1);
}

TEST(BankFile, RecordsFileReportsOfTheWholeFileNameNoLine) {
    // A line end in the file's name is written out as the four characters \x0A, so the report
    // keeps its two lines whatever the name holds.
    EXPECT_EQ(bank_problem_report("a\nb", {Kind::missing}),
              "a\\x0Ab: no existe.\na\\x0Ab: it does not exist.");
    EXPECT_EQ(bank_problem_report("/tmp/x", {Kind::folder}),
              "/tmp/x: es una carpeta, no un archivo.\n/tmp/x: it is a folder, not a file.");
    for (const Kind kind : {Kind::missing, Kind::access_refused, Kind::not_a_plain_file,
                            Kind::unreadable, Kind::outside_the_site}) {
        EXPECT_FALSE(spanish_text({kind}).empty());
        EXPECT_FALSE(english_text({kind}).empty());
    }
}

TEST(BankFile, TheExampleBankReads) {
    // Opened as binary so that the parser gets the file's bytes as they are, with no line ends
    // translated on the way.
    std::ifstream in(ZV_EXAMPLE_BANK, std::ios::binary);
    ASSERT_TRUE(in) << ZV_EXAMPLE_BANK;
    // The braces matter: with parentheses this line would declare a function named `file` instead
    // of reading the stream.
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto read = parse_bank_file(file);
    const Bank& bank = bank_of(read);
    EXPECT_EQ(bank.title(), "Cine de los a\xA4os noventa");
    EXPECT_EQ(bank.records_file_name(), "RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT");
    ASSERT_EQ(bank.records().size(), 20u);
    EXPECT_EQ(bank.records()[0].question_line, "\xA8Qui\x82n dirigi\xA2 \"Titanic\" (1997)?");
    EXPECT_EQ(bank.records()[0].options_line,
              "1.Steven Spielberg   2.James Cameron   3.Ridley Scott   4.Ron Howard");
    EXPECT_EQ(bank.records()[14].options_line, "1. 9   2. 10   3. 11   4. 12");
    std::string right;
    for (const QuestionRecord& r : bank.records()) {
        right += r.correct_option;
    }
    // One digit a record, in file order, so a star moved in the example bank shows up by its
    // position. The first 2 is James Cameron, for "Titanic".
    EXPECT_EQ(right, "21312312132124314242");
}

// The dice rule's values: the original's 112 in its order, then the 31 it throws without a
// record, from the smallest.
TEST(BankDrawValues, AreTheOriginalsThenTheRulesOtherValues) {
    const auto values = bank_draw_values();
    // Fatal, since the loop and the `begin() + 112` below need all 143 values to be there.
    ASSERT_EQ(values.size(), 143u);
    for (std::size_t i = 0; i < 112; ++i) {
        EXPECT_EQ(values[i], question_bank()[i].draw_value);
    }
    const std::vector<int> others(values.begin() + 112, values.end());
    EXPECT_EQ(others, (std::vector<int>{20,  21,  27,  28,  32,  33,  82,  128, 129, 135, 136,
                                        160, 161, 162, 163, 192, 193, 200, 201, 300, 301, 320,
                                        321, 324, 325, 360, 361, 375, 376, 384, 385}));
    // No value comes twice. A repeated one would give two records of a full bank the same draw
    // value, and a lookup by value could reach only one of them.
    EXPECT_EQ(std::set<int>(values.begin(), values.end()).size(), 143u);
}

TEST(OptionsLine, ComposesTheOriginalsFormAndFindsNumbersInText) {
    const OptionsLine line = compose_options_line({"Uno", "2 tontos", ".Tres", "Cuatro"});
    EXPECT_EQ(line.text, "1.Uno   2. 2 tontos   3. .Tres   4.Cuatro");
    // Offsets of each option's own text, past its number and past any blank put in. "2 tontos"
    // starts at 11, not 10: "1.Uno" and its gap fill 0 to 7, "2." is at 8 and 9, and the added
    // blank at 10.
    EXPECT_EQ(line.starts, (std::array<std::size_t, 4>{2, 11, 25, 35}));
    struct Case {
        const char* text;
        bool holds;
    };
    // A number counts when it starts the text or follows a blank and its full stop is not followed
    // by a digit or another full stop. "3.5" and "1.." can pass because a real option whose text
    // begins that way is composed with a blank after its number.
    for (const Case c : {Case{"Parte 2. Fin", true}, Case{"2.Fin", true}, Case{"Fin 3.", true},
                         Case{"3.5 millones", false}, Case{"Vol.2.", false}, Case{"Cap 1..", false},
                         Case{"0. cero", false}, Case{"E.T.", false}}) {
        std::size_t at = 0;
        EXPECT_EQ(holds_option_number(c.text, at), c.holds) << c.text;
    }
}

TEST(RecordsFileName, IsSafeOnEveryFileSystem) {
    struct Case {
        const char* title; // code page 850
        const char* name;
    };
    // Letters lose their accents and go to capitals, ß becomes SS, and each run of other
    // characters becomes one hyphen, with none left at the ends. A title with nothing usable gives
    // BANCO. The prefix keeps device names such as CON from standing alone, and a bank titled
    // RECORDS from sharing the original's RECORDS.TXT.
    for (const Case c : {
             Case{"Cine de los a\xA4os noventa", "RECORDS-CINE-DE-LOS-ANOS-NOVENTA.TXT"},
             Case{"CON", "RECORDS-CON.TXT"},
             Case{"nul", "RECORDS-NUL.TXT"},
             Case{"COM1", "RECORDS-COM1.TXT"},
             Case{"RECORDS", "RECORDS-RECORDS.TXT"},
             Case{"a/b\\c:d*e?f\"g<h>i|j", "RECORDS-A-B-C-D-E-F-G-H-I-J.TXT"},
             Case{"..", "RECORDS-BANCO.TXT"},
             Case{"\xA8?", "RECORDS-BANCO.TXT"},
             Case{" -Pel\x82lculas- ", "RECORDS-PELELCULAS.TXT"},
             Case{"\x99sterreich \xE1", "RECORDS-OSTERREICH-SS.TXT"},
             Case{"Cine    espa\xA4ol.txt", "RECORDS-CINE-ESPANOL-TXT.TXT"},
         }) {
        EXPECT_EQ(own_records_file_name(c.title), c.name) << c.title;
    }
    // The title's part is cut at 40 characters, which here would end on the hyphen made from the
    // blank. That hyphen goes too, leaving 39 letters.
    const std::string long_name = own_records_file_name(std::string(39, 'a') + " b");
    EXPECT_EQ(long_name, "RECORDS-" + std::string(39, 'A') + ".TXT");
    // Sixty letters, the longest title a bank may have, keep 40: 8 for "RECORDS-", 40, and 4 for
    // ".TXT".
    EXPECT_EQ(own_records_file_name(std::string(60, 'z')).size(), 8u + 40u + 4u);
}

} // namespace
} // namespace zv::questions
