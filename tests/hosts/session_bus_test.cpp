/*
 * Runs session_bus_address_for over a table of settings: the address already set, the runtime
 * folder and whether the user's own socket exists. A nullopt result means the address is left as
 * it is.
 */
#include "host/linux/session_bus.hpp"

#include <gtest/gtest.h>

namespace {

using zv::host::session_bus_address_for;

TEST(SessionBus, AnAddressIsSettledSoThatNoBusIsStarted) {
    struct Case {
        const char* name;
        std::optional<std::string> address;
        std::optional<std::string> runtime_dir;
        bool own_socket;
        std::optional<std::string> settled;
    };
    // In the last row ü is two UTF-8 bytes and becomes two escapes, while the slashes stay. The
    // semicolon must be escaped because it separates addresses in a D-Bus address list.
    const Case cases[] = {
        {"an address set stays", "unix:path=/run/user/1000/bus", "/run/user/1000", true,
         std::nullopt},
        {"the user's bus", std::nullopt, "/run/user/1000", true, "unix:path=/run/user/1000/bus"},
        {"an empty address counts as none", "", "/run/user/1000", true,
         "unix:path=/run/user/1000/bus"},
        {"no bus in the runtime folder", std::nullopt, "/run/user/1000", false, "disabled:"},
        {"no runtime folder", std::nullopt, std::nullopt, false, "disabled:"},
        {"a relative runtime folder", std::nullopt, "run", true, "disabled:"},
        {"a path with other bytes, escaped", std::nullopt, "/run/ü ser;x", true,
         "unix:path=/run/%c3%bc%20ser%3bx/bus"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session_bus_address_for(c.address, c.runtime_dir, c.own_socket), c.settled)
            << c.name;
    }
}

} // namespace
