/*
 * Lets a player type a name and build an avatar from three parts, then hands both to the caller.
 * The avatar has one working copy, `m_avatar`: a tile tap or a shuffle writes it, and
 * `avatarChanged` then refreshes the preview, the tiles and the background warm-up. `m_tab` says
 * which part the tiles vary, so it has to be set before they are built. The name field decides
 * whether the join button is enabled. Positions are worked out by hand: `resizeEvent` places the
 * panels first, and `placeOptions` then fits the tiles to the scroll area's new size.
 */
#include "ui/player/player_join_screen.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "avatar/avatar_warm_up.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_header.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_block.h"
#include "ui/kit/kit_widgets.h"
#include "ui/motion/frame_ticker.h"
#include "ui/player/player_words.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

// Side room of a tile row in total, not per side: the first tile starts at half of it, 8 px in.
constexpr double kPad = 16;
constexpr double kTileGap = 12;
// These three heights are whole bands with their spacing included: the header itself is 56 px
// high, the join button 64 and a tab 44.
constexpr int kHeaderHeight = 64;
constexpr int kGoHeight = 84;
constexpr int kTabsHeight = 52;

// One choice of the picker: the current avatar with one part varied.
class AvatarOptionTile : public KitPressable {
public:
    // The avatar and the chosen mark are fixed at construction, so a tile cannot follow a later
    // change; `buildOptions` makes new ones instead.
    AvatarOptionTile(Avatar avatar, bool chosen, std::function<void()> onPick, QWidget* parent)
        : KitPressable(parent)
        , m_avatar(avatar)
        , m_chosen(chosen)
        , m_onPick(std::move(onPick))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    bool acceptsPress() const override { return true; }
    void tapped() override
    {
        // The pick rebuilds the tiles and retires this one while the call is still running, so
        // nothing may be added after it that relies on the tile still being on show.
        if (m_onPick) m_onPick();
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The pen is centred on the edge, so a 4 px outline reaches 2 px beyond the box; the 3 px
        // inset keeps it from being clipped.
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.setPen(QPen(m_chosen ? QColor(kit::yellow) : QColor(kit::ink), m_chosen ? 4 : 3));
        painter.setBrush(m_chosen ? QColor(kit::cream) : QColor(kit::muted4));
        painter.drawRoundedRect(box, 14, 14);
        paintAvatar(painter, box.adjusted(4, 4, -4, -4), m_avatar, kAvatarCropViewBox);
    }

private:
    Avatar m_avatar;
    bool m_chosen;
    std::function<void()> m_onPick;
};

// A cream panel with an ink outline, under the preview and the options.
class PanelBox : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The uneven inset leaves room below for the 4 px shadow. Together 2 and 6 make the 8 px
        // that `resizeEvent` takes off a panel's width before placing its contents.
        const QRectF box = QRectF(rect()).adjusted(2, 2, -6, -6);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kit::ink));
        // The shadow is drawn first, so the panel covers all but its lower rim; the sideways
        // offset comes to zero.
        painter.drawRoundedRect(box.translated(-4 + 4, 4), 22, 22);
        painter.setPen(QPen(QColor(kit::ink), 3));
        painter.setBrush(QColor(kit::surface));
        painter.drawRoundedRect(box, 22, 22);
    }
};

// The large preview: a new pick pops in (0.7 → 1.08 → 1 over 0.35 s).
class PreviewAvatar : public QWidget {
public:
    static constexpr double kPopSeconds = 0.35;

    explicit PreviewAvatar(Avatar avatar, QWidget* parent)
        : QWidget(parent)
        , m_avatar(avatar)
        , m_ticker([this](double elapsed) {
            // The stop comes before the update, so the last repaint finds the ticker inactive and
            // draws at exactly full size.
            if (elapsed >= kPopSeconds) m_ticker.stop();
            update();
        })
    {
        setObjectName(QStringLiteral("join-preview"));
    }

