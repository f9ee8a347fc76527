// The touch as the user sees it. Clicks ぽてむぱせみさんを呼ぶ, then さわる, through XTEST and
// samples one row of the window with GetImage every few milliseconds, following the left
// edge of a solid-coloured picture as it shakes 32 → 24 → 16 → 24 → 32. When the program
// reports its handler's wall time on stdout (the bench's touch probe does), that is read too.
#include "Bitmaps.h"
#include "Launch.h"

#include <xcb/xtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr bitmaps::Rgb Colour{0x1e, 0x64, 0xc8};
constexpr std::uint32_t ColourPixel = 0x1e64c8;
constexpr int ClientWidth = 274;
constexpr int ClientHeight = 308;
constexpr int PictureRow = 8 + 90;
// A change seen only across a wider gap between samples dates the spells beside it too
// loosely to count them.
constexpr double MaxBracketMs = 5;

// The game's ten pictures in one solid colour, each in the kind of file it really is.
std::string writePictures()
{
    char pattern[] = "/tmp/potemu-touch-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        throw std::runtime_error("cannot make a scratch folder");
    const std::string folder = pattern;
    std::filesystem::create_directory(folder + "/files");
    for (int number = 1; number <= 10; ++number) {
        char name[64];
        std::snprintf(name, sizeof name, "/files/potemu%02d.bmp", number);
        bitmaps::save(folder + name,
                      number % 2
                          ? bitmaps::rgb24(210, 180, [](int, int) { return Colour; })
                          : bitmaps::indexed8(210, 180, {Colour}, [](int, int) { return 0; }));
    }
    return folder;
}

struct Window {
    int rootX, rootY, clientY;
};

Window locate(xcb_connection_t *connection, xcb_window_t window, xcb_window_t root)
{
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
        &std::free);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> origin(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr),
        &std::free);
    if (!geometry || !origin || geometry->width != ClientWidth)
        throw std::runtime_error("the window isn't the game's");
    // The client area fills the window below the menu bar.
    return {origin->dst_x, origin->dst_y, geometry->height - ClientHeight};
}

void click(xcb_connection_t *connection, xcb_window_t root, int x, int y)
{
    xcb_test_fake_input(connection, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_test_fake_input(connection, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_test_fake_input(connection, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, root, 0, 0, 0);
    xcb_flush(connection);
}

// The picture's left edge in client coordinates, or -1 when the row shows none of it.
int leftEdge(xcb_connection_t *connection, xcb_window_t window, int clientY)
{
    std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
        xcb_get_image_reply(connection,
                            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0,
                                          static_cast<int16_t>(clientY + PictureRow), ClientWidth,
                                          1, ~0u),
                            nullptr),
        &std::free);
    if (!image || xcb_get_image_data_length(image.get()) < ClientWidth * 4)
        throw std::runtime_error("GetImage failed");
    const uint8_t *pixels = xcb_get_image_data(image.get());
    for (int x = 0; x < ClientWidth; ++x) {
        std::uint32_t pixel;
        std::memcpy(&pixel, pixels + 4 * x, 4);
        if ((pixel & 0xffffff) == ColourPixel)
            return x;
    }
    return -1;
}

double minimum(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

struct Sample {
    bench::Clock::time_point at;
    int edge;
};

struct Shake {
    double handlerMs = -1;
    double onScreenMs[3] = {0, 0, 0}; // 24, 16, 24
    double visibleMs = 0;             // first move away from 32 until 32 is back
    double widestBracketMs = 0;       // the longest a change could have hidden between samples
    bool complete = false;
};

Shake analyse(const std::vector<Sample> &samples)
{
    // Each change of edge happened between the last sample before it and the first after;
    // the middle of that bracket is the estimate, so that a sampler held up by a busy
    // machine shortens or lengthens a spell by at most half its gap.
    std::vector<int> edges{samples.front().edge};
    std::vector<bench::Clock::time_point> changes;
    Shake shake;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        if (samples[i].edge == edges.back())
            continue;
        edges.push_back(samples[i].edge);
        changes.push_back(samples[i - 1].at + (samples[i].at - samples[i - 1].at) / 2);
        shake.widestBracketMs = std::max(
            shake.widestBracketMs, bench::millisecondsBetween(samples[i - 1].at, samples[i].at));
    }
    if (edges != std::vector<int>{32, 24, 16, 24, 32})
        return shake;
    for (std::size_t i = 0; i < 3; ++i)
        shake.onScreenMs[i] = bench::millisecondsBetween(changes[i], changes[i + 1]);
    shake.visibleMs = bench::millisecondsBetween(changes[0], changes[3]);
    shake.complete = true;
    return shake;
}

