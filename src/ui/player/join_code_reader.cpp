/*
 * Finds one QR code in a picture by reading a greyscale copy at full size and then at halved sizes
 * until a read succeeds.
 */
#include "ui/player/join_code_reader.h"

#include <ZXing/ReadBarcode.h>

namespace zilofa {

namespace {

std::optional<std::string> readGrey(const QImage& grey)
{
    // The view borrows the pixels, so `grey` must outlive the read. The row stride is passed
    // because QImage pads rows to four bytes.
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    hints.setTryRotate(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return result.text();
}

} // namespace

std::optional<std::string> readQrCode(const QImage& picture)
{
    if (picture.isNull()) return std::nullopt;
    QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    if (auto text = readGrey(grey)) return text;
    // A large photo of a small code: a smaller copy averages away the noise the reader trips on.
    while (std::max(grey.width(), grey.height()) > 800) {
        // A 3000 by 2000 photo is read at 3000, 1500 and 750 wide, then given up.
        grey = grey.scaled(grey.width() / 2, grey.height() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (auto text = readGrey(grey)) return text;
    }
    return std::nullopt;
}

} // namespace zilofa
