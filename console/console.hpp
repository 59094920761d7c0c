// The presentation services the game flow calls: screen, text and drawing, keyboard and line
// editor, clock, random generator, music and the printed text for speech; the records line and
// the error report it hands on to the host, which keeps the records file. The console speaks to
// the host through the Host interface and to nothing else.
#pragma once

#include "console/date.hpp"
#include "console/music_player.hpp"
#include "console/random_generator.hpp"
#include "console/screen.hpp"
#include "console/spoken_text.hpp"
#include "host/host.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zv::console {

struct TitleKey {
    std::string key;                    // a one-character string, as read_key() gives
    std::optional<host::BankFile> bank; // instead of a key
};

class Console {
public:
    explicit Console(host::Host& host);

    // Screen and text. Every ended line, the unended text before a key or line read and every
    // clear are also handed to the host for speech (Host::say).
    void set_graphics_mode() { clear(); } // 640 × 480, 16 colours, 80 × 30 text
    void clear();
    void print(std::string_view cp850) { screen_.print(cp850); }
    void print_line(std::string_view cp850);
    void print_number(float value) { screen_.print_number(value); }
    void new_line();
    void empty_lines(int count);
    const Screen& screen() const { return screen_; }

    // Drawing.
    void line(int x1, int y1, int x2, int y2, int colour) { screen_.line(x1, y1, x2, y2, colour); }
    void box(int x1, int y1, int x2, int y2, int colour) { screen_.box(x1, y1, x2, y2, colour); }
    void filled_box(int x1, int y1, int x2, int y2, int colour) {
        screen_.filled_box(x1, y1, x2, y2, colour);
    }
    void circle(int x, int y, int radius, int colour) { screen_.circle(x, y, radius, colour); }

    // Keyboard: one key without echo, as a one-character string (code 0 for keys without a
    // character); a line after a prompt, with echo, reduced to its first field.
    std::string read_key();
    // The same where the screen does not say that a key is wanted: the ear hears so.
    std::string read_key_cued();
    std::string read_line(std::string_view prompt);
    // Of the last key read's wait, the part the player spent hearing what was said before it
    // (heard_time.hpp); 0 while speech is off.
    QueueTicks heard_in_last_read() const { return heard_in_last_read_; }
    // The title screen's key read: a key, or a bank file the player gave instead (host.hpp).
    TitleKey read_title_key();
    // A given bank file could not be played: the host shows `report` to the player.
    void report_refused_bank(std::string_view report) { host_.report_refused_bank(report); }

    // Clock and random generator.
    float read_clock();
    // The clock reading as it would be had `left_out` queue ticks not passed.
    float read_clock_without(QueueTicks left_out);
    void reseed(float seed) { random_.reseed(seed); }
    double next_random() { return random_.next(); }
    // Waits, without using the processor, until the clock reading has moved on to its next tick.
    void wait_for_next_clock_tick();

    // Sound.
    void play(std::string_view music, std::span<const MusicVariable> variables = {});
    void beep();
    const MusicState& music_state() const { return music_.state(); }

    // The records file and the system error report.
    Date today() { return host_.today(); }
    // Throws HostClosed when the program was told to stop while the host waited for the lock.
    std::optional<host::RecordsFailure> append_records_line(std::string_view file_name,
                                                            std::string_view line);
    // Closes the display, lets queued music play out and prints "Error N at pgm-ctr: S", and
    // the line about the file when it could not be put back.
    void report_system_error(const host::RecordsFailure& failure);

    // Ending the program: queued music plays to its end first.
    void end_program();

private:
    // The next key press; throws HostClosed when the program must stop.
    host::KeyEvent next_key(host::KeyReader reader);
    // Speech: the line just ended (the cursor is on the row below it), and the unended text
    // before a read.
    void say_ended_line();
    void say_prompt();
    // `by_key`: the player's key caused it (an echo, an erase), so what is being said stops.
    void say(host::SpeechKind kind, std::string_view cp850, bool by_key = false);

    host::Host& host_;
    Screen screen_;
    SpokenText spoken_;
    bool said_since_clear_ = false;
    bool key_unanswered_ = false; // a key was read and nothing has been said since
    std::string said_since_read_; // the text said since the last key read, in code page 850
    QueueTicks heard_in_last_read_ = 0;
    RandomGenerator random_;
    MusicPlayer music_;
};

} // namespace zv::console
