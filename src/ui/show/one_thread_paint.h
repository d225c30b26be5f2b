#pragma once

#include <functional>

class QImage;
class QPainter;

namespace zilofa {

// Paints into the image with every fill of the frame on one thread, and returns when it is painted.
//
// Qt's raster painter hands each large batch of spans to its global thread pool and waits for the
// pieces. On two-core machines and small virtual machines the wake-ups cost far more than the fills:
// our stress frame took 7.4 ms painted that way and under 2 ms on one thread. A painter running on a
// thread of that pool keeps its fills to itself, so the frame is painted on a pool thread while the
// caller waits: one hand-over per frame instead of dozens.
//
// The drawing must only paint: it runs while the calling thread is blocked, possibly on another
// thread. When the pool has no idle thread, or the caller is one of its threads, the frame is
// painted on the calling thread. An exception thrown by the drawing reaches the caller.
void paintOnOneThread(QImage& target, const std::function<void(QPainter&)>& draw);

} // namespace zilofa
