/*
 * Carries each file operation over to the page's zv_records_ functions and turns the numbers they
 * answer into RecordsResult values. The operations that can fail pass through from_page(), the one
 * place where an answer becomes an error; size() and read() hand back what the page gives. Offsets
 * and lengths cross as doubles, which hold whole numbers exactly up to 2^53.
 */
#include "host/web/web_records_file.hpp"

#include "host/web/page_bridge.hpp"

namespace zv::host {

namespace {

// What the page answered: 0, or the number of the error (75, 61).
RecordsResult<> from_page(int answer) {
    switch (answer) {
    case 0:
        return RecordsDone{};
    // The labels call error_number() so that the numbers are defined in one place; it has to be
    // usable in constant expressions for that.
    case error_number(RecordsError::disk_full):
        return RecordsError::disk_full;
    case error_number(RecordsError::path_not_found):
        return RecordsError::path_not_found;
    // Any other number, even one not known here, counts as a refusal and never as success.
    default:
        return RecordsError::access_refused;
    }
}

} // namespace

RecordsResult<RecordsOpening> WebRecordsFile::open() {
    int made = 0;
    const auto opened = from_page(zv_records_open(name_.c_str(), &made));
    if (opened.failed()) {
        return opened.error();
    }
    return made != 0 ? RecordsOpening::created : RecordsOpening::opened;
}

RecordsResult<std::uint64_t> WebRecordsFile::size() {
    return static_cast<std::uint64_t>(zv_records_size());
}

RecordsResult<std::string> WebRecordsFile::read(std::uint64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    const int count =
        zv_records_read(static_cast<double>(offset), bytes.data(), static_cast<int>(length));
    // A read that reaches the end of the file gives fewer bytes than asked for, so the zero
    // padding is cut off: 100 asked and 40 read leave 40.
    bytes.resize(static_cast<std::size_t>(count));
    return bytes;
}

RecordsResult<> WebRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    return from_page(zv_records_write(static_cast<double>(offset), bytes.data(),
                                      static_cast<int>(bytes.size())));
}

RecordsResult<> WebRecordsFile::flush() {
    return from_page(zv_records_flush());
}

RecordsResult<> WebRecordsFile::truncate(std::uint64_t length) {
    return from_page(zv_records_truncate(static_cast<double>(length)));
}

RecordsResult<> WebRecordsFile::replace(std::uint64_t keep, std::string_view tail) {
    return from_page(
        zv_records_replace(static_cast<double>(keep), tail.data(), static_cast<int>(tail.size())));
}

RecordsResult<> WebRecordsFile::close() {
    // Closing does not give up the lock; that takes release().
    return from_page(zv_records_close());
}

RecordsResult<> WebRecordsFile::remove() {
    return from_page(zv_records_remove());
}

void WebRecordsFile::release() {
    zv_records_release();
}

} // namespace zv::host
