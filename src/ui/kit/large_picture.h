#pragma once

#include <QImage>
#include <QSize>

namespace zilofa {

// A picture for a whole screen (a frame, a background): `size` pixels in `format`, uninitialised.
// Its memory is fresh from the system, and a full-screen picture would otherwise meet two thousand
// small pages one by one as it is first drawn, which costs tens of milliseconds (a dropped frame each
// time a scene starts); the pixels are asked to sit in large pages instead. Where that cannot be done,
// or the picture is small, it is an ordinary QImage.
QImage largePicture(QSize size, QImage::Format format);

} // namespace zilofa
