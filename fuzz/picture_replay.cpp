// Decodes every file it is given, or every file in the folders it is given, so that a
// fuzzer's corpus can go through the uninstrumented decoder under valgrind. Stops taking
// new files once --seconds have passed, so that a large corpus still ends in time.
#include "Bitmap.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    long long budgetSeconds = -1;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            budgetSeconds = std::atoll(argv[++i]);
            continue;
        }
        if (!fs::is_directory(argv[i])) {
            files.emplace_back(argv[i]);
            continue;
        }
        for (const auto &entry : fs::recursive_directory_iterator(argv[i])) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());

    const auto start = std::chrono::steady_clock::now();
    int decoded = 0, refused = 0;
    long long oddPixels = 0;
    for (const fs::path &name : files) {
        if (budgetSeconds >= 0 &&
            std::chrono::steady_clock::now() - start > std::chrono::seconds(budgetSeconds))
            break;
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "cannot open %s\n", name.c_str());
            return 2;
        }
        const std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
        try {
            // A branch on every pixel: memcheck reports uninitialised pixels only when a
            // decision depends on them.
            for (const std::uint32_t pixel : decodeBitmap(bytes).pixels) {
                if (pixel & 1)
                    ++oddPixels;
            }
            ++decoded;
        } catch (const PictureError &) {
            ++refused;
        }
    }
    std::printf("%d of %zu files: %d decoded, %d refused; %lld odd pixels\n", decoded + refused,
                files.size(), decoded, refused, oddPixels);
    return decoded + refused == 0 ? 1 : 0;
}
