#include <QImage>
#include <QString>
#include <cstddef>

#include <gtest/gtest.h>

#include "ui/show/picture_cache.h"

using namespace zilofa;

namespace {

// A 100x100 ARGB picture weighs 40,000 bytes; the budget holds five of them but not six.
constexpr std::size_t kPictureBytes = 100 * 100 * 4;
constexpr std::size_t kBudget = 5 * kPictureBytes + kPictureBytes / 2;

struct Picture {
    QImage image;
    int made = 0; // which making this was, to tell a kept picture from a remade one
};

QString keyOf(int i)
{
    return QStringLiteral("word|%1").arg(i);
}

class PictureCacheTest : public ::testing::Test {
protected:
    const Picture& draw(int i, int side = 100)
    {
        return cache.get(keyOf(i), [&] {
            ++makes;
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            return Picture{image, makes};
        });
    }

    PictureCache<Picture> cache{kBudget, 1000};
    int makes = 0;
};

TEST_F(PictureCacheTest, FillingPastTheBudgetKeepsTheBytesUnderItAndTheNewestPictures)
{
    for (int i = 0; i < 40; ++i) {
        draw(i);
        EXPECT_LE(cache.bytes(), kBudget) << "after picture " << i;
    }
    EXPECT_EQ(cache.count(), 5);
    EXPECT_EQ(cache.bytes(), 5 * kPictureBytes);
    for (int i = 35; i < 40; ++i) EXPECT_TRUE(cache.contains(keyOf(i))) << i;
    for (int i = 0; i < 35; ++i) EXPECT_FALSE(cache.contains(keyOf(i))) << i;

    // The kept ones are drawn from the cache, not made again.
    const int before = makes;
    for (int i = 35; i < 40; ++i) draw(i);
    EXPECT_EQ(makes, before);
}

TEST_F(PictureCacheTest, APictureDrawnAgainOutlivesNewerOnes)
{
    // Picture 0 stays on screen (drawn every frame) while new words come and go.
    for (int i = 1; i < 20; ++i) {
        EXPECT_EQ(draw(0).made, 1) << "picture 0 was made again at frame " << i;
        draw(i);
    }
    EXPECT_TRUE(cache.contains(keyOf(0)));
    EXPECT_FALSE(cache.contains(keyOf(1)));
    EXPECT_LE(cache.bytes(), kBudget);
}

TEST_F(PictureCacheTest, PicturesOfMixedSizesAreCountedByTheirBytes)
{
    // One big picture (four small ones' worth) and small ones: the big one goes first when it is the
    // oldest, and room is made for it by dropping as many small ones as it needs.
    draw(0, 200);
    EXPECT_EQ(cache.bytes(), 4 * kPictureBytes);
    draw(1);
    draw(2);
    EXPECT_FALSE(cache.contains(keyOf(0)));
    EXPECT_EQ(cache.bytes(), 2 * kPictureBytes);

    for (int i = 3; i < 6; ++i) draw(i); // five small ones
    draw(6, 200);
    EXPECT_TRUE(cache.contains(keyOf(6)));
    EXPECT_TRUE(cache.contains(keyOf(5)));
    EXPECT_FALSE(cache.contains(keyOf(4)));
    EXPECT_EQ(cache.bytes(), 5 * kPictureBytes);
}

TEST_F(PictureCacheTest, APictureLargerThanTheBudgetIsKeptAloneUntilTheNextOne)
{
    draw(1);
    const Picture& huge = draw(0, 400); // 16 small pictures' worth
    EXPECT_EQ(huge.image.width(), 400);
    EXPECT_EQ(cache.count(), 1);
    EXPECT_TRUE(cache.contains(keyOf(0)));
    draw(2);
    EXPECT_FALSE(cache.contains(keyOf(0)));
    EXPECT_EQ(cache.bytes(), kPictureBytes);
}

TEST(PictureCacheLimits, TheCountBoundsTinyPictures)
{
    PictureCache<QImage> cache(std::size_t{1} << 30, 3);
    for (int i = 0; i < 10; ++i)
        cache.get(keyOf(i), [] { return QImage(2, 2, QImage::Format_ARGB32_Premultiplied); });
    EXPECT_EQ(cache.count(), 3);
    EXPECT_EQ(cache.bytes(), 3 * std::size_t{16});
    for (int i = 7; i < 10; ++i) EXPECT_TRUE(cache.contains(keyOf(i))) << i;
}

TEST(PictureCacheLimits, AMakerMayDrawThroughTheSameCache)
{
    // A picture that draws another picture while it is being made: both are kept and the outer one
    // is returned whole.
    PictureCache<QImage> cache(std::size_t{1} << 20, 2);
    const QImage& outer = cache.get(QStringLiteral("outer"), [&] {
        const QImage& inner = cache.get(QStringLiteral("inner"), [] {
            QImage image(3, 3, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        });
        QImage image(5, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(inner.pixelColor(0, 0));
        return image;
    });
    EXPECT_EQ(outer.size(), QSize(5, 5));
    EXPECT_EQ(outer.pixelColor(4, 4), QColor(Qt::red));
    EXPECT_TRUE(cache.contains(QStringLiteral("inner")));
    EXPECT_EQ(cache.count(), 2);
}

} // namespace
