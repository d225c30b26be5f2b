/*
 * Checks the avatar pictures along their whole path: the SVG text built from a colour, an
 * expression and an outfit, its rendering to an image, the cache in front of that rendering, and
 * the painter and widget that draw from the cache. A cached picture is found by its SVG text
 * together with its pixel size, so the tests rebuild both to ask whether a picture is there. The
 * cache is one object shared by the whole process, which is why the fixture empties it around the
 * tests and puts its limits back. The last test compares rendered pictures pixel by pixel instead
 * of asking the cache.
 */
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "avatar/avatar_view.h"
#include "ui/theme.h"
#include "ui/ui_test_support.h"

namespace zilofa {
namespace {

// Several tests shrink the capacity or the byte budget of the shared cache, so a test must leave
// neither its limits nor its pictures to the next one.
class AvatarPictures : public ::testing::Test {
protected:
    // A QWidget can only be built once an application object exists, so this runs before the body
    // of a test.
    AvatarPictures() { test::uiApp(); }
    void SetUp() override { AvatarCache::instance().clear(); }
    void TearDown() override
    {
        // The limits go back even when a test stopped early at a failed ASSERT, because TearDown
        // still runs then.
        AvatarCache::instance().setCapacity(600);
        AvatarCache::instance().setByteBudget(std::size_t{256} << 20);
        AvatarCache::instance().clear();
    }
};

// Qt's messages while parsing: an unsupported element or attribute is reported, not refused.
std::vector<QString>* g_messages = nullptr;
// Qt takes a plain function pointer here, which cannot capture anything, so the messages reach the
// test's vector through g_messages. While that is null they are dropped.
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (g_messages) g_messages->push_back(message);
}

// Returns the parser's error text, or an empty string for well-formed XML.
std::string xmlProblem(const std::string& svg)
{
    // atEnd() also turns true at the first error, so the loop ends on broken text too, and
    // hasError() then tells the two endings apart.
    QXmlStreamReader reader(QByteArray::fromStdString(svg));
    while (!reader.atEnd()) reader.readNext();
    return reader.hasError() ? reader.errorString().toStdString() : std::string();
}

// Every expression with every outfit, the colour turning with them, in both view boxes: every fragment
// is well-formed XML, every picture parses, and Qt has nothing to say about any of them.
TEST_F(AvatarPictures, EveryFragmentInEveryPairingParses)
{
    std::vector<QString> messages;
    // Set before the handler is installed, so the first message already has somewhere to go.
    g_messages = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    int parsed = 0;
    for (int e = 0; e < kAvatarExpressionCount; ++e) {
        for (int o = 0; o < kAvatarOutfitCount; ++o) {
            // The parity of e + o picks the view box and the remainder picks the colour.
            // Expression 3 with outfit 4 gives 7, which is odd, so it takes the cropped box, and
            // neighbouring pairs take different colours.
            const std::string_view viewBox = (e + o) % 2 == 0 ? kAvatarFullViewBox : kAvatarCropViewBox;
            const std::string svg = avatarSvg((e + o) % kAvatarColorCount, e, o, viewBox);
            // The XML check comes first because it can say what is wrong, while the renderer below
            // only answers valid or not.
            ASSERT_EQ(xmlProblem(svg), "") << "expression " << e << ", outfit " << o;
            QSvgRenderer renderer(QByteArray::fromStdString(svg));
            ASSERT_TRUE(renderer.isValid()) << "expression " << e << ", outfit " << o;
            ++parsed;
        }
    }
    // The remainder above ties the colour to the pairing; this pass takes each colour once, with
    // the expression and outfit of the same number.
    for (int c = 0; c < kAvatarColorCount; ++c)
        EXPECT_TRUE(QSvgRenderer(QByteArray::fromStdString(avatarSvg(c, c, c))).isValid()) << c;
    // The handler is put back before g_messages is cleared, and both happen before the local
    // vector goes away.
    qInstallMessageHandler(previous);
    g_messages = nullptr;
    // Guards against loops that ran over nothing: with a count of zero the checks inside them
    // would never fail.
    EXPECT_EQ(parsed, kAvatarExpressionCount * kAvatarOutfitCount);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front().toStdString();
}

TEST_F(AvatarPictures, TheViewBoxSetsThePictureShape)
{
    EXPECT_EQ(avatarViewBoxRect(kAvatarFullViewBox), QRectF(0, -24, 200, 224));
    EXPECT_EQ(avatarViewBoxRect(kAvatarCropViewBox), QRectF(28, 26, 148, 172));
    // Text that cannot be read as four numbers and a box without width both fall back to the full
    // box, so the aspect ratio never divides by zero.
    EXPECT_EQ(avatarViewBoxRect("not a view box"), QRectF(0, -24, 200, 224));
    EXPECT_EQ(avatarViewBoxRect("0 0 0 10"), QRectF(0, -24, 200, 224));
    struct Case {
        double exact;
        int height;
    };
    // Exact up to 96 pixels; then steps of 8, so a growing avatar reuses a few pictures.
    for (const Case c : {Case{40, 40}, Case{40.4, 40}, Case{96, 96}, Case{400, 400}, Case{403, 400},
                         Case{432, 432}, Case{0.2, 1}, Case{-5, 1}, Case{1e9, 4096}}) {
        // Above 96 the height goes to a multiple of 8: 403 / 8 is 50.4, so 50 steps make 400, and
        // 432 is already 54 steps. Tiny and negative heights end at 1 and huge ones at 4096.
        const QSize size = avatarPixelSize(kAvatarCropViewBox, c.exact);
        EXPECT_EQ(size.height(), c.height) << c.exact;
        // The width follows from the rounded height, not from the exact one. Rounding to whole
        // pixels is off by at most 0.5, and the extra 0.01 absorbs floating-point error: height 40
        // gives 34.4, so 34.
        EXPECT_NEAR(size.width(), size.height() * 148.0 / 172.0, 0.51) << c.exact;
    }
}

TEST_F(AvatarPictures, TheCacheServesTheSecondRenderWithoutRenderingAgain)
{
    AvatarCache& cache = AvatarCache::instance();
    const std::string svg = avatarSvg(3, 4, 5, kAvatarCropViewBox);
    const QSize size = avatarPixelSize(kAvatarCropViewBox, 40);
    // Renders are counted from here, as clearing the cache is not assumed to reset the counter.
    const std::uint64_t before = cache.renderCount();
    const QImage first = cache.picture(svg, size);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), size);
    EXPECT_EQ(cache.renderCount(), before + 1);
    const QImage second = cache.picture(svg, size);
    EXPECT_EQ(cache.renderCount(), before + 1);
    // Copies of a QImage that share their pixels have the same cacheKey(), so equal keys prove
    // more than equal contents would.
    EXPECT_EQ(second.cacheKey(), first.cacheKey()) << "the very same picture, not a copy";
    // warm() reports whether it had to render; a picture already held gives false and leaves the
    // counter alone.
    EXPECT_FALSE(cache.warm(svg, size));
    EXPECT_EQ(cache.renderCount(), before + 1);

    // Another size or another text is another picture.
    cache.picture(svg, avatarPixelSize(kAvatarCropViewBox, 80));
    cache.picture(avatarSvg(3, 4, 6, kAvatarCropViewBox), size);
    // Three renders in all: the first picture, the same text at height 80, and outfit 6 at the
    // first size.
    EXPECT_EQ(cache.renderCount(), before + 3);
    EXPECT_EQ(cache.size(), 3u);
}

