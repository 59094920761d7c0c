// zv_records_writer over the POSIX records file (tests/support/records_writer.hpp).
#include "host/posix/posix_records_file.hpp"
#include "tests/support/records_writer.hpp"

int main(int argc, char** argv) {
    return zv::testing::records_writer_main(argc, argv, [](const std::filesystem::path& folder) {
        return std::make_unique<zv::host::PosixRecordsFile>(folder);
    });
}
