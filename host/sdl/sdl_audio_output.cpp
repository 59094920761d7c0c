#include "host/sdl/sdl_audio_output.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace zv::host {
namespace {

constexpr int rate = SquareWaveSynth::sample_rate;

// The sound runs this far behind the schedule, so that an entry played at its start time
// still lies ahead of what the device has been given (up to two buffers and the synthesiser's
// look-ahead). About 22 ms.
constexpr std::int64_t delay_samples =
    2 * SdlAudioOutput::buffer_frames + 2 * SquareWaveSynth::lookahead + 64;
std::int64_t samples_in(std::chrono::steady_clock::duration d) {
    return std::chrono::duration_cast<std::chrono::microseconds>(d).count() * rate / 1'000'000;
}

std::int64_t length_in_samples(int bytes) {
    return bytes / static_cast<int>(sizeof(Sint16));
}

} // namespace

SdlAudioOutput::SdlAudioOutput() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = buffer_frames;
    want.callback = &SdlAudioOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device takes.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    frames_ = have.samples > 0 ? have.samples : buffer_frames;
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

void SDLCALL SdlAudioOutput::fill(void* self, Uint8* stream, int length) {
    auto& out = *static_cast<SdlAudioOutput*>(self);
    out.request_time_ = std::chrono::steady_clock::now();
    out.request_position_ = out.synth_.position();
    out.requested_ = true;
    // The samples of this buffer are heard once the buffer before it has played.
    while (!out.tones_to_hear_.empty() &&
           out.tones_to_hear_.front().second < out.request_position_ + length_in_samples(length)) {
        auto [tone, sample] = out.tones_to_hear_.front();
        out.tones_to_hear_.pop_front();
        tone.heard = out.request_time_ +
                     std::chrono::microseconds((sample - out.request_position_ + out.frames_) *
                                               1'000'000 / rate);
        out.heard_.push_back(tone);
    }
    auto* samples = reinterpret_cast<Sint16*>(stream);
    std::size_t left = static_cast<std::size_t>(length) / sizeof(Sint16);
    std::array<float, 512> block;
    while (left > 0) {
        const std::size_t n = std::min(left, block.size());
        out.synth_.render(block.data(), n);
        for (std::size_t i = 0; i < n; ++i) {
            const float v = std::clamp(block[i], -1.0f, 1.0f) * 32767.0f;
            samples[i] = static_cast<Sint16>(std::lrint(v));
        }
        samples += n;
        left -= n;
    }
}

std::int64_t SdlAudioOutput::sample_heard_now(std::chrono::steady_clock::time_point now) const {
    if (!requested_) {
        return synth_.position();
    }
    // A buffer is asked for when the one before it starts to play.
    return request_position_ - frames_ + samples_in(now - request_time_);
}

void SdlAudioOutput::play(const SoundEntry& entry, QueueTicks now) {
    if (device_ == 0) {
        return;
    }
    const auto wall = std::chrono::steady_clock::now();
    SDL_LockAudioDevice(device_);
    // The time line is pinned at the entry's own start, not at `now`: a slow game hands an entry
    // over a little after its start, and its first edge must still fall on samples to come, or
    // the tone would lose its first samples. It is pinned anew for an entry that does not join
    // the one before it (a new tune) or once the schedule, pauses included, has run out, so that
    // each tune starts its delay behind the game afresh even when the device's clock has drifted
    // from the monotonic one (never before what is already scheduled); within a tune it moves
    // only for a tone that would come too late.
    const std::int64_t heard_now = sample_heard_now(wall);
    const std::int64_t backlog_end = schedule_end_;
    const std::int64_t current = synth_.sample_of(entry.start);
    const std::int64_t earliest = synth_.position() + SquareWaveSynth::lookahead;
    const bool run_out = synth_.position() >= schedule_end_;
    if (current < earliest || run_out || entry.start != schedule_end_tick_) {
        const std::int64_t wanted = heard_now + delay_samples - (synth_.sample_of(now) - current);
        std::int64_t at = std::max(wanted, earliest);
        if (!run_out) {
            at = std::max(at, schedule_end_);
        }
        synth_.set_origin(entry.start, at);
    }
    schedule_end_tick_ = entry.end();
    schedule_end_ = synth_.sample_of(entry.end());
    if (synth_.add(entry) && recording_ && !entry.is_pause()) {
        const std::int64_t first = synth_.sample_of(entry.start);
        auto at = [&](std::int64_t sample) {
            return wall + std::chrono::microseconds((sample - heard_now) * 1'000'000 / rate);
        };
        tones_to_hear_.emplace_back(HeardTone{entry.start,
                                              entry.end(),
                                              entry.divisor,
                                              wall,
                                              at(first),
                                              at(std::max(backlog_end, heard_now)),
                                              {}},
                                    first);
    }
    SDL_UnlockAudioDevice(device_);
}

void SdlAudioOutput::record_tones() {
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    recording_ = true;
    SDL_UnlockAudioDevice(device_);
}

std::vector<SdlAudioOutput::HeardTone> SdlAudioOutput::heard_tones() {
    if (device_ == 0) {
        return {};
    }
    SDL_LockAudioDevice(device_);
    std::vector<HeardTone> heard = heard_;
    SDL_UnlockAudioDevice(device_);
    return heard;
}

void SdlAudioOutput::drain(std::chrono::milliseconds limit) {
    if (device_ == 0) {
        return;
    }
    // Done once the device has asked for the buffer after the last sound: the one holding the
    // last sound is then playing. Looked at every 10 ms, for `limit` at most.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        SDL_LockAudioDevice(device_);
        const bool heard = synth_.idle() && request_position_ >= synth_.quiet_from() + frames_;
        SDL_UnlockAudioDevice(device_);
        if (heard || std::chrono::steady_clock::now() >= end) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace zv::host
