#include "host/records_file.hpp"

#include <algorithm>

namespace zv::host {

namespace {

// What an append must undo when a later step fails.
struct Undo {
    bool remove = false;      // the append made the file: take it away
    std::uint64_t length = 0; // else: the old length...
    std::uint64_t position = 0;
    std::string overwritten; // ...and the old bytes from the write position on

    // Puts the file back as it was, on the open file.
    void apply(RecordsFile& file) const {
        if (remove) {
            file.remove();
            return;
        }
        // The old length first (that frees the space), then the old bytes.
        file.truncate(length);
        file.write(position, overwritten);
        file.flush();
        file.close();
    }

    // Puts the file back after its close failed: it is opened once more for that.
    void apply_after_close(RecordsFile& file) const {
        bool created = false;
        if (remove) {
            file.remove();
        } else if (file.open(created) == 0) {
            apply(file);
        }
    }
};

} // namespace

std::uint64_t records_write_position(std::string_view tail, std::uint64_t size) {
    const std::size_t mark = tail.find(static_cast<char>(end_of_file_mark));
    if (mark == std::string_view::npos) {
        return size;
    }
    return size - tail.size() + mark;
}

std::optional<RecordsFailure> append_records_line(RecordsFile& file, std::string_view line) {
    bool created = false;
    if (const int error = file.open(created)) {
        return RecordsFailure{error, RecordsStep::open};
    }
    Undo undo;
    // A file this append made is removed on failure only while it is still empty: another game
    // may have written to it between its creation and the lock.
    undo.remove = created;

    // Before anything is written, a failure only closes the file (or removes the new one).
    const auto fail_to_open = [&](int error) {
        if (undo.remove) {
            file.remove();
        } else {
            file.close();
        }
        return RecordsFailure{error, RecordsStep::open};
    };
    const auto fail = [&](int error, RecordsStep step) {
        undo.apply(file);
        return RecordsFailure{error, step};
    };

    std::uint64_t size = 0;
    if (const int error = file.size(size)) {
        return fail_to_open(error);
    }
    undo.remove = created && size == 0;
    const std::uint64_t tail_length = std::min<std::uint64_t>(size, end_of_file_window);
    std::string tail(static_cast<std::size_t>(tail_length), '\0');
    if (const int error = file.read(size - tail_length, tail)) {
        return fail_to_open(error);
    }
    undo.length = size;
    undo.position = records_write_position(tail, size);
    undo.overwritten =
        tail.substr(static_cast<std::size_t>(undo.position - (size - tail.size())), line.size());

    if (const int error = file.write(undo.position, line)) {
        return fail(error, RecordsStep::write);
    }
    if (const int error = file.flush()) {
        return fail(error, RecordsStep::write);
    }
    if (const int error = file.close()) {
        undo.apply_after_close(file);
        return RecordsFailure{error, RecordsStep::close};
    }
    return std::nullopt;
}

} // namespace zv::host
