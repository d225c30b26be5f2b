// Times the drawing of one 1920x1080 television frame of the stress picture on the raster painter:
// 300 frames at t moving 1/60 s each, after a warm-up frame that fills the outline and tile caches.
// Prints the median and the 99th percentile of the whole frame, then of each layer alone.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "ui/show/stress_picture.h"
#include "ui/theme.h"

namespace {

constexpr int kFrames = 300;

struct Figures {
    double median;
    double p99;
};

Figures measure(QImage& frame, const std::function<void(QPainter&, double)>& draw)
{
    const auto once = [&](double t) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, t);
    };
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
    QGuiApplication app(argc, argv);
    if (!zilofa::loadFonts()) std::fprintf(stderr, "warning: bundled fonts not found\n");
    QImage frame(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    const QSizeF size(1920, 1080);

    const Figures whole =
        measure(frame, [&](QPainter& p, double t) { zilofa::paintStressFrame(p, size, t); });
    std::printf("stress frame 1920x1080, %d frames: median %.2f ms, p99 %.2f ms\n", kFrames, whole.median,
                whole.p99);
    for (const zilofa::StressLayer& layer : zilofa::stressLayers()) {
        const Figures part = measure(frame, [&](QPainter& p, double t) { layer.paint(p, size, t); });
        std::printf("  %-16s median %.2f ms, p99 %.2f ms\n", layer.name, part.median, part.p99);
    }
    return 0;
}
