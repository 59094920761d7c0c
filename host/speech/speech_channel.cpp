#include "host/speech/speech_channel.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace zv::host {

namespace {
// How long the end of the program waits for the worker to finish what it is doing.
constexpr auto exit_wait = std::chrono::milliseconds(200);
} // namespace

struct SpeechChannel::State {
    struct Job {
        bool stop = false;       // stop what is being said first
        std::string text;        // then say this, when not empty
        bool character = false;  // the text is a typed character, said as a character
        std::uint64_t token = 0; // the text's place in the order of texts (not a character's)
    };

    State(std::unique_ptr<SpeechEngine> e, std::FILE* err) : engine(std::move(e)), errors(err) {}
    // The engine goes first: a report of its service's own thread may still come in until then.
    ~State() { engine.reset(); }

    // Every text up to `token` has been said; with the mutex held.
    void said_through_token(std::uint64_t token) {
        if (token <= said_through) {
            return;
        }
        said_through = token;
        if (said_through >= posted) {
            all_said_at = std::chrono::steady_clock::now();
        }
    }

    // One line on the error stream, whatever the service's message holds.
    void report(std::string why) {
        for (char& c : why) {
            if (c == '\n' || c == '\r' || c == '\t') {
                c = ' ';
            }
        }
        while (!why.empty() && why.back() == ' ') {
            why.pop_back();
        }
        std::fprintf(errors, "zelvorantiquembrasol: speech: %s; the game goes on without it\n",
                     why.c_str());
        std::fflush(errors);
    }

    void work() {
        if (engine != nullptr) {
            engine->prepare_thread();
        }
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || !jobs.empty(); });
            if (quit) {
                break;
            }
            const Job job = std::move(jobs.front());
            jobs.pop_front();
            if (failed) {
                continue;
            }
            lock.unlock();
            std::string why;
            bool ok = connected;
            bool reports_ends = ends_reported;
            if (!ok) {
                if (engine == nullptr) {
                    why = "this build has no speech service";
                } else if (engine->connect(why)) {
                    ok = true;
                    reports_ends = engine->report_ends([this](std::uint64_t token) {
                        std::lock_guard said_lock(mutex);
                        said_through_token(token);
                    });
                } else {
                    why = "no speech service answers: " + why;
                }
            }
            if (ok && job.stop) {
                ok = engine->stop();
                if (!ok) {
                    why = "the speech service stopped answering";
                }
            }
            if (ok && !job.text.empty()) {
                ok = job.character ? engine->speak_character(job.text)
                                   : engine->speak(job.text, job.token);
                if (!ok) {
                    why = "the speech service stopped answering";
                }
            }
            lock.lock();
            connected = ok;
            ends_reported = reports_ends;
            if (!ok) {
                failed = true;
                jobs.clear();
                report(why);
            }
        }
        done = true;
        finished.notify_all();
    }

    std::unique_ptr<SpeechEngine> engine;
    std::FILE* errors;
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable finished;
    std::deque<Job> jobs;
    bool quit = false;
    bool done = false;
    bool connected = false;
    bool failed = false; // nothing more is tried until the next switch-on
    // The texts posted so far, numbered from 1, and how far they have been said.
    std::uint64_t posted = 0;
    std::uint64_t said_through = 0;
    std::chrono::steady_clock::time_point all_said_at; // when said_through reached posted
    bool ends_reported = true;                         // until a connected engine says otherwise
};

SpeechChannel::SpeechChannel(std::unique_ptr<SpeechEngine> engine, bool on, std::FILE* errors)
    : on_(on), state_(std::make_shared<State>(std::move(engine), errors)) {}

SpeechChannel::~SpeechChannel() {
    if (!worker_.joinable()) {
        return;
    }
    std::unique_lock lock(state_->mutex);
    state_->quit = true;
    state_->jobs.clear();
    state_->wake.notify_all();
    // A connect or a write that hangs must not hold up the end of the program.
    const bool done = state_->finished.wait_for(lock, exit_wait, [this] { return state_->done; });
    lock.unlock();
    if (done) {
        worker_.join();
    } else {
        worker_.detach();
    }
}

void SpeechChannel::post(bool stop, std::string text, bool character) {
    if (!worker_.joinable()) {
        // The worker starts with the first thing to say, so a game without speech has none.
        worker_ = std::thread([state = state_] { state->work(); });
    }
    std::lock_guard lock(state_->mutex);
    if (stop) {
        state_->jobs.clear(); // what was still to be said is not said
        state_->said_through_token(state_->posted);
    }
    std::uint64_t token = 0;
    if (!text.empty() && !character) {
        token = ++state_->posted;
    }
    state_->jobs.push_back({stop, std::move(text), character, token});
    state_->wake.notify_all();
}

void SpeechChannel::post_screen() {
    std::string_view rest = screen_;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        post(false, std::string(rest.substr(0, end)));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
}

void SpeechChannel::switch_to(bool on) {
    if (on == on_) {
        return;
    }
    on_ = on;
    if (!on) {
        post(true, switched_off_words);
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->failed = false;
    }
    post(true, switched_on_words);
    post_screen();
}

void SpeechChannel::repeat() {
    if (on_) {
        post(true, {});
        post_screen();
    }
}

SpeechChannel::Progress SpeechChannel::progress() const {
    if (!on_) {
        return {};
    }
    std::lock_guard lock(state_->mutex);
    if (state_->failed) {
        return {};
    }
    if (!state_->ends_reported) {
        return {Hearing::without_end, std::nullopt};
    }
    if (state_->said_through < state_->posted) {
        return {Hearing::with_end, std::nullopt};
    }
    return {Hearing::with_end, state_->all_said_at};
}

void SpeechChannel::say(const Speech& speech) {
    screen_ = speech.screen;
    if (!on_) {
        return;
    }
    if (speech.stops || !speech.text.empty()) {
        post(speech.stops, std::string(speech.text), speech.kind == SpeechKind::echo);
    }
}

} // namespace zv::host
