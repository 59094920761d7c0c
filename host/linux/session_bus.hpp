// The session bus that SDL's D-Bus use (screensaver, input methods) connects to at start. Where
// no address is set, the D-Bus library would start a bus of its own by running dbus-launch,
// looked up along PATH: a program the game never meant to start. So the address is settled
// before SDL starts: the user's bus in XDG_RUNTIME_DIR when there is one, else none at all.
#pragma once

#include <optional>
#include <string>

namespace zv::host {

// The address to set, given DBUS_SESSION_BUS_ADDRESS and XDG_RUNTIME_DIR (nullopt: unset) and
// whether the runtime folder's "bus" is a socket of this user: nothing when an address is set;
// else that socket's address, or "disabled:" (no bus, nothing started).
std::optional<std::string> session_bus_address_for(const std::optional<std::string>& address,
                                                   const std::optional<std::string>& runtime_dir,
                                                   bool runtime_bus_is_own_socket);

// Sets DBUS_SESSION_BUS_ADDRESS for this process as session_bus_address_for() says.
void settle_session_bus_address();

} // namespace zv::host
