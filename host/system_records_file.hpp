// RECORDS.TXT on the file system of the system the program is built for. The reading and
// writing loops, the copy that replace() builds beside the file and renames over it, and the
// sweep of the copies that killed games left are written once (system_records_file.cpp), over
// the small operations below that each system gives: host/posix/posix_records_file.cpp and
// host/windows/windows_records_file.cpp define them, and what the system holds open
// (Handles), for the one system a build is for.
#pragma once

#include "host/records_file.hpp"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zv::host {

// The copy that replace() builds beside the file: made empty, with what the user sees of the
// file (its mode, owner and attributes); removed when it goes without having been put in the
// file's place.
class RecordsCopy {
public:
    virtual ~RecordsCopy() = default;
    // Writes at most `bytes` at `offset`, in one call of the system: how many it took.
    virtual RecordsResult<std::size_t> write_at(std::uint64_t offset, std::string_view bytes) = 0;
    virtual RecordsResult<> flush() = 0;
    // Puts the copy in the place of the file under its name, in one step.
    virtual RecordsResult<> rename_over() = 0;
};

// The error that a system's error code stands for: a code among `missing` a path not found, one
// among `full` a full disk, any other access refused.
template <typename Code>
RecordsError records_error_among(Code code, std::span<const Code> missing,
                                 std::span<const Code> full) {
    const auto among = [code](std::span<const Code> codes) {
        return std::find(codes.begin(), codes.end(), code) != codes.end();
    };
    if (among(missing)) {
        return RecordsError::path_not_found;
    }
    return among(full) ? RecordsError::disk_full : RecordsError::access_refused;
}

class SystemRecordsFile final : public RecordsFile {
public:
    // The file `file_name` (RECORDS.TXT, or a bank's records file) in `folder`.
    explicit SystemRecordsFile(const std::filesystem::path& folder,
                               std::string_view file_name = records_file_name);
    ~SystemRecordsFile() override;
    SystemRecordsFile(const SystemRecordsFile&) = delete;
    SystemRecordsFile& operator=(const SystemRecordsFile&) = delete;

    RecordsResult<RecordsOpening> open() override;
    RecordsResult<RecordsLocking> try_lock() override;
    bool replaced() override;
    RecordsResult<std::uint64_t> size() override;
    RecordsResult<std::string> read(std::uint64_t offset, std::size_t length) override;
    RecordsResult<> write(std::uint64_t offset, std::string_view bytes) override;
    RecordsResult<> flush() override;
    RecordsResult<> truncate(std::uint64_t length) override;
    RecordsResult<> replace(std::uint64_t keep, std::string_view tail) override;
    RecordsResult<> close() override;
    RecordsResult<> remove() override;
    void remove_leftovers() override;
    void release() override;
    std::string path() const override;

private:
    // What the system holds open for the file, and its names.
    struct Handles;

    // Reads at most into.size() bytes of the open file at `offset`, in one call of the
    // system: how many it read (0 at the end of the file).
    RecordsResult<std::size_t> read_at(std::uint64_t offset, std::span<char> into);
    // Writes at most `bytes` to the open file at `offset`, in one call: how many it took.
    RecordsResult<std::size_t> write_at(std::uint64_t offset, std::string_view bytes);
    // A new, empty copy beside the open file, named records_copy_name() with its name, this
    // process and copy_ending(); an error where the file cannot be swapped for a copy without
    // changing what the user sees of it (a file of several names, a link) or the copy cannot be
    // made.
    RecordsResult<std::unique_ptr<RecordsCopy>> make_copy();
    // The names in the file's folder (those a copy may have: ASCII).
    std::vector<std::string> folder_names() const;
    // The ending of this system's copy names, and the number of this process.
    static std::string_view copy_ending();
    static std::uint32_t own_process();
    // Whether process `process` of this system may still be running.
    static bool process_running(std::uint32_t process);
    // Deletes `name` in the file's folder when it is a plain file of this user with no other
    // name (never a link, nor what it leads to, nor a folder; on Windows nor a file someone has
    // open); leaves it otherwise.
    void remove_if_own_plain_file(const std::string& name) const;

    std::string name_;
    std::unique_ptr<Handles> handles_;
};

} // namespace zv::host
