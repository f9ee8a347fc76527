/*
 * Runs a program as a child process and dates its last drawing by the X events its windows cause.
 * A Display must exist before the program is spawned, because its constructor asks the server to
 * report new top-level windows. launchAndWaitForPaint then puts a damage watch on each window as
 * it is created, takes the first one mapped as the program's own and waits for its damage to
 * pause. waitForQuiet repeats that wait later on the same connection, and finish ends the child
 * and collects its resource use. Both waits take events from the one queue through nextEvent, so
 * an event read by one is gone for the other.
 */
#include "Launch.h"

#include <xcb/damage.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace bench {

// Negative when to is earlier than from, which nextEvent relies on to see that a deadline has
// passed.
double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Splits at any white space and gives quotes no meaning, so a path with a space in it can't be
// passed this way.
std::vector<std::string> words(const std::string &command)
{
    std::vector<std::string> split;
    std::istringstream stream(command);
    for (std::string word; stream >> word;)
        split.push_back(word);
    return split;
}

// Sorts its own copy, so the caller's order is kept. 3, 1, 2, 10 gives (2 + 3) / 2 = 2.5, and an
// empty list gives 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

Display::Display()
{
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(m_connection))
        throw std::runtime_error("cannot open the X display named by DISPLAY");
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    // The setup lists the screens in order, so the root of the default one is reached by stepping
    // screenNumber times.
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    m_root = screens.data->root;

    const xcb_query_extension_reply_t *damage =
        xcb_get_extension_data(m_connection, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        throw std::runtime_error("the X server has no DAMAGE extension");
    // The server hands out extension event codes at run time, so this one is worked out for each
    // connection.
    m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The server refuses damage requests from a client that hasn't asked for the version.
    std::free(xcb_damage_query_version_reply(
        m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr));

    // Every top-level window the program creates or maps shows up here.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // Requests wait in a buffer until flushed. The event mask has to be on its way before a
    // program is spawned, or its first windows could be missed.
    xcb_flush(m_connection);
}

Display::~Display() { xcb_disconnect(m_connection); }

