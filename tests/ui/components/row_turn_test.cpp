// Answer rows turning in depth, stretched line by line from their picture: they must look like the
// same picture drawn through Qt's own perspective resampling, at any pixel ratio and either way round.

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "ui/components/row_turn.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// The turn of a row about its centre line, seen from 900 units away.
QTransform turnOf(const QRectF& box, double degrees)
{
    const double radians = degrees * M_PI / 180;
    QTransform flip;
    flip.translate(box.center().x(), box.center().y());
    flip = QTransform(1, 0, 0, 0, std::cos(radians), -std::sin(radians) / 900, 0, 0, 1) * flip;
    flip.translate(-box.center().x(), -box.center().y());
    return flip;
}

// A row's picture (clear outside its plate): a rounded plate with a band of stripes and a dark word-like block, with margins.
QImage rowPicture(const QRectF& area, double scale)
{
    QImage picture((area.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setDevicePixelRatio(scale);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-area.topLeft());
    const QRectF plate = area.adjusted(20, 12, -20, -12);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFFF4C430));
    p.drawRoundedRect(plate, 14, 14);
    p.setBrush(QColor(0xFF2A1550));
    for (double x = plate.left() + 10; x < plate.right() - 10; x += 23)
        p.drawRect(QRectF(x, plate.top() + 8, 9, plate.height() - 16));
    p.setBrush(QColor(0xCC7A2E8E));
    p.drawEllipse(plate.center(), 40, plate.height() / 3);
    return picture;
}

struct Difference {
    double mean = 0; // per channel, in levels
    int worst = 0;
    double coverage = 0; // of the alpha Qt's picture holds
};

Difference compare(const QImage& ours, const QImage& theirs)
{
    Difference d;
    long long sum = 0;
    long long alphaOurs = 0;
    long long alphaTheirs = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = theirs.pixel(x, y);
            for (const int shift : {0, 8, 16, 24}) {
                const int diff = std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
                sum += diff;
                d.worst = std::max(d.worst, diff);
            }
            alphaOurs += qAlpha(a);
            alphaTheirs += qAlpha(b);
        }
    d.mean = static_cast<double>(sum) / (4.0 * ours.width() * ours.height());
    d.coverage = alphaTheirs ? static_cast<double>(alphaOurs) / static_cast<double>(alphaTheirs) : 0;
    return d;
}

} // namespace

TEST(RowTurn, LooksLikeQtsOwnPerspectiveAtEveryAngleRatioAndDirection)
{
    test::uiApp();
    // Five rows one above the other, each at its own angle, turned together (shared between two
    // threads) and painted in order.
    const std::vector<double> angles{-85.0, -60.0, -30.0, -8.0, 12.0};
    const QSizeF canvasSize(480, 170.0 * static_cast<double>(angles.size()));
    for (const double scale : {1.0, 1.5})
        for (const bool mirrored : {false, true}) {
            std::vector<RowTurn> turns;
            for (std::size_t i = 0; i < angles.size(); ++i) {
                const QRectF area(30, 40 + 170.0 * static_cast<double>(i), 420, 90);
                const QRectF plate = area.adjusted(20, 12, -20, -12);
                turns.push_back({rowPicture(area, scale), area, plate.adjusted(-2, -2, 2, 2), turnOf(plate, angles[i])});
            }
            const auto paint = [&](bool ours) {
                QImage canvas((canvasSize * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
                canvas.setDevicePixelRatio(scale);
                canvas.fill(Qt::transparent);
                QPainter p(&canvas);
                if (mirrored) p.setTransform(QTransform(-1, 0, 0, 1, canvasSize.width(), 0));
                if (ours) {
                    const std::vector<bool> painted = paintTurnedPictures(p, turns, QRectF(QPointF(), canvasSize));
                    EXPECT_EQ(std::count(painted.begin(), painted.end(), true), static_cast<long>(turns.size()));
                } else {
                    p.setRenderHint(QPainter::SmoothPixmapTransform);
                    for (const RowTurn& t : turns) {
                        p.save();
                        p.setTransform(t.turn, true);
                        p.drawImage(t.area, t.picture, QRectF(QPointF(0, 0), t.area.size() * scale));
                        p.restore();
                    }
                }
                return canvas;
            };
            const Difference d = compare(paint(true), paint(false));
            SCOPED_TRACE(testing::Message() << "scale " << scale << (mirrored ? " mirrored" : ""));
            // The same resampling: at most rounding apart.
            EXPECT_LT(d.mean, 0.05);
            EXPECT_LE(d.worst, 4);
            EXPECT_NEAR(d.coverage, 1.0, 0.001);
        }
}

TEST(RowTurn, TakesOnlyTurnsThatKeepRowsLevelUnderAPlainScale)
{
    test::uiApp();
    const QRectF area(0, 0, 200, 60);
    const QImage picture = rowPicture(area, 1);
    QImage canvas(240, 100, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    const QImage empty = canvas.copy();
    // A turn about a vertical line is left to Qt, while the turns beside it are painted; under a
    // rotated painter none is. Edge on, a row shows nothing, and that counts as painted.
    const QTransform sideways(1, 0, -0.0004, 0, 1, 0, 0, 0, 1);
    const std::vector<RowTurn> turns{{picture, area, area, sideways}, {picture, area, area, turnOf(area, -90)}};
    QPainter p(&canvas);
    EXPECT_EQ(paintTurnedPictures(p, turns, QRectF(canvas.rect())), (std::vector<bool>{false, true}));
    p.rotate(10);
    EXPECT_EQ(paintTurnedPictures(p, {{picture, area, area, turnOf(area, -30)}}, QRectF(canvas.rect())),
              std::vector<bool>{false});
    p.end();
    EXPECT_EQ(canvas, empty);
}
