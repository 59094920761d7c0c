// The desktop host in a real window on a private Xvfb display: the window's scale and picture,
// keys sent with xdotool, closing the window, a signal, the waits and the audio output.
#include "host/linux/linux_desktop_host.hpp"
#include "tests/support/test_files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: the X11 headers define macros such as None and Bool.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "tests/desktop/close_request.hpp"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using zv::host::Frame;
using zv::host::Key;
using zv::host::KeyEvent;
using zv::host::KeyReader;
using zv::host::LinuxDesktopHost;
using zv::host::SdlHost;

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string file = dirs.substr(start, end - start) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// A private Xvfb server of 1600 x 1200 for the whole test program. It must not reset when a
// test's host disconnects, or the next test may find it unreachable for a moment.
class XvfbEnvironment : public ::testing::Environment {
public:
    static inline std::string skip_reason;

    void SetUp() override {
        for (const char* program : {"Xvfb", "xdotool"}) {
            if (!on_path(program)) {
                skip_reason =
                    std::string(program) + " is not installed; the window tests are skipped";
                return;
            }
        }
        int fds[2];
        if (pipe(fds) != 0) {
            skip_reason = "no pipe";
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1200x24",
                   "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            skip_reason = "Xvfb did not start";
            return;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        unsetenv("SDL_VIDEODRIVER");
    }

    void TearDown() override {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new XvfbEnvironment);

constexpr std::array<unsigned long, 16> palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// A picture in which every pixel differs from its neighbours in a way scaling errors show.
const Frame& test_pattern() {
    static const Frame frame = [] {
        Frame f;
        for (int y = 0; y < Frame::height; ++y) {
            for (int x = 0; x < Frame::width; ++x) {
                f.pixel(x, y) = static_cast<std::uint8_t>((x * 7 + y * 3 + (x / 5) * (y / 3)) % 16);
            }
        }
        f.generation = 1;
        return f;
    }();
    return frame;
}

Window x11_window(const SdlHost& host) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(host.window()->handle(), &info) || info.subsystem != SDL_SYSWM_X11) {
        return 0;
    }
    return info.info.x11.window;
}

// Asks the window to close as a window manager does (WM_DELETE_WINDOW).
void send_close(Window window) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    zv::testing::request_close(display, window);
    XCloseDisplay(display);
}

