/*
 * Checks how window size drives the interface: the wide and portrait classification, the scale
 * factor, and the text metrics of each orientation. It then resizes a live UiScale to see that its
 * child keeps its design size while the scale changes, and confirms that the fonts resolve to the
 * expected families. Tests that touch widgets or fonts call test::uiApp() first.
 */
#include <QLabel>

#include <gtest/gtest.h>

#include "ui/responsive.h"
#include "ui/theme.h"
#include "ui_test_support.h"

using namespace zilofa;

TEST(Responsive, ScaleRule)
{
    struct Case {
        const char* name;
        QSizeF size;
        bool wide;
        bool portrait;
        double scale;
    };
    // Wide rows expect the smaller of width / 1280 and height / 720, so 1600x540 gives min(1.25,
    // 0.75) = 0.75 and 3840x2160 gives 3, cut to 2.4. The others divide the shorter side by 460:
    // 920 gives 2, while 400 gives 0.87, raised to 1.
    const Case cases[] = {
        {"720p television", {1280, 720}, true, false, 1.0},
        {"1080p television", {1920, 1080}, true, false, 1.5},
        {"phone below 460 clamps up to 1", {400, 800}, false, true, 1.0},
        {"tablet portrait", {920, 1200}, false, true, 2.0},
        {"small landscape window is not wide", {900, 500}, false, false, 500.0 / 460.0},
        {"wide but short clamps to 0.75", {1600, 540}, true, false, 0.75},
        {"4k clamps to 2.4", {3840, 2160}, true, false, 2.4},
        {"square is neither", {1000, 1000}, false, false, 1000.0 / 460.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isWideScreen(c.size), c.wide) << c.name;
        EXPECT_EQ(isPortrait(c.size), c.portrait) << c.name;
        EXPECT_NEAR(uiScaleFor(c.size), c.scale, 1e-9) << c.name;
    }
}

TEST(Responsive, VordaTextLinesFallOnWholePixels)
{
    for (Orientation o : {Orientation::portrait, Orientation::landscape}) {
        for (const TextStyle& style :
             {VordaText::headlineSmall(o), VordaText::titleMedium(o), VordaText::bodyMedium(o),
              VordaText::labelLarge(o), VordaText::labelMedium(o)}) {
            // lineHeight is a multiple of the font size, so 15 * (21 / 15) must come back to 21;
            // the tolerance absorbs rounding in the division.
            const double line = style.size * style.lineHeight;
            EXPECT_NEAR(line, std::round(line), 1e-9) << style.size;
        }
    }
    EXPECT_EQ(VordaText::bodyMedium(Orientation::portrait).size, 15);
    EXPECT_EQ(VordaText::bodyMedium(Orientation::landscape).size, 11);
    EXPECT_DOUBLE_EQ(VordaText::bodyMedium(Orientation::portrait).lineHeight, 21.0 / 15.0);
    EXPECT_DOUBLE_EQ(VordaText::headlineSmall(Orientation::portrait).lineHeight, 28.0 / 24.0);
}

TEST(Responsive, UiScaleLaysTheChildOutInDesignUnits)
{
    test::uiApp();
    // No delete is needed: the test ends at scale 1, where scale is the parent and destroys the
    // child with itself.
    auto* child = new QLabel(QStringLiteral("x"));
    UiScale scale(child);
    scale.resize(1280, 720);
    scale.show();
    EXPECT_EQ(scale.scale(), 1.0);
    EXPECT_EQ(child->size(), QSize(1280, 720));
    EXPECT_EQ(child->parentWidget(), &scale) << "at scale 1 the child is an ordinary child";

    scale.resize(1920, 1080);
    EXPECT_EQ(scale.scale(), 1.5);
    EXPECT_EQ(child->size(), QSize(1280, 720));
    EXPECT_EQ(UiScale::of(child), 1.5);

    // Returning to scale 1 must also restore the direct parent link, not just the size.
    scale.resize(1280, 720);
    EXPECT_EQ(scale.scale(), 1.0);
    EXPECT_EQ(child->parentWidget(), &scale);
    EXPECT_EQ(child->size(), QSize(1280, 720));
}

TEST(Theme, BundledFontsAreLoaded)
{
    test::uiApp();
    EXPECT_TRUE(loadFonts());
    // QFontInfo reports the font actually matched, so a fallback would show here, whereas
    // QFont::family() only repeats the request.
    EXPECT_EQ(QFontInfo(kitFont(FontRole::display, 30, 800)).family(), QStringLiteral("Baloo Bhaijaan 2"));
    EXPECT_EQ(QFontInfo(kitFont(FontRole::body, 15, 700)).family(), QStringLiteral("Tajawal"));
    // The code's own name for the display family resolves to the bundled font.
    EXPECT_EQ(QFontInfo(QFont(QString::fromLatin1(kDisplayFamily))).family(),
              QStringLiteral("Baloo Bhaijaan 2"));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
}
