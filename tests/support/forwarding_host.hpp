// A host that hands every call on to another one; a test overrides the calls it watches, and
// reads the picture shown last with frame().
#pragma once

#include "host/host.hpp"

namespace zv::testing {

class ForwardingHost : public host::Host {
public:
    explicit ForwardingHost(host::Host& inner) : inner_(inner) {}

    QueueTicks now() override { return inner_.now(); }
    void show(const host::Frame& frame) override {
        frame_ = &frame;
        inner_.show(frame);
    }
    std::optional<host::KeyEvent> read_key(host::KeyReader reader) override {
        return inner_.read_key(reader);
    }
    bool wait_for_sound(QueueTicks until) override { return inner_.wait_for_sound(until); }
    bool sleep_until(QueueTicks until) override { return inner_.sleep_until(until); }
    void play(const host::SoundEntry& entry) override { inner_.play(entry); }
    void sound_starts() override { inner_.sound_starts(); }
    host::Date today() override { return inner_.today(); }
    std::optional<host::BankFile> take_given_bank() override { return inner_.take_given_bank(); }
    void report_refused_bank(std::string_view report) override {
        inner_.report_refused_bank(report);
    }
    host::RecordsOutcome append_records_line(std::string_view file_name,
                                             std::string_view line) override {
        return inner_.append_records_line(file_name, line);
    }
    void close_display() override { inner_.close_display(); }
    void report_error(std::string_view report) override { inner_.report_error(report); }
    void say(const host::Speech& speech) override { inner_.say(speech); }

protected:
    host::Host& inner() { return inner_; }
    // The picture shown last (the console shows one before every wait and key read).
    const host::Frame& frame() const { return *frame_; }

private:
    host::Host& inner_;
    const host::Frame* frame_ = nullptr;
};

} // namespace zv::testing
