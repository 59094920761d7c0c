// The machine the game runs on, as the console sees it: time, keys, the frame, sound, the date,
// the records file and the error report. Each host is one folder beside this file: the desktop
// window (sdl/), the virtual host of the replay tool and the tests (scripted/), and the others.
#pragma once

#include "host/bank_file.hpp"
#include "host/frame.hpp"
#include "host/key_event.hpp"
#include "host/records_file.hpp"
#include "host/sound_entry.hpp"
#include "host/time_units.hpp"

#include <optional>
#include <string_view>

namespace zv::host {

struct Date {
    int month = 1; // 1 to 12
    int day = 1;   // 1 to 31
    int year = 2000;
};

// Who asks for a key: a single key read, the line editor, or the title screen's key read, at
// which a bank file the player gave (dropped on the window, chosen on the page) may come instead
// of a key.
enum class KeyReader { key, line, title };

// What the console hands on for speech: a line as it is ended, the text of an unended row when a
// key or a line is then read, the screen being cleared (its text is empty), the character the
// player just typed in the line editor, or a cue: a few words for the ear only, never printed
// (what an erase in the line editor took, "borrada la é"; that a key is wanted where the
// screen does not say so, "Pulsa una tecla").
enum class SpeechKind { line, prompt, clear, echo, cue };

struct Speech {
    SpeechKind kind = SpeechKind::line;
    std::string_view text; // UTF-8
    // Stop what is still being said first: the player's key caused this (a clear right after a
    // key was read, an echo, the cue of an erase). A clear the game makes by itself lets what is
    // said run to its end.
    bool stops = false;
    // What switching speech on or hearing the screen again reads now: the lines since the last
    // clear, one a line ('\n' between them), then the text of the unended row when there is one.
    std::string_view screen;
    // `text` as it is printed (UTF-8): the options of a question as on the screen ("1.F. Trueba"),
    // where `text` has them for the ear ("1, F. Trueba;"), for a host that shows the text again.
    std::string_view printed;
};

// Whether the player hears the text handed to say(), and whether its end can be known.
enum class Hearing {
    none,        // not by ear: speech is off, or its service is gone
    with_end,    // a speech service says it and reports when it has said all of it
    without_end, // a screen reader says it, and no end can be known
};

struct SpeechProgress {
    Hearing hearing = Hearing::none;
    // With `with_end`: the time on now()'s time line at which all the text handed to say() so
    // far had been said to its end or stopped; nullopt while some of it is still being said.
    std::optional<QueueTicks> said_to_end;
};

class Host {
public:
    virtual ~Host() = default;

    // The time line: queue ticks counted from the local midnight of the day the program started.
    // clock_tick_of_day(now()) is the clock reading in ticks since midnight.
    virtual QueueTicks now() = 0;

    // The picture as it stands when the console begins to wait or to read keys: the waits and
    // key reads that follow show it. The console shows it before each of them; `frame` stays
    // valid, and unchanged, until the console draws again, which it does only once they are
    // over. It must not wait.
    virtual void show(const Frame& frame) = 0;

    // Waits for the next key press, showing the picture meanwhile. Keys typed ahead come first,
    // in order. nullopt when the program must stop at once (window closed, signal, script
    // ended). For KeyReader::title, a bank file given meanwhile, or before and not yet taken,
    // comes as Key::bank_given, before any key: take_given_bank() has it.
    virtual std::optional<KeyEvent> read_key(KeyReader reader) = 0;

    // The bank file the player gave last, once: nullopt when none is waiting. A host that
    // takes no bank files gives none.
    virtual std::optional<BankFile> take_given_bank() { return std::nullopt; }

    // A given bank file was refused: `report` (two lines, Spanish then English, no line end)
    // is shown where the player sees it, and the game goes on with the bank it had.
    virtual void report_refused_bank(std::string_view) {}

    // Waits until `until` because of sound (foreground music, the beep, a full queue), showing
    // the picture. Returns false when the program must stop at once. A wait that would end at
    // once returns true without waiting.
    virtual bool wait_for_sound(QueueTicks until) = 0;

    // Waits until `until` for any other reason (a void dice draw, music playing out at the end),
    // showing the picture. Returns false when the program must stop at once.
    virtual bool sleep_until(QueueTicks until) = 0;

    // Hands one scheduled tone or pause to the sound output. Entries arrive in time order.
    virtual void play(const SoundEntry& entry) = 0;

    // Nothing sounds and sound is about to start (a tune's first note, a beep). A real-time host
    // paints the picture first, so that it is up when the sound starts and painting it does not
    // eat into the time in which the next notes are handed over. It must not wait otherwise;
    // the game's time line is read after it.
    virtual void sound_starts() {}

    virtual Date today() = 0;

    // Appends one line to the records file `file_name` (RECORDS.TXT, or the file of a bank of
    // one's own, plain_records_file_name()) in the folder that stands for the old machine's
    // desktop (the rule of records_file.hpp). A window close or a signal while it waits for
    // another game's lock ends it with nothing written (RecordsStopped).
    virtual RecordsOutcome append_records_line(std::string_view file_name,
                                               std::string_view line) = 0;

    // The display mode of the start is restored: the window goes away.
    virtual void close_display() = 0;

    // Prints the system error report after the display has closed: one line, no line end, or
    // two lines when the records file could not be put back (the second names the file and
    // what it holds now).
    virtual void report_error(std::string_view report) = 0;

    // The text the console prints, in UTF-8, for the player's screen reader or speech. A host that
    // does not speak ignores it. It must neither wait nor change anything the game sees.
    virtual void say(const Speech&) {}

    // How far the text handed to say() has been heard, for the time charge (the console leaves
    // the time spent hearing a question out of it). A host that does not speak says `none`.
    // It must neither wait nor change anything the game sees.
    virtual SpeechProgress speech_progress() { return {}; }
};

} // namespace zv::host
