// Any bytes at all must give a whole picture or a PictureError: no crash, hang, leak, stray
// memory access or pixel left unwritten.
#include "Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        // Borrowed rather than copied, so that AddressSanitizer knows where the input ends.
        const Picture picture = decodeBitmap({data, size});
        if (picture.pixels.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
            std::abort();
        // Every pixel is read and must be opaque; run_fuzz.sh has new memory come filled
        // with zeros, so one the decoder never wrote shows here.
        for (const std::uint32_t pixel : picture.pixels) {
            if ((pixel >> 24) != 0xff)
                std::abort();
        }
    } catch (const PictureError &) {
    }
    return 0;
}
