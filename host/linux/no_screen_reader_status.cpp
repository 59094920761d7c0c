// A build without the D-Bus client library's header: no screen reader is ever reported.
#include "host/speech/screen_reader_status.hpp"

namespace zv::host {

bool screen_reader_running() {
    return false;
}

} // namespace zv::host
