/*
 * Drives the kit's widgets, dialogs and backgrounds with synthetic clicks and keys, mostly inside
 * one shown window. The callbacks handed to a widget write to counters or lists in the test body,
 * and those are compared after each step. Time moves only when a test calls advance, so an
 * animation can be looked at in the middle, at its end or after it. Some checks instead render a
 * widget into an image and read its pixels.
 */
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/kit/brand.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_header.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_widgets.h"
#include "ui/motion/css_tf_effect.h"
#include "ui/show/catch_up.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// Counts the events of one type that reach a widget.
class EventCounter : public QObject {
public:
    // The count stays with the caller and is held by reference, so it must be declared before the
    // counter and outlive it.
    EventCounter(QObject* watched, QEvent::Type type, int& count)
        : m_type(type)
        , m_count(count)
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == m_type) ++m_count;
        // Returning false passes the event on, so the widget still paints or reacts as it would
        // without the counter.
        return false;
    }

private:
    QEvent::Type m_type;
    int& m_count;
};

// Gives every test a shown window to hold its widgets. The window belongs to the fixture, so
// children parented to it are deleted after the locals of the test body have gone; a callback that
// refers to such locals must not run that late.
class KitTest : public test::UiTest {
protected:
    KitTest()
    {
        window.resize(460, 800);
        window.show();
    }
    QWidget window;
};