TEST_F(AvatarPictures, TheCacheForgetsTheLeastRecentlyUsedBeyondItsCapacity)
{
    AvatarCache& cache = AvatarCache::instance();
    cache.setCapacity(2);
    const QSize size(20, 23);
    const std::string a = avatarSvg(1, 1, 1);
    const std::string b = avatarSvg(2, 2, 2);
    const std::string c = avatarSvg(3, 3, 3);
    cache.picture(a, size);
    cache.picture(b, size);
    cache.picture(a, size); // a is now the most recently used
    // The third picture exceeds the capacity of two. In order of use b is now the oldest, although
    // a was inserted before it, so b goes.
    cache.picture(c, size);
    EXPECT_TRUE(cache.contains(a, size));
    EXPECT_FALSE(cache.contains(b, size));
    EXPECT_TRUE(cache.contains(c, size));
    EXPECT_EQ(cache.size(), 2u);
}

TEST_F(AvatarPictures, TheCacheKeepsToItsByteBudgetButAlwaysHoldsTheNewest)
{
    AvatarCache& cache = AvatarCache::instance();
    const QSize size(100, 112);
    // Four bytes a pixel: 100 x 112 x 4 is 44800 bytes, so the budget below is 89600, exactly two
    // pictures.
    const std::size_t onePicture =
        static_cast<std::size_t>(size.width()) * static_cast<std::size_t>(size.height()) * 4;
    cache.setByteBudget(onePicture * 2);
    // From the third picture on, each insertion pushes out the oldest, which leaves colours 3 and
    // 4.
    for (int i = 0; i < 5; ++i) cache.picture(avatarSvg(i, 0, 0), size);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.bytes(), onePicture * 2);
    EXPECT_TRUE(cache.contains(avatarSvg(4, 0, 0), size));

    // Lowering the budget evicts at once, without waiting for the next insertion, but stops at one
    // picture even though 44800 bytes are far beyond a budget of 1.
    cache.setByteBudget(1);
    EXPECT_EQ(cache.size(), 1u);
    // A newcomer must be kept even when it alone breaks the budget; otherwise each draw of it
    // would render again.
    cache.picture(avatarSvg(7, 0, 0), size);
    EXPECT_TRUE(cache.contains(avatarSvg(7, 0, 0), size));
}

