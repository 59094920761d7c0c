// Runs the real game on the scripted host in-process and keeps what a test needs: the event log
// lines, the picture at every key read and the exit status.
#pragma once

#include "host/frame.hpp"
#include "host/scripted/scripted_host.hpp"
#include "questions/bank.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace zv::testing {

struct RecordedRun {
    std::vector<std::string> log;         // one JSON object a line
    std::vector<host::Frame> reads;       // the frame at each key read, from the first
    std::vector<host::Frame> sound_waits; // the frame at each wait for sound
    host::Frame last;                     // the frame when the run ended
    int status = 0;                       // the replay tool's exit status (3: script ended)
    std::string stderr_text;

    // The log lines whose "event" is `event`.
    std::vector<std::string> events(std::string_view event) const;
};

// The game with `bank`, as the replay tool runs it with that bank given.
RecordedRun run_script(std::string_view script, host::ScriptedOptions options = {},
                       const questions::Bank& bank = questions::Bank::original());

// The integer value of `"name":` in a JSON log line (-1 when absent).
long long json_number(const std::string& line, std::string_view name);
// The text of screen row `row` (1-30) in a read or sound-wait line.
std::string screen_row(const std::string& line, int row);
// A text row of a frame, trailing blanks trimmed, in code page 850.
std::string frame_row(const host::Frame& frame, int row);

} // namespace zv::testing
