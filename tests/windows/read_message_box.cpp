// Waits for the game's message box (a dialog titled ZELVORANTIQUEMBRASOL), writes the text of its
// message to standard output in UTF-8 and presses its OK button. Exits with 1 when no box comes
// within the seconds given (default 20).
//   zv_read_message_box.exe [SECONDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::wstring window_text(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

// The longest text of the box's static controls: the message (the icon has none).
BOOL CALLBACK keep_message(HWND child, LPARAM found) {
    wchar_t kind[32] = {};
    GetClassNameW(child, kind, 32);
    if (lstrcmpiW(kind, L"Static") == 0) {
        auto& message = *reinterpret_cast<std::wstring*>(found);
        std::wstring text = window_text(child);
        if (text.size() > message.size()) {
            message = std::move(text);
        }
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    HWND box = nullptr;
    for (int i = 0; i < seconds * 20 && box == nullptr; ++i) {
        box = FindWindowW(L"#32770", L"ZELVORANTIQUEMBRASOL");
        if (box == nullptr) {
            Sleep(50);
        }
    }
    if (box == nullptr) {
        std::fputs("no message box\n", stderr);
        return 1;
    }
    Sleep(200); // the box's controls are made before it shows
    std::wstring message;
    EnumChildWindows(box, keep_message, reinterpret_cast<LPARAM>(&message));
    const int length = WideCharToMultiByte(
        CP_UTF8, 0, message.data(), static_cast<int>(message.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(length, 0)), '\0');
    WideCharToMultiByte(CP_UTF8, 0, message.data(), static_cast<int>(message.size()), out.data(),
                        length, nullptr, nullptr);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    return 0;
}
