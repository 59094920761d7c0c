#include "host/sdl/sdl_host.hpp"

#include "host/local_time.hpp"
#include "host/report_lines.hpp"
#include "host/sdl/sdl_keyboard.hpp"
#include "host/sdl/test_clock.hpp"
#include "host/synth/square_wave_synth.hpp"
#include "host/typed_text.hpp"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <thread>

namespace zv::host {
namespace {

// Without a window SDL can only poll for events; waits then sleep in steps of this length
// and look for a quit request (a signal) between them.
constexpr auto windowless_step = std::chrono::milliseconds(50);

} // namespace

SdlHost::Library::Library() {
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The program has its own main() on every system (no SDL_main wrapper).
    SDL_SetMainReady();
    SDL_Init(0);
}

SdlHost::Library::~Library() {
    SDL_Quit();
}

SdlHost::SdlHost(const std::string& video_drivers) : SdlHost(desktop_clock(), video_drivers) {}

SdlHost::SdlHost(HostClock clock, const std::string& video_drivers)
    : RealTimeHost(clock.is_virtual() ? 0 : RunAhead::default_lead), clock_(clock),
      window_(std::make_unique<SdlWindow>(video_drivers)) {
    SDL_StartTextInput();
    if (timing_log_.enabled()) {
        audio_.record_tones();
    }
}

SdlHost::~SdlHost() {
    // What was still to be heard of a tune is heard, unless the user closed the window.
    if (!closed_) {
        audio_.drain(std::chrono::milliseconds(250));
    }
    timing_log_.write(audio_.heard_tones());
}

void SdlHost::present(const Frame& frame) {
    if (window_ != nullptr && window_->present(frame) && frame.generation != shown_generation_) {
        shown_generation_ = frame.generation;
        timing_log_.frame_shown();
    }
}

void SdlHost::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        closed_ = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            closed_ = true;
            break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
            if (window_ != nullptr) {
                window_->invalidate();
            }
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        const SDL_Keysym& key = event.key.keysym;
        if (toggles_full_screen(key.sym, key.mod)) {
            if (window_ != nullptr && event.key.repeat == 0) {
                window_->toggle_full_screen();
            }
        } else if (toggles_speech(key.sym, key.mod)) {
            if (event.key.repeat == 0) {
                toggle_speech();
            }
        } else if (repeats_speech(key.sym, key.mod)) {
            if (event.key.repeat == 0) {
                repeat_speech();
            }
        } else if (const auto k = key_of_press(key.sym, key.mod)) {
            add_key(*k);
        }
        break;
    }
    case SDL_TEXTINPUT:
        for (const KeyEvent& k : keys_of_typed_text(event.text.text)) {
            add_key(k);
        }
        break;
    case SDL_DROPFILE:
        // A bank file of the player's own: the game takes it at its next title screen.
        if (event.drop.file != nullptr) {
            dropped_ = event.drop.file;
            SDL_free(event.drop.file);
        }
        break;
    default:
        break;
    }
}

bool SdlHost::take_pending_events() {
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
        any = true;
    }
    return any;
}

bool SdlHost::take_events_until(std::optional<QueueTicks> deadline) {
    const bool taken = take_pending_events();
    if (closed_) {
        return false;
    }
    if (taken) {
        return true;
    }
    SDL_Event event;
    if (!deadline) {
        if (window_ == nullptr) {
            // Keys cannot come any more; wait for the end (a signal).
            std::this_thread::sleep_for(windowless_step);
        } else if (!synth_prepared_) {
            // The first frame is up and no key has come yet: time to get the sound ready.
            SquareWaveSynth::prepare();
            synth_prepared_ = true;
        } else if (SDL_WaitEvent(&event)) {
            handle(event);
        } else {
            std::this_thread::sleep_for(windowless_step); // SDL failed to wait: do not spin
        }
        return !closed_;
    }
    clock_.reach(*deadline); // a virtual clock is there at once
    const auto left = clock_.time_of(*deadline) - std::chrono::steady_clock::now();
    if (left <= std::chrono::steady_clock::duration::zero()) {
        return true;
    }
    if (window_ == nullptr) {
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(left, windowless_step));
        return true;
    }
    // Whole milliseconds, rounded up, so the wait never ends just short of the deadline.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
    if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(ms, INT_MAX)))) {
        handle(event);
    }
    return !closed_;
}

bool SdlHost::pause(std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + step;
    take_pending_events();
    while (!closed_) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            break;
        }
        SDL_Event event;
        if (window_ != nullptr &&
            SDL_WaitEventTimeout(&event,
                                 static_cast<int>(std::min<std::int64_t>(left.count(), INT_MAX)))) {
            handle(event);
        } else if (window_ == nullptr) {
            std::this_thread::sleep_for(left);
        }
    }
    return !closed_;
}

bool SdlHost::wait_for_sound(QueueTicks until) {
    if (!RealTimeHost::wait_for_sound(until)) {
        return false;
    }
    stall_.after_sound_wait();
    return true;
}

void SdlHost::play(const SoundEntry& entry) {
    // A virtual clock hands tones over far faster than they can be heard: the device stays
    // open, silent.
    if (!clock_.is_virtual()) {
        audio_.play(entry, clock_.now());
    }
}

Date SdlHost::today() {
    const std::tm local = local_time(std::time(nullptr));
    return {local.tm_mon + 1, local.tm_mday, local.tm_year + 1900};
}

std::optional<BankFile> SdlHost::take_given_bank() {
    if (!dropped_) {
        return std::nullopt;
    }
    BankFile file = read_dropped_file(*dropped_);
    dropped_.reset();
    return file;
}

void SdlHost::report_refused_bank(std::string_view report) {
    report_fatal_error(report_lines("zelvorantiquembrasol", report));
    show_refusal(report);
    if (window_ != nullptr) {
        window_->invalidate();
    }
}

void SdlHost::show_refusal(std::string_view report) {
    const std::string text(report);
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "ZELVORANTIQUEMBRASOL", text.c_str(),
                             window_ != nullptr ? window_->handle() : nullptr);
}

void SdlHost::close_display() {
    window_.reset();
}

void SdlHost::report_error(std::string_view report) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void SdlHost::report_fatal_error(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

} // namespace zv::host
