/*
 * Each public method turns one happening of a replay into a JSON object on a line of its own. It
 * calls begin(), adds fields to line_ and ends with finish(), which closes the object and moves it
 * to buffer_. The buffer reaches out_ once it passes 64 KiB, at exit() and end(), and whenever
 * flush() is called. Fields must come between begin() and finish(), since begin() overwrites line_
 * and the other helpers only append to it.
 */
#include "host/scripted/event_log.hpp"

#include "host/cp850.hpp"

#include <cinttypes>

namespace zv::host {

namespace {

// The remainder of a negative tick is negative in C++, so a day is added: -1 becomes
// queue_ticks_per_day - 1. Logged times therefore stay from 0 up to one less than a day.
QueueTicks log_qt(QueueTicks t) {
    const QueueTicks q = t % queue_ticks_per_day;
    return q < 0 ? q + queue_ticks_per_day : q;
}

} // namespace

void EventLog::begin(std::string_view event) {
    line_ = "{\"event\":\"";
    line_ += event;
    line_ += '"';
}

// Writes its own leading comma, so it must follow begin(). The name goes in unescaped and must
// need no JSON escape.
void EventLog::field(std::string_view name, std::int64_t value) {
    line_ += ",\"";
    line_ += name;
    line_ += "\":";
    line_ += std::to_string(value);
}

void EventLog::time_fields(QueueTicks now) {
    field("tick", clock_tick_of_day(now));
    field("qt", log_qt(now));
}

void EventLog::string_value(std::string_view utf8) {
    line_ += '"';
    for (char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            line_ += '\\';
            line_ += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            line_ += escaped;
        } else {
            line_ += c;
        }
    }
    line_ += '"';
}

void EventLog::screen_fields(const Frame& frame) {
    line_ += ",\"cursor\":[";
    line_ += std::to_string(frame.cursor_row);
    line_ += ',';
    line_ += std::to_string(frame.cursor_column);
    line_ += "],\"screen\":[";
    for (int row = 1; row <= Frame::rows; ++row) {
        std::string_view text(reinterpret_cast<const char*>(frame.text.data()) +
                                  (row - 1) * Frame::columns,
                              Frame::columns);
        const std::size_t last = text.find_last_not_of(' ');
        // Trailing spaces are cut, and a row of nothing but spaces becomes an empty string. It is
        // still written, so the array index is always the row number less one.
        text = last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
        if (row > 1) {
            line_ += ',';
        }
        string_value(cp850_to_utf8(text));
    }
    line_ += ']';
}

void EventLog::finish() {
    line_ += "}\n";
    buffer_ += line_;
    // Tested only after a whole line has been added, so a flush from here never hands over half an
    // object.
    if (buffer_.size() > (1u << 16)) {
        flush();
    }
}

void EventLog::flush() {
    if (!buffer_.empty()) {
        std::fwrite(buffer_.data(), 1, buffer_.size(), out_);
        buffer_.clear();
    }
    std::fflush(out_);
}

void EventLog::read(int n, KeyReader reader, QueueTicks now, const Frame& frame) {
    begin("read");
    field("n", n);
    line_ += reader == KeyReader::line ? ",\"reader\":\"line\"" : ",\"reader\":\"key\"";
    time_fields(now);
    screen_fields(frame);
    finish();
}

void EventLog::sound_wait(int n, int k, QueueTicks now, QueueTicks until, const Frame& frame) {
    begin("sound-wait");
    field("n", n);
    field("k", k);
    time_fields(now);
    // Reduced to one day like qt, so a wait that crosses midnight shows an until smaller than its
    // qt.
    field("until", log_qt(until));
    screen_fields(frame);
    finish();
}

void EventLog::sound(const SoundEntry& entry) {
    if (entry.is_pause()) {
        begin("pause");
        field("qt", log_qt(entry.start));
        field("ticks", entry.silent_ticks + entry.sound_ticks);
    } else {
        begin("tone");
        field("qt", log_qt(entry.start));
        field("divisor", entry.divisor);
        // 1193182 / divisor with three decimals, rounded half up in integer arithmetic.
        const std::int64_t milli =
            (timer_hz * 2000 + entry.divisor) / (2 * static_cast<std::int64_t>(entry.divisor));
        // For divisor 2712, milli is 439964 and the text is 439.964. The remainder is padded to
        // three digits, as 440005 would otherwise read 440.5 and not 440.005.
        char hz[32];
        std::snprintf(hz, sizeof hz, ",\"hz\":%" PRId64 ".%03" PRId64, milli / 1000, milli % 1000);
        line_ += hz;
        field("sound", entry.sound_ticks);
        field("silent", entry.silent_ticks);
    }
    finish();
}

void EventLog::error(std::string_view report, std::string_view unrestored) {
    begin("error");
    line_ += ",\"report\":";
    string_value(report);
    if (!unrestored.empty()) {
        line_ += ",\"unrestored\":";
        string_value(unrestored);
    }
    finish();
}

void EventLog::say(int n, const Speech& speech, QueueTicks now) {
    begin("say");
    field("n", n);
    switch (speech.kind) {
    case SpeechKind::line:
        line_ += ",\"kind\":\"line\"";
        break;
    case SpeechKind::prompt:
        line_ += ",\"kind\":\"prompt\"";
        break;
    case SpeechKind::clear:
        line_ += ",\"kind\":\"clear\"";
        break;
    case SpeechKind::echo:
        line_ += ",\"kind\":\"echo\"";
        break;
    case SpeechKind::cue:
        line_ += ",\"kind\":\"cue\"";
        break;
    }
    time_fields(now);
    line_ += ",\"text\":";
    string_value(speech.text);
    if (speech.kind == SpeechKind::clear || speech.kind == SpeechKind::cue) {
        line_ += speech.stops ? ",\"stops\":true" : ",\"stops\":false";
    }
    finish();
}

void EventLog::exit(int status, QueueTicks now) {
    begin("exit");
    field("status", status);
    field("tick", clock_tick_of_day(now));
    finish();
    // Flushed here so that the last line does not depend on the destructor running.
    flush();
}

void EventLog::end(QueueTicks now) {
    begin("end");
    field("tick", clock_tick_of_day(now));
    finish();
    flush();
}

} // namespace zv::host
