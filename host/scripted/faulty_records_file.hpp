// A records file whose chosen step fails once, with a chosen error number, after its real
// operation has been done: every failure path of the append, and its undoing, can then be tried
// on a real file without a broken disk.
#pragma once

#include "host/records_file.hpp"

namespace zv::host {

struct RecordsFault {
    RecordsStep step;
    int error_number; // 76, 75 or 61
    friend bool operator==(const RecordsFault&, const RecordsFault&) = default;
};

class FaultyRecordsFile final : public RecordsFile {
public:
    FaultyRecordsFile(RecordsFile& inner, RecordsFault fault) : inner_(inner), fault_(fault) {}

    int open(bool& created) override { return inner_.open(created); }
    int try_lock() override { return inner_.try_lock(); }
    bool replaced() override { return inner_.replaced(); }
    int size(std::uint64_t& bytes) override { return inner_.size(bytes); }
    // The open step fails on reading the tail: the file is open (and may be new) by then.
    int read(std::uint64_t offset, std::string& bytes) override {
        return fail_after(RecordsStep::open, inner_.read(offset, bytes));
    }
    int write(std::uint64_t offset, std::string_view bytes) override {
        return inner_.write(offset, bytes);
    }
    // The write step fails once the line is in the file.
    int flush() override { return fail_after(RecordsStep::write, inner_.flush()); }
    int truncate(std::uint64_t length) override { return inner_.truncate(length); }
    int replace(std::uint64_t keep, std::string_view tail) override {
        return inner_.replace(keep, tail);
    }
    int close() override { return fail_after(RecordsStep::close, inner_.close()); }
    int remove() override { return inner_.remove(); }
    void remove_leftovers() override { inner_.remove_leftovers(); }
    void release() override { inner_.release(); }
    std::string path() const override { return inner_.path(); }

private:
    int fail_after(RecordsStep step, int result) {
        if (result != 0 || used_ || step != fault_.step) {
            return result;
        }
        used_ = true;
        return fault_.error_number;
    }

    RecordsFile& inner_;
    RecordsFault fault_;
    bool used_ = false;
};

} // namespace zv::host
