// Whether a screen reader runs on this desktop: the AT-SPI bus's status through the D-Bus client
// library, loaded when asked (a game on a machine without it starts all the same, and a player
// with a setting of their own never loads it), or an Orca of this user in this desktop session:
// Orca started by hand leaves the status false.
#include "host/speech/screen_reader_status.hpp"

#include "host/linux/shared_library.hpp"

#include <dbus/dbus.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace zv::host {

namespace {

// How long the start waits at most for the answer.
constexpr int answer_timeout_ms = 300;

struct DbusLibrary {
    decltype(&dbus_error_init) error_init = nullptr;
    decltype(&dbus_error_free) error_free = nullptr;
    decltype(&dbus_bus_get_private) bus_get_private = nullptr;
    decltype(&dbus_connection_set_exit_on_disconnect) set_exit_on_disconnect = nullptr;
    decltype(&dbus_connection_close) close = nullptr;
    decltype(&dbus_connection_unref) unref = nullptr;
    decltype(&dbus_message_new_method_call) new_method_call = nullptr;
    decltype(&dbus_message_append_args) append_args = nullptr;
    decltype(&dbus_connection_send_with_reply_and_block) call = nullptr;
    decltype(&dbus_message_iter_init) iter_init = nullptr;
    decltype(&dbus_message_iter_get_arg_type) arg_type = nullptr;
    decltype(&dbus_message_iter_recurse) recurse = nullptr;
    decltype(&dbus_message_iter_get_basic) get_basic = nullptr;
    decltype(&dbus_message_unref) message_unref = nullptr;
    SharedLibrary library;

    bool load() {
        std::string why; // without the library no screen reader is seen; the reason is no matter
        return library.load("libdbus-1.so.3", why) && library.find(error_init, "dbus_error_init") &&
               library.find(error_free, "dbus_error_free") &&
               library.find(bus_get_private, "dbus_bus_get_private") &&
               library.find(set_exit_on_disconnect, "dbus_connection_set_exit_on_disconnect") &&
               library.find(close, "dbus_connection_close") &&
               library.find(unref, "dbus_connection_unref") &&
               library.find(new_method_call, "dbus_message_new_method_call") &&
               library.find(append_args, "dbus_message_append_args") &&
               library.find(call, "dbus_connection_send_with_reply_and_block") &&
               library.find(iter_init, "dbus_message_iter_init") &&
               library.find(arg_type, "dbus_message_iter_get_arg_type") &&
               library.find(recurse, "dbus_message_iter_recurse") &&
               library.find(get_basic, "dbus_message_iter_get_basic") &&
               library.find(message_unref, "dbus_message_unref");
    }

    // The reply's one variant holding a boolean.
    bool boolean_of(DBusMessage* reply) const {
        DBusMessageIter iter;
        DBusMessageIter variant;
        if (!iter_init(reply, &iter) || arg_type(&iter) != DBUS_TYPE_VARIANT) {
            return false;
        }
        recurse(&iter, &variant);
        if (arg_type(&variant) != DBUS_TYPE_BOOLEAN) {
            return false;
        }
        dbus_bool_t value = FALSE;
        get_basic(&variant, &value);
        return value != FALSE;
    }

    bool ask() const {
        DBusError error;
        error_init(&error);
        DBusConnection* bus = bus_get_private(DBUS_BUS_SESSION, &error);
        if (bus == nullptr) {
            error_free(&error);
            return false;
        }
        set_exit_on_disconnect(bus, FALSE); // the game's exit is its own
        bool running = false;
        if (DBusMessage* call_message = new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                        "org.freedesktop.DBus.Properties", "Get")) {
            const char* interface_name = "org.a11y.Status";
            const char* property = "ScreenReaderEnabled";
            if (append_args(call_message, DBUS_TYPE_STRING, &interface_name, DBUS_TYPE_STRING,
                            &property, DBUS_TYPE_INVALID)) {
                if (DBusMessage* reply = call(bus, call_message, answer_timeout_ms, &error)) {
                    running = boolean_of(reply);
                    message_unref(reply);
                }
            }
            message_unref(call_message);
        }
        error_free(&error);
        close(bus);
        unref(bus);
        return running;
    }
};

// At most this many bytes of a process's file are read.
constexpr std::size_t largest_process_file = 64 * 1024;

// The contents of file `name` of the process folder `folder`, empty when it cannot be read.
std::string process_file(int folder, const char* name) {
    const int file = openat(folder, name, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return {};
    }
    std::string text;
    char chunk[4096];
    ssize_t got = 0;
    while (text.size() < largest_process_file && (got = read(file, chunk, sizeof chunk)) > 0) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    close(file);
    return text;
}

// Whether the NUL-separated environment `environment` sets `name` to `value`.
bool sets(std::string_view environment, std::string_view name, std::string_view value) {
    while (!environment.empty()) {
        const std::size_t end = environment.find('\0');
        const std::string_view entry = environment.substr(0, end);
        if (entry.size() == name.size() + 1 + value.size() &&
            entry.substr(0, name.size()) == name && entry[name.size()] == '=' &&
            entry.substr(name.size() + 1) == value) {
            return true;
        }
        environment.remove_prefix(end == std::string_view::npos ? environment.size() : end + 1);
    }
    return false;
}

// An Orca process of this user whose session bus is `address`, from /proc.
bool orca_runs_in(std::string_view address) {
    DIR* processes = opendir("/proc");
    if (processes == nullptr) {
        return false;
    }
    const uid_t user = getuid();
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(processes);
        if (entry == nullptr) {
            break;
        }
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') {
            continue;
        }
        const int folder =
            openat(dirfd(processes), entry->d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0) {
            continue;
        }
        struct stat owner {};
        found = fstat(folder, &owner) == 0 && owner.st_uid == user &&
                process_file(folder, "comm") == "orca\n" &&
                sets(process_file(folder, "environ"), "DBUS_SESSION_BUS_ADDRESS", address);
        close(folder);
    }
    closedir(processes);
    return found;
}

} // namespace

bool screen_reader_running() {
    // Without a session bus address the library would try to start one: not at a game's start.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address == nullptr || *address == '\0') {
        return false;
    }
    DbusLibrary dbus;
    return (dbus.load() && dbus.ask()) || orca_runs_in(address);
}

} // namespace zv::host
