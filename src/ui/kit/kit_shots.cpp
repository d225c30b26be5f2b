/*
 * Builds sample pages of the kit's widgets and registers them as named shots. Each builder returns
 * a new page without a parent, and widgetShot() wraps the builder in a Shot with a description and
 * a default size. Dialogs and choices cannot be built straight into a page, so their builders
 * start from screen() and open them from a zero-delay timer. What such a shot shows therefore
 * depends on how long the page has been running, which some descriptions mention as a value of t.
 */
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/arabic_numerals.h"
#include "ui/kit/brand.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_header.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/shot_registry.h"

namespace zilofa {

namespace {

const QString kHost = QStringLiteral("استضافة لعبة");
const QString kHostSub = QStringLiteral("افتح غرفة وخلّي اللاعبين يفوتوا");
const QString kJoin = QStringLiteral("انضمام كلاعب");
const QString kSettings = QStringLiteral("الإعدادات");
const QString kOk = QStringLiteral("تمام");
const QString kCancel = QStringLiteral("إلغاء");

// A drawn star icon, so the shots need no picture files.
QIcon starIcon(const QColor& colour)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie 30 from the centre and odd ones 13, in steps of 36 degrees starting
        // straight up: point 0 is (32, 3) and point 1 about (39.6, 22.5). The centre is at y = 33
        // so that the upper tip, with half of the 5 wide pen, ends at 0.5 and stays inside the
        // picture; at 32 it would be cut.
        const double r = i % 2 == 0 ? 30 : 13;
        const double a = -M_PI / 2 + i * M_PI / 5;
        star << QPointF(32 + r * std::cos(a), 33 + r * std::sin(a));
    }
    painter.setPen(QPen(colour, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPolygon(star);
    return QIcon(pixmap);
}

QWidget* buttons()
{
    auto* page = new GameBackground;
    // The grid is installed on the page, so widgets added to it become children of the page and
    // are deleted with it.
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(14);
    const std::array<GameButtonTone, 6> tones{GameButtonTone::primary, GameButtonTone::secondary,
                                              GameButtonTone::accent,  GameButtonTone::info,
                                              GameButtonTone::danger,  GameButtonTone::dark};
    int row = 0;
    // One tone per row fills column 0; column 1 then shows the variants from row 0 down, so the
    // two share row heights.
    for (GameButtonTone tone : tones) {
        auto* button = new GameButton(kHost, [] {});
        button->setTone(tone);
        button->setLeadingIcon(starIcon(QColor(kit::ink)));
        grid->addWidget(button, row++, 0);
    }
    auto* large = new GameButton(kJoin, [] {});
    large->setSize(GameButtonSize::large);
    grid->addWidget(large, 0, 1);
    auto* small = new GameButton(kSettings, [] {});
    small->setSize(GameButtonSize::small);
    small->setTrailingIcon(starIcon(QColor(kit::ink)));
    grid->addWidget(small, 1, 1);
    auto* disabled = new GameButton(kHost, [] {});
    disabled->setButtonEnabled(false);
    grid->addWidget(disabled, 2, 1);
    auto* iconOnly = new GameButton(QString(), [] {});
    iconOnly->setIconOnly(true);
    iconOnly->setLeadingIcon(starIcon(QColor(kit::ink)));
    // The alignment keeps this button at its own size; without one the grid could stretch it
    // across the cell.
    grid->addWidget(iconOnly, 3, 1, Qt::AlignLeading);
    auto* narrow = new GameButton(kHostSub, [] {});
    // A fixed width makes the text fit the button rather than the button the text.
    narrow->setFixedWidth(200);
    grid->addWidget(narrow, 4, 1);
    return page;
}

QWidget* cards()
{
    auto* page = new GameBackground;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(20, 20, 20, 20);
    row->setSpacing(18);
    auto* plain = new GameCard(new KitOneLine(kHostSub, KitText::body));
    plain->setTitle(kHost);
    auto* body = new KitOneLine(kJoin, KitText::body);
    body->setColour(QColor(kit::cream));
    auto* patterned = new GameCard(body);
    patterned->setColour(QColor(kit::team1));
    patterned->setPatterned(true);
    patterned->setTitle(kSettings);
    patterned->setAction([] {});
    // The cast is unchecked: it holds because plain was built above around a KitOneLine, and has
    // to change if that child does.
    static_cast<KitOneLine*>(plain->child())->setColour(QColor(kit::ink));
    row->addWidget(plain);
    row->addWidget(patterned);
    return page;
}

QWidget* headers()
{
    auto* page = new GameBackground;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new GameHeader(
        kSettings, [] {}, new KitChip(QString::fromStdString(ar(3)))));
    column->addWidget(new GameHeader(
        kHost, [] {}, new KitChip(kJoin, QColor(kit::teal)), GameHeader::Style::tagged));
    column->addWidget(new GameHeader(kHostSub));
    // The stretch takes the spare height, so the headers keep theirs and stay at the top.
    column->addStretch(1);
    return page;
}

// Serves as a shot by itself and as the page under the dialog and choice shots, so a change here
// shows in those too.
QWidget* screen()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setSpacing(16);
    auto* card = new GameCard(new SpeechBubble(kHostSub));
    card->setColour(QColor(kit::surface));
    card->setTitle(kJoin);
    column->addWidget(card);
    column->addWidget(new KitCheck(kSettings, true, {}));
    column->addWidget(new KitCheck(kJoin, false, {}));
    auto* go = new GameButton(kHost, [] {});
    go->setObjectName(QStringLiteral("go"));
    go->setSize(GameButtonSize::large);
    go->setFullWidth(true);
    // Designated initialisers have to follow the field order of GameScreenOptions, so reordering
    // that struct breaks this call.
    return new GameScreen({.title = kSettings,
                           .onBack = [] {},
                           .headerControl = nullptr,
                           .bottomButton = go,
                           .body = body,
                           .scrollable = true});
}