Shake touchOnce(bench::Display &display, const std::string &program, const std::string &folder)
{
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    xcb_connection_t *connection = display.connection();
    const bench::Launch launch =
        bench::launchAndWaitForPaint(display, bench::words(program), folder, 300, pipeFds[1]);
    ::close(pipeFds[1]);
    const Window window = locate(connection, launch.window, display.root());

    // State 1: she has been called and the picture is up.
    click(connection, display.root(), window.rootX + 8 + 128, window.rootY + window.clientY + 275);
    bench::waitForQuiet(display, bench::Clock::now(), 300);
    if (leftEdge(connection, launch.window, window.clientY) != 32)
        throw std::runtime_error("the picture isn't at 32 after she was called");

    std::vector<Sample> samples;
    samples.push_back({bench::Clock::now(), 32});
    click(connection, display.root(), window.rootX + 144 + 60, window.rootY + window.clientY + 275);
    const auto deadline = bench::Clock::now() + std::chrono::seconds(3);
    bool moved = false;
    while (bench::Clock::now() < deadline) {
        const int edge = leftEdge(connection, launch.window, window.clientY);
        samples.push_back({bench::Clock::now(), edge});
        moved = moved || edge != 32;
        // Home again and still for a while: the shake is over.
        if (moved && edge == 32) {
            std::size_t home = samples.size() - 1;
            while (home > 0 && samples[home - 1].edge == 32)
                --home;
            if (bench::millisecondsBetween(samples[home].at, samples.back().at) > 300)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    Shake shake = analyse(samples);
    char line[128] = {};
    ::fcntl(pipeFds[0], F_SETFL, O_NONBLOCK);
    const ssize_t got = ::read(pipeFds[0], line, sizeof line - 1);
    ::close(pipeFds[0]);
    bench::finish(launch.pid);
    if (got > 0)
        std::sscanf(line, "Button2 %lf ms", &shake.handlerMs);
    if (!shake.complete) {
        std::fprintf(stderr, "touch: the edge went");
        int last = -2;
        for (const Sample &sample : samples)
            if (sample.edge != last)
                std::fprintf(stderr, " %d", last = sample.edge);
        std::fprintf(stderr, "\n");
    }
    return shake;
}

} // namespace

int main(int argc, char *argv[])
{
    int runs = 10;
    std::vector<std::string> programs;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else
            programs.emplace_back(argv[i]);
    }
    if (programs.empty() || runs < 1) {
        std::fputs("usage: touch [--runs N] PROGRAM...\n"
                   "  each program is one argument: \"[NAME=VALUE...] PATH [ARGUMENT...]\"\n",
                   stderr);
        return 2;
    }

    const std::string folder = writePictures();
    int status = 0;
    try {
        bench::Display display;
        for (const std::string &program : programs) {
            std::vector<double> handler, onScreen[3], visible, brackets;
            int incomplete = 0, blurred = 0;
            for (int run = 0; run < runs; ++run) {
                const Shake shake = touchOnce(display, program, folder);
                if (!shake.complete) {
                    ++incomplete;
                    continue;
                }
                if (shake.handlerMs >= 0)
                    handler.push_back(shake.handlerMs);
                brackets.push_back(shake.widestBracketMs);
                // A sampler that was kept off the CPU around a change can't tell how long
                // the spells beside it lasted; such a run still counts for the handler.
                if (shake.widestBracketMs > MaxBracketMs) {
                    ++blurred;
                    continue;
                }
                for (int i = 0; i < 3; ++i)
                    onScreen[i].push_back(shake.onScreenMs[i]);
                visible.push_back(shake.visibleMs);
            }
            std::printf("touch: %s (medians of %d runs", program.c_str(), runs - incomplete);
            if (incomplete)
                std::printf(", %d without the full shake", incomplete);
            if (blurred)
                std::printf("; on screen from %zu, %d sampled too coarsely", visible.size(),
                            blurred);
            std::printf(")\n");
            if (!handler.empty())
                std::printf("  Button2Click in state 1: %.1f ms (min %.1f, max %.1f)\n",
                            bench::median(handler), minimum(handler),
                            *std::max_element(handler.begin(), handler.end()));
            std::printf(
                "  on screen: 24 for %.1f ms, 16 for %.1f ms, 24 for %.1f ms "
                "(shortest %.1f ms); from leaving 32 until back at 32: %.1f ms\n",
                bench::median(onScreen[0]), bench::median(onScreen[1]), bench::median(onScreen[2]),
                std::min({minimum(onScreen[0]), minimum(onScreen[1]), minimum(onScreen[2])}),
                bench::median(visible));
            std::printf("  each change seen within %.1f ms (median of the widest gap between "
                        "samples around a change; %.1f ms at worst)\n",
                        bench::median(brackets),
                        brackets.empty() ? 0 : *std::max_element(brackets.begin(), brackets.end()));
            std::fflush(stdout);
            if (incomplete)
                status = 1;
        }
    } catch (const std::exception &error) {
        std::fprintf(stderr, "touch: %s\n", error.what());
        status = 1;
    }
    std::filesystem::remove_all(folder);
    return status;
}
