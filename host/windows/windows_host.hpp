// The desktop host on Windows: the SDL window, RECORDS.TXT in the user's Desktop folder through
// the Windows file API, and the error report in a message box (a GUI program has no console).
#pragma once

#include "host/sdl/sdl_host.hpp"
#include "host/windows/error_explanation.hpp"

#include <optional>
#include <string_view>

namespace zv::host {

class WindowsHost final : public SdlHost {
public:
    std::optional<RecordsFailure> append_records_line(std::string_view line) override;
    // The report line on standard error when the program has one; in a message box, the line
    // with what the failure means for the player below it.
    void report_error(std::string_view report) override;

private:
    std::optional<FailedRecordsWrite> failed_write_;
};

} // namespace zv::host
