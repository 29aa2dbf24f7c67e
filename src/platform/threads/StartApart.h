// A short task on a thread of its own, which ends with it. Started there, the task
// sees all that was done before, as do the tools that look for races. The thread's
// name tells it in a debugger, in top, and to tests that wait for it.
#pragma once

#include <new>
#include <system_error>
#include <thread>
#include <utility>

#ifdef __linux__
#include <pthread.h>
#endif

namespace platform {

// Throws std::bad_alloc when no thread can be had: for the user, memory ran out.
template <class Task> void startApart(const char *name, Task &&task) {
    try {
        std::thread thread(std::forward<Task>(task));
#ifdef __linux__
        pthread_setname_np(thread.native_handle(), name);
#else
        (void)name;
#endif
        thread.detach();
    } catch (const std::system_error &) {
        throw std::bad_alloc();
    }
}

} // namespace platform
