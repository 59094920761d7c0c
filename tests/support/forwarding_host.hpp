// A host that hands every call on to another one; a test overrides the calls it watches.
#pragma once

#include "platform/platform.hpp"

namespace zv::testing {

class ForwardingHost : public platform::Platform {
public:
    explicit ForwardingHost(platform::Platform& inner) : inner_(inner) {}

    QueueTicks now() override { return inner_.now(); }
    std::optional<platform::KeyEvent> read_key(platform::KeyReader reader,
                                               const platform::Frame& frame) override {
        return inner_.read_key(reader, frame);
    }
    bool wait_for_sound(QueueTicks until, const platform::Frame& frame) override {
        return inner_.wait_for_sound(until, frame);
    }
    bool sleep_until(QueueTicks until, const platform::Frame& frame) override {
        return inner_.sleep_until(until, frame);
    }
    void play(const platform::SoundEntry& entry) override { inner_.play(entry); }
    platform::Date today() override { return inner_.today(); }
    std::filesystem::path records_folder() override { return inner_.records_folder(); }
    void close_display() override { inner_.close_display(); }
    void report_error(std::string_view report) override { inner_.report_error(report); }

protected:
    platform::Platform& inner() { return inner_; }

private:
    platform::Platform& inner_;
};

} // namespace zv::testing
