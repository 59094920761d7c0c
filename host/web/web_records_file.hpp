// RECORDS.TXT in the site's storage (IndexedDB, through the page), with a lock that every tab
// of the site shares. The bytes are read at open and stored at flush, in one step each.
#pragma once

#include "host/records_file.hpp"

namespace zv::host {

class WebRecordsFile final : public RecordsFile {
public:
    int open(bool& created) override;
    int size(std::uint64_t& bytes) override;
    int read(std::uint64_t offset, std::string& bytes) override;
    int write(std::uint64_t offset, std::string_view bytes) override;
    int flush() override;
    int truncate(std::uint64_t length) override;
    int close() override;
    void remove() override;
};

} // namespace zv::host
