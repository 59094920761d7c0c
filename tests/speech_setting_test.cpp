// The speech setting in the user's configuration folder.
#include "host/linux/config_folder.hpp"
#include "host/linux/speech_setting.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace zv::host {
namespace {

namespace fs = std::filesystem;

// Only an absolute XDG_CONFIG_HOME counts; unset, empty and relative values all fall back to
// .config in the home folder.
TEST(SpeechSetting, ConfigFolderFollowsXdgConfigHome) {
    EXPECT_EQ(config_folder_for("/home/ana", std::nullopt), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", ""), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", "relative/cfg"), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", "/srv/cfg"), "/srv/cfg");
    EXPECT_EQ(speech_setting_file("/srv/cfg"), "/srv/cfg/zelvorantiquembrasol/speech");
}

TEST(SpeechSetting, KeptBetweenRunsAndOffUnlessItSaysOn) {
    // The process id keeps test runs at the same time out of each other's folder. Removing it
    // first clears what an earlier run with the same id may have left.
    const fs::path folder =
        fs::temp_directory_path() / ("zv-speech-setting-" + std::to_string(getpid()));
    fs::remove_all(folder);
    const std::string file = speech_setting_file(folder.string());
    EXPECT_FALSE(load_speech_setting(file)); // no file yet
    ASSERT_TRUE(store_speech_setting(file, true));
    EXPECT_TRUE(load_speech_setting(file));
    ASSERT_TRUE(store_speech_setting(file, false));
    EXPECT_FALSE(load_speech_setting(file));
    for (const char* text : {"", "yes\n", "ON\n", "onward\n"}) {
        // The temporary stream closes at the end of the statement, so the text is on file before
        // the next line loads it.
        std::ofstream(file) << text;
        EXPECT_FALSE(load_speech_setting(file)) << text;
    }
    // Blanks around the word are ignored, though its case and any further letters matter.
    std::ofstream(file) << "  on  \n";
    EXPECT_TRUE(load_speech_setting(file));
    // A folder that cannot be made: the setting is not kept, and nothing is left behind.
    std::ofstream(folder / "plain") << "x";
    // "plain" is a regular file, so no folder can be created beneath it and the store has to
    // report failure.
    EXPECT_FALSE(store_speech_setting(speech_setting_file((folder / "plain").string()), true));
    fs::remove_all(folder);
}

} // namespace
} // namespace zv::host
