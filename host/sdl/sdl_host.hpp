// The game in an SDL2 window, with the keyboard, the monotonic clock and the sound card of the
// machine it runs on. The records file is the operating system's: a subclass for each system
// (host/linux/, host/windows/) appends the records line.
#pragma once

#include "host/host.hpp"
#include "host/host_clock.hpp"
#include "host/run_ahead.hpp"
#include "host/sdl/game_thread_stall.hpp"
#include "host/sdl/sdl_audio_output.hpp"
#include "host/sdl/sdl_window.hpp"
#include "host/sdl/timing_log.hpp"

#include <SDL_events.h>

#include <deque>
#include <memory>
#include <string>

namespace zv::host {

class SdlHost : public Host {
public:
    // Opens the window, with the system's video drivers (sdl_window.hpp), and the audio device
    // (the game runs silent without one). Throws std::runtime_error, with one line saying why,
    // when the window cannot be opened.
    explicit SdlHost(const std::string& video_drivers = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    QueueTicks now() override;
    std::optional<KeyEvent> read_key(KeyReader reader, const Frame& frame) override;
    bool wait_for_sound(QueueTicks until, const Frame& frame) override;
    bool sleep_until(QueueTicks until, const Frame& frame) override;
    void play(const SoundEntry& entry) override;
    // Shows `frame` (as RunAhead says) before the sound starts.
    void sound_starts(const Frame& frame) override;
    Date today() override;
    void close_display() override;
    // Prints the report on standard error.
    void report_error(std::string_view report) override;
    // Prints a line that ends the program outside the game's own report (the window cannot be
    // opened, an internal error) on standard error.
    static void report_fatal_error(std::string_view line);

    // For tests and tools: the window (null once closed) and whether the user closed it.
    const SdlWindow* window() const { return window_.get(); }
    bool closed() const { return closed_; }
    bool has_audio() const { return audio_.is_open(); }

protected:
    // The speech key combination was pressed; a host that speaks switches its speech.
    virtual void toggle_speech() {}
    // The hear-again key combination was pressed; a host that speaks says the screen again.
    virtual void repeat_speech() {}
    // The point of the time line (now()) at a steady-clock instant.
    QueueTicks time_line_at(std::chrono::steady_clock::time_point instant) const {
        return clock_.at(instant);
    }

    // The wait for another game's records lock: a window close or a signal meanwhile ends it.
    class RecordsLockWait final : public LockWait {
    public:
        explicit RecordsLockWait(SdlHost& host) : host_(host) {}
        bool pause(std::chrono::milliseconds step) override { return host_.pause(step); }

    private:
        SdlHost& host_;
    };

private:
    // Keeps SDL initialised for as long as the host lives; destroyed last.
    struct Library {
        Library();
        ~Library();
    };

    void handle(const SDL_Event& event);
    void take_pending_events();
    // Waits until the real clock reaches `until`, showing `frame` as RunAhead says.
    bool wait_until(QueueTicks until, const Frame& frame);
    void show(const Frame& frame);
    // Tells RunAhead of `frame` (when it was handed over) without painting it: the next wait
    // or key read paints it.
    void note_picture(const Frame& frame);
    // Lets `step` pass taking events (keys are kept); false once the window is closed.
    bool pause(std::chrono::milliseconds step);

    Library library_;
    HostClock clock_;
    RunAhead run_ahead_;
    GameThreadStall stall_;
    TimingLog timing_log_;
    std::unique_ptr<SdlWindow> window_;
    SdlAudioOutput audio_;
    std::deque<KeyEvent> keys_;
    bool closed_ = false;
    bool synth_prepared_ = false;
    std::uint64_t shown_generation_ = 0;
};

} // namespace zv::host
