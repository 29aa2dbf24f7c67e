// Tells whether a window answers, as an X11 window manager decides that a window
// hangs: _NET_WM_PING sent every 50 ms, answered by the window's UI thread to the
// root window.
//   x11_window_ping WINDOW REPORT STEP_FILE
// Pings the window (an id as xdotool gives it) until it is gone. Whenever
// STEP_FILE names a new step, it adds "STEP LONGEST_WAIT_MS UNANSWERED" for the
// step before to REPORT, so that a script learns the longest wait of each step.
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <poll.h>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kInterval = std::chrono::milliseconds(50);
constexpr auto kPatience = std::chrono::seconds(10);

std::string currentStep(const char *name) {
    std::ifstream file(name);
    std::string step;
    std::getline(file, step);
    return step;
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool exists(xcb_connection_t *connection, xcb_window_t window) {
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
        xcb_get_window_attributes_reply(connection,
                                        xcb_get_window_attributes(connection, window), nullptr),
        &std::free);
    return reply != nullptr;
}

// Waits for the answer to the ping stamped `stamp`; false when none came in time.
bool answered(xcb_connection_t *connection, xcb_atom_t ping, std::uint32_t stamp) {
    const Clock::time_point deadline = Clock::now() + kPatience;
    while (Clock::now() < deadline && !xcb_connection_has_error(connection)) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            const bool isAnswer =
                (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE &&
                reinterpret_cast<xcb_client_message_event_t *>(event)->data.data32[0] == ping &&
                reinterpret_cast<xcb_client_message_event_t *>(event)->data.data32[1] == stamp;
            std::free(event);
            if (isAnswer)
                return true;
        }
        pollfd server{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&server, 1, 10);
    }
    return false;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 4) {
        std::fputs("usage: x11_window_ping WINDOW REPORT STEP_FILE\n", stderr);
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *const connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fputs("x11_window_ping: no X server\n", stderr);
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const auto window = static_cast<xcb_window_t>(std::strtoul(argv[1], nullptr, 0));
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t ping = atom(connection, "_NET_WM_PING");
    // Qt sends the answer to the root window, to those told of its own changes.
    const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &events);

    std::ofstream out(argv[2], std::ios::app);
    std::string step = currentStep(argv[3]);
    double longest = 0;
    int unanswered = 0;
    for (std::uint32_t stamp = 1; exists(connection, window); ++stamp) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        const Clock::time_point sent = Clock::now();
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(connection);
        unanswered += !answered(connection, ping, stamp) && exists(connection, window);
        longest = std::max(
            longest, std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        const std::string now = currentStep(argv[3]);
        if (now != step) {
            out << (step.empty() ? "-" : step) << ' ' << longest << ' ' << unanswered << std::endl;
            step = now;
            longest = 0;
            unanswered = 0;
        }
        std::this_thread::sleep_until(sent + kInterval);
    }
    out << (step.empty() ? "-" : step) << ' ' << longest << ' ' << unanswered << std::endl;
    xcb_disconnect(connection);
    return 0;
}