TEST_F(AvatarPictures, ConfiguringRaisesTheCapacityToSixHundredAndNeverLowersIt)
{
    AvatarCache& cache = AvatarCache::instance();
    // Both sides of the limit are tried: 100 is lifted to 600, while 900 stays as it is.
    cache.setCapacity(100);
    configureAvatarCache();
    EXPECT_EQ(cache.capacity(), 600u);
    cache.setCapacity(900);
    configureAvatarCache();
    EXPECT_EQ(cache.capacity(), 900u);
}

TEST_F(AvatarPictures, ConfiguringHoldsTheBytesToTheProgramsBudgetAndNeverRaisesIt)
{
    AvatarCache& cache = AvatarCache::instance();
    // The budget works the other way round from the capacity: 256 MiB is cut down to the program's
    // figure, and 8 MiB, already lower, is left alone.
    cache.setByteBudget(std::size_t{256} << 20);
    configureAvatarCache();
    EXPECT_EQ(cache.byteBudget(), kProgramAvatarBytes);
    cache.setByteBudget(std::size_t{8} << 20);
    configureAvatarCache();
    EXPECT_EQ(cache.byteBudget(), std::size_t{8} << 20);

    // Scene-sized pictures past the budget: the bytes stay under it and the newest picture is kept.
    cache.setByteBudget(kProgramAvatarBytes);
    // 400 x 600 x 4 is 960000 bytes, so the 80 pictures would need 76.8 million. They stay well
    // below the capacity of 600, so only the byte budget can evict here.
    const QSize scene(400, 600); // about a megabyte
    for (int colour = 0; colour < 8; ++colour)
        for (int expression = 0; expression < 10; ++expression)
            cache.picture(avatarSvg(colour, expression, 0), scene);
    EXPECT_LE(cache.bytes(), kProgramAvatarBytes);
    EXPECT_LT(cache.size(), 80u);
    EXPECT_TRUE(cache.contains(avatarSvg(7, 9, 0), scene));
}

TEST_F(AvatarPictures, TextThatIsNoPictureRendersNothingAndIsNotKept)
{
    AvatarCache& cache = AvatarCache::instance();
    // Unfinished markup and an empty size both give a null image. Neither may take an entry, or a
    // failed render would be served from the cache later.
    EXPECT_TRUE(cache.picture("<svg", QSize(10, 10)).isNull());
    EXPECT_TRUE(cache.picture(avatarSvg(0, 0, 0), QSize(0, 10)).isNull());
    EXPECT_EQ(cache.size(), 0u);
}

QImage transparentImage(QSize size, double dpr = 1)
{
    // A new QImage holds uninitialised pixels, so it must be filled before anything is painted or
    // measured on it.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    return image;
}

// The share of opaque pixels in a column range of the image.
double inkedShare(const QImage& image, int x0, int x1)
{
    // A pixel counts as soon as its alpha is above zero, so soft edges count as well. The range
    // runs from x0 up to but not including x1, which must be larger than x0.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = x0; x < x1; ++x) inked += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return static_cast<double>(inked) / ((x1 - x0) * image.height());
}

