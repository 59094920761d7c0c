// The functions of the page (web_page_library.js, which calls page.js) that the web host uses.
// Those marked "waits" suspend the program (ASYNCIFY) and let the browser run until they return.
#pragma once

#include <cstdint>

extern "C" {

// Shows a picture of 640 × 480 pixels, each red, green, blue and alpha bytes.
void zv_page_present(const std::uint32_t* rgba);
// What the program waits for: 0 a key, 1 a line, 2 sound, 3 a sleep; `reads` counts key reads.
void zv_page_set_state(int state, int reads);
// The next input the page queued: 0 none, 1 text (UTF-8), 2 a key name; written to `buffer`.
int zv_page_take_input(char* buffer, int size);
// Waits until input comes, or `milliseconds` pass (never, when negative). Waits.
void zv_page_wait_for_input(double milliseconds);
// Waits `milliseconds`. Waits.
void zv_page_sleep(double milliseconds);
// The page's monotonic clock in milliseconds.
double zv_page_now();
// Local time: month, day, year and milliseconds since midnight.
void zv_page_local_time(int* month, int* day, int* year, double* milliseconds);
// The test settings: the clock tick at the start (-1: the real clock), whether that virtual
// clock's waits take their time (1) or end at once (0), and the date (0: today's).
double zv_page_start_tick();
int zv_page_paced();
int zv_page_date(int* month, int* day, int* year);
void zv_page_play(double start, int divisor, int sound_ticks, int silent_ticks, double now);
void zv_page_close_display();
void zv_page_report_error(const char* text);
// The printed text for speech (host.hpp's Speech): kind 0 an ended line, 1 a prompt, 2 a clear,
// 3 an echo of the name being typed, 4 a cue; `stops` 1 when the player's key caused it; `screen`
// what switching speech on or hearing the screen again reads now (UTF-8, one line a line);
// `printed` the text as on the screen, for the large text.
void zv_page_say(int kind, const char* text, int stops, const char* screen, const char* printed);
// How far the page's speech has been heard (host.hpp's SpeechProgress): 0 not by ear, 1 by the
// page's voice, which reports ends (`said_at` the page's clock when all of it had been said, -1
// while some is still being said), 2 by a screen reader, whose end cannot be known.
int zv_page_speech_progress(double* said_at);
// While a line is read: the text of the cursor's row up to the cursor, as echoed (UTF-8).
void zv_page_line_text(const char* text);
void zv_page_records_changed();
void zv_page_ended(int status);

// A bank file of the player's own that the page holds (chosen with "Preguntas propias", or named
// by ?banco= before the game starts): 1 when one waits to be taken. zv_page_start_bank_asked()
// says whether the page was asked for one at its start; zv_page_start_bank() waits until the
// page has it, fetched or refused.
int zv_page_bank_waiting();
int zv_page_start_bank_asked();
int zv_page_start_bank(); // waits
// The waiting bank: its bytes' length and its refusal (-1 when its bytes were read, else a
// host::BankFileRefusal), then its name (UTF-8, cut to `name_size` - 1 bytes) and bytes; taking it
// lets the page go of it.
int zv_page_bank_length();
int zv_page_bank_refusal();
void zv_page_take_bank(char* name, int name_size, char* bytes);
// A bank taken from the page could not be played: the page shows the report (UTF-8, two
// lines).
void zv_page_refused_bank(const char* report);

// A records file in the site's storage (RECORDS.TXT, or a bank's, by name), as a file: each
// returns 0 or an error number.
int zv_records_open(const char* name, int* created); // waits
double zv_records_size();
int zv_records_read(double offset, char* bytes, int length); // the count read
// Each change is stored at once (waits); flush has nothing left to store.
int zv_records_write(double offset, const char* bytes, int length); // waits
int zv_records_replace(double keep, const char* bytes, int length); // waits
int zv_records_flush();                                             // waits
int zv_records_truncate(double length);                             // waits
int zv_records_close();                                             // the lock stays
int zv_records_remove();                                            // waits; the lock stays
void zv_records_release();                                          // lets go of the lock
}
