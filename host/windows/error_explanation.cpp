/*
 * Builds the error box's text from one table of phrases per language. error_box_text starts from
 * the report and has append_paragraph describe the same failure twice, from `spanish` and then
 * from `english`; the error picks the Explanation, and naming() puts a bank's file name where a
 * phrase says RECORDS.TXT. The tables are constant and nothing is kept between calls.
 */
#include "host/windows/error_explanation.hpp"

namespace zv::host {

namespace {

// One failure's phrases, in the order they are printed. `what` ends in a colon because the place
// follows on the next line, and it is added without naming(), so it must not mention the records
// file by name.
struct Explanation {
    const char* what;
    bool names_the_file; // the file's path, or else the folder's
    const char* what_to_do;
    const char* outcome;
};

struct Language {
    Explanation path_not_found;
    Explanation access_refused;
    Explanation disk_full;
    const char* no_folder;
    const char* lead;
};

constexpr Language spanish{
    {"no se encuentra la carpeta del escritorio:", false,
     "Compruebe que la carpeta existe (el juego no la crea) y vuelva a jugar.",
     "No se ha creado ni la carpeta ni el archivo."},
    {"acceso denegado, o el archivo está abierto en otro programa:", true,
     "Cierre el programa que tenga abierto RECORDS.TXT, o quítele el atributo de solo lectura "
     "(Propiedades), y vuelva a jugar.",
     "RECORDS.TXT queda como estaba."},
    {"el disco está lleno:", true, "Libere espacio en el disco y vuelva a jugar.",
     "RECORDS.TXT queda como estaba."},
    "(Windows no indica ninguna carpeta de escritorio)",
    "No se ha podido apuntar la partida en RECORDS.TXT: ",
};

constexpr Language english{
    {"the Desktop folder was not found:", false,
     "Check that the folder exists (the game does not create it) and play again.",
     "Neither the folder nor the file was created."},
    {"access was refused, or the file is open in another program:", true,
     "Close the program that has RECORDS.TXT open, or clear its read-only attribute "
     "(Properties), and play again.",
     "RECORDS.TXT is unchanged."},
    {"the disk is full:", true, "Free some space on the disk and play again.",
     "RECORDS.TXT is unchanged."},
    "(Windows names no Desktop folder)",
    "The game could not be recorded in RECORDS.TXT: ",
};

// `text` with the name of the records file written in the place of RECORDS.TXT.
std::string naming(std::string_view text, std::string_view file_name) {
    std::string named(text);
    const std::string_view original = records_file_name;
    // Only the first mention is replaced, so a phrase may hold the name once at most; one without
    // it, such as path_not_found's outcome, comes back unchanged.
    if (const auto at = named.find(original); at != std::string::npos) {
        named.replace(at, original.size(), file_name);
    }
    return named;
}

void append_paragraph(std::string& text, const Language& language,
                      const FailedRecordsWrite& write) {
    // Set by the switch and dereferenced below without a check, so a new RecordsError value needs
    // its case here.
    const Explanation* explanation = nullptr;
    switch (write.failure.error) {
    case RecordsError::path_not_found:
        explanation = &language.path_not_found;
        break;
    case RecordsError::access_refused:
        explanation = &language.access_refused;
        break;
    case RecordsError::disk_full:
        explanation = &language.disk_full;
        break;
    }
    text += "\n";
    text += naming(language.lead, write.file_name);
    text += explanation->what;
    text += "\n";
    if (write.folder.empty()) {
        text += language.no_folder;
    } else {
        text += write.folder;
        if (explanation->names_the_file) {
            // A drive's root already ends in a backslash, so `C:\` gives `C:\RECORDS.TXT` with a
            // single separator. back() is valid because an empty folder took the other branch.
            if (write.folder.back() != '\\') {
                text += '\\';
            }
            text += write.file_name;
        }
    }
    text += "\n";
    text += naming(explanation->what_to_do, write.file_name);
    text += "\n";
    // When the file could not be put back, the report's own second line says what it holds.
    if (write.failure.unrestored.empty()) {
        text += naming(explanation->outcome, write.file_name);
        text += "\n";
    }
}

} // namespace

std::string error_box_text(std::string_view report, const FailedRecordsWrite& write) {
    std::string text(report);
    // Ends the report's line; the newline that opens each paragraph then makes the empty line
    // above it.
    text += "\n";
    append_paragraph(text, spanish, write);
    append_paragraph(text, english, write);
    return text;
}

} // namespace zv::host
