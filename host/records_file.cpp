#include "host/records_file.hpp"

#include <algorithm>
#include <optional>
#include <thread>

namespace zv::host {

namespace {

// What the open and the lock came to: the file open and locked (made by this open or not), an
// error, or a stop.
struct Locked {
    bool created = false;
};
using LockOutcome = std::variant<Locked, RecordsError, RecordsStopped>;

// Opens the file and takes its lock, trying again while it or its lock is held and while
// another game removes or replaces it, all within one limit.
LockOutcome open_and_lock(RecordsFile& file, LockWait& wait) {
    const auto deadline = wait.now() + wait.limit();
    // Waits before the next try; what the append comes to when there is none.
    const auto pause = [&]() -> std::optional<LockOutcome> {
        if (wait.now() >= deadline) {
            return RecordsError::access_refused;
        }
        if (!wait.pause(lock_poll_step)) {
            return RecordsStopped{};
        }
        return std::nullopt;
    };
    for (;;) {
        const auto opened = file.open();
        if (opened.failed()) {
            return opened.error();
        }
        if (opened.value() == RecordsOpening::busy) {
            if (auto given_up = pause()) {
                return *given_up;
            }
            continue;
        }
        for (;;) {
            const auto locked = file.try_lock();
            if (locked.failed()) {
                file.release();
                return locked.error();
            }
            if (locked.value() == RecordsLocking::locked) {
                break;
            }
            if (auto given_up = pause()) {
                file.release();
                return *given_up;
            }
        }
        if (!file.replaced()) {
            return Locked{opened.value() == RecordsOpening::created};
        }
        // The game that held the lock removed or replaced the file: open it again by its name.
        file.release();
        if (auto given_up = pause()) {
            return *given_up;
        }
    }
}

// Whether a failed append could put the file back.
enum class Restore { done, failed, unconfirmed };

// What an append must undo when a later step fails: the file's old length and the old bytes
// the line covers, from the write position to the old end or the line's end.
struct Undo {
    std::uint64_t length = 0;
    std::uint64_t position = 0;
    std::uint64_t line_end = 0;
    std::string covered;

    // Puts the file back, under the lock, so that a kill at any instant leaves either the file
    // with the whole line or the old file. Each case is one step that no kill can split:
    // - the line lay inside the old length: one write of the old bytes over it;
    // - the line lay past the old end: one truncation to the old length;
    // - the line covered the end-of-file mark and went past the old end: the old bytes and the
    //   old length must both come back, and neither order of a write and a truncation passes
    //   through the old file or the file with the line only. So the old file is rebuilt beside
    //   and put in its place in one step. Where the system cannot do that (no room beside it),
    //   the old bytes go back first, the mark with them, and then the length; a kill between
    //   the two leaves the old records, then the mark, then the line's end after it.
    Restore apply(RecordsFile& file) const {
        bool failed = false;
        if (line_end <= length) {
            failed = file.write(position, covered).failed();
        } else if (position == length) {
            failed = file.truncate(length).failed();
        } else if (file.replace(position, covered).failed()) {
            failed = file.write(position, covered).failed() || file.truncate(length).failed();
        }
        if (failed) {
            return Restore::failed;
        }
        return file.flush().failed() ? Restore::unconfirmed : Restore::done;
    }
};

// The report's line for a file that could not be put back.
std::string unrestored_line(const RecordsFile& file, Restore restore, bool line_whole) {
    switch (restore) {
    case Restore::done:
        break;
    case Restore::failed:
        return file.path() + (line_whole
                                  ? " could not be put back: it still holds the unsaved line"
                                  : " could not be put back: it may hold part of the unsaved line");
    case Restore::unconfirmed:
        return file.path() + " holds its old bytes again, but the system did not confirm that "
                             "they are stored";
    }
    return {};
}

// Lets go of the lock on every way out of the append, once all is done.
struct Release {
    RecordsFile& file;
    ~Release() { file.release(); }
};

} // namespace

std::chrono::steady_clock::time_point LockWait::now() {
    return std::chrono::steady_clock::now();
}

bool LockWait::pause(std::chrono::milliseconds step) {
    std::this_thread::sleep_for(step);
    return true;
}

bool plain_records_file_name(std::string_view name) {
    if (name == records_file_name) {
        return true;
    }
    constexpr std::string_view prefix = "RECORDS-";
    constexpr std::string_view ending = ".TXT";
    if (!name.starts_with(prefix) || !name.ends_with(ending)) {
        return false;
    }
    const std::string_view middle =
        name.substr(prefix.size(), name.size() - prefix.size() - ending.size());
    return !middle.empty() && middle.size() <= 40 &&
           std::all_of(middle.begin(), middle.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
           });
}

