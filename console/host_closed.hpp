// Thrown out of any wait when the host says the program must stop at once (the window was
// closed, a signal came, the script of a replay ran out). Caught only by main().
#pragma once

namespace zv::console {

struct HostClosed {};

} // namespace zv::console
