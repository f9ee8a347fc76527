// What an idle window costs: CPU clock ticks (utime + stime) and voluntary context switches of
// all its threads over a spell of doing nothing after its first painted frame.
#include "Launch.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

// Totals since the process started, so a spell is measured as the difference between two of these.
struct Usage {
    long ticks = 0;
    long voluntarySwitches = 0;
    int threads = 0;
};

Usage usageOf(pid_t pid)
{
    Usage usage;
    const std::string proc = "/proc/" + std::to_string(pid);
    std::ifstream statFile(proc + "/stat");
    // Searching for the last bracket copes with names that contain brackets themselves. Skipping
    // it and the space after it leaves the third field first, hence the count from 3.
    std::string stat((std::istreambuf_iterator<char>(statFile)), {});
    // The command name may hold spaces; the fields after it are plain numbers.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int number = 3; fields >> field; ++number) {
        // Fields 14 and 15 are user and system time in clock ticks, already summed over all
        // threads.
        if (number == 14 || number == 15)
            usage.ticks += std::stol(field);
        if (number == 15)
            break;
    }
    // Context switches are reported for each thread separately, so they are added up over the task
    // folder.
    for (const auto &task : std::filesystem::directory_iterator(proc + "/task")) {
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);) {
            // The match must be at the start of the line, or the nonvoluntary count would be added
            // too.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                usage.voluntarySwitches += std::stol(line.substr(line.find(':') + 1));
        }
        ++usage.threads;
    }
    return usage;
}

} // namespace

int main(int argc, char *argv[])
{
    int seconds = 10;
    int quietMs = 300;
    std::string cwd = ".";
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--quiet") == 0 && i + 1 < argc)
            quietMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--cwd") == 0 && i + 1 < argc)
            cwd = argv[++i];
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.empty()) {
        std::fputs("usage: idle [--seconds S] [--quiet MS] [--cwd DIR] PROGRAM...\n"
                   "  each program is one argument: \"[NAME=VALUE...] PATH [ARGUMENT...]\"\n",
                   stderr);
        return 2;
    }

    try {
        bench::Display display;
        for (const std::string &program : programs) {
            const bench::Launch launch =
                bench::launchAndWaitForPaint(display, bench::words(program), cwd, quietMs);
            // The launch returns only after quietMs without damage, so start-up work up to then
            // falls outside the difference.
            const Usage before = usageOf(launch.pid);
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            // Must be read before finish, since the process's folder in /proc goes away once it
            // has been reaped.
            const Usage after = usageOf(launch.pid);
            bench::finish(launch.pid);
            // At 100 ticks a second, 3 ticks over 10 s are 30 ms of CPU time, or 0.3 % of one
            // core. The thread count is the one at the end of the spell.
            std::printf("idle %d s: %-40s %ld ticks (of %ld a second), %ld voluntary context "
                        "switches in %d threads\n",
                        seconds, program.c_str(), after.ticks - before.ticks,
                        ::sysconf(_SC_CLK_TCK), after.voluntarySwitches - before.voluntarySwitches,
                        after.threads);
            std::fflush(stdout);
        }
    } catch (const std::exception &error) {
        // One failed launch ends the whole run, but results already printed were flushed and stay.
        std::fprintf(stderr, "idle: %s\n", error.what());
        return 1;
    }
    return 0;
}