    const Avatar& avatar() const { return m_avatar; }
    void pop(Avatar avatar)
    {
        m_avatar = avatar;
        m_ticker.start();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        double scale = 1;
        if (m_ticker.isActive()) {
            const double x = std::clamp(m_ticker.elapsed() / kPopSeconds, 0.0, 1.0);
            // The rise takes the first 60% of the time and the settling the rest. At 0.105 s x is
            // 0.3 and the scale 0.89; at 0.21 s it peaks at 1.08; at 0.28 s x is 0.8 and the scale
            // 1.04.
            scale = x < 0.6 ? 0.7 + 0.38 * (x / 0.6) : 1.08 - 0.08 * ((x - 0.6) / 0.4);
        }
        const QPointF centre = QRectF(rect()).center();
        // Moving the centre to the origin and back makes the avatar grow about its middle instead
        // of its top left corner.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
        paintAvatar(painter, QRectF(rect()), m_avatar);
    }

private:
    Avatar m_avatar;
    Ticker m_ticker;
};

// Sets the order of the tabs for the buttons, their highlight and the warm-up alike. The index is
// not checked and must be 0 to 2.
AvatarTab tabAt(int i)
{
    return std::array{AvatarTab::color, AvatarTab::expression, AvatarTab::outfit}[static_cast<std::size_t>(i)];
}

} // namespace

// Valid options of a part run from 0 to one less than this count; a value outside the enum gives
// 0, and so no tiles.
int avatarOptionCount(AvatarTab tab)
{
    switch (tab) {
    case AvatarTab::color: return kAvatarColorCount;
    case AvatarTab::expression: return kAvatarExpressionCount;
    case AvatarTab::outfit: return kAvatarOutfitCount;
    }
    return 0;
}

QString avatarTabName(AvatarTab tab)
{
    switch (tab) {
    case AvatarTab::color: return QStringLiteral("color");
    case AvatarTab::expression: return QStringLiteral("expression");
    case AvatarTab::outfit: return QStringLiteral("outfit");
    }
    return {};
}

// Works on its own copy, so one avatar can serve as the base for a whole row of variants. The
// index is stored unchecked; `pick` passes the result through `safeAvatar`.
Avatar withAvatarOption(Avatar avatar, AvatarTab tab, int index)
{
    switch (tab) {
    case AvatarTab::color: avatar.color = index; break;
    case AvatarTab::expression: avatar.expression = index; break;
    case AvatarTab::outfit: avatar.outfit = index; break;
    }
    return avatar;
}

// The reverse of `withAvatarOption`: `buildOptions` compares this index with each tile's to mark
// the chosen one.
int avatarOptionOf(const Avatar& avatar, AvatarTab tab)
{
    switch (tab) {
    case AvatarTab::color: return avatar.color;
    case AvatarTab::expression: return avatar.expression;
    case AvatarTab::outfit: return avatar.outfit;
    }
    return 0;
}

// `below(n)` is expected to give 0 to n - 1. The draws come in a fixed order, which matters to a
// scripted source: colour, expression, `unit`, and then the outfit only if `unit` gave 0.2 or
// more. Outfit 0 can also come from that last draw, so with n outfits its chance is 0.2 + 0.8 / n.
Avatar shuffledAvatar(const std::function<int(int n)>& below, const std::function<double()>& unit)
{
    Avatar avatar;
    avatar.color = below(kAvatarColorCount);
    avatar.expression = below(kAvatarExpressionCount);
    avatar.outfit = unit() < 0.2 ? 0 : below(kAvatarOutfitCount);
    return avatar;
}

NameEdit stripLeadingSpace(const QString& text, int caret)
{
    // The caret is remembered by its distance from the end, which cutting at the front does not
    // change. For two spaces and "Ana" with the caret at 3, the distance is 2, and in "Ana" the
    // caret lands at 1.
    const int fromEnd = static_cast<int>(text.size()) - std::clamp(caret, 0, static_cast<int>(text.size()));
    int start = 0;
    while (start < text.size() && text[start].isSpace()) ++start;
    NameEdit edit;
    edit.text = text.mid(start);
    // A caret that stood among the removed spaces would come out negative, so it is held at 0.
    edit.caret = std::clamp(static_cast<int>(edit.text.size()) - fromEnd, 0, static_cast<int>(edit.text.size()));
    return edit;
}

