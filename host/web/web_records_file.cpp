#include "host/web/web_records_file.hpp"

#include "host/web/page_bridge.hpp"

namespace zv::host {

int WebRecordsFile::open(bool& created) {
    int made = 0;
    const int error = zv_records_open(name_.c_str(), &made);
    created = made != 0;
    return error;
}

int WebRecordsFile::size(std::uint64_t& bytes) {
    bytes = static_cast<std::uint64_t>(zv_records_size());
    return 0;
}

int WebRecordsFile::read(std::uint64_t offset, std::string& bytes) {
    const int count =
        zv_records_read(static_cast<double>(offset), bytes.data(), static_cast<int>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(count));
    return 0;
}

int WebRecordsFile::write(std::uint64_t offset, std::string_view bytes) {
    return zv_records_write(static_cast<double>(offset), bytes.data(),
                            static_cast<int>(bytes.size()));
}

int WebRecordsFile::flush() {
    return zv_records_flush();
}

int WebRecordsFile::truncate(std::uint64_t length) {
    return zv_records_truncate(static_cast<double>(length));
}

int WebRecordsFile::replace(std::uint64_t keep, std::string_view tail) {
    return zv_records_replace(static_cast<double>(keep), tail.data(),
                              static_cast<int>(tail.size()));
}

int WebRecordsFile::close() {
    return zv_records_close();
}

int WebRecordsFile::remove() {
    return zv_records_remove();
}

void WebRecordsFile::release() {
    zv_records_release();
}

} // namespace zv::host