TEST_F(AvatarPictures, PaintingRendersAtTheDevicePixelSize)
{
    // A 2x device and a painter scaled by 1.5: a box 60 high is 180 device pixels, rounded to 176.
    QImage image = transparentImage(QSize(400, 400), 2);
    // At this shape the picture needs about 52 of the box's 100 units of width, so the height
    // decides its size. Both scales multiply: 60 x 2 x 1.5 is 180.
    QPainter painter(&image);
    painter.scale(1.5, 1.5);
    paintAvatar(painter, QRectF(0, 0, 100, 60), {2, 3, 4}, kAvatarCropViewBox);
    painter.end();
    EXPECT_TRUE(AvatarCache::instance().contains(avatarSvg(2, 3, 4, kAvatarCropViewBox),
                                                 avatarPixelSize(kAvatarCropViewBox, 180)));
    // A single entry shows that no picture was rendered at the logical height of 60 as well.
    EXPECT_EQ(AvatarCache::instance().size(), 1u);
}

TEST_F(AvatarPictures, PaintingAnAvatarOutOfRangeDrawsTheSafeOne)
{
    // All three numbers of the first avatar are out of range, and each one falls back to 0, which
    // makes it the avatar {0, 0, 0} painted on the second image.
    QImage unsafe = transparentImage(QSize(86, 100));
    QImage safe = transparentImage(QSize(86, 100));
    {
        QPainter painter(&unsafe);
        paintAvatar(painter, QRectF(0, 0, 86, 100), {16, -1, 40});
    }
    {
        QPainter painter(&safe);
        paintAvatar(painter, QRectF(0, 0, 86, 100), {0, 0, 0});
    }
    EXPECT_EQ(unsafe, safe);
    // Two blank images would be equal too, so this makes sure something was drawn.
    EXPECT_GT(inkedShare(safe, 0, 86), 0.3);
}

TEST_F(AvatarPictures, AlignmentPlacesThePictureReadingLeftToRight)
{
    // At height 100 the cropped picture is about 86 wide, so in a box of 300 it fits entirely into
    // the first or the last 100 columns, and the opposite strip must stay completely empty.
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        bool onTheLeft;
    };
    for (const Case c : {Case{"left", Qt::AlignLeft, true}, Case{"leading", Qt::AlignLeading, true},
                         Case{"right", Qt::AlignRight, false}, Case{"trailing", Qt::AlignTrailing, false}}) {
        QImage image = transparentImage(QSize(300, 100));
        QPainter painter(&image);
        painter.setLayoutDirection(Qt::RightToLeft); // a right-to-left screen must not mirror avatars
        paintAvatar(painter, QRectF(0, 0, 300, 100), {5, 5, 5}, kAvatarCropViewBox, c.alignment);
        painter.end();
        const double left = inkedShare(image, 0, 100);
        const double right = inkedShare(image, 200, 300);
        // Each case is checked from both ends, so a picture drawn twice or not at all fails as
        // well.
        EXPECT_EQ(left > 0.2 && right == 0, c.onTheLeft) << c.name;
        EXPECT_EQ(right > 0.2 && left == 0, !c.onTheLeft) << c.name;
    }
}

TEST_F(AvatarPictures, TheViewIsLaidOutLeftToRightInARightToLeftScreen)
{
    QWidget screen;
    screen.setLayoutDirection(Qt::RightToLeft);
    // The parent widget owns the view and deletes it, so there is no delete here.
    auto* view = new AvatarView({16, 40, -3}, kAvatarCropViewBox, Qt::AlignLeading, &screen);
    EXPECT_EQ(view->avatar(), (Avatar{0, 0, 0}));
    // A child widget normally inherits its parent's direction, so the view has to set its own to
    // keep this.
    EXPECT_EQ(view->layoutDirection(), Qt::LeftToRight);
    view->resize(300, 100);
    // The grabbed picture keeps unpainted parts transparent, which lets the share of inked pixels
    // tell drawn from empty columns.
    const QImage picture = view->grab().toImage();
    EXPECT_GT(inkedShare(picture, 0, 100), 0.2);
    EXPECT_EQ(inkedShare(picture, 200, 300), 0);

    view->setAvatar({7, 8, 9});
    EXPECT_EQ(view->avatar(), (Avatar{7, 8, 9}));
    EXPECT_EQ(view->sizeHint().height(), 48);
}

