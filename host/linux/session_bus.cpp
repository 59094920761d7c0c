/*
 * Picks a value for DBUS_SESSION_BUS_ADDRESS and puts it into the process's environment.
 * settle_session_bus_address() reads the variables and the file system, and
 * session_bus_address_for() decides from those facts alone. Since setenv is not safe beside
 * threads that read the environment, the call belongs before such threads start.
 */
#include "host/linux/session_bus.hpp"

#include "host/linux/config_folder.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace zv::host {
namespace {

// A path as a value of a D-Bus address: bytes other than these are written %XX.
std::string address_escaped(std::string_view path) {
    constexpr std::string_view kept = "-_/.\\*";
    std::string out;
    for (const char c : path) {
        // Unsigned, or a byte above 127 could be widened as a negative number and print more than
        // two digits. A space becomes %20, the byte 0xC3 becomes %c3.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
            kept.find(c) != std::string_view::npos) {
            out += c;
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02x", byte);
            out += escaped;
        }
    }
    return out;
}

std::string runtime_bus_path(const std::string& runtime_dir) {
    return runtime_dir + "/bus";
}

} // namespace

std::optional<std::string> session_bus_address_for(const std::optional<std::string>& address,
                                                   const std::optional<std::string>& runtime_dir,
                                                   bool runtime_bus_is_own_socket) {
    // An empty variable counts as unset here.
    if (address && !address->empty()) {
        return std::nullopt;
    }
    if (runtime_dir && runtime_dir->starts_with('/') && runtime_bus_is_own_socket) {
        return "unix:path=" + address_escaped(runtime_bus_path(*runtime_dir));
    }
    return "disabled:";
}

void settle_session_bus_address() {
    const auto runtime_dir = environment_variable("XDG_RUNTIME_DIR");
    bool own_socket = false;
    if (runtime_dir && runtime_dir->starts_with('/')) {
        struct stat bus {};
        // lstat does not follow links, so a link named "bus" is not a socket here, even when it
        // leads to one.
        own_socket = ::lstat(runtime_bus_path(*runtime_dir).c_str(), &bus) == 0 &&
                     S_ISSOCK(bus.st_mode) && bus.st_uid == ::geteuid();
    }
    const auto address = session_bus_address_for(environment_variable("DBUS_SESSION_BUS_ADDRESS"),
                                                 runtime_dir, own_socket);
    // The last argument of setenv must be 1: the variable may exist with an empty value, which 0
    // would leave in place.
    if (address) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", address->c_str(), 1);
    }
}

} // namespace zv::host
