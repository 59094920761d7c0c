// The game in an SDL2 window, with the keyboard, the monotonic clock and the sound card of the
// machine it runs on (for tests, a virtual clock: test_clock.hpp); its waits and key reads are
// RealTimeHost's, over SDL's events. The records file is the operating system's: a subclass for
// each system (host/linux/, host/windows/) appends the records line.
#pragma once

#include "host/host_clock.hpp"
#include "host/real_time_host.hpp"
#include "host/sdl/game_thread_stall.hpp"
#include "host/sdl/sdl_audio_output.hpp"
#include "host/sdl/sdl_window.hpp"
#include "host/sdl/timing_log.hpp"

#include <SDL_events.h>

#include <deque>
#include <memory>
#include <string>

namespace zv::host {

class SdlHost : public RealTimeHost {
public:
    // Opens the window, with the system's video drivers (sdl_window.hpp), and the audio device
    // (the game runs silent without one). Throws std::runtime_error, with one line saying why,
    // when the window cannot be opened or the test clock's setting is wrong.
    explicit SdlHost(const std::string& video_drivers = {});
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // RealTimeHost's, then the test hook's stall (game_thread_stall.hpp).
    bool wait_for_sound(QueueTicks until) override;
    void play(const SoundEntry& entry) override;
    Date today() override;
    // The file dropped on the window last, read now.
    std::optional<BankFile> take_given_bank() override;
    // On standard error, and in a message box over the window.
    void report_refused_bank(std::string_view report) override;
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
    // Reads a bank file dropped on the window (`path` in UTF-8) with the system's file
    // operations.
    virtual BankFile read_dropped_file(const std::string& path) = 0;
    // Shows the report of a refused bank file in a box over the window, until it is closed.
    virtual void show_refusal(std::string_view report);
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

    SdlHost(HostClock clock, const std::string& video_drivers);

    QueueTicks real_now() override { return clock_.now(); }
    bool bank_given() override { return dropped_.has_value(); }
    bool take_events_until(std::optional<QueueTicks> deadline) override;
    void present(const Frame& frame) override;

    void handle(const SDL_Event& event);
    // False when none had come.
    bool take_pending_events();
    // Lets `step` pass taking events (keys are kept); false once the window is closed.
    bool pause(std::chrono::milliseconds step);

    Library library_;
    HostClock clock_;
    GameThreadStall stall_;
    TimingLog timing_log_;
    std::unique_ptr<SdlWindow> window_;
    SdlAudioOutput audio_;
    std::optional<std::string> dropped_; // the path of the file dropped last, not yet taken
    bool closed_ = false;
    bool synth_prepared_ = false;
    std::uint64_t shown_generation_ = 0;
};

} // namespace zv::host