// Takes 44 px off the height and splits the rest over three rows. The limits keep a tile between
// 24 and 92 px whatever the height.
double carouselTileSide(double height)
{
    return std::clamp((height - 24 - 20) / 3, 24.0, 92.0);
}

int gridColumns(double width)
{
    // 84 is a 72 px tile plus its gap; one gap is added to the width because the last column has
    // none after it. A width of 300 gives 296 / 84, so 3 columns. The minimum of 1 also keeps
    // `gridTileSide` from dividing by zero.
    return std::max(1, static_cast<int>(std::floor((width - kPad + kTileGap) / 84)));
}

double gridTileSide(double width)
{
    const int columns = gridColumns(width);
    // Stretches the tiles to use up the row: at 300 wide, 3 columns share 300 - 16 - 24 = 260 px,
    // about 86.7 each. Below 88 px there is a single column, narrower than 72.
    return (width - kPad - (columns - 1) * kTileGap) / columns;
}

PlayerJoinScreen::PlayerJoinScreen(PlayerJoinOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_avatar(safeAvatar(m_options.initialAvatar))
{
    setLayoutDirection(Qt::RightToLeft);
    // Both ends of the distribution are included, hence n - 1; n must be at least 1.
    m_below = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); };
    m_unit = [this] { return std::uniform_real_distribution<double>(0, 1)(m_random); };

    QWidget* chip = nullptr;
    if (!m_options.chipLabel.isEmpty()) chip = new KitChip(m_options.chipLabel, m_options.chipColour);
    // A missing back action is replaced by one that does nothing, so the header is given a
    // callable either way.
    auto* header = new GameHeader(player_words::say(player_words::kWhatsYourName),
                                  m_options.onBack ? m_options.onBack : std::function<void()>([] {}), chip,
                                  GameHeader::Style::plain, this);
    // `resizeEvent` looks the header up by this name among the direct children; with another name
    // or parent it would never be placed. The shuffle button is found by name too.
    header->setObjectName(QStringLiteral("join-header"));

    m_card = new PanelBox(this);
    m_preview = new PreviewAvatar(m_avatar, m_card);
    auto* shuffleButton = new GameButton(player_words::say(player_words::kShuffle), [this] { shuffle(); }, m_card);
    shuffleButton->setObjectName(QStringLiteral("shuffle"));
    shuffleButton->setTone(GameButtonTone::secondary);
    shuffleButton->setSize(GameButtonSize::small);
    m_name = new QLineEdit(m_card);
    m_name->setObjectName(QStringLiteral("name"));
    m_name->setMaxLength(kMaxNameLength);
    m_name->setPlaceholderText(player_words::say(player_words::kNameHint));
    m_name->setAlignment(Qt::AlignCenter);
    m_name->setFont(kitFont(FontRole::body, 20, 800));
    m_name->setStyleSheet(QStringLiteral("QLineEdit{background:#FFF6E5;color:#140626;border:3px solid #140626;"
                                         "border-radius:14px;padding:6px 10px;}"));
    // The text is set before the signals are connected, so the button's first state comes from the
    // `refreshGo` call at the end of the constructor.
    m_name->setText(stripLeadingSpace(m_options.initialName.left(kMaxNameLength), 0).text);
    // `textEdited` fires only for the user's own edits, so the `setText` inside `nameEdited` does
    // not call it again. `textChanged` fires for both, which keeps the join button in step either
    // way.
    connect(m_name, &QLineEdit::textEdited, this, &PlayerJoinScreen::nameEdited);
    connect(m_name, &QLineEdit::textChanged, this, [this] { refreshGo(); });
    // Return only leaves the field; joining takes the button.
    connect(m_name, &QLineEdit::returnPressed, this, [this] { m_name->clearFocus(); });

    m_optionsPanel = new PanelBox(this);
    for (int i = 0; i < 3; ++i) {
        const AvatarTab tab = tabAt(i);
        const char* label = tab == AvatarTab::color        ? player_words::kTabColour
                            : tab == AvatarTab::expression ? player_words::kTabExpression
                                                           : player_words::kTabOutfit;
        auto* button = new GameButton(player_words::say(label), [this, tab] { setTab(tab); }, m_optionsPanel);
        button->setObjectName(QStringLiteral("tab-") + avatarTabName(tab));
        button->setSize(GameButtonSize::small);
        m_tabs.push_back(button);
    }
    m_scroll = new QScrollArea(m_optionsPanel);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // `placeOptions` sizes the tile sheet itself, beyond the visible area where needed; automatic
    // resizing would override that.
    m_scroll->setWidgetResizable(false);
    m_tiles = new QWidget;
    m_tiles->setAutoFillBackground(false);
    // The scroll area takes ownership of the sheet, which was created without a parent.
    m_scroll->setWidget(m_tiles);

    m_go = new GameButton(player_words::say(player_words::kLetsPlay), [this] { confirm(); }, this);
    m_go->setObjectName(QStringLiteral("go"));
    m_go->setSize(GameButtonSize::large);
    m_go->setFullWidth(true);
    // The button is disabled only for want of a name, so a tap on it then leads to the name field.
    m_go->setDisabledTapAction([this] { m_name->setFocus(Qt::OtherFocusReason); });

    // Needs the tab buttons, the scroll area and the tile sheet, so it has to follow their
    // creation. It also builds the first set of tiles.
    setTab(AvatarTab::expression);
    refreshGo();
    scheduleWarmUp(kFirstWarmUpMs);
}

