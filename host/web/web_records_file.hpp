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

    RecordsResult<RecordsOpening> open() override;
    RecordsResult<RecordsLocking> try_lock() override { return RecordsLocking::locked; } // open's
    bool replaced() override { return false; }
    RecordsResult<std::uint64_t> size() override;
    RecordsResult<std::string> read(std::uint64_t offset, std::size_t length) override;
    RecordsResult<> write(std::uint64_t offset, std::string_view bytes) override;
    RecordsResult<> flush() override;
    RecordsResult<> truncate(std::uint64_t length) override;
    RecordsResult<> replace(std::uint64_t keep, std::string_view tail) override;
    RecordsResult<> close() override; // the bytes were stored as they were written; lock stays
    RecordsResult<> remove() override;
    // Each change is one transaction of the store: nothing is ever left beside the file.
    void remove_leftovers() override {}
    void release() override;
    std::string path() const override { return name_; }

private:
    std::string name_;
};

} // namespace zv::host
