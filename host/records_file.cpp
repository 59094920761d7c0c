#include "host/records_file.hpp"

#include <algorithm>
#include <thread>

namespace zv::host {

namespace {

// Opens the file and takes its lock, trying again while it or its lock is held and while
// another game removes or replaces it, all within one limit: 0, an error number, or
// error_stopped.
int open_and_lock(RecordsFile& file, LockWait& wait, bool& created) {
    const auto deadline = wait.now() + wait.limit();
    int given_up = 0;
    // Waits before the next try; false, with `given_up` set, when there is none.
    const auto pause = [&] {
        if (wait.now() >= deadline) {
            given_up = error_access_refused;
            return false;
        }
        if (!wait.pause(lock_poll_step)) {
            given_up = error_stopped;
            return false;
        }
        return true;
    };
    for (;;) {
        created = false;
        int result = file.open(created);
        if (result == records_busy) {
            if (!pause()) {
                return given_up;
            }
            continue;
        }
        if (result != 0) {
            return result;
        }
        while ((result = file.try_lock()) == records_busy) {
            if (!pause()) {
                file.release();
                return given_up;
            }
        }
        if (result != 0) {
            file.release();
            return result;
        }
        if (!file.replaced()) {
            return 0;
        }
        // The game that held the lock removed or replaced the file: open it again by its name.
        file.release();
        if (!pause()) {
            return given_up;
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
        int error = 0;
        if (line_end <= length) {
            error = file.write(position, covered);
        } else if (position == length) {
            error = file.truncate(length);
        } else if (file.replace(position, covered) != 0) {
            error = file.write(position, covered);
            if (error == 0) {
                error = file.truncate(length);
            }
        }
        if (error != 0) {
            return Restore::failed;
        }
        return file.flush() == 0 ? Restore::done : Restore::unconfirmed;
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

std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line,
                                                  LockWait& wait) {
    bool created = false;
    if (const int error = open_and_lock(file, wait, created)) {
        return RecordsFailure{error, RecordsStep::open};
    }
    const Release release{file};
    // A game building its copy holds this lock: what lies beside now was left by a killed one.
    file.remove_leftovers();

    // A file this append made is removed on failure only while it is still empty: another game
    // may have written to it between its creation and the lock.
    bool remove = created;
    // Before anything is written, a failure leaves the file alone (or removes the new one).
    const auto fail_to_open = [&](int error) {
        RecordsFailure failure{error, RecordsStep::open};
        if (remove && file.remove() != 0) {
            failure.unrestored = file.path() + " was made by this game and could not be removed";
        }
        return failure;
    };

    std::uint64_t size = 0;
    if (const int error = file.size(size)) {
        return fail_to_open(error);
    }
    remove = created && size == 0;
    const std::uint64_t tail_length = std::min<std::uint64_t>(size, end_of_file_window);
    std::string tail(static_cast<std::size_t>(tail_length), '\0');
    if (const int error = file.read(size - tail_length, tail)) {
        return fail_to_open(error);
    }
    if (tail.size() != tail_length) {
        return fail_to_open(error_access_refused); // the file shrank under the lock
    }
    Undo undo;
    undo.length = size;
    undo.position = records_write_position(tail, size);
    undo.line_end = undo.position + line.size();
    undo.covered =
        tail.substr(static_cast<std::size_t>(undo.position - (size - tail.size())), line.size());

    const auto fail = [&](int error, RecordsStep step, bool line_whole) {
        RecordsFailure failure{error, step};
        if (remove) {
            if (file.remove() != 0) {
                failure.unrestored = unrestored_line(file, Restore::failed, line_whole);
            }
        } else {
            failure.unrestored = unrestored_line(file, undo.apply(file), line_whole);
        }
        return failure;
    };

    // One write: a kill leaves the old file or the file with the whole line.
    if (const int error = file.write(undo.position, line)) {
        return fail(error, RecordsStep::write, false);
    }
    if (const int error = file.flush()) {
        return fail(error, RecordsStep::write, true);
    }
    if (const int error = file.close()) {
        return fail(error, RecordsStep::close, true);
    }
    return std::nullopt;
}

std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line) {
    LockWait wait;
    return append_records_line(file, line, wait);
}

} // namespace zv::host
