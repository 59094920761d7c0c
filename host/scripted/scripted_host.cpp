/*
 * Runs the program against a script, on a clock that stands still except while a wait passes.
 * read_key() takes the script forward, and its waits, wait_for_sound() and sleep_until() all move
 * the clock through advance_to(). Sounds handed to play() are queued and reach the log once the
 * clock has come to their start. Methods that log an event of their own at the current time first
 * flush that queue where a tone could be due.
 */
#include "host/scripted/scripted_host.hpp"

#include "host/scripted/png_shot.hpp"
#include "host/system_records_file.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace zv::host {
namespace {

// What the logs and shots hold before the console has shown a picture.
const Frame no_picture{};

} // namespace

// now_ is computed from options_, which is declared before it and so already holds the moved-in
// value. frame_ starts at the empty picture, so a key read before the first show() still has a
// frame to log.
ScriptedHost::ScriptedHost(ScriptedOptions options, std::vector<ScriptItem> script,
                           std::FILE* log_out)
    : options_(std::move(options)), script_(std::move(script)),
      now_(options_.start_tick * queue_ticks_per_clock_tick), frame_(&no_picture) {
    if (log_out) {
        log_.emplace(log_out);
    }
}

void ScriptedHost::log_started_entries(QueueTicks t) {
    // Stops at the first entry still to come, so entries must be queued in order of start. One
    // starting exactly at `t` counts as started, and entries leave the queue even without a log.
    while (!not_started_.empty() && not_started_.front().start <= t) {
        if (log_) {
            log_->sound(not_started_.front());
        }
        not_started_.pop_front();
    }
}

void ScriptedHost::advance_to(QueueTicks t) {
    // A time already past leaves the clock where it is; it never runs backwards.
    now_ = std::max(now_, t);
    log_started_entries(now_);
}

void ScriptedHost::shot(const Frame& frame, const std::string& name) {
    if (!options_.shots_dir) {
        return;
    }
    const auto path = *options_.shots_dir / name;
    // Later shots are still tried after a failure, but only the first failed path is kept.
    if (!write_png_shot(frame, path) && !failed_shot_) {
        failed_shot_ = path;
    }
}

std::optional<KeyEvent> ScriptedHost::read_key(KeyReader reader) {
    const Frame& frame = *frame_;
    log_started_entries(now_);
    ++keys_read_;
    // Sound waits are numbered afresh after each key read: the third wait after read 12 gives
    // 0012-w3.png.
    sound_waits_ = 0;
    if (log_) {
        log_->read(keys_read_, reader, now_, frame);
    }
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", keys_read_);
    shot(frame, name);

    if (typed_ahead_.empty()) {
        // The waits before the next key pass now; then that key and those right behind it
        // (up to the next wait) are typed ahead.
        while (next_item_ < script_.size()) {
            // With the script a, b, wait 5, c, the first read queues a and b and stops at the
            // wait; the second returns b; the third moves the clock by 5 ticks and returns c.
            if (const auto* wait = std::get_if<ScriptWait>(&script_[next_item_])) {
                if (!typed_ahead_.empty()) {
                    break;
                }
                advance_to(now_ + wait->ticks);
            } else {
                typed_ahead_.push_back(std::get<ScriptKey>(script_[next_item_]).key);
            }
            ++next_item_;
        }
    }
    // Still empty here means the script has run out, any waits at its end having passed.
    if (typed_ahead_.empty()) {
        shot(frame, "final.png");
        if (log_) {
            log_->end(now_);
        }
        return std::nullopt;
    }
    const KeyEvent key = typed_ahead_.front();
    typed_ahead_.pop_front();
    return key;
}

bool ScriptedHost::wait_for_sound(QueueTicks until) {
    log_started_entries(now_);
    // A time already reached is not counted, logged or shot.
    if (until <= now_) {
        return true;
    }
    ++sound_waits_;
    if (log_) {
        log_->sound_wait(keys_read_, sound_waits_, now_, until, *frame_);
    }
    char name[24];
    std::snprintf(name, sizeof name, "%04d-w%d.png", keys_read_, sound_waits_);
    shot(*frame_, name);
    advance_to(until);
    return true;
}

bool ScriptedHost::sleep_until(QueueTicks until) {
    advance_to(until);
    return true;
}

void ScriptedHost::play(const SoundEntry& entry) {
    not_started_.push_back(entry);
}

RecordsOutcome ScriptedHost::append_records_line(std::string_view file_name,
                                                 std::string_view line) {
    // Refused before records_fault is looked at, so a pending fault stays for a later write.
    if (!plain_records_file_name(file_name)) {
        return RecordsFailure{RecordsError::access_refused, RecordsStep::open};
    }
    SystemRecordsFile file(options_.records_dir, file_name);
    LockWait wait;
    if (!options_.records_fault) {
        return append_under_lock(file, line, wait);
    }
    FaultyRecordsFile faulty(file, *options_.records_fault);
    options_.records_fault.reset(); // the next write only
    return append_under_lock(faulty, line, wait);
}

void ScriptedHost::report_error(std::string_view report) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(report.size()), report.data());
    if (log_) {
        // The first line is the error line; a second one is about the file.
        const std::size_t end = std::min(report.find('\n'), report.size());
        // For "bad\nfile", `end` is 3 and the parts are "bad" and "file"; without a newline, `end`
        // is the full length and the second part is empty.
        log_->error(report.substr(0, end), report.substr(std::min(end + 1, report.size())));
    }
}

void ScriptedHost::say(const Speech& speech) {
    if (!options_.say || !log_) {
        return;
    }
    // Tones that have started by now come first, so the log stays in time order.
    log_started_entries(now_);
    log_->say(keys_read_, speech, now_);
}

void ScriptedHost::log_exit(int status, const Frame& frame) {
    log_started_entries(now_);
    shot(frame, "final.png");
    if (log_) {
        log_->exit(status, now_);
    }
}

} // namespace zv::host
