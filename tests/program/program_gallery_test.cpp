/*
 * Drives the demo gallery with every shot registered: first the order and names of its numbered
 * pages, then three phone pages, which are opened, rendered into images and inspected through the
 * screens found inside them. Both tests share one registry, built on first use. Page numbers here
 * start at 1 while the gallery's indexes start at 0, so the code converts between the two.
 */
#include <QImage>
#include <set>

#include <gtest/gtest.h>

#include "demo/demo_data.h"
#include "demo/demo_gallery.h"
#include "demo/demo_texts.h"
#include "program/every_shot.h"
#include "ui/phone/home_screen.h"
#include "ui/phone/host_settings_screen.h"
#include "ui/shot_registry.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// Built on the first call and never deleted, so no destructor of it runs at exit, when Qt objects
// may already be gone.
ShotRegistry& everyShot()
{
    static ShotRegistry* registry = [] {
        auto* r = new ShotRegistry;
        registerEveryShot(*r);
        return r;
    }();
    return *registry;
}

// Pads to two digits with a zero: 3 gives page-03 and 12 gives page-12.
QString pageKey(int number)
{
    return QStringLiteral("page-%1").arg(number, 2, 10, QLatin1Char('0'));
}

class ProgramGalleryTest : public test::UiTest {};

TEST_F(ProgramGalleryTest, EveryNamedPageIsThereInItsPlaceWithItsName)
{
    const std::vector<QString> order = galleryOrder(everyShot());
    const std::size_t pages = demo_texts::kPageNames.size();
    // Strictly greater, because order[pages] is read after the loop.
    ASSERT_GT(order.size(), pages);
    for (std::size_t i = 0; i < pages; ++i) {
        const QString key = pageKey(static_cast<int>(i + 1));
        EXPECT_EQ(order[i], key);
        const Shot* shot = everyShot().find(key);
        ASSERT_NE(shot, nullptr) << key.toStdString();
        EXPECT_EQ(shot->description, QString::fromUtf8(demo_texts::kPageNames[i])) << key.toStdString();
    }
    // The entry right after the named pages must be of another kind, so a numbered page without a
    // name would fail here.
    EXPECT_FALSE(order[pages].startsWith(QStringLiteral("page-")));
}

// The phone app's own pages: the splash over home, home settled, and the host's settings holding the
// gallery's sample settings; each drawn without a Qt warning.
TEST_F(ProgramGalleryTest, ThePhoneAppPagesShowTheirScreens)
{
    // Set up before the gallery, so that warnings from building it count too; the messages are
    // checked at the very end.
    test::QtWarningTrap trap;
    DemoGallery gallery(everyShot());
    gallery.resize(390, 844);
    gallery.show();
    // Returns null when the gallery has no page widget. Use the pointer before the next call,
    // because each visit builds the page anew.
    const auto open = [&](int number) -> QWidget* {
        gallery.showPage(number - 1);
        advance(400);
        QWidget* page = gallery.pageWidget();
        if (!page) return nullptr;
        QImage picture(page->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        page->render(&picture);
        // Looks at every seventh pixel on both axes, about one in 49. An untouched picture is
        // transparent throughout and yields one colour, so three mean that something was drawn.
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 7)
            for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
        EXPECT_GE(colours.size(), 3u) << "page " << number << " drew nothing";
        return page;
    };

    QWidget* splash = open(3);
    ASSERT_NE(splash, nullptr);
    auto* splashHome = splash->findChild<HomeScreen*>();
    ASSERT_NE(splashHome, nullptr);
    EXPECT_TRUE(splashHome->isSplashShowing());

    QWidget* home = open(4);
    ASSERT_NE(home, nullptr);
    auto* settledHome = home->findChild<HomeScreen*>();
    ASSERT_NE(settledHome, nullptr);
    EXPECT_FALSE(settledHome->isSplashShowing());

    QWidget* hostSettings = open(7);
    ASSERT_NE(hostSettings, nullptr);
    auto* screen = hostSettings->findChild<HostSettingsScreen*>();
    ASSERT_NE(screen, nullptr);
    // The sample's own room name tells its settings from the app's defaults.
    ASSERT_NE(demoSettings().roomName, GameSettings::defaultRoomName());
    EXPECT_EQ(screen->settings().roomName, demoSettings().roomName);
    EXPECT_EQ(screen->settings().multipliers, demoSettings().multipliers);
    EXPECT_EQ(screen->settings().answerSeconds, demoSettings().answerSeconds);

    // Back and forth: each visit builds the page anew, over a fresh app.
    open(4);
    QWidget* again = open(7);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->findChild<HostSettingsScreen*>(), nullptr);
    gallery.hide();
    advance(50);
    EXPECT_EQ(trap.messages(), std::vector<std::string>{});
}

} // namespace
