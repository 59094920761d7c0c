// A host that hands every call on to another one; a test overrides the calls it watches.
#pragma once

#include "host/host.hpp"

namespace zv::testing {

class ForwardingHost : public host::Host {
public:
    explicit ForwardingHost(host::Host& inner) : inner_(inner) {}

    QueueTicks now() override { return inner_.now(); }
    std::optional<host::KeyEvent> read_key(host::KeyReader reader,
                                           const host::Frame& frame) override {
        return inner_.read_key(reader, frame);
    }
    bool wait_for_sound(QueueTicks until, const host::Frame& frame) override {
        return inner_.wait_for_sound(until, frame);
    }
    bool sleep_until(QueueTicks until, const host::Frame& frame) override {
        return inner_.sleep_until(until, frame);
    }
    void play(const host::SoundEntry& entry) override { inner_.play(entry); }
    void sound_starts(const host::Frame& frame) override { inner_.sound_starts(frame); }
    host::Date today() override { return inner_.today(); }
    std::optional<host::BankFile> take_given_bank() override { return inner_.take_given_bank(); }
    void report_refused_bank(std::string_view report) override {
        inner_.report_refused_bank(report);
    }
    std::optional<host::RecordsFailure> append_records_line(std::string_view file_name,
                                                            std::string_view line) override {
        return inner_.append_records_line(file_name, line);
    }
    void close_display() override { inner_.close_display(); }
    void report_error(std::string_view report) override { inner_.report_error(report); }
    void say(const host::Speech& speech) override { inner_.say(speech); }

protected:
    host::Host& inner() { return inner_; }

private:
    host::Host& inner_;
};

} // namespace zv::testing
