/*
 * Checks parse_script, which turns script text into either a list of ScriptItem or one ScriptError
 * carrying a line number and a reason. Tests of good text go through parsed, then unwrap items
 * with key_of and ticks_of, which throw if an item is of the other kind. Tests of bad text read
 * the ScriptError straight from the result. The tests share no state, so their order does not
 * matter.
 */
#include "host/scripted/script.hpp"

#include <gtest/gtest.h>

namespace zv::host {
namespace {

std::vector<ScriptItem> parsed(std::string_view text) {
    auto result = parse_script(text);
    EXPECT_TRUE(std::holds_alternative<std::vector<ScriptItem>>(result)) << text;
    if (auto* items = std::get_if<std::vector<ScriptItem>>(&result)) {
        return *items;
    }
    // The failed expectation above does not stop the test, so callers check the size of the list
    // before they index into it.
    return {};
}

KeyEvent key_of(const ScriptItem& item) {
    return std::get<ScriptKey>(item).key;
}
QueueTicks ticks_of(const ScriptItem& item) {
    return std::get<ScriptWait>(item).ticks;
}

TEST(Script, KeysByCharacterAndName) {
    struct Case {
        const char* line;
        KeyEvent key;
    };
    // Only one blank separates the word from its key, so a second blank is the key itself.
    // Characters are given by their code page 850 value (ñ is 0xA4), and several named keys fall
    // together in Key::other.
    const Case cases[] = {
        {"key j", KeyEvent::of_char('j')},
        {"key J", KeyEvent::of_char('J')},
        {"key ñ", KeyEvent::of_char(0xA4)},
        {"key  ", KeyEvent::of_char(' ')},
        {"key enter", KeyEvent::of_char(13)},
        {"key esc", KeyEvent::of_char(27)},
        {"key backspace", KeyEvent::of_char(8)},
        {"key tab", KeyEvent::of_char(9)},
        {"key space", KeyEvent::of_char(32)},
        {"key left", KeyEvent::of_key(Key::left)},
        {"key delete", KeyEvent::of_key(Key::other)},
        {"key f12", KeyEvent::of_key(Key::other)},
        {"key pageup", KeyEvent::of_key(Key::other)},
        {"key #", KeyEvent::of_char('#')},
    };
    for (const Case& c : cases) {
        const auto items = parsed(c.line);
        ASSERT_EQ(items.size(), 1u) << c.line;
        EXPECT_EQ(key_of(items[0]), c.key) << c.line;
    }
}

TEST(Script, TypeGivesOneKeyPerCharacter) {
    // The second blank already belongs to the text, and the two bytes of é make one key: blank, J,
    // o, s, é, comma, blank, quote, x, quote are 10.
    const auto items = parsed("type  Jos\xC3\xA9, \"x\"\n");
    ASSERT_EQ(items.size(), 10u);
    EXPECT_EQ(key_of(items[0]), KeyEvent::of_char(' '));
    EXPECT_EQ(key_of(items[4]), KeyEvent::of_char(0x82));
    EXPECT_EQ(key_of(items[9]), KeyEvent::of_char('"'));
}

TEST(Script, WaitsRoundToTheNearestQueueTickHalvesUp) {
    struct Case {
        const char* line;
        QueueTicks ticks;
    };
    // The whole product is rounded, not each second: 60 s give 34957, where 60 times the rounded
    // 583 would be 34980. A unit of "ticks" is 32 queue ticks, so 8 give 256.
    const Case cases[] = {
        {"wait 0", 0},
        {"wait 1", 583},
        {"wait 0.5", 291},
        {"wait 3", 1748},
        {"wait 512", 298296}, // exactly 298295.5 ticks
        {"wait 1.000", 583},
        {"wait 60", 34957},
        {"ticks 0", 0},
        {"ticks 8", 256},
        {"ticks 1573040", 1573040 * 32},
    };
    for (const Case& c : cases) {
        const auto items = parsed(c.line);
        ASSERT_EQ(items.size(), 1u) << c.line;
        EXPECT_EQ(ticks_of(items[0]), c.ticks) << c.line;
    }
}

TEST(Script, CommentsBlankLinesAndCarriageReturnsAreSkipped) {
    // Without dropping the carriage return, "a\r" would be two characters and no key.
    const auto items = parsed("# a comment\n\n   \nkey a\r\nwait 1\n#key b\n");
    ASSERT_EQ(items.size(), 2u);
}

TEST(Script, BadLinesNameTheirNumber) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"key a\nkey ab\n", 2}, {"kee a", 1},     {" key a", 1},
        {"key €", 1},           {"key", 1},       {"type €uro", 1},
        {"wait -1", 1},         {"wait 1.", 1},   {"wait .5", 1},
        {"wait 1e3", 1},        {"ticks 1.5", 1}, {"\n\nwait x", 3},
        {"key Enter", 1},       {"wait 1 ", 1},   {"key \xC3", 1},
    };
    for (const Case& c : cases) {
        const auto result = parse_script(c.text);
        const auto* error = std::get_if<ScriptError>(&result);
        ASSERT_NE(error, nullptr) << c.text;
        EXPECT_EQ(error->line, c.line) << c.text;
        EXPECT_FALSE(error->reason.empty());
    }
}

// A script saved with a byte order mark (as some editors save UTF-8) reads as without one; the
// mark anywhere else is no key.
TEST(Script, AByteOrderMarkBeforeTheScriptIsNoPartOfIt) {
    EXPECT_EQ(parsed("\xEF\xBB\xBFkey j\n").size(), 1u);
    EXPECT_EQ(parsed("\xEF\xBB\xBF# a comment first\nkey j\n").size(), 1u);
    const auto inside = parse_script("key j\n\xEF\xBB\xBFkey j\n");
    ASSERT_NE(std::get_if<ScriptError>(&inside), nullptr);
    EXPECT_EQ(std::get<ScriptError>(inside).line, 2);
}

// A bad line is shown in its error readable and short, whatever it holds.
TEST(Script, AnErrorShowsAnExcerptOfTheLineWithControlBytesEscaped) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The excerpt holds at most 60 bytes of the text: 59 letters plus the two bytes of ñ would
    // make 61, so it ends after the letters. The "b" stands in its own literal because \xB1b would
    // read as one hex escape.
    const Case cases[] = {
        {"kee\x01\x7F",
         "expected 'key K', 'type TEXT', 'wait S' or 'ticks N', got 'kee\\x01\\x7F'"},
        {"wait " + std::string(100000, '9') + "x",
         "wait: '" + std::string(60, '9') + "...' is not a non-negative decimal number of seconds"},
        // Cut before a character of two bytes that would cross the limit.
        {"key " + std::string(59, 'a') +
             "\xC3\xB1"
             "b",
         "key: '" + std::string(59, 'a') + "...' is neither one character nor a key name"},
        {std::string("key \0", 5), "key: character '\\x00' is not in code page 850"},
    };
    for (const Case& c : cases) {
        const auto result = parse_script(c.text);
        const auto* error = std::get_if<ScriptError>(&result);
        ASSERT_NE(error, nullptr) << c.reason;
        EXPECT_EQ(error->reason, c.reason);
    }
}

} // namespace
} // namespace zv::host
