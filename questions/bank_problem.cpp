/*
 * Puts a BankProblem into words. refused_file turns a host's refusal into a problem that carries
 * only its kind; spanish_text and english_text each choose a sentence by kind and fill in the
 * fields that kind uses; bank_problem_report sets one place prefix before both sentences. The
 * functions share no state. A new kind needs its case in both languages, or its line of the report
 * ends after the prefix.
 */
#include "questions/bank_problem.hpp"

#include "host/cp850.hpp"
#include "host/input_excerpt.hpp"

#include <cstdio>

namespace zv::questions {

namespace {

using Kind = BankProblem::Kind;

std::string code_point_name(char32_t c) {
    char hex[16];
    // %04X pads to four digits and lets longer codes grow: 7 gives U+0007, 0x1F600 gives U+1F600.
    // Even eight hex digits, with the prefix and the final zero, take 11 of the 16 bytes. The cast
    // gives the type that %X reads from the variable arguments.
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
    return hex;
}

// The character itself and its code: «€» (U+20AC).
std::string shown_character(char32_t c, std::string_view open, std::string_view close) {
    // The quotes come as strings, not single chars, because « and » take two bytes each in UTF-8.
    std::string text(open);
    host::append_utf8(text, c);
    text += close;
    return text + " (" + code_point_name(c) + ")";
}

std::string number(std::size_t n) {
    return std::to_string(n);
}

} // namespace

// Only the kind is set, so line stays 0 and bank_problem_report leaves the position out.
BankProblem refused_file(host::BankFileRefusal refusal) {
    switch (refusal) {
    case host::BankFileRefusal::missing:
        return {Kind::missing};
    case host::BankFileRefusal::access_refused:
        return {Kind::access_refused};
    case host::BankFileRefusal::folder:
        return {Kind::folder};
    case host::BankFileRefusal::not_a_plain_file:
        return {Kind::not_a_plain_file};
    case host::BankFileRefusal::too_large:
        return {Kind::too_large};
    case host::BankFileRefusal::outside_the_site:
        return {Kind::outside_the_site};
    case host::BankFileRefusal::unreadable:
        // Leaves the switch for the return below, which also answers a value outside the
        // enumerators. Without a default label, a compiler that checks switches over enums can
        // point at a refusal added later without a case.
        break;
    }
    return {Kind::unreadable};
}

// The sentence starts in lower case because it follows the prefix of the report. Fields that the
// kind does not use are ignored, whatever they hold.
std::string spanish_text(const BankProblem& p) {
    // Made before the switch because several cases use it, and later case labels could not jump
    // past its initialisation inside. For a kind without an option it is an unused "0".
    const std::string option = std::to_string(p.option);
    switch (p.kind) {
    case Kind::missing:
        return "no existe.";
    case Kind::access_refused:
        return "no se puede leer: acceso denegado.";
    case Kind::folder:
        return "es una carpeta, no un archivo.";
    case Kind::not_a_plain_file:
        return "no es un archivo normal (es una FIFO, un dispositivo o algo así).";
    case Kind::too_large:
        return "tiene más de 1 MiB; un banco de preguntas no puede tener más.";
    case Kind::unreadable:
        return "no se ha podido leer (error del sistema).";
    case Kind::outside_the_site:
        return "no es un archivo de la carpeta de este sitio; ?banco= solo nombra uno de ellos.";
    case Kind::not_utf8:
        return "no es texto UTF-8; guarda el archivo como UTF-8.";
    case Kind::unshowable_character:
        return "la pantalla del juego no puede mostrar el carácter " +
               shown_character(p.code_point, "«", "»") + ".";
    // Only the code is written here: the character itself, a line feed for instance, could break
    // the two lines of the report.
    case Kind::control_character:
        return "la pantalla del juego no puede mostrar un carácter de control (" +
               code_point_name(p.code_point) + ").";
    case Kind::no_title:
        return "el archivo debe empezar por la línea del título («título: ...»).";
    case Kind::empty_title:
        return "el título está vacío.";
    case Kind::long_title:
        // The 60 here, like the 79, 160 and 143 further down, is written out, not taken from
        // longest_bank_title, longest_question_line, longest_options_line and most_bank_records. A
        // change to one of those constants must be repeated here and in english_text.
        return "el título tiene " + number(p.count) + " caracteres; como mucho, 60.";
    case Kind::second_title:
        return "un segundo título; el banco ya tiene uno, en la línea " +
               std::to_string(p.other_line) + ".";
    case Kind::long_question:
        return "la pregunta tiene " + number(p.count) + " caracteres; en su fila caben 79.";
    case Kind::option_expected:
        // For option 2 this asks for «2.» or «*2.», the star before the number as in the file.
        return "aquí va la opción " + option + ": la línea empieza por «" + option + ".» (o «*" +
               option + ".» si es la correcta).";
    case Kind::empty_option:
        return "la opción " + option + " está vacía.";
    case Kind::option_number_in_text:
        return "un número y un punto tras un espacio se leerían como el número de otra opción.";
    case Kind::missing_option:
        return "falta la opción " + option + "; cada pregunta tiene cuatro.";
    case Kind::fifth_option:
        return "una quinta opción; cada pregunta tiene cuatro (deja una línea en blanco entre "
               "dos preguntas).";
    case Kind::no_right_option:
        return "ninguna opción está marcada como la correcta; pon «*» delante de su número.";
    case Kind::second_right_option:
        return "una segunda opción marcada como la correcta; solo puede haber una.";
    case Kind::long_options:
        return "las cuatro opciones, con sus números, ocupan " + number(p.count) +
               " caracteres; en sus dos filas caben 160.";
    case Kind::same_question:
        return "la misma pregunta, con las mismas opciones, que la de la línea " +
               std::to_string(p.other_line) + ".";
    case Kind::too_many_questions:
        return "una pregunta de más; un banco tiene como mucho 143.";
    case Kind::no_questions:
        return "el banco no tiene ninguna pregunta.";
    }
    // Each enumerator returns above, so only a value outside them gets here, and its sentence is
    // empty.
    return {};
}

// Must keep the same cases, fields and figures as spanish_text, since the report prints both for
// one problem.
std::string english_text(const BankProblem& p) {
    const std::string option = std::to_string(p.option);
    switch (p.kind) {
    case Kind::missing:
        return "it does not exist.";
    case Kind::access_refused:
        return "it cannot be read: access refused.";
    case Kind::folder:
        return "it is a folder, not a file.";
    case Kind::not_a_plain_file:
        return "it is not a plain file (it is a FIFO, a device or the like).";
    case Kind::too_large:
        return "it is larger than 1 MiB, more than a question bank may be.";
    case Kind::unreadable:
        return "it could not be read (a system error).";
    case Kind::outside_the_site:
        return "it is not a file of this site's own folder; ?banco= names only one of those.";
    case Kind::not_utf8:
        return "this is not UTF-8 text; save the file as UTF-8.";
    case Kind::unshowable_character:
        return "the game's screen cannot show the character " +
               shown_character(p.code_point, "'", "'") + ".";
    case Kind::control_character:
        return "the game's screen cannot show a control character (" +
               code_point_name(p.code_point) + ").";
    case Kind::no_title:
        return "the file must begin with the title line ('título: ...').";
    case Kind::empty_title:
        return "the title is empty.";
    case Kind::long_title:
        return "the title has " + number(p.count) + " characters; 60 at most.";
    case Kind::second_title:
        return "a second title; the bank has one already, at line " + std::to_string(p.other_line) +
               ".";
    case Kind::long_question:
        return "the question has " + number(p.count) + " characters; its row holds 79.";
    case Kind::option_expected:
        return "option " + option + " goes here: its line begins with '" + option + ".' (or '*" +
               option + ".' for the right one).";
    case Kind::empty_option:
        return "option " + option + " is empty.";
    case Kind::option_number_in_text:
        return "a number and a full stop after a blank would read as the number of another "
               "option.";
    case Kind::missing_option:
        return "option " + option + " is missing; every question has four.";
    case Kind::fifth_option:
        return "a fifth option; every question has four (leave a blank line between two "
               "questions).";
    case Kind::no_right_option:
        return "no option is marked as the right one; put '*' before its number.";
    case Kind::second_right_option:
        return "a second option marked as the right one; there can be only one.";
    case Kind::long_options:
        return "the four options, with their numbers, take " + number(p.count) +
               " characters; their two rows hold 160.";
    case Kind::same_question:
        return "the same question, with the same options, as the one at line " +
               std::to_string(p.other_line) + ".";
    case Kind::too_many_questions:
        return "one question too many; a bank holds 143 at most.";
    case Kind::no_questions:
        return "the bank has no questions.";
    }
    return {};
}

std::string bank_problem_report(std::string_view file, const BankProblem& problem) {
    // A control byte of the name (a line end...) is written \xNN: the report keeps its two lines.
    std::string where = host::escape_control_bytes(file);
    if (problem.line > 0) {
        where += ':' + std::to_string(problem.line) + ':' + std::to_string(problem.column);
    }
    where += ": ";
    // The prefix is repeated, so either line read alone still names the file and the place.
    return where + spanish_text(problem) + '\n' + where + english_text(problem);
}

} // namespace zv::questions
