// zv_records_kill_probe FOLDER STEP: appends a records line to RECORDS.TXT in FOLDER over and
// over, each append failing at STEP (write or close) and undoing itself, until it is killed.
// Prints "ready" once it starts. The kill test kills it at random instants and reads the file.
#include "host/scripted/faulty_records_file.hpp"
#include "host/system_records_file.hpp"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    using namespace zv::host;
    if (argc != 3) {
        std::fprintf(stderr, "usage: zv_records_kill_probe FOLDER write|close\n");
        return 2;
    }
    const RecordsFault fault{std::strcmp(argv[2], "close") == 0 ? RecordsStep::close
                                                                : RecordsStep::write,
                             RecordsError::disk_full};
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        SystemRecordsFile file(argv[1]);
        FaultyRecordsFile faulty(file, fault);
        LockWait wait;
        static_cast<void>(append_under_lock(faulty, "\"Marta\",171,\"01-01-2000\"\r\n", wait));
    }
}
