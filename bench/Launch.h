// Starts a program on the X display and watches, through the DAMAGE extension, until the
// window it maps has stopped being drawn to.
#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point from, Clock::time_point to);
// A program given as one argument, "[NAME=VALUE...] PATH [ARGUMENT...]", split at spaces.
std::vector<std::string> words(const std::string &command);
double median(std::vector<double> values);

class Display {
public:
    Display();
    ~Display();
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    int damageEvent() const { return m_damageEvent; }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    int m_damageEvent = 0;
};

struct Launch {
    pid_t pid = -1;
    xcb_window_t window = 0;
    Clock::time_point spawned;
    Clock::time_point painted; // the last damage before the quiet spell
    double paintedMs() const { return millisecondsBetween(spawned, painted); }
};

// Spawns argv in workingDirectory (leading NAME=VALUE words go to its environment) (stdout to
// stdoutFd when it isn't -1) and returns once its first mapped top-level window has had no damage
// for quietMs. Throws on a timeout.
Launch launchAndWaitForPaint(Display &display, const std::vector<std::string> &argv,
                             const std::string &workingDirectory, int quietMs, int stdoutFd = -1);

// Waits until no damage has come to window for quietMs and returns the last damage's time
// (or `since` when none came). Damage must already be reported for window.
Clock::time_point waitForQuiet(Display &display, Clock::time_point since, int quietMs);

struct Finished {
    long peakKiB; // ru_maxrss
    double cpuMs; // user and system time over the program's whole life
};

// Ends the program and returns what wait4 says it used.
Finished finish(pid_t pid);

} // namespace bench
