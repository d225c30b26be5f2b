/*
 * Backs big pictures on Linux with memory aligned to 2 MiB and advised for large pages, and hands
 * its ownership to the QImage, whose cleanup function frees it. Smaller pictures, unknown depths
 * and failed allocations fall through to a plain QImage.
 */
#include "ui/kit/large_picture.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace zilofa {

QImage largePicture(QSize size, QImage::Format format)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kLargePage = std::size_t{2} << 20;
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (!size.isEmpty() && depth > 0) {
        // Rows as QImage lays them out itself: 32-bit aligned.
        const qsizetype bytesPerLine = (qsizetype{size.width()} * depth + 31) / 32 * 4;
        const std::size_t bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(size.height());
        if (bytes >= kLargePage) {
            // aligned_alloc wants a multiple of the alignment: 1920 by 1080 at 32 bits is 8294400
            // bytes, rounded up to four pages.
            const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
            if (void* memory = std::aligned_alloc(kLargePage, rounded)) {
                // Advice only: without large pages the memory works as any other.
                madvise(memory, rounded, MADV_HUGEPAGE);
                QImage image(static_cast<uchar*>(memory), size.width(), size.height(), bytesPerLine, format,
                             [](void* pixels) { std::free(pixels); }, memory);
                if (!image.isNull()) return image;
                // A null image has not taken over the memory, so it is released here.
                std::free(memory);
            }
        }
    }
#endif
    return QImage(size, format);
}

} // namespace zilofa
