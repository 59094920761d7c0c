// The scheduler of a host that runs on a clock of its system (the desktop window, the web page):
// the game's time line with the run-ahead (run_ahead.hpp), the waits, the key reads and when each
// picture is painted. A host gives it three calls of its system: its clock, taking its events
// until a deadline, and presenting a picture; the rest (sound, records, speech) stays the host's.
#pragma once

#include "host/host.hpp"
#include "host/run_ahead.hpp"

#include <deque>
#include <optional>

namespace zv::host {

class RealTimeHost : public Host {
public:
    QueueTicks now() override;
    void show(const Frame& frame) override { frame_ = &frame; }
    std::optional<KeyEvent> read_key(KeyReader reader) override;
    bool wait_for_sound(QueueTicks until) override;
    bool sleep_until(QueueTicks until) override;
    // Paints the picture (as RunAhead says) before the sound starts.
    void sound_starts() override;

protected:
    // `lead`: how far a wait for sound may end before its time (RunAhead; 0 on a virtual clock).
    explicit RealTimeHost(QueueTicks lead) : run_ahead_(lead) {}

    // Why the game waits, for a host that tells its system.
    enum class Wait { sound, sleep };

    // The system's clock, without the run-ahead: queue ticks on the game's time line.
    virtual QueueTicks real_now() = 0;
    // Takes the events that have come (a key goes to add_key); when none had come and
    // `deadline` lies ahead on real_now()'s clock, waits until one comes, and takes it, or until
    // the clock reaches `deadline` (nullopt: until one comes). A virtual clock that keeps no
    // pace moves to `deadline` at once. False once the program must stop (the window closed, a
    // signal).
    virtual bool take_events_until(std::optional<QueueTicks> deadline) = 0;
    // Paints `frame`.
    virtual void present(const Frame& frame) = 0;

    // A wait that does not end at once begins.
    virtual void wait_begins(Wait) {}
    // A key read begins, the game's time line caught up with the real clock.
    virtual void key_read_begins(KeyReader) {}
    // A bank file the player gave waits to be taken (take_given_bank()): the title screen's key
    // read gives Key::bank_given for it.
    virtual bool bank_given() { return false; }

    void add_key(const KeyEvent& key) { keys_.push_back(key); }
    // The picture shown last, if any.
    const Frame* shown() const { return frame_; }

private:
    // Waits until real_now() reaches `until`, painting the picture as RunAhead says.
    bool wait_until(QueueTicks until, Wait reason);
    // Paints the picture shown last, or what RunAhead says is due of those shown before it.
    void paint();

    RunAhead run_ahead_;
    std::deque<KeyEvent> keys_;
    const Frame* frame_ = nullptr;
};

} // namespace zv::host
