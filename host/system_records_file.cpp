#include "host/system_records_file.hpp"

#include "host/records_copy_name.hpp"

#include <algorithm>

namespace zv::host {

namespace {

// What one step of a copy moves.
constexpr std::size_t copy_chunk = 64 * 1024;

// Writes all of `bytes` at `offset` through `write_at` (one call unless the system takes less).
template <typename WriteAt>
RecordsResult<> write_all(const WriteAt& write_at, std::uint64_t offset, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = write_at(offset, bytes);
        if (written.failed()) {
            return written.error();
        }
        if (written.value() == 0) {
            return RecordsError::disk_full;
        }
        bytes.remove_prefix(written.value());
        offset += written.value();
    }
    return RecordsDone{};
}

} // namespace

RecordsResult<std::string> SystemRecordsFile::read(std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length) {
        const auto got = read_at(offset + done, std::span<char>(bytes).subspan(done));
        if (got.failed()) {
            return got.error();
        }
        if (got.value() == 0) {
            break;
        }
        done += got.value();
    }
    bytes.resize(done);
    return bytes;
}

RecordsResult<> SystemRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    return write_all([this](std::uint64_t at, std::string_view part) { return write_at(at, part); },
                     offset, bytes);
}

RecordsResult<> SystemRecordsFile::replace(std::uint64_t keep, std::string_view tail) {
    auto made = make_copy();
    if (made.failed()) {
        return made.error();
    }
    RecordsCopy& copy = *made.value();
    const auto copy_write = [&copy](std::uint64_t at, std::string_view part) {
        return copy.write_at(at, part);
    };
    // The file's first `keep` bytes, then `tail`, stored, then in the file's place in one step.
    // On any failure the copy goes with `made`, and the file is as it was.
    for (std::uint64_t done = 0; done < keep;) {
        const auto part =
            read(done, static_cast<std::size_t>(std::min<std::uint64_t>(copy_chunk, keep - done)));
        if (part.failed()) {
            return part.error();
        }
        if (part.value().empty()) {
            return RecordsError::access_refused; // the file is shorter than it was under the lock
        }
        if (const auto written = write_all(copy_write, done, part.value()); written.failed()) {
            return written;
        }
        done += part.value().size();
    }
    if (const auto written = write_all(copy_write, keep, tail); written.failed()) {
        return written;
    }
    if (const auto flushed = copy.flush(); flushed.failed()) {
        return flushed;
    }
    return copy.rename_over();
}

void SystemRecordsFile::remove_leftovers() {
    for (const std::string& name : folder_names()) {
        const auto process = records_copy_process(name_, name, copy_ending());
        // A copy under this game's number is an earlier process's: this one builds none now.
        if (process && (*process == own_process() || !process_running(*process))) {
            remove_if_own_plain_file(name);
        }
    }
}

} // namespace zv::host
