// The replay tool's JSON event log: one object a line, in the order things happen.
#pragma once

#include "host/frame.hpp"
#include "host/host.hpp"
#include "host/sound_entry.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace zv::host {

class EventLog {
public:
    explicit EventLog(std::FILE* out) : out_(out) {}
    ~EventLog() { flush(); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void read(int n, KeyReader reader, QueueTicks now, const Frame& frame);
    void sound_wait(int n, int k, QueueTicks now, QueueTicks until, const Frame& frame);
    void sound(const SoundEntry& entry);
    // The error line, and the line about a records file that could not be put back (omitted
    // when empty).
    void error(std::string_view report, std::string_view unrestored);
    void say(int n, SpeechKind kind, QueueTicks now, std::string_view utf8);
    void exit(int status, QueueTicks now);
    void end(QueueTicks now);
    void flush();

private:
    void begin(std::string_view event);
    void field(std::string_view name, std::int64_t value);
    void time_fields(QueueTicks now);
    void screen_fields(const Frame& frame);
    void string_value(std::string_view utf8);
    void finish();

    std::FILE* out_;
    std::string line_;
    std::string buffer_;
};

} // namespace zv::host
