// The virtual host: keys from a script, a virtual clock that moves only when the program waits,
// PNG screenshots and the JSON event log.
#pragma once

#include "host/host.hpp"
#include "host/scripted/event_log.hpp"
#include "host/scripted/faulty_records_file.hpp"
#include "host/scripted/script.hpp"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <vector>

namespace zv::host {

struct ScriptedOptions {
    std::int64_t start_tick = 786520; // about noon
    Date date{1, 1, 2000};
    std::filesystem::path records_dir = ".";
    std::optional<std::filesystem::path> shots_dir;
    // Makes one step of the next records write fail.
    std::optional<RecordsFault> records_fault;
    // Logs the text handed on for speech as say events.
    bool say = false;
};

class ScriptedHost final : public Host {
public:
    // Events go to `log_out` (nullptr: no log).
    ScriptedHost(ScriptedOptions options, std::vector<ScriptItem> script, std::FILE* log_out);

    QueueTicks now() override { return now_; }
    void show(const Frame& frame) override { frame_ = &frame; }
    std::optional<KeyEvent> read_key(KeyReader reader) override;
    bool wait_for_sound(QueueTicks until) override;
    bool sleep_until(QueueTicks until) override;
    void play(const SoundEntry& entry) override;
    Date today() override { return options_.date; }
    RecordsOutcome append_records_line(std::string_view file_name, std::string_view line) override;
    void close_display() override {}
    void report_error(std::string_view report) override;
    void say(const Speech& speech) override;

    // Called by main() when the program has ended by itself.
    void log_exit(int status, const Frame& frame);
    // A failure to write a shot, if one happened.
    const std::optional<std::filesystem::path>& failed_shot() const { return failed_shot_; }

private:
    // Lets virtual time run to `t`, logging every entry that starts on the way.
    void advance_to(QueueTicks t);
    void log_started_entries(QueueTicks t);
    void shot(const Frame& frame, const std::string& name);

    ScriptedOptions options_;
    std::vector<ScriptItem> script_;
    std::size_t next_item_ = 0;
    std::deque<KeyEvent> typed_ahead_;
    std::deque<SoundEntry> not_started_;
    std::optional<EventLog> log_;
    QueueTicks now_;
    const Frame* frame_; // the picture shown last
    int keys_read_ = 0;
    int sound_waits_ = 0;
    std::optional<std::filesystem::path> failed_shot_;
};

} // namespace zv::host
