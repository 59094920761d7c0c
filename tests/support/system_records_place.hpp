// The place of the system's records file for the typed records suite (records_file_suite.hpp):
// a fresh folder in the system's temporary folder. `System` gives what differs between the
// systems: copy_ending (that of its games' copies), may_refuse_replace, gone_process(n) (the n-th
// of process numbers that no process has), read(path) (a file's bytes, read as another program
// reads a file that a game has open) and rename_over(from, to) (a rename that replaces `to`; false
// where the system refuses).
#pragma once

#include "host/records_copy_name.hpp"
#include "host/system_records_file.hpp"
#include "tests/support/test_files.hpp"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace zv::testing {

template <typename System>
class SystemRecordsPlace {
public:
    static constexpr bool may_refuse_replace = System::may_refuse_replace;

    std::unique_ptr<host::RecordsFile> file() const {
        return std::make_unique<host::SystemRecordsFile>(folder_.path());
    }
    // Written in place: the same file.
    void put(const std::string& bytes) const {
        std::ofstream(path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    bool put_anew(const std::string& bytes) const {
        const auto anew = folder_ / "anew.tmp";
        std::ofstream(anew, std::ios::binary) << bytes;
        if (System::rename_over(anew, path())) {
            return true;
        }
        std::filesystem::remove(anew);
        return false;
    }
    std::optional<std::string> bytes() const { return System::read(path()); }
    std::set<std::string> beside() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
            if (entry.path().filename() != host::records_file_name) {
                names.insert(entry.path().filename().string());
            }
        }
        return names;
    }
    void put_beside(const std::string& name) const {
        std::ofstream(folder_ / name, std::ios::binary) << "the player's\r\n";
    }
    std::string leave_copy() {
        std::string name = host::records_copy_name(
            host::records_file_name, System::gone_process(gone_++), System::copy_ending);
        std::ofstream(folder_ / name, std::ios::binary) << "a copy half made\r\n";
        return name;
    }

private:
    std::filesystem::path path() const { return folder_ / host::records_file_name; }

    TempFolder folder_{"records-suite"};
    int gone_ = 0;
};

} // namespace zv::testing
