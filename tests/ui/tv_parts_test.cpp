#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

#include "ui/show/patterns.h"
#include "ui/show/tv_parts.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

TvConfettiPainter burst(double t, double canvasWidth = 1920)
{
    TvConfettiPainter confetti;
    confetti.t = t;
    confetti.count = 12;
    confetti.origin = QPointF(960, 540);
    confetti.spread = 500;
    confetti.colours = {QColor(kit::yellow), QColor(kit::pink), QColor(kit::teal)};
    confetti.canvasWidth = canvasWidth;
    return confetti;
}

QImage render(const TvConfettiPainter& confetti)
{
    QImage image(480, 270, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.scale(0.25, 0.25);
    confetti.paint(painter);
    return image;
}

} // namespace

TEST(TvConfetti, SameTimeSamePictureOnEveryDevice)
{
    test::uiApp();
    for (double t : {0.0, 0.3, 0.77, 1.25}) {
        EXPECT_EQ(burst(t).pieces(), burst(t).pieces()) << t;
        EXPECT_EQ(render(burst(t)), render(burst(t))) << t;
    }
    EXPECT_NE(render(burst(0.3)), render(burst(0.6)));
}

TEST(TvConfetti, PiecesFollowTheirTimeline)
{
    // Piece i starts 0.04 * (i mod 4) s in and lives 1.2 s.
    const auto early = burst(0.05).pieces();
    ASSERT_EQ(early.size(), 6u); // i mod 4 in {0, 1}: 0, 1, 4, 5, 8, 9
    EXPECT_EQ(early.front().index, 0);
    EXPECT_TRUE(burst(1.3).pieces().size() < 12u);
    EXPECT_TRUE(burst(1.5).pieces().empty());

    // At the end of its life piece 0 (angle 0, factor 0.6) lies 0.6 * spread to the right, fully grown,
    // turned -320 degrees, faded out; it is a square, piece 1 a star.
    const auto late = burst(1.2).pieces();
    const auto zero =
        std::find_if(late.begin(), late.end(), [](const ConfettiPiece& p) { return p.index == 0; });
    ASSERT_NE(zero, late.end());
    EXPECT_NEAR(zero->centre.x(), 960 + 0.6 * 500, 1e-6);
    EXPECT_NEAR(zero->centre.y(), 540, 1e-6);
    EXPECT_NEAR(zero->rotation, -320, 1e-6);
    EXPECT_NEAR(zero->size, TvConfettiPainter::kPieceSize, 1e-6);
    EXPECT_NEAR(zero->opacity, 0, 1e-6);
    EXPECT_TRUE(zero->square);
    EXPECT_FALSE(late[1].square);

    // Vertical distances are squashed by 0.75, and everything scales with the canvas width.
    const auto half = burst(1.2, 960).pieces();
    const auto four =
        std::find_if(half.begin(), half.end(), [](const ConfettiPiece& p) { return p.index == 4; });
    ASSERT_NE(four, half.end());
    const double angle = 2 * std::numbers::pi * 4 / 12;
    const double distance = (0.6 + 0.2 * 1) * 500 * 0.5;
    EXPECT_NEAR(four->centre.x() - 960, std::cos(angle) * distance, 1e-6);
    EXPECT_NEAR(four->centre.y() - 540, std::sin(angle) * distance * 0.75, 1e-6);
    EXPECT_NEAR(four->size, TvConfettiPainter::kPieceSize * 0.5, 1e-6);
    EXPECT_NEAR(four->rotation, -320, 1e-6);
    EXPECT_EQ(four->colour, QColor(kit::pink)); // colours cycle: index 4 of three colours
}

TEST(TvParts, OutlinesAreCachedAndStrokesCoverTheGlyphs)
{
    test::uiApp();
    const QFont font = kitFont(FontRole::display, 120, 800);
    const QString word = QStringLiteral("Zilofa");
    const TextOutline& first = textOutline(word, font);
    EXPECT_EQ(&first, &textOutline(word, font));
    EXPECT_GT(first.advance, 0);
    const QPainterPath& stroke = strokeOutline(word, font, 16);
    // The stroke reaches half its width outside the glyphs.
    const QRectF glyphs = first.glyphs.boundingRect();
    const QRectF outline = stroke.boundingRect();
    EXPECT_NEAR(outline.left(), glyphs.left() - 8, 1.0);
    EXPECT_NEAR(outline.right(), glyphs.right() + 8, 1.0);
}

