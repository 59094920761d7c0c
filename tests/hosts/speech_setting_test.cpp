// The speech setting in the user's configuration folder.
#include "host/linux/config_folder.hpp"
#include "host/linux/speech_setting.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {
namespace {

namespace fs = std::filesystem;

TEST(SpeechSetting, HomeFromTheEnvironmentOrTheUserDatabase) {
    // HOME when absolute, else the user database's entry when absolute, else no home at all.
    struct Case {
        std::optional<std::string> variable, database, home;
    };
    const Case cases[] = {
        {"/home/ana", "/home/db", "/home/ana"},
        {"/", "/home/db", "/"},
        {std::nullopt, "/home/db", "/home/db"},
        {"", "/home/db", "/home/db"},
        {"relative/ana", "/home/db", "/home/db"},
        {std::nullopt, std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {std::nullopt, "", std::nullopt},
        {"relative", "also/relative", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(home_folder_for(c.variable, c.database), c.home)
            << c.variable.value_or("(unset)") << " " << c.database.value_or("(no entry)");
    }
    // No home: no configuration folder unless XDG_CONFIG_HOME names one.
    EXPECT_EQ(config_folder_for(std::nullopt, std::nullopt), std::nullopt);
    EXPECT_EQ(config_folder_for(std::nullopt, "cfg"), std::nullopt);
    EXPECT_EQ(config_folder_for(std::nullopt, "/srv/cfg"), "/srv/cfg");
}

TEST(SpeechSetting, ConfigFolderFollowsXdgConfigHome) {
    EXPECT_EQ(config_folder_for("/home/ana", std::nullopt), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", ""), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", "relative/cfg"), "/home/ana/.config");
    EXPECT_EQ(config_folder_for("/home/ana", "/srv/cfg"), "/srv/cfg");
    EXPECT_EQ(speech_setting_file("/srv/cfg"), "/srv/cfg/zelvorantiquembrasol/speech");
}

TEST(SpeechSetting, KeptBetweenRunsAndOffUnlessItSaysOn) {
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
        std::ofstream(file) << text;
        EXPECT_FALSE(load_speech_setting(file)) << text;
    }
    std::ofstream(file) << "  on  \n";
    EXPECT_TRUE(load_speech_setting(file));
    std::ofstream(file) << "on" << std::string(speech_setting_limit, ' ');
    EXPECT_FALSE(load_speech_setting(file)); // too large to be read
    // A FIFO as the setting is not waited for: off, and storing the setting replaces it.
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    ::alarm(20);
    EXPECT_FALSE(load_speech_setting(file));
    // Nor a FIFO where the setting is written first.
    ASSERT_EQ(::mkfifo((file + ".new").c_str(), 0600), 0);
    EXPECT_TRUE(store_speech_setting(file, true));
    ::alarm(0);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_TRUE(load_speech_setting(file));
    EXPECT_FALSE(fs::exists(file + ".new"));
    // A folder that cannot be made: the setting is not kept, and nothing is left behind.
    std::ofstream(folder / "plain") << "x";
    EXPECT_FALSE(store_speech_setting(speech_setting_file((folder / "plain").string()), true));
    fs::remove_all(folder);
}

} // namespace
} // namespace zv::host