PlayerJoinScreen::~PlayerJoinScreen() = default;

void PlayerJoinScreen::setRandomSource(std::function<int(int n)> below, std::function<double()> unit)
{
    m_below = std::move(below);
    m_unit = std::move(unit);
}

void PlayerJoinScreen::setTab(AvatarTab tab)
{
    // Stored first because `buildOptions` reads it to decide which part to vary.
    m_tab = tab;
    for (int i = 0; i < 3; ++i)
        m_tabs[static_cast<std::size_t>(i)]->setTone(tabAt(i) == tab ? GameButtonTone::primary
                                                                     : GameButtonTone::dark);
    buildOptions();
    m_scroll->horizontalScrollBar()->setValue(layoutDirection() == Qt::RightToLeft
                                                  ? m_scroll->horizontalScrollBar()->maximum()
                                                  : 0);
    m_scroll->verticalScrollBar()->setValue(0);
}

void PlayerJoinScreen::pick(int index)
{
    // The index belongs to the open tab; the other two parts keep their values.
    m_avatar = safeAvatar(withAvatarOption(m_avatar, m_tab, index));
    avatarChanged();
}

void PlayerJoinScreen::shuffle()
{
    m_avatar = safeAvatar(shuffledAvatar(m_below, m_unit));
    avatarChanged();
}

void PlayerJoinScreen::avatarChanged()
{
    // Counts each pick or shuffle, even one that leaves the avatar as it was.
    ++m_pops;
    static_cast<PreviewAvatar*>(m_preview)->pop(m_avatar);
    // Each tile shows the whole avatar with one part varied, so a change to any part makes the old
    // pictures out of date.
    buildOptions();
    scheduleWarmUp(kWarmUpMs);
}

void PlayerJoinScreen::buildOptions()
{
    // The replacements take over the same object names at once, so a retiring tile that kept its
    // name could be found in place of the new one. Deletion waits because the tap that led here
    // may still be running inside the tile.
    for (QWidget* tile : m_tileWidgets) {
        // A tile may be the one being tapped: it goes after the tap, nameless and hidden meanwhile.
        tile->setObjectName({});
        tile->hide();
        tile->deleteLater();
    }
    // Drops the pointers before they dangle, and keeps `placeOptions` from laying out retired
    // tiles.
    m_tileWidgets.clear();
    const int count = avatarOptionCount(m_tab);
    const int chosen = avatarOptionOf(m_avatar, m_tab);
    for (int i = 0; i < count; ++i) {
        auto* tile = new AvatarOptionTile(withAvatarOption(m_avatar, m_tab, i), i == chosen, [this, i] { pick(i); },
                                          m_tiles);
        tile->setObjectName(QStringLiteral("option-%1-%2").arg(avatarTabName(m_tab)).arg(i));
        // A child added to a parent already on screen stays hidden until it is shown.
        tile->show();
        m_tileWidgets.push_back(tile);
    }
    placeOptions();
}

