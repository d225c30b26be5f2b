/*
 * Checks the two demo browsers: the gallery, which turns the shots of a registry into pages, and
 * the sound board, which plays cues from tiles and combo buttons. The gallery tests draw the pages
 * offscreen, then check their order, their names and the bar that steps through them. The sound
 * board tests run on recording audio and haptics, so a click is judged by the sound files it
 * started.
 */
#include <QImage>
#include <QTest>
#include <set>

#include <gtest/gtest.h>

#include "demo/demo_gallery.h"
#include "demo/demo_texts.h"
#include "demo/sound_board.h"
#include "feedback/game_feedback.h"
#include "support/recording_audio.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_widgets.h"
#include "ui/shot_registry.h"
#include "ui_test_support.h"

using namespace zilofa;
using namespace zilofa::demo_texts;

namespace {

// Registers the shots once, on first use, and hands the same registry to the tests that only read
// it. It is never deleted, so it outlives the galleries built on it. A test that adds a shot has
// to build its own.
ShotRegistry& everyShot()
{
    static ShotRegistry* registry = [] {
        auto* r = new ShotRegistry;
        registerAllShots(*r);
        return r;
    }();
    return *registry;
}

// How many different colours a picture has, on a coarse grid: a page that drew nothing has one.
int coloursIn(const QImage& image)
{
    // Samples one pixel in seven each way, so a page 390 wide gives 56 columns. The values include
    // alpha, so the transparent fill counts as a colour as well.
    std::set<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

class GalleryTest : public test::UiTest {};

TEST_F(GalleryTest, EveryPageRendersOffscreenWithoutAWarning)
{
    // Set up before the gallery so that warnings given while it is being built are caught too.
    test::QtWarningTrap trap;
    DemoGallery gallery(everyShot());
    gallery.resize(390, 844);
    gallery.show();
    ASSERT_EQ(gallery.pageCount(), static_cast<int>(everyShot().shots().size()));
    std::vector<std::string> blank;
    for (int i = 0; i < gallery.pageCount(); ++i) {
        gallery.showPage(i);
        advance(400);
        ASSERT_NE(gallery.pageWidget(), nullptr) << gallery.pageName(i).toStdString();
        QImage picture(gallery.pageWidget()->size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        gallery.pageWidget()->render(&picture);
        // Fewer than three colours means at most the transparent ground and one flat fill. Names
        // are collected instead of stopping at the first, so one run lists the blank pages
        // together.
        if (coloursIn(picture) < 3) blank.push_back(gallery.pageName(i).toStdString());
    }
    // Hides the gallery before the trap is read, so that a warning given on hiding fails the test
    // as well.
    gallery.hide();
    advance(50);
    EXPECT_EQ(trap.messages(), std::vector<std::string>{});
    EXPECT_EQ(blank, std::vector<std::string>{});
}

TEST_F(GalleryTest, NamedPagesComeFirstInOrderThenEveryOtherShot)
{
    const std::vector<QString> order = galleryOrder(everyShot());
    ASSERT_EQ(order.size(), everyShot().shots().size());
    // The order is as long as the registry, and a set of it loses nothing, so no shot is listed
    // twice.
    EXPECT_EQ(std::set<QString>(order.begin(), order.end()).size(), order.size());
    EXPECT_EQ(order[0], QStringLiteral("page-01"));
    EXPECT_EQ(order[1], QStringLiteral("page-02"));
    bool inPages = true;
    int lastPage = 0;
    for (const QString& name : order) {
        const bool page = name.startsWith(QStringLiteral("page-"));
        // inPages holds whether the entry before was a named page. A named page that follows any
        // other shot makes both sides false and fails.
        EXPECT_TRUE(inPages || !page) << name.toStdString() << " comes after the other shots";
        inPages = page;
        if (!page) continue;
        // The digits start at position 5, so page-07 gives 7 and its name is entry 6 of the table.
        // Numbers must rise, but gaps are allowed.
        const int number = name.mid(5).toInt();
        EXPECT_GT(number, lastPage);
        lastPage = number;
        // Each page carries its own name from the table of pages.
        EXPECT_EQ(everyShot().find(name)->description,
                  QString::fromUtf8(kPageNames[static_cast<std::size_t>(number - 1)]));
    }
}

// Every page of the table is here but the phone app's own (the splash, home and the host's
// settings), which the program adds from the library that holds them.
TEST_F(GalleryTest, EveryNamedPageButThePhoneAppsIsRegistered)
{
    const std::set<int> program{3, 4, 7};
    std::vector<int> missing;
    std::vector<int> unexpected;
    for (int number = 1; number <= static_cast<int>(kPageNames.size()); ++number) {
        // Pads the number to two digits, so 3 looks up page-03. Both directions are checked: a
        // page absent without being excepted, and an excepted one that is registered after all.
        const bool there = everyShot().find(QStringLiteral("page-%1").arg(number, 2, 10, QLatin1Char('0')));
        if (!there && !program.count(number)) missing.push_back(number);
        if (there && program.count(number)) unexpected.push_back(number);
    }
    EXPECT_EQ(missing, std::vector<int>{});
    EXPECT_EQ(unexpected, std::vector<int>{});
}

TEST_F(GalleryTest, AShotAddedToTheRegistryBecomesAPage)
{
    ShotRegistry registry;
    // Uses a registry of its own, since the extra shot would otherwise turn up in the tests that
    // share everyShot().
    registerAllShots(registry);
    const int before = DemoGallery(registry).pageCount();
    Shot extra;
    extra.description = QStringLiteral("a new screen");
    extra.paint = [](QPainter& p, QSizeF size, double) { p.fillRect(QRectF(QPointF(), size), Qt::red); };
    // The name both sorts late and is added last, so the new page is expected at the very end.
    registry.add(QStringLiteral("zz-new-screen"), extra);
    DemoGallery gallery(registry);
    EXPECT_EQ(gallery.pageCount(), before + 1);
    EXPECT_EQ(gallery.pageName(gallery.pageCount() - 1), QStringLiteral("zz-new-screen"));
}

TEST_F(GalleryTest, TheBarNamesThePageAndWrapsAtBothEnds)
{
    DemoGallery gallery(everyShot());
    gallery.resize(390, 844);
    gallery.show();
    advance(50);
    const int n = gallery.pageCount();
    const QString count = QString::fromStdString(ar(n));
    // Page 0 is shown as ١, so the label reads one, slash, the page count in Arabic digits, dot
    // and the first page's name.
    EXPECT_EQ(gallery.barLabel(), QStringLiteral("١") + QString::fromUtf8(kPageSlash) + count
                                      + QString::fromUtf8(kPageDot) + QString::fromUtf8(kPageNames[0]));
    auto* previous = gallery.findChild<GameButton*>(QStringLiteral("gallery-previous"));
    auto* next = gallery.findChild<GameButton*>(QStringLiteral("gallery-next"));
    ASSERT_TRUE(previous && next);
    // Going back from page 0 lands on the last page, n - 1, and the next step forward returns to
    // 0, so both ends wrap.
    QTest::mouseClick(previous, Qt::LeftButton, {}, previous->rect().center());
    advance(50);
    EXPECT_EQ(gallery.page(), n - 1);
    // A page that is not one of the named ones shows its shot's name.
    EXPECT_TRUE(gallery.barLabel().endsWith(gallery.pageName(n - 1)));
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    advance(50);
    EXPECT_EQ(gallery.page(), 0);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    advance(50);
    EXPECT_EQ(gallery.page(), 1);
    EXPECT_EQ(gallery.findChild<KitOneLine*>(QStringLiteral("gallery-label"))->text(), gallery.barLabel());
    EXPECT_TRUE(gallery.barLabel().endsWith(QString::fromUtf8(kPageNames[1])));
}

TEST(SoundBoard, GroupsHoldEveryCueOnce)
{
    // A multiset keeps duplicates, so a cue placed in two groups makes it differ from allCues, as
    // does a cue left out. The group sizes add up to 21.
    std::multiset<Cue> seen;
    std::vector<std::size_t> sizes;
    for (const SoundBoardGroup& group : soundBoardGroups()) {
        sizes.push_back(group.cues.size());
        for (const SoundBoardCue& entry : group.cues) seen.insert(entry.cue);
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{5, 3, 4, 6, 3}));
    EXPECT_EQ(seen, std::multiset<Cue>(allCues.begin(), allCues.end()));
}

// The feedback inside scope is given audio and haptics, so they are declared above it: they are
// built first and destroyed after it. The picker answers 0 each time, which makes the choice among
// a cue's sounds repeatable, and the tests expect the front one.
class SoundBoardTest : public test::UiTest {
protected:
    fixtures::RecordingAudioOut audio;
    fixtures::RecordingHaptics haptics{clock};
    GameFeedbackScope scope{std::make_unique<GameFeedback>(audio, haptics, clock, [](int) { return 0; })};
};

TEST_F(SoundBoardTest, TilesPlayTheirCueAndTheClockRestartsItsStream)
{
    SoundBoardScreen board(&scope);
    board.resize(390, 1400);
    board.show();
    advance(50);
    // The ASSERT ends only this lambda, so a missing tile is reported and the test goes on to its
    // next check.
    const auto tap = [&](const char* name) {
        auto* tile = board.findChild<QWidget*>(QStringLiteral("cue-") + QString::fromUtf8(name));
        ASSERT_NE(tile, nullptr) << name;
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        advance(50);
    };
    tap("reveal");
    EXPECT_EQ(audio.started(), std::vector<std::string>{"sounds/sfx_reveal.mp3"});
    EXPECT_EQ(board.lastPlayed(), Cue::reveal);
    EXPECT_EQ(board.findChild<KitOneLine*>(QStringLiteral("sound-header"))->text(),
              QString::fromUtf8(kCueReveal) + QStringLiteral(" · ") + QString::fromUtf8(kSoundPrefix)
                  + QStringLiteral("reveal"));

    const std::string clockSound = cueSoundPaths(Cue::clock).front();
    tap("clock");
    // One start for the reveal and one for the clock. The size is asserted first because back() on
    // an empty list would be undefined.
    ASSERT_EQ(audio.started().size(), 2u);
    EXPECT_EQ(audio.started().back(), clockSound);
    tap("clock");
    EXPECT_EQ(audio.started().back(), clockSound);
    // The first clock was cut off for the second: only one clock sounds.
    int clocksSounding = 0;
    // The ids index audio.players. The reveal may still be sounding, so clocks are counted by path
    // and not by the number of sounds.
    for (int id : audio.sounding())
        if (audio.players[static_cast<std::size_t>(id)].path == clockSound) ++clocksSounding;
    EXPECT_EQ(clocksSounding, 1);
}

TEST_F(SoundBoardTest, CombosPlayTheirCuesTogether)
{
    SoundBoardScreen board(&scope);
    board.resize(390, 1400);
    board.show();
    advance(50);
    auto* bigRight = board.findChild<GameButton*>(QStringLiteral("combo-2"));
    ASSERT_NE(bigRight, nullptr);
    EXPECT_EQ(bigRight->label(), QString::fromUtf8(kComboBigRight));
    QTest::mouseClick(bigRight, Qt::LeftButton, {}, bigRight->rect().center());
    advance(50);
    // One click starts three sounds, and the vector comparison fixes their order too: reveal,
    // cheer, wow.
    EXPECT_EQ(audio.started(),
              (std::vector<std::string>{"sounds/sfx_reveal.mp3", cueSoundPaths(Cue::crowdCheer).front(),
                                        cueSoundPaths(Cue::crowdWow).front()}));
}

} // namespace
