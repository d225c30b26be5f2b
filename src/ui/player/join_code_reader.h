#pragma once

#include <QImage>
#include <optional>
#include <string>

namespace zilofa {

// Reads one QR code from a picture (a camera frame or an opened photo): the code's raw text, or none
// when the picture holds no readable QR code. It looks hard: turned, small or soft codes are read too.
std::optional<std::string> readQrCode(const QImage& picture);

} // namespace zilofa