void PlayerJoinScreen::placeOptions()
{
    if (!m_scroll) return;
    const QSize area = m_scroll->size();
    const int count = static_cast<int>(m_tileWidgets.size());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (isPortrait()) {
        // Columns of three that scroll sideways, the first column at the start of the line.
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Adds back the 44 px that `carouselTileSide` takes off and reserves 8 for two 4 px row
        // gaps. An area 260 high passes 296, giving (296 - 44) / 3 = 84, and 3 × 84 + 8 fills the
        // 260 exactly.
        const double side = carouselTileSide(area.height() + 24 + 20 - 8);
        // Rounds up, so 7 options take 3 columns.
        const int columns = (count + 2) / 3;
        const int width = static_cast<int>(columns * side + (columns - 1) * kTileGap + kPad);
        // Never narrower than the area, so a few columns still start at the right edge when
        // mirrored.
        m_tiles->resize(std::max(width, area.width()), area.height());
        for (int i = 0; i < count; ++i) {
            const int column = i / 3;
            const int row = i % 3;
            // Options fill a column downwards before the next begins: with 84 px tiles, option 4
            // is in column 1, row 1, at x = 8 + 96 = 104. Mirrored on a 400 px sheet that becomes
            // 400 - 104 - 84 = 212.
            double x = kPad / 2 + column * (side + kTileGap);
            if (rtl) x = m_tiles->width() - x - side;
            m_tileWidgets[static_cast<std::size_t>(i)]->setGeometry(
                QRectF(x, row * (side + 4), side, side).toRect());
        }
    } else {
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Scrolled by touch or wheel; a bar would only crowd the tiles.
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        const double width = area.width();
        const int columns = gridColumns(width);
        const double side = gridTileSide(width);
        // Rounds up, so a part-filled last row still counts towards the sheet's height and can be
        // scrolled to.
        const int rows = (count + columns - 1) / columns;
        m_tiles->resize(static_cast<int>(width), static_cast<int>(rows * (side + kTileGap) + kPad));
        for (int i = 0; i < count; ++i) {
            // Here options fill a row before the next begins. At 300 wide, option 0 starts at 8
            // and is mirrored to about 205.
            double x = kPad / 2 + (i % columns) * (side + kTileGap);
            if (rtl) x = width - x - side;
            m_tileWidgets[static_cast<std::size_t>(i)]->setGeometry(
                QRectF(x, (i / columns) * (side + kTileGap), side, side).toRect());
        }
    }
}