QWidget* dialogShot(bool input)
{
    auto* page = screen();
    // Dialogs open over a shown window; the tool shows the page before the time runs.
    QTimer::singleShot(0, page, [page, input] {
        // This runs from the event loop after dialogShot() has returned, so page and input are
        // captured by value. The page is also the timer's context object: if it is deleted first,
        // the call is dropped and the pointer is not used.
        GameDialogOptions options;
        options.title = kHost;
        options.body = kHostSub;
        options.confirmLabel = kOk;
        options.cancelLabel = kCancel;
        options.input = input;
        options.initialText = input ? QString::fromStdString(ar(42)) : QString();
        GameDialog::open(page, options);
    });
    return page;
}

QWidget* choices()
{
    auto* page = screen();
    QTimer::singleShot(0, page, [page] {
        std::vector<ChoiceItem> items{{kHost, QStringLiteral("choice-host"), GameButtonTone::primary},
                                      {kJoin, QStringLiteral("choice-join"), GameButtonTone::accent},
                                      {kCancel, QStringLiteral("choice-cancel"), GameButtonTone::secondary}};
        ChoiceDialog::open(page, QPixmap(), items, kSettings, {});
    });
    return page;
}

QWidget* toasts()
{
    auto* page = new GameBackground;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    // These toasts sit in the layout without a ToastPop, so they neither enter nor leave. Only the
    // first has a close action, hence its OK button; the second has no detail, so its title label
    // stands alone beside the check mark.
    column->addWidget(new GameToast(kHost, kHostSub, GameToastTone::error, [] {}));
    column->addWidget(new GameToast(kJoin, QString(), GameToastTone::success));
    column->addWidget(new GameToast(kSettings, kHostSub, GameToastTone::info));
    column->addStretch(1);
    return page;
}

QWidget* toastHost()
{
    auto* host = new GameToastHost(new GameBackground);
    // setMessage() only schedules its toast, while flash() below makes its pop at once. At t 0.5
    // the flash is past its 0.38 s entrance, and it does not start leaving until 1.98.
    host->setMessage(kHost, kHostSub);
    // On a page 460 by 800 the flash ends at y = 680 and the host's toast at 776, so the two stay
    // apart while that toast is under 96 high.
    auto* flash = new GameToastFlash(host);
    flash->flash(kJoin, QStringLiteral("1"), true);
    return host;
}

QWidget* brand()
{
    auto* page = new GameBackground;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(30, 30, 30, 30);
    row->addWidget(new GameLogo(260.0, true), 0, Qt::AlignVCenter);
    // This layout has no parent widget yet; what is added to it gets one when addLayout() below
    // joins it to the page.
    auto* side = new QVBoxLayout;
    side->addWidget(new BrandBadge(110), 0, Qt::AlignCenter);
    auto* stroked = new StrokedText(kHost);
    stroked->setSize(40);
    stroked->setStroke(7);
    side->addWidget(stroked);
    auto* line = new KitOneLine(kHostSub, KitText::heading);
    line->setFixedWidth(220);
    side->addWidget(line);
    auto* code = new KitOneLine(QStringLiteral("192.168.1.20"), KitText::label);
    // Set left to right so that the groups of digits keep their order on a right-to-left page.
    code->setTextDirection(Qt::LeftToRight);
    code->setTextAlignment(Qt::AlignCenter);
    side->addWidget(code);
    auto* fill = new PatternFill(QColor(kit::pink), new KitChip(kSettings, QColor(kit::cream)));
    fill->setMinimumHeight(80);
    side->addWidget(fill);
    row->addLayout(side);
    return page;
}

