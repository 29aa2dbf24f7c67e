// Another program's side of the Windows clipboard, for the tests under wine.
//   clipboard_tool write FILE [HOLD_MS]   puts FILE's UTF-8 text on the clipboard as
//                                         CF_UNICODETEXT, unchanged, then keeps the
//                                         clipboard open HOLD_MS more
//   clipboard_tool read FILE [HOLD_MS]    writes the clipboard's CF_UNICODETEXT to FILE
//                                         in UTF-8, unchanged, keeping the clipboard
//                                         open HOLD_MS after reading
//   clipboard_tool hold MS                keeps the clipboard open MS, as a slow
//                                         program does
// Prints how long the read or write took. Exit status 1 when the clipboard cannot
// be opened or holds no text.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

bool open() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (OpenClipboard(nullptr))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fputs("clipboard_tool: the clipboard stays held by another program\n", stderr);
    return false;
}

void holdFor(const wchar_t *milliseconds) {
    if (milliseconds)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::wcstol(milliseconds, nullptr, 10)));
}

std::string narrow(const wchar_t *wide) {
    char out[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out, sizeof out, nullptr, nullptr);
    return out;
}

int write(const std::string &name, const wchar_t *hold) {
    std::ifstream in(name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int units =
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T(units) + 1) * sizeof(wchar_t));
    auto *const text = static_cast<wchar_t *>(GlobalLock(memory));
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), int(bytes.size()), text, units);
    text[units] = L'\0';
    GlobalUnlock(memory);
    const auto start = Clock::now();
    if (!open())
        return 1;
    EmptyClipboard();
    const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    holdFor(hold);
    CloseClipboard();
    std::printf("wrote %d units in %.0f ms\n", units,
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    return set ? 0 : 1;
}

int read(const std::string &name, const wchar_t *hold) {
    const auto start = Clock::now();
    if (!open())
        return 1;
    const HANDLE data = GetClipboardData(CF_UNICODETEXT);
    const auto *const text = data ? static_cast<const wchar_t *>(GlobalLock(data)) : nullptr;
    std::string bytes;
    if (text) {
        const int units = int(wcsnlen(text, GlobalSize(data) / sizeof(wchar_t)));
        bytes.resize(WideCharToMultiByte(CP_UTF8, 0, text, units, nullptr, 0, nullptr, nullptr));
        WideCharToMultiByte(CP_UTF8, 0, text, units, bytes.data(), int(bytes.size()), nullptr,
                            nullptr);
        GlobalUnlock(data);
    }
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    holdFor(hold);
    CloseClipboard();
    std::ofstream(name, std::ios::binary) << bytes;
    std::printf("read %zu bytes in %.0f ms\n", bytes.size(), took);
    return text ? 0 : 1;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const wchar_t *const hold = argc > 3 ? argv[3] : nullptr;
    if (command == L"write" && argc >= 3)
        return write(narrow(argv[2]), hold);
    if (command == L"read" && argc >= 3)
        return read(narrow(argv[2]), hold);
    if (command == L"hold" && argc == 3) {
        if (!open())
            return 1;
        holdFor(argv[2]);
        CloseClipboard();
        return 0;
    }
    std::fputs("usage: clipboard_tool write|read FILE [HOLD_MS] | hold MS\n", stderr);
    return 2;
}
