// Tells whether a window answers, as Windows itself decides that a window hangs:
// WM_NULL sent every 50 ms with SendMessageTimeoutW(SMTO_ABORTIFHUNG).
//   window_ping TITLE REPORT STEP_FILE
// Pings the top-level window titled TITLE until it is gone. Whenever STEP_FILE
// names a new step, it adds "STEP LONGEST_WAIT_MS HUNG_ANSWERS" for the step before
// to REPORT, so that a script learns the longest wait of each step it takes.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

std::string currentStep(const std::string &name) {
    std::ifstream file(name);
    std::string step;
    std::getline(file, step);
    return step;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
    if (argc != 4) {
        std::fputs("usage: window_ping TITLE REPORT STEP_FILE\n", stderr);
        return 2;
    }
    HWND window = nullptr;
    for (int i = 0; i < 600 && !window; ++i) {
        window = FindWindowW(nullptr, argv[1]);
        if (!window)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!window) {
        std::fputs("window_ping: no such window\n", stderr);
        return 1;
    }
    char report[MAX_PATH * 3];
    char stepFile[MAX_PATH * 3];
    WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, report, sizeof report, nullptr, nullptr);
    WideCharToMultiByte(CP_UTF8, 0, argv[3], -1, stepFile, sizeof stepFile, nullptr, nullptr);
    std::ofstream out(report, std::ios::app);
    std::string step = currentStep(stepFile);
    double longest = 0;
    int hung = 0;
    while (IsWindow(window)) {
        const auto sent = Clock::now();
        DWORD_PTR result = 0;
        const LRESULT answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                                                     10000, &result);
        const double waited =
            std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
        hung += answered == 0 && IsWindow(window);
        longest = std::max(longest, waited);
        const std::string now = currentStep(stepFile);
        if (now != step) {
            out << (step.empty() ? "-" : step) << ' ' << longest << ' ' << hung << std::endl;
            step = now;
            longest = 0;
            hung = 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50) -
                                    std::min(std::chrono::milliseconds(50),
                                             std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 Clock::now() - sent)));
    }
    out << (step.empty() ? "-" : step) << ' ' << longest << ' ' << hung << std::endl;
    return 0;
}