QWidget* sheet()
{
    auto* page = new GameBackground;
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(18);
    grid->addWidget(new GameHeader(
                        kSettings, [] {}, new KitChip(QString::fromStdString(ar(3)))),
                    0, 0, 1, 3);
    grid->addWidget(new GameHeader(
                        kHost, [] {}, nullptr, GameHeader::Style::tagged),
                    1, 0, 1, 3);
    auto* primary = new GameButton(kHost, [] {});
    primary->setSize(GameButtonSize::large);
    primary->setLeadingIcon(starIcon(QColor(kit::ink)));
    grid->addWidget(primary, 2, 0);
    auto* accent = new GameButton(kJoin, [] {});
    accent->setTone(GameButtonTone::accent);
    grid->addWidget(accent, 2, 1);
    auto* disabled = new GameButton(kSettings, [] {});
    disabled->setButtonEnabled(false);
    grid->addWidget(disabled, 2, 2);
    auto* card = new GameCard(new SpeechBubble(kHostSub));
    card->setColour(QColor(kit::team2));
    card->setPatterned(true);
    card->setTitle(kJoin);
    // Two rows high, so the card stands beside both checks in column 1.
    grid->addWidget(card, 3, 0, 2, 1);
    grid->addWidget(new KitCheck(kSettings, true, {}), 3, 1);
    grid->addWidget(new KitCheck(kJoin, false, {}), 4, 1);
    auto* chips = new QHBoxLayout;
    chips->addWidget(new KitChip(QString::fromStdString(ar(120)), QColor(kit::yellow)));
    chips->addWidget(new KitChip(kJoin, QColor(kit::team1), QColor(kit::team1Text)));
    chips->addWidget(new KitChip(kSettings, QColor(kit::team2), QColor(kit::team2Text)));
    grid->addLayout(chips, 3, 2);
    grid->addWidget(new BrandBadge(84), 4, 2, Qt::AlignCenter);
    grid->addWidget(new GameToast(kHost, kHostSub, GameToastTone::error, [] {}), 5, 0, 1, 2);
    grid->addWidget(new GameToast(kJoin, QString(), GameToastTone::success), 5, 2);
    grid->addWidget(new GameLogo(180.0, true), 6, 0, Qt::AlignCenter);
    auto* stroked = new StrokedText(kSettings);
    grid->addWidget(stroked, 6, 1);
    auto* fill = new PatternFill(QColor(kit::yellow), new QWidget);
    // A bare QWidget has no size hint, so the minimum height is what gives the pattern room to
    // show.
    fill->setMinimumHeight(90);
    grid->addWidget(fill, 6, 2);
    // Row 7 is empty and takes the spare height, so the rows above are not spread over the page.
    grid->setRowStretch(7, 1);
    return page;
}

Shot widgetShot(const QString& description, QSize size, std::function<QWidget*()> make)
{
    Shot shot;
    shot.description = description;
    shot.defaultSize = size;
    // The time passed in is ignored and each call builds a new page; anything that changes with
    // time comes from the widgets' own clocks and timers.
    shot.widget = [make = std::move(make)](double) { return make(); };
    return shot;
}

} // namespace

// The builders sit in an unnamed namespace, so a new one can be reached from elsewhere only once
// it is added here.
void registerKitShots(ShotRegistry& registry)
{
    registry.add(QStringLiteral("kit-sheet"),
                 widgetShot(QStringLiteral("Every kit component on one page"), {1000, 900}, sheet));
    registry.add(QStringLiteral("buttons"),
                 widgetShot(QStringLiteral("GameButton tones, sizes, disabled, icon-only, fitted"),
                            {560, 480}, buttons));
    registry.add(QStringLiteral("cards"),
                 widgetShot(QStringLiteral("GameCard plain and patterned"), {620, 220}, cards));
    registry.add(QStringLiteral("headers"),
                 widgetShot(QStringLiteral("GameHeader plain and tagged"), {460, 260}, headers));
    registry.add(QStringLiteral("screen"),
                 widgetShot(QStringLiteral("GameScreen with body and action bar"), {460, 800}, screen));
    // widgetShot() wants a maker without arguments, so the two dialog shots wrap dialogShot() in
    // lambdas that fix the input mode.
    registry.add(QStringLiteral("dialog"),
                 widgetShot(QStringLiteral("GameDialog over a screen (t >= 0.3 to settle)"), {460, 800},
                            [] { return dialogShot(false); }));
    registry.add(QStringLiteral("dialog-input"), widgetShot(QStringLiteral("GameDialog in input mode"),
                                                            {460, 800}, [] { return dialogShot(true); }));
    registry.add(QStringLiteral("choices"), widgetShot(QStringLiteral("ChoiceDialog"), {460, 800}, choices));
    registry.add(QStringLiteral("toasts"), widgetShot(QStringLiteral("GameToast tones"), {460, 360}, toasts));
    registry.add(
        QStringLiteral("toast-host"),
        widgetShot(QStringLiteral("GameToastHost and GameToastFlash (t 0.5)"), {460, 800}, toastHost));
    registry.add(QStringLiteral("brand"),
                 widgetShot(QStringLiteral("GameLogo, BrandBadge, StrokedText, KitOneLine, PatternFill"),
                            {640, 420}, brand));
}

} // namespace zilofa
