// The first screen of the game through the scripted host: the logo, the title band and frame,
// the title text, and the title key.
#include "tests/support/recorded_run.hpp"
#include "tests/support/screen_rows.hpp"

#include <gtest/gtest.h>

namespace zv::testing {
namespace {

constexpr int green = 2;
constexpr int blue = 1;

TEST(TitleScreen, TitleTextStandsOnRow2Columns26To47) {
    const RecordedRun run = run_script("key j\n");
    ASSERT_EQ(run.reads.size(), 1u);
    const host::Frame& frame = run.reads[0];
    EXPECT_EQ(frame_row(frame, 1), "");
    EXPECT_EQ(frame_row(frame, 2), title_row);
    EXPECT_EQ(frame.cursor_row, 3);
    EXPECT_EQ(frame.cursor_column, 1);
    EXPECT_EQ(screen_row(run.events("read").at(0), 2),
              "                         ¿ZELVORANTIQUEMBRASOL?");
}

TEST(TitleScreen, FrameCommandsAtTheirPixels) {
    const host::Frame frame = run_script("key j\n").reads.at(0);
    struct Pixel {
        int x, y, colour;
    };
    const Pixel pixels[] = {
        {0, 0, green},    {639, 0, green},   {639, 40, green}, // band top and bottom to 639
        {320, 40, green}, {320, 39, green},  {320, 38, green}, // three band boxes
        {320, 3, green},  {320, 4, 0},       {637, 3, green},  // the line under the band
        {0, 470, green},  {639, 470, green}, {1, 469, green},  {2, 468, green},
        {190, 20, green}, {379, 20, green},  {3, 200, 0}, // title box and frame inside
        {638, 20, green}, {637, 100, green}, {636, 100, 0},
    };
    for (const Pixel& p : pixels) {
        EXPECT_EQ(frame.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    for (int y = 471; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            ASSERT_EQ(frame.pixel(x, y), 0) << x << "," << y;
        }
    }
}

TEST(TitleScreen, LogoIsDrawnInColourOneOnTheFirstTitleScreen) {
    const host::Frame frame = run_script("key j\n").reads.at(0);
    struct Pixel {
        int x, y;
    };
    const Pixel logo[] = {
        {330, 150}, {400, 150}, {400, 200}, {330, 200}, // body corners
        {350, 160}, {390, 180}, {370, 170},             // filled rectangle
        {300, 148}, {330, 170},                         // lens, upper edge
        {410, 150}, {300, 180}, {330, 171},             // stroke and lens, lower edge
        {360, 210}, {380, 210}, {300, 160},             // mount, lens front
        {340, 340}, {370, 340}, {390, 340}, {370, 275}, // legs
    };
    for (const Pixel& p : logo) {
        EXPECT_EQ(frame.pixel(p.x, p.y), blue) << p.x << "," << p.y;
    }
    int logo_pixels = 0;
    for (auto p : frame.pixels) {
        logo_pixels += p == blue;
    }
    EXPECT_GT(logo_pixels, 1000);
}

TEST(TitleScreen, OnlyLowerCaseJEndsTheProgram) {
    const RecordedRun quit = run_script("key j\n");
    EXPECT_EQ(quit.status, 0);
    ASSERT_EQ(quit.events("exit").size(), 1u);
    EXPECT_EQ(quit.events("exit")[0], "{\"event\":\"exit\",\"status\":0,\"tick\":786520}");

    for (const char* key : {"J", "5", "space", "enter", "a"}) {
        const RecordedRun run = run_script(std::string("key ") + key + "\n");
        EXPECT_EQ(run.status, 3) << key; // a question is asked and the script runs out
        ASSERT_EQ(run.reads.size(), 2u) << key;
        EXPECT_EQ(frame_row(run.reads[1], 2), "") << key;
        EXPECT_FALSE(frame_row(run.reads[1], 5).empty()) << key; // the question line
    }
}

TEST(TitleScreen, SecondTitleScreenShowsNoLogo) {
    const RecordedRun run = run_script("key x\nkey 9\n");
    ASSERT_EQ(run.reads.size(), 3u);
    const host::Frame& second = run.reads[2];
    EXPECT_EQ(frame_row(second, 2), title_row);
    for (auto p : second.pixels) {
        ASSERT_NE(p, blue);
    }
    EXPECT_EQ(second.pixel(0, 0), green);
}

} // namespace
} // namespace zv::testing
