// What avatars cost: one picture rendered cold (compose the SVG text, parse it, rasterise it) at tag
// size and at scene size; the warm-ups of 16 players; and frames that draw 16 avatars from a warm cache,
// against the same frame without them. Prints medians and 99th percentiles.
// Run with QT_QPA_PLATFORM=offscreen.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "avatar/avatar_warm_up.h"
#include "core/manual_scheduler.h"
#include "ui/motion/frame_ticker.h"
#include "ui/theme.h"

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never steps back, so a clock adjustment during a run cannot distort a duration,
// and the double keeps fractions of a millisecond.
double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct Figures {
    double median;
    double p99;
};

// Takes its own copy because it sorts. The list must not be empty, or the indexing reads out of
// bounds. With 400 samples it picks index 200, the upper of the two middle values, and index 395
// (0.99 * 399 = 395.01, cut down). With 5 samples the picks are index 2 and index 3, so p99 is
// then the second-longest run, not the longest.
Figures figuresOf(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[static_cast<std::size_t>(0.99 * static_cast<double>(ms.size() - 1))]};
}

void print(const char* what, Figures f)
{
    std::printf("  %-44s median %7.3f ms   p99 %7.3f ms\n", what, f.median, f.p99);
}

// Every avatar once, in an order that changes colour, face and outfit together, so no two in a row
// share much text.
std::vector<zilofa::Avatar> sweep(int count)
{
    std::vector<zilofa::Avatar> avatars;
    // The remainders keep each index within its count whatever the step: avatar 1 asks for colour
    // 1, expression 7 and outfit 11, each wrapped by its own count.
    for (int i = 0; i < count; ++i)
        avatars.push_back({i % zilofa::kAvatarColorCount, (i * 7) % zilofa::kAvatarExpressionCount,
                           (i * 11) % zilofa::kAvatarOutfitCount});
    return avatars;
}

// Times each avatar of the sweep rendered with the cache emptied first.
void coldFigures(const char* title, std::string_view viewBox, double height)
{
    using namespace zilofa;
    const QSize pixels = avatarPixelSize(viewBox, height);
    std::vector<double> whole;
    std::vector<double> compose;
    std::vector<double> parse;
    std::vector<double> raster;
    for (const Avatar& avatar : sweep(400)) {
        AvatarCache::instance().clear();
        auto start = Clock::now();
        // The SVG text is composed as an argument inside the timed span, so this figure covers
        // composing as well as the cache's own work.
        AvatarCache::instance().picture(avatarSvg(avatar, viewBox), pixels);
        whole.push_back(msSince(start));

        // The stages are then repeated by hand, without the cache, to time each alone. They are
        // separate runs, so their sum need not equal the whole.
        start = Clock::now();
        const std::string svg = avatarSvg(avatar, viewBox);
        compose.push_back(msSince(start));
        start = Clock::now();
        // The constructor does the parsing; copying the text into a byte array is counted with it.
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        parse.push_back(msSince(start));
        start = Clock::now();
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, so it must be cleared before drawing;
        // allocation and clearing count as rasterising.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
        painter.end();
        raster.push_back(msSince(start));
    }
    std::printf("%s (%dx%d pixels, 400 different avatars, cache emptied before each):\n", title,
                pixels.width(), pixels.height());
    print("whole picture, cold", figuresOf(whole));
    print("  composing the SVG text", figuresOf(compose));
    print("  parsing it", figuresOf(parse));
    print("  rasterising it", figuresOf(raster));
}