// Ends a read that would otherwise hang, so that a missing key fails instead.
class Watchdog {
public:
    explicit Watchdog(std::chrono::milliseconds limit)
        : thread_([this, limit] {
              const auto end = Clock::now() + limit;
              while (!done_ && Clock::now() < end) {
                  std::this_thread::sleep_for(10ms);
              }
              if (!done_) {
                  SDL_Event quit{};
                  quit.type = SDL_QUIT;
                  SDL_PushEvent(&quit);
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

class SdlHostWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!XvfbEnvironment::skip_reason.empty()) {
            GTEST_SKIP() << XvfbEnvironment::skip_reason;
        }
    }

    // Lets the window appear and show its first picture.
    static void settle(SdlHost& host) {
        host.show(test_pattern());
        ASSERT_TRUE(host.sleep_until(host.now() + 100));
    }
};

TEST_F(SdlHostWindow, OpensAtTheLargestWholeScaleAndShowsThePictureSharp) {
    LinuxDesktopHost host;
    settle(host);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(host.window()->handle(), &w, &h);
    EXPECT_EQ(w, 1280); // 90 % of 1600 x 1200 holds 2 x 640 x 480
    EXPECT_EQ(h, 960);
    EXPECT_EQ(host.window()->viewport().scale, 2);

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XImage* image = XGetImage(display, x11_window(host), 0, 0, 1280, 960, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    long wrong = 0;
    for (int y = 0; y < 960; ++y) {
        for (int x = 0; x < 1280; ++x) {
            const unsigned long want = palette[test_pattern().pixel(x / 2, y / 2)];
            if ((XGetPixel(image, x, y) & 0xFFFFFF) != want) {
                ++wrong;
            }
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    EXPECT_EQ(wrong, 0) << "pixels that differ from the picture scaled by 2";
}

TEST_F(SdlHostWindow, KeysArriveOnceAndInOrderWithTheirCodes) {
    // The Spanish layout, as the players' keyboards have it: ñ has a key of its own. Without it
    // xdotool maps ñ to a spare key only for a moment, and a loaded machine may read the press
    // after the mapping is gone.
    ASSERT_EQ(std::system("setxkbmap -layout es"), 0) << "setxkbmap (Debian package x11-xkb-utils)";
    struct LayoutRestorer {
        ~LayoutRestorer() {
            if (std::system("setxkbmap -layout us") != 0) {
                ADD_FAILURE() << "setxkbmap -layout us";
            }
        }
    } restore_layout;
    LinuxDesktopHost host;
    settle(host);
    const std::string xdotool =
        "xdotool windowfocus --sync " + std::to_string(x11_window(host)) + " key --delay 20 ";
    // Typed ahead: all three are sent before the first read.
    ASSERT_EQ(std::system((xdotool + "x y Return").c_str()), 0);
    // The rest while the host reads.
    std::thread typist([&] {
        std::system((xdotool + "a b ntilde Return Left shift+j Escape F5 BackSpace Tab space "
                               "alt+Return z")
                        .c_str());
    });
    const std::vector<KeyEvent> expected = {
        KeyEvent::of_char('x'), KeyEvent::of_char('y'),       KeyEvent::of_char(13),
        KeyEvent::of_char('a'), KeyEvent::of_char('b'),       KeyEvent::of_char(0xA4), // ñ
        KeyEvent::of_char(13),  KeyEvent::of_key(Key::left),  KeyEvent::of_char('J'),
        KeyEvent::of_char(27),  KeyEvent::of_key(Key::other), KeyEvent::of_char(8),
        KeyEvent::of_char(9),   KeyEvent::of_char(32),
        KeyEvent::of_char('z'), // Alt+Enter is not a key for the game
    };
    {
        Watchdog watchdog(10s);
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const auto key = host.read_key(KeyReader::key);
            if (!key) {
                ADD_FAILURE() << "key " << i << " did not arrive";
                break;
            }
            EXPECT_EQ(key->code, expected[i].code) << "key " << i;
            EXPECT_EQ(key->key, expected[i].key) << "key " << i;
        }
    }
    typist.join();
    EXPECT_NE(SDL_GetWindowFlags(host.window()->handle()) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(SdlHostWindow, ClosingTheWindowEndsTheCurrentAndEveryLaterWaitAtOnce) {
    LinuxDesktopHost host;
    settle(host);
    const Window window = x11_window(host);
    std::atomic<Clock::rep> sent{0};
    std::thread closer([&] {
        std::this_thread::sleep_for(300ms);
        sent = Clock::now().time_since_epoch().count();
        send_close(window);
    });
    const auto key = host.read_key(KeyReader::key);
    const auto returned = Clock::now();
    closer.join();
    EXPECT_FALSE(key.has_value());
    EXPECT_TRUE(host.closed());
    // Without the close the key read never ends; the bars leave room for a loaded machine (the
    // sanitizer build beside the whole ./test took up to 530 ms where a quiet one takes a few).
    EXPECT_LT(returned - Clock::time_point(Clock::duration(sent.load())), 1s);

    // Each of these waits would last about 1.7 s.
    const auto start = Clock::now();
    EXPECT_FALSE(host.wait_for_sound(host.now() + 1000));
    EXPECT_FALSE(host.sleep_until(host.now() + 1000));
    EXPECT_FALSE(host.read_key(KeyReader::line).has_value());
    EXPECT_LT(Clock::now() - start, 500ms);
}

TEST_F(SdlHostWindow, TerminationSignalEndsAWaitLikeClosing) {
    LinuxDesktopHost host;
    struct sigaction current {};
    sigaction(SIGTERM, nullptr, &current);
    if (current.sa_handler == SIG_DFL) {
        GTEST_SKIP() << "SDL installed no signal handler";
    }
    settle(host);
    std::thread signaller([] {
        std::this_thread::sleep_for(300ms);
        kill(getpid(), SIGTERM);
    });
    const auto start = Clock::now();
    EXPECT_FALSE(host.sleep_until(host.now() + 5000)); // about 8.6 s
    signaller.join();
    EXPECT_LT(Clock::now() - start, 500ms);
}

TEST_F(SdlHostWindow, WaitsEndAtTheirDeadlineWithoutSpinning) {
    LinuxDesktopHost host;
    settle(host);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    const auto start = Clock::now();
    const zv::QueueTicks until = host.now() + 583; // about 1 s
    EXPECT_TRUE(host.sleep_until(until));
    const auto took = Clock::now() - start;
    EXPECT_GE(host.now(), until);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto cpu = [](const rusage& r) {
        return std::chrono::microseconds(r.ru_utime.tv_sec * 1'000'000 + r.ru_utime.tv_usec +
                                         r.ru_stime.tv_sec * 1'000'000 + r.ru_stime.tv_usec);
    };
    EXPECT_LT(took, 1100ms);
    EXPECT_LT(cpu(after) - cpu(before), 30ms) << "processor time of a 1 s wait";
    // A wait for the past returns at once.
    const auto again = Clock::now();
    EXPECT_TRUE(host.wait_for_sound(host.now() - 5));
    EXPECT_LT(Clock::now() - again, 20ms);
}

TEST_F(SdlHostWindow, WithoutAnAudioDeviceTheGameRunsSilentWithTheSameWaits) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    LinuxDesktopHost host;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    host.show(test_pattern());
    EXPECT_FALSE(host.has_audio());
    const zv::QueueTicks t = host.now();
    host.play({t, 4017, 290, 10});
    const auto start = Clock::now();
    // 290 queue ticks are 498 ms; the wait for sound may end the run-ahead lead (146 ticks,
    // 251 ms) before, and the host's time line then stands at its end.
    EXPECT_TRUE(host.wait_for_sound(t + 290));
    EXPECT_GE(Clock::now() - start, 240ms);
    EXPECT_GE(host.now(), t + 290);
    // Any other wait lets the real clock catch up first.
    EXPECT_TRUE(host.sleep_until(t + 280));
    EXPECT_GE(Clock::now() - start, 490ms);
}

// Sets ZV_TEST_START_TICK for as long as it lives.
class TestClockSetting {
public:
    explicit TestClockSetting(const char* value) { setenv("ZV_TEST_START_TICK", value, 1); }
    ~TestClockSetting() { unsetenv("ZV_TEST_START_TICK"); }
    TestClockSetting(const TestClockSetting&) = delete;
    TestClockSetting& operator=(const TestClockSetting&) = delete;
};

TEST_F(SdlHostWindow, OnTheTestClockWaitsEndAtOnceAtTheirEndAndTheDeviceStaysSilent) {
    const zv::testing::TempFolder folder("audio");
    const std::filesystem::path file = folder / "capture.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        const TestClockSetting setting("786520");
        LinuxDesktopHost host;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host.show(test_pattern());
        ASSERT_TRUE(host.has_audio());
        const zv::QueueTicks t = 786520 * zv::queue_ticks_per_clock_tick;
        EXPECT_EQ(host.now(), t);
        const auto start = Clock::now();
        host.play({t, 4017, 290, 10});
        EXPECT_TRUE(host.wait_for_sound(t + 290)); // 498 ms on the real clock
        EXPECT_EQ(host.now(), t + 290);
        EXPECT_TRUE(host.sleep_until(t + 290 + 5826)); // 10 s
        EXPECT_EQ(host.now(), t + 290 + 5826);
        EXPECT_TRUE(host.sleep_until(t)); // never back
        EXPECT_EQ(host.now(), t + 290 + 5826);
        // 10.5 s of waits; the bound leaves room for a loaded machine and the sanitizers.
        EXPECT_LT(Clock::now() - start, 2s);
        // Keys are read as ever, and take no time on the test clock.
        const std::string xdotool =
            "xdotool key --window " + std::to_string(x11_window(host)) + " x";
        ASSERT_EQ(std::system(xdotool.c_str()), 0);
        {
            Watchdog watchdog(10s);
            const auto key = host.read_key(KeyReader::key);
            ASSERT_TRUE(key.has_value());
            EXPECT_EQ(key->code, 'x');
        }
        EXPECT_EQ(host.now(), t + 290 + 5826);
        // The device plays on, with nothing to play.
        std::this_thread::sleep_for(200ms);
    }
    const std::string bytes = zv::testing::read_file(file).value_or("");
    EXPECT_GT(bytes.size(), 4800u) << "the device played";
    EXPECT_EQ(bytes.find_first_not_of('\0'), std::string::npos) << "the device played a tone";
}

TEST_F(SdlHostWindow, ATestClockSettingThatIsNoClockTickIsRefused) {
    const TestClockSetting setting("noon");
    try {
        LinuxDesktopHost host;
        ADD_FAILURE() << "the host opened";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(),
                     "ZV_TEST_START_TICK takes a whole number from 0 to 1573039, not 'noon'");
    }
}

// Runs of loud samples (above half the amplitude), an isolated quiet sample at a zero
// crossing included: {first sample, length, zero crossings}.
struct LoudRun {
    std::size_t first;
    std::size_t length;
    int crossings;
};

std::vector<LoudRun> loud_runs(const std::vector<std::int16_t>& s) {
    std::vector<LoudRun> runs;
    auto loud = [&](std::size_t i) { return i < s.size() && std::abs(s[i]) > 4096; };
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (!loud(i)) {
            continue;
        }
        std::size_t j = i;
        while (loud(j + 1) || loud(j + 2)) {
            ++j;
        }
        int crossings = 0;
        for (std::size_t k = i + 1; k <= j; ++k) {
            crossings += (s[k] >= 0) != (s[k - 1] >= 0);
        }
        runs.push_back({i, j - i + 1, crossings});
        i = j;
    }
    return runs;
}

TEST_F(SdlHostWindow, TonesReachTheAudioDeviceExactToTheSample) {
    const zv::testing::TempFolder folder("audio");
    const std::filesystem::path file = folder / "capture.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    {
        LinuxDesktopHost host;
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        host.show(test_pattern());
        ASSERT_TRUE(host.has_audio());
        zv::QueueTicks t = host.now() + 5;
        host.play({t, 4017, 102, 14}); // D of octave 2, length 10 at tempo 120
        host.play({t + 116, 0, 0, 30});
        host.play({t + 146, 338, 85, 0});   // A of octave 5, joined to
        host.play({t + 231, 1492, 144, 0}); // the beep
        EXPECT_TRUE(host.sleep_until(t + 375 + 20));
    }
    const std::string bytes = zv::testing::read_file(file).value_or("");
    std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
    const std::vector<LoudRun> runs = loud_runs(samples);
    ASSERT_EQ(runs.size(), 2u) << "the D, then the A joined to the beep";
    // 48000 * 2048 / 1193182 = 82.3866 samples a queue tick.
    auto samples_of = [](int ticks) { return ticks * 98'304'000.0 / 1'193'182.0; };
    auto near = [](std::size_t count, double want) {
        const auto got = static_cast<double>(count); // a few thousand, exact in a double
        return got >= std::floor(want) && got <= std::ceil(want);
    };
    EXPECT_TRUE(near(runs[0].length, samples_of(102))) << runs[0].length;
    EXPECT_TRUE(near(runs[1].first - runs[0].first, samples_of(146)))
        << runs[1].first - runs[0].first;
    EXPECT_TRUE(near(runs[1].length, samples_of(85 + 144))) << runs[1].length;
    // Frequencies from the zero crossings: 297 Hz for 102 ticks.
    EXPECT_NEAR(runs[0].crossings / 2.0 / (static_cast<double>(runs[0].length) / 48000.0), 297.0,
                6.0);
    const auto peak = std::max_element(samples.begin(), samples.end(),
                                       [](auto a, auto b) { return std::abs(a) < std::abs(b); });
    EXPECT_NEAR(20 * std::log10(std::abs(*peak) / 32768.0), -12.0, 1.5) << "peak level";
}

} // namespace
