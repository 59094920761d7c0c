// Any existing RECORDS.TXT of up to a few kB (end-of-file marks anywhere or nowhere), or none, and
// any line appended to it: the bytes before the write position stay as they were, the line stands
// exactly at the write position, and the old bytes after it are still there.
//
// Input: a flags byte (bit 0: no file yet), the line's length, the line, then the file's bytes.
#include "host/system_records_file.hpp"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using namespace zv::host;

constexpr std::size_t largest_file = 4096;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "records file fuzzer: %s\n", what);
        std::abort();
    }
}

// One folder for the whole run, in memory when the machine offers it (every write is synced),
// removed when the fuzzer exits.
class TempFolder {
public:
    TempFolder() {
        std::error_code error;
        const fs::path shm = "/dev/shm";
        const fs::path base = fs::is_directory(shm, error) && ::access("/dev/shm", W_OK) == 0
                                  ? shm
                                  : fs::temp_directory_path();
        path_ = base / ("zv-records-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code error;
        fs::remove_all(path_, error);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& folder() {
    static const TempFolder temp;
    return temp.path();
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The write position worked out afresh: the first 0x1A among the last 256 bytes, or the end.
std::size_t expected_position(const std::string& file) {
    const std::size_t window_start = file.size() > 256 ? file.size() - 256 : 0;
    for (std::size_t i = window_start; i < file.size(); ++i) {
        if (static_cast<std::uint8_t>(file[i]) == 0x1A) {
            return i;
        }
    }
    return file.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const bool no_file = (data[0] & 1) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::string line(rest.substr(0, data[1]));
    const std::string old =
        no_file ? std::string() : std::string(rest.substr(line.size(), largest_file));

    const fs::path file = folder() / records_file_name;
    std::error_code error;
    fs::remove(file, error);
    if (!no_file) {
        std::ofstream(file, std::ios::binary) << old;
        check(fs::file_size(file) == old.size(), "the old file was not written");
    }

    const std::size_t position = expected_position(old);
    const std::uint64_t tail_size = std::min<std::size_t>(old.size(), end_of_file_window);
    check(records_write_position(std::string_view(old).substr(old.size() - tail_size),
                                 old.size()) == position,
          "write position differs");

    SystemRecordsFile records(folder());
    LockWait wait;
    check(std::holds_alternative<RecordsSaved>(append_under_lock(records, line, wait)),
          "the append failed");

    const std::string now = read_file(file);
    std::string expected = old.substr(0, position) + line;
    if (expected.size() < old.size()) {
        expected += old.substr(expected.size());
    }
    check(now.compare(0, position, old, 0, position) == 0,
          "bytes before the write position changed");
    check(now.compare(position, line.size(), line) == 0, "the line is not at the write position");
    check(now == expected, "the old bytes after the line are not kept");
    return 0;
}