std::uint64_t records_write_position(std::string_view tail, std::uint64_t size) {
    const std::size_t mark = tail.find(static_cast<char>(end_of_file_mark));
    if (mark == std::string_view::npos) {
        return size;
    }
    return size - tail.size() + mark;
}

RecordsOutcome append_under_lock(RecordsFile& file, std::string_view line, LockWait& wait) {
    const LockOutcome lock = open_and_lock(file, wait);
    if (const auto* error = std::get_if<RecordsError>(&lock)) {
        return RecordsFailure{*error, RecordsStep::open};
    }
    if (std::holds_alternative<RecordsStopped>(lock)) {
        return RecordsStopped{};
    }
    const bool created = std::get<Locked>(lock).created;
    const Release release{file};
    // A game building its copy holds this lock: what lies beside now was left by a killed one.
    file.remove_leftovers();

    // A file this append made is removed on failure only while it is still empty: another game
    // may have written to it between its creation and the lock.
    bool remove = created;
    // Before anything is written, a failure leaves the file alone (or removes the new one).
    const auto fail_to_open = [&](RecordsError error) {
        RecordsFailure failure{error, RecordsStep::open};
        if (remove && file.remove().failed()) {
            failure.unrestored = file.path() + " was made by this game and could not be removed";
        }
        return failure;
    };

    const auto size = file.size();
    if (size.failed()) {
        return fail_to_open(size.error());
    }
    remove = created && size.value() == 0;
    const std::uint64_t tail_length = std::min<std::uint64_t>(size.value(), end_of_file_window);
    const auto tail = file.read(size.value() - tail_length, static_cast<std::size_t>(tail_length));
    if (tail.failed()) {
        return fail_to_open(tail.error());
    }
    if (tail.value().size() != tail_length) {
        return fail_to_open(RecordsError::access_refused); // the file shrank under the lock
    }
    Undo undo;
    undo.length = size.value();
    undo.position = records_write_position(tail.value(), size.value());
    undo.line_end = undo.position + line.size();
    undo.covered = tail.value().substr(
        static_cast<std::size_t>(undo.position - (size.value() - tail_length)), line.size());

    const auto fail = [&](RecordsError error, RecordsStep step, bool line_whole) {
        RecordsFailure failure{error, step};
        if (remove) {
            if (file.remove().failed()) {
                failure.unrestored = unrestored_line(file, Restore::failed, line_whole);
            }
        } else {
            failure.unrestored = unrestored_line(file, undo.apply(file), line_whole);
        }
        return failure;
    };

    // One write: a kill leaves the old file or the file with the whole line.
    if (const auto written = file.write(undo.position, line); written.failed()) {
        return fail(written.error(), RecordsStep::write, false);
    }
    if (const auto flushed = file.flush(); flushed.failed()) {
        return fail(flushed.error(), RecordsStep::write, true);
    }
    if (const auto closed = file.close(); closed.failed()) {
        return fail(closed.error(), RecordsStep::close, true);
    }
    return RecordsSaved{};
}

} // namespace zv::host
