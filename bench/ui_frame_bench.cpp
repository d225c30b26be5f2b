// Times the drawing of one 1920x1080 television frame of the stress picture on the raster painter:
// 300 frames at t moving 1/60 s each, after a warm-up frame that fills the outline and tile caches.
// Frames are painted the way the television's scenes paint them, through paintOnOneThread (the
// hand-over included); the figures of painting on the calling thread, with Qt's split fills, follow
// for comparison. Prints the median and the 99th percentile of the whole frame, then of each layer.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "ui/motion/show_motion.h"
#include "ui/show/one_thread_paint.h"
#include "ui/show/stress_picture.h"
#include "ui/theme.h"

namespace {

constexpr int kFrames = 300;

struct Figures {
    double median;
    double p99;
};

enum class Route { oneThread, callingThread };

// Times 300 frames of `once(t)` after one warm-up frame.
Figures measure(const std::function<void(double)>& once)
{
    once(0);
    std::vector<double> ms;
    ms.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const auto start = std::chrono::steady_clock::now();
        once(i / 60.0);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))]};
}

} // namespace

int main(int argc, char** argv)
{
    // The figures are for the raster painter; no screen is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!zilofa::loadFonts()) std::fprintf(stderr, "warning: bundled fonts not found\n");
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QSizeF size(1920, 1080);

    // One frame of a drawing on a route, painted into `frame`.
    const auto onRoute = [&](Route route, const std::function<void(QPainter&, double)>& draw) {
        return [&frame, route, draw](double t) {
            const auto paint = [&](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                draw(painter, t);
            };
            if (route == Route::oneThread) {
                zilofa::paintOnOneThread(frame, paint);
            } else {
                QPainter painter(&frame);
                paint(painter);
            }
        };
    };

    for (const auto& [route, title] : {std::pair{Route::oneThread, "painted on one thread"},
                                       std::pair{Route::callingThread, "painted on the calling thread"}}) {
        const Figures whole =
            measure(onRoute(route, [&](QPainter& p, double t) { zilofa::paintStressFrame(p, size, t); }));
        std::printf("stress frame 1920x1080, %s, %d frames: median %.2f ms, p99 %.2f ms\n", title, kFrames,
                    whole.median, whole.p99);
        for (const zilofa::StressLayer& layer : zilofa::stressLayers()) {
            const Figures part =
                measure(onRoute(route, [&](QPainter& p, double t) { layer.paint(p, size, t); }));
            std::printf("  %-16s median %.2f ms, p99 %.2f ms\n", layer.name, part.median, part.p99);
        }
    }

    // The whole way a television scene reaches its window: the scene widget clears its frame image,
    // paints it on one thread and lays it over the window's picture.
    zilofa::ShowScene scene;
    scene.resize(1920, 1080);
    double sceneT = 0;
    scene.setScene(QStringLiteral("stress"), 3600, [&](QPainter& p, const QRectF& box, double) {
        zilofa::paintStressFrame(p, box.size(), sceneT);
    });
    const Figures widget = measure([&](double t) {
        sceneT = t;
        scene.render(&frame);
    });
    std::printf(
        "stress scene widget 1920x1080 into the window image, %d frames: median %.2f ms, p99 %.2f ms\n",
        kFrames, widget.median, widget.p99);
    return 0;
}
