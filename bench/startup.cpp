// Start-up of the game against the floor: milliseconds from spawning the program to its first
// fully painted frame, the peak resident set, and the CPU time the program used in all (it is
// idle once painted, so that is its start-up's work, less exposed to a busy neighbour than
// the wall time). The two take turns, one run each, so that load falls on both alike.
#include "Launch.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

namespace {

enum Measure { Painted, Peak, Cpu, Measures };
const char *const MeasureNames[Measures] = {"first painted frame (ms)", "peak RSS (KiB)",
                                            "CPU time (ms)"};

std::vector<double> runOnce(bench::Display &display, const std::string &program,
                            const std::string &cwd, int quietMs)
{
    const bench::Launch launch =
        bench::launchAndWaitForPaint(display, bench::words(program), cwd, quietMs);
    const bench::Finished finished = bench::finish(launch.pid);
    return {launch.paintedMs(), static_cast<double>(finished.peakKiB), finished.cpuMs};
}

[[noreturn]] void usage()
{
    std::fputs("usage: startup [--runs N] [--quiet MS] [--cwd DIR] [--labels A,B] PRODUCT FLOOR\n"
               "  each program is one argument: \"[NAME=VALUE...] PATH [ARGUMENT...]\"\n",
               stderr);
    std::exit(2);
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 10;
    int quietMs = 300;
    std::string cwd = ".";
    std::string labels[2] = {"product", "floor"};
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            runs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--quiet") == 0 && hasValue) {
            quietMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--cwd") == 0 && hasValue) {
            cwd = argv[++i];
        } else if (std::strcmp(argv[i], "--labels") == 0 && hasValue) {
            const std::string both = argv[++i];
            const std::size_t comma = both.find(',');
            if (comma == std::string::npos)
                usage();
            labels[0] = both.substr(0, comma);
            labels[1] = both.substr(comma + 1);
        } else {
            programs.emplace_back(argv[i]);
        }
    }
    if (programs.size() != 2 || runs < 1)
        usage();

    try {
        bench::Display display;
        // Warm-up: the page cache, fontconfig's cache and the X server's first-client costs.
        for (const std::string &program : programs)
            runOnce(display, program, cwd, quietMs);

        for (int which = 0; which < 2; ++which)
            std::printf("%s: %s\n", labels[which].c_str(), programs[which].c_str());
        std::printf("run");
        for (const char *unit : {"ms", "KiB", "CPU ms"})
            for (const std::string &label : labels)
                std::printf(" %14s", (label + " " + unit).c_str());
        std::printf("\n");
        std::vector<double> values[Measures][2], ratios[Measures];
        for (int run = 1; run <= runs; ++run) {
            std::vector<double> sample[2];
            // Alternate which goes first, so that neither always follows the other.
            for (int turn = 0; turn < 2; ++turn) {
                const int which = run % 2 == 0 ? turn : 1 - turn;
                sample[which] = runOnce(display, programs[which], cwd, quietMs);
            }
            std::printf("%3d", run);
            for (int measure = 0; measure < Measures; ++measure) {
                for (int which = 0; which < 2; ++which) {
                    values[measure][which].push_back(sample[which][measure]);
                    std::printf(" %14.1f", sample[which][measure]);
                }
                ratios[measure].push_back(sample[0][measure] / sample[1][measure]);
            }
            std::printf("\n");
            std::fflush(stdout);
        }
        std::printf("medians of %d runs each:\n", runs);
        for (int measure = 0; measure < Measures; ++measure)
            std::printf("  %-26s %s %.1f, %s %.1f, median of the ratios %.3f\n",
                        MeasureNames[measure], labels[0].c_str(), bench::median(values[measure][0]),
                        labels[1].c_str(), bench::median(values[measure][1]),
                        bench::median(ratios[measure]));
    } catch (const std::exception &error) {
        std::fprintf(stderr, "startup: %s\n", error.what());
        return 1;
    }
    return 0;
}
