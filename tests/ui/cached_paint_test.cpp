// Drawings kept as pictures: they must look like the drawing painted in place, be drawn again whenever
// anything they show, their size or their place within a device pixel changes, and stay within the
// cache's budget. The widgets that keep their drawings must show a change of text, state or size.

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <gtest/gtest.h>

#include "ui/components/board_widgets.h"
#include "ui/kit/cached_paint.h"
#include "ui/kit/kit_block.h"
#include "ui/theme.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// The largest difference of any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

// Layers of antialiased shapes and a word, over an opaque ground.
void drawing(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    painter.drawRoundedRect(QRectF(3.3, 4.1, 80, 40), 12, 12);
    painter.setBrush(QColor(kit::yellow));
    painter.drawEllipse(QRectF(10.7, 8.2, 30, 30));
    painter.setPen(QColor(kit::cream));
    painter.setFont(kitFont(FontRole::display, 18, 800));
    painter.drawText(QRectF(40, 8, 44, 30), Qt::AlignCenter, QStringLiteral("٤٢"));
}

QImage ground(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(kit::plum));
    return image;
}

class CachedPaint : public test::UiTest {};

TEST_F(CachedPaint, LooksLikeTheDrawingPaintedInPlace)
{
    // Whole and fractional scales, and places that fall between device pixels: on the grid of 64ths
    // the pictures keep (blending the layers in the picture first rounds by a step at most), and off
    // it, where the picture lies up to 1/128 of a pixel away and edges may differ by a few steps.
    struct Place {
        QPointF at;
        int tolerance;
    };
    for (const double scale : {1.0, 1.5, 2.0})
        for (const Place& place :
             {Place{QPointF(0, 0), 2}, Place{QPointF(7.25, 3.5), 2}, Place{QPointF(2.3, 9.7), 8}}) {
            SCOPED_TRACE(testing::Message()
                         << "scale " << scale << " at " << place.at.x() << "," << place.at.y());
            const auto moveTo = [&](QPainter& painter) {
                painter.scale(scale, scale);
                painter.translate(place.at);
            };
            QImage direct = ground(QSize(200, 120));
            {
                QPainter painter(&direct);
                moveTo(painter);
                drawing(painter);
            }
            QImage copied = ground(QSize(200, 120));
            {
                QPainter painter(&copied);
                moveTo(painter);
                paintCached(painter, QRectF(0, 0, 90, 50), QStringLiteral("test-look"), drawing);
            }
            EXPECT_LE(largestDifference(direct, copied), place.tolerance);
            EXPECT_NE(direct, ground(QSize(200, 120))) << "the drawing shows at all";
        }
}

TEST_F(CachedPaint, DrawsAgainOnlyWhenKeySizeOrSubpixelPlaceChange)
{
    int draws = 0;
    const auto counted = [&](QPainter& painter) {
        ++draws;
        drawing(painter);
    };
    QImage target = ground(QSize(300, 200));
    QPainter painter(&target);
    const auto paintAt = [&](QPointF at, QSizeF size, const QString& key) {
        paintCached(painter, QRectF(at, size), key, counted);
    };
    paintAt(QPointF(10, 10), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 1);
    paintAt(QPointF(10, 10), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 1) << "the same drawing again is copied";
    paintAt(QPointF(57, 120), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 1) << "moved by whole pixels it is still the same picture";
    paintAt(QPointF(10, 10), QSizeF(90, 50), QStringLiteral("test-count|b"));
    EXPECT_EQ(draws, 2) << "another key";
    paintAt(QPointF(10, 10), QSizeF(91, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 3) << "another size";
    paintAt(QPointF(10.5, 10), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 4) << "another place within a pixel";
    painter.scale(1.5, 1.5);
    paintAt(QPointF(10, 10), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 5) << "another scale";
    painter.rotate(10);
    paintAt(QPointF(10, 10), QSizeF(90, 50), QStringLiteral("test-count|a"));
    EXPECT_EQ(draws, 6) << "a turned painter paints the drawing itself";
}

TEST_F(CachedPaint, KeepsWithinItsBudget)
{
    QImage target = ground(QSize(400, 400));
    QPainter painter(&target);
    // Far more distinct pictures than the budget holds.
    const CachedPaintUse before = cachedPaintUse();
    const int many = static_cast<int>(before.budget / (400 * 400 * 4)) + 20;
    for (int i = 0; i < many; ++i)
        paintCached(painter, QRectF(0, 0, 400, 400), QStringLiteral("test-budget|%1").arg(i), drawing);
    const CachedPaintUse after = cachedPaintUse();
    EXPECT_LE(after.bytes, after.budget);
    EXPECT_GT(after.bytes, after.budget / 2) << "the pictures were kept at all";
}

// A widget that keeps its drawing shows a change of what it shows, and looks then like a widget made
// in that state.
TEST_F(CachedPaint, WidgetsShowChangesOfTextStateAndSize)
{
    struct Case {
        const char* what;
        std::function<void(BoardButton&)> change;
    };
    const auto make = [](QSize size) {
        auto button = std::make_unique<BoardButton>();
        button->setLayoutDirection(Qt::RightToLeft);
        button->setColour(QColor(kit::lime));
        button->setLabel(QStringLiteral("كشف"), QColor(kit::ink));
        button->resize(size);
        return button;
    };
    const std::vector<Case> cases{
        {"text", [](BoardButton& b) { b.setLabel(QStringLiteral("خطأ"), QColor(kit::ink)); }},
        {"text colour", [](BoardButton& b) { b.setLabel(QStringLiteral("كشف"), QColor(kit::cream)); }},
        {"colour", [](BoardButton& b) { b.setColour(QColor(kit::pink)); }},
        {"pattern", [](BoardButton& b) { b.setPatterned(true); }},
        {"pressed look", [](BoardButton& b) { b.setPressedLook(true); }},
        {"size", [](BoardButton& b) { b.resize(240, 70); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto button = make(QSize(200, 70));
        const QImage before = button->grab().toImage();
        c.change(*button);
        const QImage after = button->grab().toImage();
        auto fresh = make(QSize(200, 70));
        c.change(*fresh);
        EXPECT_NE(before, after);
        EXPECT_EQ(after, fresh->grab().toImage());
    }
}

TEST_F(CachedPaint, TimerPillShowsEachSecond)
{
    BoardTimerPill pill;
    pill.resize(140, 56);
    pill.setClock(12, 30, false);
    const QImage twelve = pill.grab().toImage();
    pill.setClock(11, 30, false);
    const QImage eleven = pill.grab().toImage();
    EXPECT_NE(twelve, eleven);
    pill.setClock(12, 30, false);
    EXPECT_EQ(pill.grab().toImage(), twelve);
}

} // namespace