// Television scenes paint on a pool thread while the screens paint on the loop's thread: pictures asked
// for at the same time from several threads come out whole and the same as from one thread.
TEST_F(AvatarPictures, PicturesCanBeAskedForFromSeveralThreadsAtOnce)
{
    const QSize size = avatarPixelSize(kAvatarFullViewBox, 120);
    std::vector<QImage> expected;
    // The expected pictures are rendered directly, past the cache, so the threads below all start
    // with an empty one and compete for the same eight pictures.
    for (int i = 0; i < 8; ++i) expected.push_back(renderAvatarSvg(avatarSvg(i, i * 3, i * 4), size));

    // Sized before the threads start: each thread appends only to its own inner vector, and the
    // outer one never reallocates under them.
    std::vector<std::vector<QImage>> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // t is captured by value because the loop goes on changing it; the rest can be held by
        // reference since the threads are joined before it goes out of scope.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (int i = 0; i < 8; ++i)
                    results[t].push_back(AvatarCache::instance().picture(avatarSvg(i, i * 3, i * 4), size));
        });
    }
    for (std::thread& thread : threads) thread.join();
    // Each thread collects 3 x 8 pictures in the same order, so picture 13, the sixth of the
    // second round, belongs to expected[5].
    for (const std::vector<QImage>& pictures : results)
        for (std::size_t k = 0; k < pictures.size(); ++k) EXPECT_EQ(pictures[k], expected[k % 8]) << k;
    // However the threads interleave, a picture asked for by all four ends up as one entry.
    EXPECT_EQ(AvatarCache::instance().size(), 8u);
}

// How many pixels of two tag-size pictures, laid on the night background, a viewer sees as different:
// any channel apart by more than a quarter of its range.
int visiblyDifferentPixels(const QImage& a, const QImage& b)
{
    // Both pictures must have the same size, since b is read at a's coordinates. The largest
    // channel difference decides, not the sum: 200 against 130 in red alone is 70 and counts,
    // while 64 exactly does not.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int apart = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q))});
            count += apart > 64 ? 1 : 0;
        }
    }
    return count;
}

QImage tagPicture(Avatar avatar)
{
    // The background is opaque, so soft and transparent pixels are blended into the colours really
    // shown before any comparison.
    const QSize size = avatarPixelSize(kAvatarCropViewBox, 40);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(kit::night));
    QPainter painter(&image);
    painter.drawImage(QPoint(0, 0), renderAvatarSvg(avatarSvg(avatar, kAvatarCropViewBox), size));
    return image;
}

// Starts with a count no real pair can reach, so the first pair compared replaces it. With fewer
// than two pictures it keeps that start value.
struct Closest {
    int pixels = 1 << 30;
    std::string first;
    std::string second;
};

Closest closestPair(const std::vector<std::pair<std::string, QImage>>& pictures)
{
    Closest closest;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // Starting at i + 1 visits each pair once and never compares a picture with itself, which
        // would give 0.
        for (std::size_t j = i + 1; j < pictures.size(); ++j) {
            const int pixels = visiblyDifferentPixels(pictures[i].second, pictures[j].second);
            // On a tie the earlier pair stays, so the names in a failure message do not change
            // from run to run.
            if (pixels < closest.pixels) closest = {pixels, pictures[i].first, pictures[j].first};
        }
    }
    return closest;
}

// At tag size (40 pixels high) every expression, worn on the same card, differs from every other in a
// patch a viewer can see; so does every outfit.
TEST_F(AvatarPictures, NoTwoExpressionsOrOutfitsLookAlikeAtTagSize)
{
    // About 2% of the tag: a feature of three by four pixels at least.
    constexpr int kFloor = 24;
    // At 40 pixels high the tag is 34 wide, 1360 pixels in all, so a floor of 24 is close to 1.8%
    // of it.
    std::vector<std::pair<std::string, QImage>> faces;
    for (int e = 0; e < kAvatarExpressionCount; ++e)
        faces.emplace_back(avatarExpressions()[static_cast<std::size_t>(e)].name, tagPicture({1, e, 0}));
    const Closest faceClosest = closestPair(faces);
    EXPECT_GE(faceClosest.pixels, kFloor) << faceClosest.first << " and " << faceClosest.second;

    // Colour and expression are held fixed here, as colour and outfit were above, so any
    // difference comes from the outfit alone.
    std::vector<std::pair<std::string, QImage>> outfits;
    for (int o = 0; o < kAvatarOutfitCount; ++o)
        outfits.emplace_back(avatarOutfits()[static_cast<std::size_t>(o)].name, tagPicture({1, 0, o}));
    const Closest outfitClosest = closestPair(outfits);
    EXPECT_GE(outfitClosest.pixels, kFloor) << outfitClosest.first << " and " << outfitClosest.second;
}

} // namespace
} // namespace zilofa
