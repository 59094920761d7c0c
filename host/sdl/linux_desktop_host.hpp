// The desktop host on Linux: the SDL window, with RECORDS.TXT in the user's XDG desktop folder.
#pragma once

#include "host/sdl/sdl_host.hpp"

namespace zv::host {

class LinuxDesktopHost final : public SdlHost {
public:
    std::optional<RecordsFailure> append_records_line(std::string_view line) override;
};

} // namespace zv::host