// A warm-up run to its end on virtual time: every item of it, back to back.
void warmUpFigures()
{
    using namespace zilofa;
    ManualScheduler loop;
    setUiScheduler(&loop);
    const std::vector<Avatar> players = sweep(16);
    std::vector<double> crop;
    std::vector<double> scene;
    for (int round = 0; round < 5; ++round) {
        AvatarCache::instance().clear();
        auto start = Clock::now();
        warmAvatars(players);
        loop.flush();
        crop.push_back(msSince(start));
        // Emptied again so that the scene warm-up cannot reuse pictures left by the tag warm-up.
        AvatarCache::instance().clear();
        start = Clock::now();
        warmSceneAvatars(players);
        loop.flush();
        scene.push_back(msSince(start));
    }
    // The scheduler is a local variable, so the pointer to it must be withdrawn before this
    // function returns.
    setUiScheduler(nullptr);
    std::printf("Warm-ups of 16 players (5 runs, cache emptied before each):\n");
    print("warmAvatars: 16 tag pictures", figuresOf(crop));
    print("warmSceneAvatars: 16 x 5 pictures + 4 hosts", figuresOf(scene));
    std::printf("  (one picture per turn of the loop: the longest turn is one cold picture above)\n");
}

// Frames drawing 16 avatars from a warm cache, against the same frame without them.
void frameFigures(const char* title, QSize canvas, std::string_view viewBox, double height)
{
    using namespace zilofa;
    const std::vector<Avatar> players = sweep(16);
    QImage frame(canvas, QImage::Format_ARGB32_Premultiplied);
    const auto drawFrame = [&](bool withAvatars) {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(frame.rect(), QColor(kit::night));
        // Both ways out destroy the painter, which ends the painting within the timed call.
        if (!withAvatars) return;
        const double width =
            height * avatarViewBoxRect(viewBox).width() / avatarViewBoxRect(viewBox).height();
        for (int i = 0; i < 16; ++i) {
            // Two rows of eight with 8 px gaps: at height 40, avatar 9 falls in column 1, row 1,
            // at y = 56, and ends at 96.
            const QRectF box((i % 8) * (width + 8) + 8, (i / 8) * (height + 8) + 8, width, height);
            paintAvatar(painter, box, players[static_cast<std::size_t>(i)], viewBox);
        }
    };
    drawFrame(true); // fills the cache
    // Read after the filling frame, so the difference printed below counts only renders made
    // during the timed frames; zero means the cache served them all.
    const std::uint64_t renders = AvatarCache::instance().renderCount();
    const auto timeFrames = [&](bool withAvatars) {
        std::vector<double> ms;
        for (int i = 0; i < 300; ++i) {
            const auto start = Clock::now();
            drawFrame(withAvatars);
            ms.push_back(msSince(start));
        }
        return figuresOf(ms);
    };
    const Figures with = timeFrames(true);
    const Figures without = timeFrames(false);
    std::printf("%s (%dx%d frame, 300 frames):\n", title, canvas.width(), canvas.height());
    print("frame with 16 cached avatars", with);
    print("the same frame without them", without);
    // The added cost is shared over 16 avatars: medians of 1.0 and 0.2 ms would give 0.05 ms each.
    std::printf("  per avatar: %.4f ms; pictures rendered during the frames: %llu\n",
                (with.median - without.median) / 16,
                static_cast<unsigned long long>(AvatarCache::instance().renderCount() - renders));
}

} // namespace

int main(int argc, char** argv)
{
    // Must precede the QApplication, which picks its platform plugin while being constructed; a
    // value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zilofa::configureAvatarCache();

    coldFigures("Tag size, cropped view box, 40 px high", zilofa::kAvatarCropViewBox, 40);
    coldFigures("Scene size, full view box, 400 px high", zilofa::kAvatarFullViewBox, 400);
    warmUpFigures();
    // Drops what the warm-ups left, so the cache holds only what the frames themselves draw.
    zilofa::AvatarCache::instance().clear();
    frameFigures("Lobby: 16 tags 40 px high", QSize(460, 120), zilofa::kAvatarCropViewBox, 40);
    frameFigures("Scene: 16 characters 200 px high", QSize(1920, 440), zilofa::kAvatarFullViewBox, 200);
    return 0;
}