TEST(TvParts, PillsFitTheirMaximumWidth)
{
    test::uiApp();
    CssPill pill;
    pill.text = QStringLiteral("A rather long line of pill text");
    pill.size = 30;
    const double natural = pill.boxSize().width();
    pill.maxWidth = natural / 2;
    EXPECT_NEAR(pill.boxSize().width(), natural / 2, 1.0);
    CssPill unbounded = pill;
    unbounded.maxWidth.reset();
    EXPECT_EQ(pill.boxSize().height(), unbounded.boxSize().height());

    const CssPill tv = TvPill(QStringLiteral("12"), QColor(kit::yellow), 50);
    EXPECT_EQ(tv.insetStart, 28);
    EXPECT_EQ(tv.insetTop, 8);
    EXPECT_EQ(tv.insetBottom, 1);
    EXPECT_EQ(tv.borderWidth, 5);
    EXPECT_EQ(tv.shadow, 6);
    EXPECT_EQ(TvPill(QStringLiteral("1"), QColor(kit::yellow), 20).borderWidth, 4) << "at least 4";

    const InkWord stroked = tvStroked(QStringLiteral("x"), QColor(kit::pink), 170);
    EXPECT_EQ(stroked.outlineWidth, 22);
    EXPECT_EQ(stroked.shadowOffset, QPointF(-10, 12));
    EXPECT_EQ(stroked.lineHeight, 1.25);
}

TEST(TvParts, StripeTilesRepeatSeamlessly)
{
    test::uiApp();
    // Paint the same stripes over a wide area and compare each pixel with the one a tile period away
    // along the pattern: drawing them twice through the cache must give a periodic picture.
    QImage image(600, 300, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        StripesPainter stripes;
        stripes.colour = QColor(kit::yellow);
        stripes.dotOpacity = 0;
        stripes.stripeOpacity = 1;
        stripes.paint(painter, QRectF(0, 0, 600, 300));
    }
    // With the kit's angle of -66 degrees the bands repeat every 44 / |sin 66| pixels down a column.
    const int period = static_cast<int>(std::lround(44 / std::abs(std::sin(-66 * std::numbers::pi / 180))));
    int mismatches = 0;
    for (int y = 0; y + period < 300; ++y)
        if (image.pixel(300, y) != image.pixel(300, y + period)) ++mismatches;
    EXPECT_EQ(mismatches, 0);
    // And there are bands at all: both colours appear down the column.
    bool ink = false;
    bool yellow = false;
    for (int y = 0; y < 300; ++y) {
        ink |= image.pixel(300, y) == QColor(kit::ink).rgba();
        yellow |= image.pixel(300, y) == QColor(kit::yellow).rgba();
    }
    EXPECT_TRUE(ink);
    EXPECT_TRUE(yellow);
}

TEST(TvParts, PatternsAreMadeAtTheDevicePixelsOfTheirPainter)
{
    test::uiApp();
    // A picture's own pixel ratio is already part of its painter's mapping; counting it twice made a
    // 1.5 window's patterns and background at 2.5 and shrank them on every frame.
    struct Case {
        double ratio;
        double scale;
        double resolution;
    };
    for (const Case c : {Case{1, 1, 1}, Case{1.5, 1, 1.5}, Case{2, 1, 2}, Case{1.5, 2, 3}, Case{1, 0.5, 1},
                         Case{3, 3, 6}}) {
        QImage image(8, 8, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        QPainter painter(&image);
        painter.scale(c.scale, c.scale);
        EXPECT_EQ(PatternCache::resolutionOf(painter), c.resolution) << c.ratio << " x " << c.scale;
    }
}

namespace {

// The columns of an image that hold anything but the background.
std::pair<int, int> inkedColumns(const QImage& image)
{
    int left = image.width();
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

} // namespace

TEST(TvParts, LeadingAlignmentFollowsThePaintersDirection)
{
    test::uiApp();
    InkWord word = tvStroked(QStringLiteral("ab"), QColor(kit::yellow), 40);
    const auto drawn = [&](Qt::LayoutDirection direction, Qt::Alignment alignment) {
        QImage image(400, 80, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setLayoutDirection(direction);
        word.paint(painter, QRectF(0, 0, 400, 80), alignment | Qt::AlignVCenter);
        painter.end();
        return inkedColumns(image);
    };
    EXPECT_GT(drawn(Qt::RightToLeft, Qt::AlignLeading).first, 300) << "leading is the right end";
    EXPECT_LT(drawn(Qt::RightToLeft, Qt::AlignTrailing).second, 100);
    EXPECT_LT(drawn(Qt::LeftToRight, Qt::AlignLeading).second, 100);
    // A painter without a direction of its own (one on an image) takes the application's.
    ASSERT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_GT(drawn(Qt::LayoutDirectionAuto, Qt::AlignLeading).first, 300);
}