// Types text key by key, as a keyboard with any layout would (QTest only knows ASCII keys).
void type(QWidget* widget, const QString& text)
{
    // The character travels as the event's text with an unknown key code, so the field has to go
    // by the text. sendEvent delivers at once and straight to the given widget, which means that
    // the field is up to date on return, whatever has the focus.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// A full press and release in the middle of the widget. The widget needs its real size first,
// which is why the tests resize it before they tap.
void tap(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace

TEST_F(KitTest, DisabledButtonRunsItsDisabledTapActionOnly)
{
    int main = 0;
    int explained = 0;
    // Created with new because the window, as its parent, deletes it.
    auto* button = new GameButton(
        QStringLiteral("go"), [&] { ++main; }, &window);
    button->setObjectName(QStringLiteral("go"));
    // The window has no layout, so the button must be given its size by hand.
    button->resize(button->sizeHint());
    button->show();

    tap(button);
    EXPECT_EQ(main, 1);

    button->setButtonEnabled(false);
    tap(button);
    EXPECT_EQ(main, 1) << "a disabled button without a disabled-tap action does nothing";

    button->setDisabledTapAction([&] { ++explained; });
    tap(button);
    EXPECT_EQ(main, 1);
    EXPECT_EQ(explained, 1);

    // The disabled-tap action stays set, yet an enabled button runs its main action alone: main
    // goes to 2 and explained stays at 1.
    button->setButtonEnabled(true);
    tap(button);
    EXPECT_EQ(main, 2);
    EXPECT_EQ(explained, 1);

    // A button without an action is not live, even when enabled.
    button->setAction({});
    EXPECT_FALSE(button->isLive());
    tap(button);
    EXPECT_EQ(main, 2);
}

TEST_F(KitTest, ButtonIsAnnouncedWithItsLabel)
{
    GameButton button(QStringLiteral("hello"), [] {});
    EXPECT_EQ(button.accessibleName(), QStringLiteral("hello"));
}

TEST_F(KitTest, InputDialogConfirmsOnlyNonBlankTextAndSubmitsItTrimmed)
{
    // An optional tells "never submitted" from "submitted an empty text", which a plain string
    // could not.
    std::optional<QString> submitted;
    GameDialogOptions options;
    options.title = QStringLiteral("name");
    options.confirmLabel = QStringLiteral("ok");
    options.cancelLabel = QStringLiteral("cancel");
    options.input = true;
    options.maxLength = 6;
    options.onSubmit = [&](const QString& text) { submitted = text; };
    GameDialog* dialog = GameDialog::open(&window, options);
    advance(50);
    QLineEdit* field = dialog->field();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->hasFocus());

    type(field, QStringLiteral("   "));
    EXPECT_EQ(field->text(), QString()) << "leading spaces are stripped as typed";
    EXPECT_FALSE(dialog->confirmButton()->isButtonEnabled());
    tap(dialog->confirmButton());
    EXPECT_FALSE(submitted.has_value());

    // The limit counts the space inside the text: "ab cde" is six characters, and the rest of the
    // typing is dropped.
    type(field, QStringLiteral("ab cdefgh  "));
    EXPECT_EQ(field->text(), QStringLiteral("ab cde")) << "the maximum length holds";
    // Set directly, the three trailing spaces stay in the field and fit the limit at five
    // characters. The trimming is thus seen in what is submitted.
    field->setText(QStringLiteral("ab   "));
    EXPECT_TRUE(dialog->confirmButton()->isButtonEnabled());
    tap(dialog->confirmButton());
    EXPECT_EQ(submitted, QStringLiteral("ab"));
}

TEST_F(KitTest, DialogOfOnlySpacesKeepsConfirmDisabled)
{
    GameDialogOptions options;
    options.confirmLabel = QStringLiteral("ok");
    options.cancelLabel = QStringLiteral("cancel");
    options.input = true;
    // The initial text is not typed, so the stripping of typed spaces does not cover it. It
    // includes a no-break space, which has to count as blank like the ordinary ones.
    options.initialText = QString::fromUtf8("  \u00a0 ");
    bool confirmed = false;
    options.onSubmit = [&](const QString&) { confirmed = true; };
    GameDialog* dialog = GameDialog::open(&window, options);
    EXPECT_FALSE(dialog->confirmButton()->isButtonEnabled());
    // Return is a second way to confirm and must obey the same rule as the disabled button.
    QTest::keyClick(dialog->field(), Qt::Key_Return);
    EXPECT_FALSE(confirmed);
}

TEST_F(KitTest, DigitsOnlyDialogAcceptsTheThreeDigitFamilies)
{
    GameDialogOptions options;
    options.confirmLabel = QStringLiteral("ok");
    options.singleButton = true;
    options.input = true;
    options.digitsOnly = true;
    GameDialog* dialog = GameDialog::open(&window, options);
    // Seven characters go in and three stay: one digit from each family. The letters, the hyphen
    // and the space are dropped, and the digits keep their own form instead of being turned into
    // ASCII.
    type(dialog->field(), QString::fromUtf8("1a\u0662-\u06F3 x"));
    EXPECT_EQ(dialog->field()->text(), QString::fromUtf8("1\u0662\u06F3"));
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    // The first and last digit of each of the three ranges.
    for (QChar c : QString::fromUtf8("09\u0660\u0669\u06F0\u06F9"))
        EXPECT_TRUE(isDialogDigit(c)) << int(c.unicode());
    // Apart from the letter, these are the characters directly before and after each range, which
    // a limit wrong by one would let in.
    for (QChar c : QString::fromUtf8("a/:\u065F\u066A\u06EF\u06FA"))
        EXPECT_FALSE(isDialogDigit(c)) << int(c.unicode());
}

TEST_F(KitTest, TappingTheVeilOrEscapeCancels)
{
    int cancelled = 0;
    GameDialogOptions options;
    options.confirmLabel = QStringLiteral("ok");
    options.cancelLabel = QStringLiteral("cancel");
    options.onCancel = [&] { ++cancelled; };
    GameDialog* first = GameDialog::open(&window, options);
    // The point (5, 5) lies on the veil, since the card keeps 24 pixels from the sides.
    QTest::mouseClick(first, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(cancelled, 1);
    GameDialog* second = GameDialog::open(&window, options);
    QTest::keyClick(second, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 2);
}

// What both dialogs get from their overlay: a card centred on the window that follows its size, an
// entrance that settles, taps on the card kept, and a close that happens once and deletes it.
TEST_F(KitTest, BothDialogsCentreTheirCardFollowTheWindowAndCloseOnce)
{
    // One row for each kind of dialog, so that the loop below can treat both as a plain
    // DialogOverlay. The open function reports any closing through the same callback, and
    // closeAgain calls the kind's own way of closing. Its static_cast holds because it is given
    // only the overlay that the same row opened.
    const struct {
        const char* name;
        QString cardKey;
        std::function<DialogOverlay*(std::function<void()> closed)> open;
        std::function<void(DialogOverlay*)> closeAgain;
    } kinds[] = {
        {"dialog", QStringLiteral("dialog-card"),
         [this](std::function<void()> closed) {
             GameDialogOptions options;
             options.title = QStringLiteral("title");
             options.confirmLabel = QStringLiteral("ok");
             options.cancelLabel = QStringLiteral("cancel");
             options.onCancel = std::move(closed);
             return GameDialog::open(&window, options);
         },
         [](DialogOverlay* overlay) { static_cast<GameDialog*>(overlay)->cancel(); }},
        {"choices", QStringLiteral("choice-card"),
         [this](std::function<void()> closed) {
             // The chosen value is ignored here, as the loop counts closings and not answers.
             return showChoices<int>(&window, QPixmap(),
                                     {{QStringLiteral("one"), QStringLiteral("choice-one"), {}, 1}},
                                     QStringLiteral("pick"), [closed](std::optional<int>) { closed(); });
         },
         [](DialogOverlay* overlay) { static_cast<ChoiceDialog*>(overlay)->dismiss(); }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The loop ends with the window at 900 x 600, so the second kind needs the narrow size
        // restored.
        window.resize(460, 800);
        advance(16);
        int closed = 0;
        // A QPointer becomes null when its object is deleted, which is how the last check can see
        // the deletion without touching freed memory.
        QPointer<DialogOverlay> overlay = kind.open([&] { ++closed; });
        auto* card = overlay->findChild<GameCard*>(kind.cardKey);
        ASSERT_NE(card, nullptr);
        EXPECT_NE(card->graphicsEffect(), nullptr) << "the entrance starts from its first frame";
        advance(400);
        // The effect exists only while the entrance runs, so its absence is the sign that the card
        // has settled.
        EXPECT_EQ(card->graphicsEffect(), nullptr) << "and has settled";

        EXPECT_EQ(overlay->geometry(), window.rect());
        EXPECT_EQ(card->geometry().left(), 24) << "24 from the sides of a narrow window";
        EXPECT_EQ(card->width(), 460 - 48);
        EXPECT_EQ(card->geometry().center().y(), overlay->rect().center().y());

        window.resize(900, 600);
        advance(16);
        EXPECT_EQ(overlay->geometry(), window.rect());
        // With 24 on both sides there would be room for 900 - 48 = 852, so here the cap decides.
        // At 460 the margins decided, with 412.
        EXPECT_EQ(card->width(), 420) << "never wider than 420";
        EXPECT_EQ(card->geometry().center(), overlay->rect().center());

        // Six pixels inside the card's corner stays clear of its buttons while still hitting the
        // card.
        QTest::mouseClick(overlay, Qt::LeftButton, {}, card->geometry().topLeft() + QPoint(6, 6));
        EXPECT_EQ(closed, 0) << "a tap on the card is not a tap on the veil";
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(closed, 1);
        EXPECT_TRUE(overlay->isClosed());
        // The overlay is closed but not yet deleted, so this call is still valid. The deletion
        // comes with the next advance.
        kind.closeAgain(overlay);
        EXPECT_EQ(closed, 1) << "closed once";
        advance(16);
        EXPECT_TRUE(overlay.isNull()) << "it deleted itself";
    }
}

TEST_F(KitTest, DialogButtonsSitSideBySideOnlyWhenBothLabelsFit)
{
    // Room for each label: 420 / 2 - 12 - 44 = 154, compared with 0.8 x the label width.
    EXPECT_TRUE(dialogButtonsSideBySide(420, 100, 190));
    EXPECT_FALSE(dialogButtonsSideBySide(420, 100, 193));
    EXPECT_FALSE(dialogButtonsSideBySide(250, 100, 100));
}

TEST_F(KitTest, ChoicesReturnTheTappedValueOrNothing)
{
    // A list of optionals records how often the callback ran as well as its answers, so a second
    // call for one tap would show up as an extra entry.
    std::vector<std::optional<int>> results;
    const std::vector<Choice<int>> choices{
        {QStringLiteral("one"), QStringLiteral("choice-one"), GameButtonTone::primary, 1},
        {QStringLiteral("two"), QStringLiteral("choice-two"), GameButtonTone::accent, 2}};
    ChoiceDialog* sheet = showChoices<int>(&window, QPixmap(), choices, QStringLiteral("pick"),
                                           [&](std::optional<int> value) { results.push_back(value); });
    tap(sheet->findChild<GameButton*>(QStringLiteral("choice-two")));
    ChoiceDialog* again = showChoices<int>(&window, QPixmap(), choices, QStringLiteral("pick"),
                                           [&](std::optional<int> value) { results.push_back(value); });
    // Leaving without a choice still calls back, with an empty value, so a caller hears about
    // every outcome tested here.
    QTest::keyClick(again, Qt::Key_Escape);
    EXPECT_EQ(results, (std::vector<std::optional<int>>{2, std::nullopt}));
}

TEST_F(KitTest, CheckFlipsAndReports)
{
    std::vector<bool> reported;
    auto* check = new KitCheck(
        QStringLiteral("sound"), false, [&](bool value) { reported.push_back(value); }, &window);
    check->resize(check->sizeHint());
    check->show();
    tap(check);
    tap(check);
    // The report carries the new value, not the old one: from false, the first tap gives true and
    // the second gives false.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    EXPECT_FALSE(check->value());
}

TEST_F(KitTest, OneLineScalesDownToFit)
{
    KitOneLine line(QStringLiteral("a fairly long line of text"), KitText::label);
    line.resize(line.sizeHint());
    EXPECT_EQ(line.fitScale(), 1.0);
    line.resize(line.sizeHint().width() / 2, line.height());
    // Half the width gives half the scale. The tolerance covers the rounding of widget sizes to
    // whole pixels.
    EXPECT_NEAR(line.fitScale(), 0.5, 0.02);
}

TEST_F(KitTest, BackgroundDriftStopsForReducedMotionMutedAnimationsAndHiding)
{
    auto* background = new GameBackground(nullptr, &window);
    background->resize(200, 200);
    background->show();
    EXPECT_TRUE(background->isDrifting());
    advance(500);
    // Drift time is in seconds, and the tolerance is a little more than one frame at sixty a
    // second.
    EXPECT_NEAR(background->driftTime(), 0.5, 0.02);

    // The preferences are set globally and not on the widget, so a background that is already
    // running has to notice the change. Each of the two is tried alone, because either must be
    // enough to stop it.
    setMotionPreferences({.reducedMotion = true, .animationsMuted = false});
    EXPECT_FALSE(background->isDrifting());
    const double frozen = background->driftTime();
    advance(300);
    // The time itself must stand still, not just the flag, so that the dots do not jump when the
    // drift resumes.
    EXPECT_EQ(background->driftTime(), frozen);

    setMotionPreferences({.reducedMotion = false, .animationsMuted = true});
    EXPECT_FALSE(background->isDrifting());
    setMotionPreferences({});
    EXPECT_TRUE(background->isDrifting());

    background->hide();
    EXPECT_FALSE(background->isDrifting());
    background->show();
    EXPECT_TRUE(background->isDrifting());
}

// The dots move by whole device pixels, 22 units in 6 s: a second of drift repaints the background a
// few times, not on all sixty frames, and the frames in between leave it alone.
TEST_F(KitTest, BackgroundRepaintsOnlyWhenItsDotsMoveAPixel)
{
    auto* background = new GameBackground(nullptr, &window);
    background->resize(200, 200);
    window.show();
    background->show();
    // The first paints after showing are let through before the counter is attached, as they have
    // nothing to do with the drift.
    advance(100);
    int paints = 0;
    EventCounter counter(background, QEvent::Paint, paints);
    advance(1000);
    // At a pixel ratio of 1 this is 22 / 6, about 3.7 pixels in the second, so from 2 to 5 paints
    // are accepted. The margin allows for where within a pixel the second begins and ends.
    const double moved = GameBackground::kDotPitch / GameBackground::kDriftPeriodSeconds *
                         background->devicePixelRatioF();
    EXPECT_GE(paints, static_cast<int>(moved) - 1);
    EXPECT_LE(paints, static_cast<int>(moved) + 2);
}

TEST_F(KitTest, BackgroundCoversPicturesOfEveryPixelRatio)
{
    // The background is copied pixel for pixel onto windows of any ratio; copied at the wrong size it
    // would leave a band of whatever lay beneath it.
    GameBackground background;
    background.resize(200, 120);
    for (const double ratio : {1.0, 1.5, 2.0}) {
        // The image is sized in device pixels: at a ratio of 1.5, 200 x 120 becomes 300 x 180. The
        // ratio set on it makes render draw in widget units again.
        QImage image((QSizeF(background.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        // Green marks what has not been painted. A pixel that is still exactly this colour
        // afterwards was missed by the background.
        image.fill(Qt::green);
        background.render(&image);
        int uncovered = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == QColor(Qt::green).rgba()) ++uncovered;
        EXPECT_EQ(uncovered, 0) << ratio;
    }
}

TEST_F(KitTest, TextStartsAtTheRightInRightToLeftScreens)
{
    // The check box stands at the start of its line and its label follows it, both on the right.
    KitCheck check(QStringLiteral("label"), true, {});
    check.setLayoutDirection(Qt::RightToLeft);
    check.resize(400, 36);
    QImage image(check.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, so the pixels that are not transparent
    // come from the box and the label.
    check.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    int leftmost = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) leftmost = std::min(leftmost, x);
    // The widget is 400 wide, so everything drawn has to lie in its right half.
    EXPECT_GT(leftmost, 200);

    // A plain header with a back button puts its title at the start too, next to the button.
    GameHeader header(QStringLiteral("title"), [] {});
    auto* title = header.findChild<StrokedText*>(QStringLiteral("header-title"));
    ASSERT_NE(title, nullptr);
    // AlignLeading has the same value as AlignLeft and is mirrored in a right-to-left layout, so
    // it means the start side here.
    EXPECT_TRUE(title->textAlignment() & Qt::AlignLeading);
    // Without a back action there is no button to stand beside, and the title is centred instead.
    GameHeader centred(QStringLiteral("title"));
    EXPECT_TRUE(centred.findChild<StrokedText*>(QStringLiteral("header-title"))->textAlignment()
                & Qt::AlignHCenter);
}

TEST_F(KitTest, CatchUpRebuildsSnappingOnNewEpochAndOnReturnFromBackground)
{
    // One entry for each build, saying whether that build was told to snap. The length of the list
    // therefore counts the builds.
    std::vector<bool> builds;
    CatchUp catchUp(0, [&](QWidget* parent) {
        auto* child = new QWidget(parent);
        // The question is asked inside the builder, with the child already parented, because
        // snapping has ended once the build returns.
        builds.push_back(CatchUp::snapping(child));
        return child;
    });
    EXPECT_EQ(builds, (std::vector<bool>{false})) << "the first build plays its animations";
    QWidget* first = catchUp.child();
    EXPECT_FALSE(CatchUp::snapping(first)) << "snapping lasts only while building";

    catchUp.setEpoch(0);
    EXPECT_EQ(builds.size(), 1u) << "the same epoch changes nothing";
    catchUp.setEpoch(1);
    EXPECT_EQ(builds, (std::vector<bool>{false, true}));
    EXPECT_EQ(catchUp.generation(), 1);

    // The signals are emitted by hand to play the platform's part. Inactive alone must not
    // rebuild; it takes Hidden followed by Active.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(builds.size(), 2u) << "losing the focus is not going to the background";
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(builds, (std::vector<bool>{false, true, true}));
    // The generation counts rebuilds and leaves out the first build, so three builds give 2.
    EXPECT_EQ(catchUp.generation(), 2);

    // A widget that is not under any CatchUp gets a plain false, so code may ask from anywhere.
    QWidget outside;
    EXPECT_FALSE(CatchUp::snapping(&outside));
}

TEST_F(KitTest, AvatarPopBumpsOnANewKeyAndSettles)
{
    auto* avatar = new QWidget;
    AvatarPop pop(avatar);
    pop.resize(100, 100);
    pop.show();
    pop.setKey(QStringLiteral("a"));
    EXPECT_EQ(avatar->graphicsEffect(), nullptr) << "the first picture simply appears";
    pop.setKey(QStringLiteral("b"));
    advance(140); // 40 % of 350 ms: the top of the bump
    // The bump is drawn through an effect placed on the avatar itself, so its current transform
    // can be read from there.
    auto* effect = qobject_cast<CssTfEffect*>(avatar->graphicsEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(effect->transform().scaleX, 1.08, 0.01);
    EXPECT_NEAR(effect->transform().rotation, -3, 0.2);
    // 140 + 300 = 440 ms is past the 350 ms of the bump, so the effect must have been removed.
    advance(300);
    EXPECT_EQ(avatar->graphicsEffect(), nullptr) << "settled back to no transform";
}

TEST_F(KitTest, CardWithAnActionPressesLikeAButton)
{
    int taps = 0;
    auto* card = new GameCard(new QWidget, &window);
    card->resize(200, 120);
    card->show();
    // A card without an action takes the click and does nothing; setAction alone makes the same
    // card respond.
    tap(card);
    EXPECT_EQ(taps, 0);
    card->setAction([&] { ++taps; });
    tap(card);
    EXPECT_EQ(taps, 1);
}