namespace {

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

// The next event, or null when none comes by the deadline.
Event nextEvent(xcb_connection_t *connection, Clock::time_point deadline)
{
    // The queue is looked at before the clock, so an event that has already arrived is returned
    // even when the deadline has passed.
    for (;;) {
        if (xcb_generic_event_t *event = xcb_poll_for_event(connection))
            return {event, &std::free};
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("lost the X connection");
        const double left = millisecondsBetween(Clock::now(), deadline);
        if (left <= 0)
            return {nullptr, &std::free};
        // The cast drops the fraction, so 0.4 ms left would poll for 0 and spin; adding one makes
        // it wait. Timeouts and interruptions both just go round the loop again.
        pollfd descriptor{xcb_get_file_descriptor(connection), POLLIN, 0};
        ::poll(&descriptor, 1, static_cast<int>(left) + 1);
    }
}

pid_t spawn(const std::vector<std::string> &argv, const std::string &workingDirectory, int stdoutFd)
{
    // posix_spawn has no working directory before glibc 2.38's addchdir; a small fork does.
    // Leading NAME=VALUE words set the program's environment, as env(1) takes them.
    std::size_t first = 0;
    // Only leading words count: in A=1 ./game x=2, first is 1 and x=2 stays an argument. If no
    // word is left for the path, at() below throws.
    while (first < argv.size() && argv[first].find('=') != std::string::npos)
        ++first;
    // The program is named from the caller's folder, not from the one it runs in.
    const std::string program = std::filesystem::absolute(argv.at(first)).string();
    // These pointers borrow from program and argv, which both live until the exec.
    std::vector<char *> args{const_cast<char *>(program.c_str())};
    for (std::size_t i = first + 1; i < argv.size(); ++i)
        args.push_back(const_cast<char *>(argv[i].c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    // The child leaves only through exec or _exit, so it never runs the parent's destructors or
    // flushes its copied stdio buffers.
    if (pid == 0) {
        if (::chdir(workingDirectory.c_str()) != 0)
            ::_exit(126);
        // The duplicate doesn't inherit close-on-exec, so a pipe end opened with O_CLOEXEC still
        // reaches the program as its stdout.
        if (stdoutFd >= 0)
            ::dup2(stdoutFd, STDOUT_FILENO);
        // This changes only the child's copy of the environment, so one program's settings don't
        // carry over to the next.
        for (std::size_t i = 0; i < first; ++i)
            ::putenv(const_cast<char *>(argv[i].c_str()));
        ::execve(args[0], args.data(), environ);
        ::_exit(127);
    }
    return pid;
}

} // namespace

// Damage from any watched window restarts the wait; other events leave it as it was. There is no
// overall limit, so steady drawing keeps this from returning.
Clock::time_point waitForQuiet(Display &display, Clock::time_point since, int quietMs)
{
    Clock::time_point last = since;
    for (;;) {
        Event event = nextEvent(display.connection(), last + std::chrono::milliseconds(quietMs));
        if (!event)
            return last;
        // The top bit only marks events sent by another client, so it is masked off before
        // comparing.
        if ((event->response_type & 0x7f) == display.damageEvent())
            last = Clock::now();
    }
}

Launch launchAndWaitForPaint(Display &display, const std::vector<std::string> &argv,
                             const std::string &workingDirectory, int quietMs, int stdoutFd)
{
    xcb_connection_t *connection = display.connection();
    // Events left from an earlier program mustn't count for this one.
    while (Event stale{xcb_poll_for_event(connection), &std::free})
        ;

    Launch launch;
    // Taken before the fork, so that the cost of creating the process is counted.
    launch.spawned = Clock::now();
    launch.pid = spawn(argv, workingDirectory, stdoutFd);

    const auto deadline = launch.spawned + std::chrono::seconds(30);
    bool damaged = false;
    Clock::time_point lastDamage;
    for (;;) {
        // Until the first damage the limit is 30 s from the spawn; after that it moves with each
        // damage. With quietMs at 300 and the last damage at 850 ms, this returns at about 1150 ms
        // and reports 850.
        const Clock::time_point until =
            damaged ? lastDamage + std::chrono::milliseconds(quietMs) : deadline;
        // Waiting in slices of at most 100 ms lets the loop notice a program that has exited
        // without sending anything.
        Event event =
            nextEvent(connection, std::min(until, Clock::now() + std::chrono::milliseconds(100)));
        if (!event && ::waitpid(launch.pid, nullptr, WNOHANG) == launch.pid)
            throw std::runtime_error("the program ended before it was painted: " + argv[0]);
        // Only the slice ran out, not the real limit.
        if (!event && Clock::now() < until)
            continue;
        if (!event) {
            if (!damaged) {
                ::kill(launch.pid, SIGKILL);
                ::waitpid(launch.pid, nullptr, 0);
                throw std::runtime_error("no window was painted within 30 s: " + argv[0]);
            }
            launch.painted = lastDamage;
            return launch;
        }
        const int type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            // Watched from its creation, so that no drawing slips past before the map.
            auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event.get());
            // Raw rectangles report every drawing operation, with no need to clear the damage in
            // between. The flush matters because nextEvent only reads and would leave this request
            // in the buffer.
            xcb_damage_create(connection, xcb_generate_id(connection), created->window,
                              XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
            xcb_flush(connection);
        } else if (type == XCB_MAP_NOTIFY && launch.window == 0) {
            // The first map decides; menus or other windows mapped later don't replace it.
            launch.window = reinterpret_cast<xcb_map_notify_event_t *>(event.get())->window;
        } else if (type == display.damageEvent() && launch.window != 0) {
            auto *damage = reinterpret_cast<xcb_damage_notify_event_t *>(event.get());
            if (damage->drawable == launch.window) {
                damaged = true;
                lastDamage = Clock::now();
                if (std::getenv("BENCH_TRACE_DAMAGE"))
                    std::fprintf(stderr, "damage %6.1f ms  %dx%d+%d+%d\n",
                                 millisecondsBetween(launch.spawned, lastDamage),
                                 damage->area.width, damage->area.height, damage->area.x,
                                 damage->area.y);
            }
        }
    }
}

// Waits for the exit without a limit and reaps the child, so pid must not be used afterwards.
Finished finish(pid_t pid)
{
    ::kill(pid, SIGTERM);
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR)
        ;
    // 1 s and 250000 µs make 1250 ms.
    auto ms = [](const timeval &time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; };
    return {usage.ru_maxrss, ms(usage.ru_utime) + ms(usage.ru_stime)};
}

} // namespace bench
