// Any old RECORDS.TXT (or none), any line, another game holding, removing or replacing the file
// while the append waits, and any operation after the lock failing in any way a system fails
// (refused, done then failed, a write half done): the append ends as it reports. Saved: the file
// holds the whole line at its place. Failed and put back: the old file, byte for byte. Failed and
// not put back: the report names the file and its state. Every change is made under the lock
// (but the new empty file of the open), the lock is let go at the end, and without a half-done
// write no change shows anything but the old file or the file with the whole line.
//
// Input: flags (bit 0: no file yet; bit 1: the file vanishes at the first try of the lock;
// bit 2: it is replaced then; bit 3: error 75 instead of 61), busy opens, tries of a held lock,
// the wait (bits 0-3: its limit in steps of 2 ms, 0 for 5 s; bit 4: the program is told to stop
// after as many pauses as bits 5-7 say), the number of outcomes and one byte each (0 done, 1
// refused, 2 done but failed, 3 half done), the line's length, the line, then the old file's bytes.
#include "tests/support/memory_records_file.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace zv;
using testing::Outcome;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "records undo fuzzer: %s\n", what);
        std::abort();
    }
}

// A cursor over the input.
struct Input {
    const std::uint8_t* data;
    std::size_t size;
    std::uint8_t byte() {
        if (size == 0) {
            return 0;
        }
        --size;
        return *data++;
    }
    std::string bytes(std::size_t count) {
        count = std::min(count, size);
        std::string out(reinterpret_cast<const char*>(data), count);
        data += count;
        size -= count;
        return out;
    }
};

// The file with the line: from the first mark among the last 256 bytes, or the end.
std::string with_line(const std::string& old, const std::string& line, std::size_t& position) {
    const std::size_t from = old.size() > 256 ? old.size() - 256 : 0;
    const std::size_t mark = old.find('\x1A', from);
    position = mark == std::string::npos ? old.size() : mark;
    std::string after = old.substr(0, position) + line;
    if (after.size() < old.size()) {
        after += old.substr(after.size());
    }
    return after;
}

bool starts_with_path(const std::string& text, const std::string& path) {
    return text.compare(0, path.size(), path) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input in{data, size};
    const std::uint8_t flags = in.byte();
    const int busy_opens = in.byte() % 4;
    const int held_tries = in.byte() % 8;
    const std::uint8_t wait_byte = in.byte();
    std::vector<Outcome> outcomes(in.byte() % 16);
    bool half_done = false;
    for (Outcome& outcome : outcomes) {
        outcome = static_cast<Outcome>(in.byte() % 4);
        half_done = half_done || outcome == Outcome::half_done;
    }
    const std::string line = in.bytes(in.byte());
    const std::optional<std::string> first =
        (flags & 1) != 0 ? std::nullopt : std::optional<std::string>(in.bytes(4096));

    testing::MemoryRecordsFile file(first);
    file.busy_opens = busy_opens;
    file.held_tries = held_tries;
    file.outcomes = outcomes;
    file.error =
        (flags & 8) != 0 ? host::RecordsError::access_refused : host::RecordsError::disk_full;
    bool first_try = true;
    // What the name shows when the append takes the lock: the file it writes to (empty when the
    // append made it; a file it made and removes again counts as that empty file).
    std::optional<std::string> old = first;
    file.on_try_lock = [&](testing::MemoryRecordsFile& f) {
        if (first_try && (flags & 2) != 0) {
            f.vanish();
        } else if (first_try && (flags & 4) != 0) {
            f.replace_by_name("\"New\",140,\"02-02-2002\"\r\n");
        }
        first_try = false;
        old = f.bytes();
    };
    testing::VirtualLockWait wait((wait_byte & 15) != 0 ? (wait_byte & 15) * host::lock_poll_step
                                                        : std::chrono::milliseconds(5000));
    if ((wait_byte & 16) != 0) {
        wait.stop_after = wait_byte >> 5;
    }

    const host::RecordsOutcome outcome = host::append_under_lock(file, line, wait);
    const auto* failure = std::get_if<host::RecordsFailure>(&outcome);
    const std::string old_bytes = old.value_or("");
    std::size_t position = 0;
    const std::string saved = with_line(old_bytes, line, position);

    check(!file.locked() && !file.open_now(), "the lock or the file is still held");
    if (std::holds_alternative<host::RecordsStopped>(outcome)) {
        bool wrote = false;
        for (const auto& change : file.changes) {
            wrote = wrote || change.locked; // but the new empty file of an open
        }
        check(!wrote, "stopped, but something was written");
    } else if (!failure) {
        check(file.bytes() == saved, "saved, but the file does not hold the line at its place");
    } else {
        check(failure->error == file.error || failure->error == host::RecordsError::access_refused,
              "an error the file did not give");
        const std::string path = file.path();
        if (failure->unrestored.empty()) {
            check(file.bytes() == old || (old == std::string() && !file.bytes()),
                  "failed and reported as put back, but the file is not as it was");
        } else {
            check(starts_with_path(failure->unrestored, path), "the report does not name the file");
        }
    }
    const std::optional<std::string> wrote_back =
        position < old_bytes.size() && old_bytes.size() < position + line.size()
            ? std::optional<std::string>(old_bytes + line.substr(old_bytes.size() - position))
            : std::nullopt;
    for (std::size_t i = 0; i < file.changes.size(); ++i) {
        const auto& change = file.changes[i];
        const bool new_empty_file = change.bytes == std::string() && !change.locked;
        check(change.locked || new_empty_file, "a change without the lock");
        if (!half_done && change.locked) {
            check(change.bytes == old || change.bytes == saved || change.bytes == wrote_back ||
                      (old == std::string() && !change.bytes),
                  "a change shows part of a line");
        }
    }
    return 0;
}
