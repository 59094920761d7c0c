// A records file (RECORDS.TXT, or a bank's) in the site's storage (IndexedDB, through the page),
// with a lock on it that every tab of the site shares. The bytes are read at open; each write,
// truncation or replacement is stored at once, in one step that no kill can split, and flush has
// nothing left to do. The page takes the lock (waiting for it) as it opens the file.
#pragma once

#include "host/records_file.hpp"

namespace zv::host {

class WebRecordsFile final : public RecordsFile {
public:
    explicit WebRecordsFile(std::string_view file_name = records_file_name) : name_(file_name) {}

    int open(bool& created) override;
    int try_lock() override { return 0; } // taken by open()
    bool replaced() override { return false; }
    int size(std::uint64_t& bytes) override;
    int read(std::uint64_t offset, std::string& bytes) override;
    int write(std::uint64_t offset, std::string_view bytes) override;
    int flush() override;
    int truncate(std::uint64_t length) override;
    int replace(std::uint64_t keep, std::string_view tail) override;
    int close() override; // the bytes were stored by flush(); the lock stays
    int remove() override;
    // Each change is one transaction of the store: nothing is ever left beside the file.
    void remove_leftovers() override {}
    void release() override;
    std::string path() const override { return name_; }

private:
    std::string name_;
};

} // namespace zv::host