void PlayerJoinScreen::resizeEvent(QResizeEvent*)
{
    const QRect all = rect();
    const int margin = 16;
    if (QWidget* header = findChild<QWidget*>(QStringLiteral("join-header"), Qt::FindDirectChildrenOnly))
        header->setGeometry(margin, 8, all.width() - 2 * margin, kHeaderHeight - 8);
    const int bodyTop = kHeaderHeight;
    const int bodyBottom = all.height() - kGoHeight;
    // Held at zero when the window is lower than the header and button bands together, 148 px.
    const int bodyHeight = std::max(0, bodyBottom - bodyTop);
    m_go->setGeometry(margin, bodyBottom + 10, all.width() - 2 * margin, kGoHeight - 20);

    QRect card;
    QRect options;
    if (isPortrait()) {
        // Upright, the card gets 52% of the body with an 8 px gap under it. An 800 px high window
        // has a body of 652: the card is 331 high and the options take the remaining 313.
        const int cardHeight = static_cast<int>(bodyHeight * 0.52);
        card = QRect(margin, bodyTop, all.width() - 2 * margin, cardHeight - 8);
        options = QRect(margin, bodyTop + cardHeight, all.width() - 2 * margin, bodyHeight - cardHeight);
    } else {
        // Three margins: one at each side and one between the panels. At 738 wide, 690 is left and
        // splits 10 to 13, so 300 for the card and 390 for the options. Subtracting gives the
        // options any rounding remainder.
        const int inner = all.width() - 3 * margin;
        const int cardWidth = inner * 10 / 23;
        const int optionsWidth = inner - cardWidth;
        // The card comes first on the line: on the right in a right-to-left layout.
        card = QRect(all.width() - margin - cardWidth, bodyTop, cardWidth, bodyHeight);
        options = QRect(margin, bodyTop, optionsWidth, bodyHeight);
    }
    m_card->setGeometry(card);
    m_optionsPanel->setGeometry(options);

    // The card: preview above the shuffle button and the name field.
    const int w = card.width() - 8;
    const int fieldHeight = 52;
    const int shuffleHeight = 44;
    // The 40 px taken off are the spacing: 10 above the preview, 12 between the button and the
    // field, 18 below. A 331 px card leaves 195 for the preview.
    const int previewHeight = std::max(40, card.height() - fieldHeight - shuffleHeight - 40);
    m_preview->setGeometry(12, 10, w - 16, previewHeight);
    if (auto* shuffleButton = m_card->findChild<QWidget*>(QStringLiteral("shuffle"))) {
        const int sw = std::min(w - 24, shuffleButton->sizeHint().width() + 12);
        shuffleButton->setGeometry((w - sw) / 2, 10 + previewHeight, sw, shuffleHeight);
    }
    m_name->setGeometry(18, card.height() - fieldHeight - 18, w - 28, fieldHeight);

    // The options: the tabs in a row, then the tiles.
    const int ow = options.width() - 8;
    const int tabWidth = (ow - 16 - 2 * 8) / 3;
    for (int i = 0; i < 3; ++i) {
        const int x = 8 + i * (tabWidth + 8);
        // Counted from the right edge, so the first tab is the rightmost. With 360 px inside, each
        // tab is 109 wide and they start at 243, 126 and 9.
        m_tabs[static_cast<std::size_t>(i)]->setGeometry(ow - x - tabWidth, 8, tabWidth, kTabsHeight - 8);
    }
    m_scroll->setGeometry(4, kTabsHeight + 8, ow - 8, options.height() - kTabsHeight - 20);
    // Comes last because the tile sizes are read from the scroll area placed just above.
    placeOptions();
}

void PlayerJoinScreen::mousePressEvent(QMouseEvent* event)
{
    // A tap outside the field only lets go of the keyboard.
    m_name->clearFocus();
    QWidget::mousePressEvent(event);
}

void PlayerJoinScreen::nameEdited(const QString& text)
{
    const NameEdit edit = stripLeadingSpace(text, m_name->cursorPosition());
    // Leaves the field alone when nothing was stripped, since `setText` would move the caret and
    // clear the undo history.
    if (edit.text == text) return;
    m_name->setText(edit.text);
    // Has to follow `setText`, which puts the caret at the end. A space typed before "Ana" is
    // removed and the caret returns to 0.
    m_name->setCursorPosition(edit.caret);
}

void PlayerJoinScreen::refreshGo()
{
    // The same trimmed test as in `confirm`, so a name of spaces alone does not enable the button.
    m_go->setButtonEnabled(!m_name->text().trimmed().isEmpty());
}

void PlayerJoinScreen::confirm()
{
    // Trailing spaces are allowed while typing, as the next word may follow, and are cut only
    // here.
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) return;
    if (m_options.onJoin) m_options.onJoin(name.toStdString(), m_avatar);
}

void PlayerJoinScreen::scheduleWarmUp(Millis delay)
{
    // `warmUp` reads the avatar and the open tab when it runs, not when it was scheduled, so it
    // works from the latest choice.
    m_warmUp = uiScheduler().after(delay, [this] { warmUp(); });
}

void PlayerJoinScreen::warmUp()
{
    // The tabs not showing, so that switching to one finds its pictures ready.
    std::vector<Avatar> avatars;
    for (int i = 0; i < 3; ++i) {
        const AvatarTab tab = tabAt(i);
        // The open tab's variants are already on show as tiles. The others are built with
        // `withAvatarOption`, just as `buildOptions` will build them when their tab opens.
        if (tab == m_tab) continue;
        for (int option = 0; option < avatarOptionCount(tab); ++option)
            avatars.push_back(withAvatarOption(m_avatar, tab, option));
    }
    warmAvatars(avatars);
}

} // namespace zilofa
