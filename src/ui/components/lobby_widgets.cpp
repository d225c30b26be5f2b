/*
 * Builds, paints and drives the lobby page. LobbyScaffold stacks a header, a scrolling box of
 * panels and a footer; a TeamPanel fills itself with a TagWrap, which gives each player a slot
 * with a PlayerTag in it. For reordering, a TagDragHandle around the tag turns mouse events into
 * beginDrag, moveDrag and endDrag or cancelDrag on the wrap, which shuffles only its own m_order.
 * The player data isn't changed here: joins, kicks, taps and new orders leave through the
 * callbacks in the options. Pictures that go through paintCached are keyed by the state they show,
 * so new visible state belongs in the key too.
 */
#include "ui/components/lobby_widgets.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_render.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_parts.h"
#include "ui/components/component_texts.h"
#include "ui/components/join_qr.h"
#include "ui/kit/cached_paint.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_header.h"
#include "ui/kit/kit_widgets.h"
#include "ui/motion/css_tf_effect.h"
#include "ui/motion/frame_ticker.h"
#include "ui/responsive.h"
#include "ui/show/patterns.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

QColor teamColour(TeamId team)
{
    // Whatever isn't team1 counts as team2, here and in teamKey.
    return QColor(team == TeamId::team1 ? kit::team1 : kit::team2);
}

QString teamKey(TeamId team)
{
    return QString::fromLatin1(team == TeamId::team1 ? "team1" : "team2");
}

QString id(const std::string& value)
{
    return QString::fromStdString(value);
}

double advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

// A dashed rounded outline, the look of places that wait to be filled.
void paintDashed(QPainter& painter, const QRectF& box, const QColor& colour, double radius, double width = 3)
{
    QPen pen(colour, width);
    // Qt counts dash lengths in pen widths: at the default width of 3 these are dashes of 7.2 and
    // gaps of 5.4.
    pen.setDashPattern({2.4, 1.8});
    // Qt's default square cap would lengthen each dash by half the pen width at both ends and
    // shrink the 5.4 gap to 2.4.
    pen.setCapStyle(Qt::FlatCap);
    painter.setPen(pen);
    // Fills with whatever brush the painter holds, so callers set the brush before calling; both
    // callers here put a translucent ink there.
    painter.drawRoundedRect(box, radius, radius);
}

} // namespace

// ---- LobbyRoomName ----

LobbyRoomName::LobbyRoomName(const QString& name, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
{
    setObjectName(QStringLiteral("lobby-room-name"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize LobbyRoomName::sizeHint() const
{
    // The 40 is the room around the text inside the pill, the 4 the strip that paintEvent leaves
    // free at the left for the shadow.
    const double w = advance(kitFont(FontRole::display, 18, 800), m_name) + 40 + 4;
    return QSize(static_cast<int>(std::ceil(w)), 44);
}

void LobbyRoomName::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSize natural = sizeHint();
    const double w = std::min<double>(width(), natural.width());
    // The pill keeps its natural width in a wider widget and stands in the middle. It starts 4 in
    // from the left and ends 4 above the bottom, where the shadow falls.
    const QRectF box((width() - w) / 2 + 4, 0, w - 4, height() - 4);
    kitBlock(painter, box, QColor(kit::cream), 999, {3, 4});
    const QFont font = kitFont(FontRole::display, 18, 800);
    const double textWidth = advance(font, m_name);
    const double room = box.width() - 32;
    // Only ever shrinks. At the natural width `room` is at least 8 more than the text, so the
    // scale is 1; a text of 128 in a widget 100 wide has a box of 96 and a room of 64, so it's
    // drawn at 0.5.
    const double scale = textWidth > room ? room / textWidth : 1.0;
    // The origin goes to the pill's centre before scaling, so the name shrinks around the middle.
    // The text box below is given in unscaled units for the same reason, with 2 spare on each
    // side.
    painter.translate(box.center());
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(QColor(kit::ink));
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    painter.drawText(QRectF(-textWidth / 2 - 2, -box.height() / 2 + 2, textWidth + 4, box.height()), m_name, option);
}

// ---- RoomTicket ----

namespace {

class TicketStub : public KitPressable {
public:
    TicketStub(QWidget* parent, std::function<void()> action)
        : KitPressable(parent)
        , m_action(std::move(action))
    {
        setObjectName(QStringLiteral("lobby-qr"));
        setAccessibleName(QString::fromUtf8(component_texts::kShowQr));
    }

protected:
    bool acceptsPress() const override { return m_action != nullptr; }
    // RoomTicket makes a stub only when it was given an action, so there is something to call
    // here; calling an empty std::function would throw.
    void tapped() override { m_action(); }
    // The ticket draws the stub; this only takes the taps.
    void paintEvent(QPaintEvent*) override {}

private:
    std::function<void()> m_action;
};

// A small drawn QR picture: the three finder squares and a fixed scatter of modules.
void paintQrIcon(QPainter& painter, const QRectF& box)
{
    // Encodes a fixed word, so the icon looks the same in every room and doesn't hold the room's
    // own code. The static makes the lookup happen once.
    static const QrMatrix& sample = qrMatrix("zilofa");
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    kitBlock(painter, box, Qt::white, 8, {3, 0});
    paintQr(painter, box.adjusted(5, 5, -5, -5), sample, 0, Qt::white);
    painter.restore();
}

} // namespace

RoomTicket::RoomTicket(const QString& roomName, const QString& roomCode, std::function<void()> onQr, QWidget* parent)
    : QWidget(parent)
    , m_name(roomName)
    , m_code(roomCode)
{
    setObjectName(QStringLiteral("lobby-ticket"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Without an action m_stub stays null, and that alone decides the look: paintTicket then asks
    // for a layout without a stub and the main part takes the whole ticket.
    if (onQr) m_stub = new TicketStub(this, std::move(onQr));
}

// Asks for the same layout as paintTicket, with the same tile count and direction, so that the tap
// area lies where the stub is drawn. Change the arguments in both places together.
void RoomTicket::resizeEvent(QResizeEvent*)
{
    if (!m_stub) return;
    const TicketLayout layout =
        ticketLayout(QSizeF(size()), static_cast<int>(codeTiles(m_code).size()), true, layoutDirection());
    // The layout's stub is filled in because hasStub is passed as true. The aligned rectangle
    // rounds outwards to whole pixels, so no edge of the stub is lost to rounding.
    m_stub->setGeometry(layout.stub->toAlignedRect());
}

void RoomTicket::paintEvent(QPaintEvent*)
{
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    const bool stubPressed = m_stub && static_cast<KitPressable*>(m_stub)->isPressed();
    // The code and the name are appended after the arg() calls, because a "%1" inside them would
    // otherwise be taken for a place to fill in.
    const QString key = QStringLiteral("ticket|%1|%2|").arg(m_stub ? 1 : 0).arg(stubPressed ? 1 : 0) + m_code
                        + QLatin1Char('|') + m_name;
    paintCached(widgetPainter, QRectF(rect()), key, [&](QPainter& painter) { paintTicket(painter); });
}

void RoomTicket::paintTicket(QPainter& painter) const
{
    const std::vector<CodeTile> tiles = codeTiles(m_code);
    const TicketLayout layout =
        ticketLayout(QSizeF(size()), static_cast<int>(tiles.size()), m_stub != nullptr, layoutDirection());
    const QRectF& t = layout.ticket;

    // Turns about the ticket's centre and isn't undone, so everything below tilts as one piece. At
    // a width of 386 the ends move by about 3.4 up or down, which fits in the margins of 5 and 9
    // that ticketLayout leaves.
    painter.translate(t.center());
    painter.rotate(-1);
    painter.translate(-t.center());

    // The ticket's outline and shadow, then the cream main part and the teal stub inside it.
    const double radius = 18;
    kitBlock(painter, t, QColor(kit::cream), radius, {4, 5});
    if (layout.stub) {
        QPainterPath inside;
        // Inset by the outline's 4, with the radius reduced by the same 4 so that the corners stay
        // concentric. Clipping to it keeps the teal from covering the ink outline or sticking out
        // at the rounded corners.
        inside.addRoundedRect(t.adjusted(4, 4, -4, -4), radius - 4, radius - 4);
        const bool pressed = static_cast<KitPressable*>(m_stub)->isPressed();
        painter.save();
        painter.setClipPath(inside, Qt::IntersectClip);
        painter.fillRect(*layout.stub, pressed ? QColor(kit::teal).darker(115) : QColor(kit::teal));
        painter.restore();
        // The perforation: a dashed cut with a notch at each end.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The cut runs along the stub's inner edge, the one that faces the main part.
        const double x = rtl ? layout.stub->right() : layout.stub->left();
        QPen cut(QColor(kit::ink), 3);
        cut.setDashPattern({1.6, 1.6});
        painter.setPen(cut);
        painter.drawLine(QPointF(x, t.top() + 14), QPointF(x, t.bottom() - 14));
        painter.setPen(QPen(QColor(kit::ink), 4));
        painter.setBrush(QColor(kit::night));
        // Drawn after the line and centred on the ticket's top and bottom edges, so half of each
        // circle lies outside the ticket and the notch breaks its outline.
        painter.drawEllipse(QPointF(x, t.top()), 9, 9);
        painter.drawEllipse(QPointF(x, t.bottom()), 9, 9);

        const QRectF stub = layout.stub->adjusted(10, 12, -10, -10);
        // The 44 is kept for the two captions, which end 39 below the icon: 4 of space, 19 to the
        // second line and its height of 16. A stub of 116 by 166 leaves 96 by 144 inside, so the
        // icon is min(48, 100) = 48.
        const double icon = std::min(stub.width() * 0.5, stub.height() - 44);
        paintQrIcon(painter, QRectF(stub.center().x() - icon / 2, stub.top(), icon, icon));
        painter.setPen(QColor(kit::ink));
        painter.setFont(kitFont(FontRole::display, 16, 800));
        QTextOption centred(Qt::AlignCenter);
        centred.setWrapMode(QTextOption::NoWrap);
        centred.setTextDirection(Qt::RightToLeft);
        const double below = stub.top() + icon + 4;
        painter.drawText(QRectF(stub.left() - 6, below, stub.width() + 12, 20),
                         QString::fromUtf8(component_texts::kShowQr), centred);
        painter.setFont(KitText::caption.withSize(11).withWeight(700).font());
        painter.drawText(QRectF(stub.left() - 8, below + 19, stub.width() + 16, 16),
                         QString::fromUtf8(component_texts::kPlayInBrowser), centred);
    }

    // "<room> · entry code" on one line, shrunk to fit.
    const QString label = m_name + QLatin1Char(' ') + QString::fromUtf8(component_texts::kEntryCode);
    const QFont labelFont = KitText::label.withSize(17).font();
    const double natural = advance(labelFont, label);
    painter.save();
    const double scale = natural > layout.label.width() ? layout.label.width() / natural : 1.0;
    painter.translate(layout.label.center());
    painter.scale(scale, scale);
    painter.setFont(labelFont);
    painter.setPen(QColor(kit::muted3));
    QTextOption line(Qt::AlignCenter);
    line.setWrapMode(QTextOption::NoWrap);
    // Sets the base direction of the text itself, apart from the widget's layout direction. In a
    // line that mixes scripts, the first words then stand at the right.
    line.setTextDirection(Qt::RightToLeft);
    painter.drawText(QRectF(-natural / 2 - 2, -layout.label.height() / 2, natural + 4, layout.label.height()), label,
                     line);
    painter.restore();

    for (std::size_t i = 0; i < tiles.size() && i < layout.tiles.size(); ++i) {
        const QRectF& box = layout.tiles[i];
        painter.save();
        // Each tile turns about its own centre on top of the ticket's tilt; the save and restore
        // around it keep one tile's turn from adding to the next.
        painter.translate(box.center());
        painter.rotate(tiles[i].tilt);
        painter.translate(-box.center());
        // Leaves 3 at the left and at the bottom for the tile's shadow. The letter grows with what
        // remains: a box of 41.2 gives a tile 38.2 high and a font size of about 23.7.
        const QRectF tile = box.adjusted(3, 0, 0, -3);
        kitBlock(painter, tile, tiles[i].colour, 12, {3, 3});
        painter.setFont(kitFont(FontRole::display, tile.height() * 0.62, 800));
        painter.setPen(QColor(kit::ink));
        painter.drawText(tile.translated(0, tile.height() * 0.05), Qt::AlignCenter, tiles[i].text);
        painter.restore();
    }
}

// ---- PlayerTag ----

namespace {

constexpr int kTagShadow = 3;
constexpr int kTagPad = 5;
constexpr int kDisc = 36;
constexpr int kKickWidth = 34;

// The avatar in a circle of its team's colour.
class AvatarDisc : public QWidget {
public:
    AvatarDisc(QWidget* parent, Avatar avatar, TeamId team, double opacity)
        : QWidget(parent)
        , m_avatar(avatar)
        , m_team(team)
        , m_opacity(opacity)
    {
        // Presses go through the disc to the tag underneath, so the avatar is part of the tag's
        // tap and drag area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    double opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter widgetPainter(this);
        widgetPainter.setRenderHint(QPainter::Antialiasing);
        // All five values that shape the picture are in the key; a new field that alters the
        // drawing has to join them.
        const QString key = QStringLiteral("disc|%1|%2|%3|%4|%5")
                                .arg(m_avatar.color)
                                .arg(m_avatar.expression)
                                .arg(m_avatar.outfit)
                                .arg(static_cast<int>(m_team))
                                .arg(m_opacity);
        paintCached(widgetPainter, QRectF(rect()), key, [&](QPainter& painter) {
            const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
            painter.setPen(QPen(QColor(kit::ink), 2.5));
            painter.setBrush(teamColour(m_team));
            painter.drawEllipse(box);
            // The avatar is clipped 2 inside the circle so that it doesn't paint over the ink
            // ring. Its box sits 3 lower than the disc, and the clip cuts off what hangs out at
            // the bottom.
            QPainterPath clip;
            clip.addEllipse(box.adjusted(2, 2, -2, -2));
            painter.setClipPath(clip, Qt::IntersectClip);
            // Set only after the ring and the team colour are drawn, so just the avatar fades.
            painter.setOpacity(m_opacity);
            paintAvatar(painter, box.adjusted(1, 3, -1, 3), m_avatar, kAvatarCropViewBox);
        });
    }

private:
    Avatar m_avatar;
    TeamId m_team;
    double m_opacity;
};

// The kick strip's tap area; the tag draws the strip.
class KickStrip : public KitPressable {
public:
    KickStrip(QWidget* parent, std::function<void()> action)
        : KitPressable(parent)
        , m_action(std::move(action))
    {}

protected:
    bool acceptsPress() const override { return true; }
    // The strip is a child of the tag, so a press on it reaches the strip first and not the tag's
    // own tap.
    void tapped() override { m_action(); }
    void paintEvent(QPaintEvent*) override {}

private:
    std::function<void()> m_action;
};

} // namespace

PlayerTag::PlayerTag(const Player& player, bool isMe, std::function<void()> onKick, std::function<void()> onTap,
                     QWidget* parent)
    : KitPressable(parent)
    , m_player(player)
    , m_isMe(isMe)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("tag-") + id(player.id));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A tag that does nothing when tapped stays out of the keyboard's focus order.
    if (!m_onTap) setFocusPolicy(Qt::NoFocus);
    m_disc = new AvatarDisc(this, player.avatar, player.teamId, avatarOpacity());
    m_name = new KitOneLine(id(player.name), KitText::label.withSize(16), this);
    m_name->setColour(QColor(kit::ink));
    m_seat = new KitOneLine(QStringLiteral("#") + QString::fromStdString(ar(player.seat)),
                            TextStyle{FontRole::display, 800, 15, 1.0}, this);
    m_seat->setObjectName(QStringLiteral("seat-") + id(player.id));
    m_seat->setColour(QColor(kit::muted3));
    if (isMe) {
        m_me = new KitOneLine(QString::fromUtf8(component_texts::kMe), KitText::caption.withWeight(800), this);
        m_me->setColour(QColor(kit::ink));
    }
    // The texts let presses through to the tag. m_me is null for the other players, hence the
    // check. The kick strip is left out of the list on purpose, since it has to take its own
    // presses.
    for (QWidget* part : std::initializer_list<QWidget*>{m_name, m_seat, m_me})
        if (part) part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // An empty onKick means no strip at all: m_kick stays null, and sizeHint, resizeEvent and
    // paintPill all go by that.
    if (onKick) {
        m_kick = new KickStrip(this, std::move(onKick));
        m_kick->setObjectName(QStringLiteral("kick-") + id(player.id));
    }
}

// Adds up the same pieces that resizeEvent lays out, so a new part has to go into both. A name of
// 60 within kNameMaxWidth and a seat of 20 need 3 + 10 + 36 + 8 + 60 + 8 + 20 + 12 = 157, or 191
// with the kick strip.
QSize PlayerTag::sizeHint() const
{
    const double name = std::min<double>(kNameMaxWidth, m_name->sizeHint().width());
    double w = kTagShadow + 2 * kTagPad + kDisc + 8 + name + 8 + m_seat->sizeHint().width() + 12;
    if (m_me) w += m_me->sizeHint().width() + 8;
    if (m_kick) w += kKickWidth;
    return QSize(static_cast<int>(std::ceil(w)), kHeight + kTagShadow);
}

QRectF PlayerTag::pillRect() const
{
    // Only a tag with a tap action shows the pressed look; the press itself isn't enough.
    // paintEvent tests the same condition for its key and shadow.
    return kitBlockBox(QRectF(rect()), kTagShadow, isPressed() && m_onTap);
}

void PlayerTag::resizeEvent(QResizeEvent*)
{
    // Measured as not pressed, whatever the current state, so the parts get their places for the
    // resting pill.
    const QRectF pill = kitBlockBox(QRectF(rect()), kTagShadow, false);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const double h = pill.height();
    // From the start side: the disc, the name, the seat, "you"; the kick strip at the far end.
    double cursor = 0;
    // Hands out the left edge of the next part and moves the cursor on; calls that ignore the
    // result just leave a gap. Counted from the pill's start edge, the disc takes 5 to 41, a name
    // of 60 takes 49 to 109, and the seat starts at 117. Right to left the same distances count
    // from the right edge.
    const auto take = [&](double width) {
        const double left = rtl ? pill.right() - kTagPad - cursor - width : pill.left() + kTagPad + cursor;
        cursor += width;
        return left;
    };
    const double discLeft = take(kDisc);
    m_disc->setGeometry(QRectF(discLeft, pill.top() + (h - kDisc) / 2, kDisc, kDisc).toAlignedRect());
    take(8);
    const double nameWidth = std::min<double>(kNameMaxWidth, m_name->sizeHint().width());
    m_name->setGeometry(QRectF(take(nameWidth), pill.top(), nameWidth, h).toAlignedRect());
    take(8);
    const double seatWidth = m_seat->sizeHint().width();
    m_seat->setGeometry(QRectF(take(seatWidth), pill.top(), seatWidth, h).toAlignedRect());
    if (m_me) {
        take(8);
        const double meWidth = m_me->sizeHint().width();
        m_me->setGeometry(QRectF(take(meWidth), pill.top(), meWidth, h).toAlignedRect());
    }
    if (m_kick) {
        // Anchored to the pill's end and not to the cursor, so spare width opens up before the
        // strip and the strip still lines up with what paintPill draws.
        const double left = rtl ? pill.left() : pill.right() - kKickWidth;
        m_kick->setGeometry(QRectF(left, pill.top(), kKickWidth, h).toAlignedRect());
    }
}

void PlayerTag::tapped()
{
    if (m_onTap) m_onTap();
}

void PlayerTag::paintEvent(QPaintEvent*)
{
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isPressed() && m_onTap;
    const bool kickPressed = m_kick && static_cast<KitPressable*>(m_kick)->isPressed();
    // Name, seat, "you" and avatar aren't in the key because child widgets draw them; this picture
    // is only the pill and the kick strip.
    const QString key = QStringLiteral("tag|%1|%2|%3|%4")
                            .arg(m_isMe ? 1 : 0)
                            .arg(pressed ? 1 : 0)
                            .arg(m_kick ? 1 : 0)
                            .arg(kickPressed ? 1 : 0);
    paintCached(widgetPainter, QRectF(rect()), key,
                [&](QPainter& painter) { paintPill(painter, pressed, kickPressed); });
}

void PlayerTag::paintPill(QPainter& painter, bool pressed, bool kickPressed) const
{
    const QRectF pill = pillRect();
    kitBlock(painter, pill, QColor(m_isMe ? kit::yellow : kit::cream), 999,
             {3, pressed ? kPressedShadow : static_cast<double>(kTagShadow)});
    if (!m_kick) return;
    // The kick strip fills the pill's far end, behind a thin ink line.
    QPainterPath inside = kitBlockShape(pill.adjusted(3, 3, -3, -3), 999);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF strip = rtl ? QRectF(pill.left(), pill.top(), kKickWidth, pill.height())
                             : QRectF(pill.right() - kKickWidth, pill.top(), kKickWidth, pill.height());
    painter.save();
    // The strip is a plain rectangle. The clip, inset by the 3 of the outline, gives it the pill's
    // rounded end and keeps the pink off the ink line.
    painter.setClipPath(inside, Qt::IntersectClip);
    painter.fillRect(strip, kickPressed ? QColor(kit::pink).darker(115) : QColor(kit::pink));
    painter.restore();
    const double edge = rtl ? strip.right() : strip.left();
    painter.setPen(QPen(QColor(kit::ink), 3));
    painter.drawLine(QPointF(edge, pill.top() + 2), QPointF(edge, pill.bottom() - 2));
    // The cross sits 2 towards the dividing line, away from the rounded end where the strip
    // narrows.
    paintCross(painter, strip.center() + QPointF(rtl ? 2 : -2, 0), 11, 3.5, QColor(kit::cream));
}

// ---- TagDragHandle ----

TagDragHandle::TagDragHandle(TagWrap* wrap, PlayerTag* tag, QWidget* parent)
    : QWidget(parent)
    , m_wrap(wrap)
    , m_tag(tag)
{
    setObjectName(QStringLiteral("drag-") + id(tag->player().id));
    setFocusPolicy(Qt::ClickFocus);
    // The handle takes the tag over before watching it, and the tag has made its children by then,
    // so the filter reaches them as well.
    tag->setParent(this);
    watch(tag);
}

// Goes through the whole tree because Qt hands a press to the innermost widget: a filter on the
// tag alone would miss a press that begins on the kick strip. Widgets added to the tag later
// aren't watched.
void TagDragHandle::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child)) watch(w);
}

QSize TagDragHandle::sizeHint() const
{
    return m_tag->sizeHint();
}

void TagDragHandle::resizeEvent(QResizeEvent*)
{
    // The tag fills the handle exactly, so a point in the handle is the same point in the tag's
    // picture; startDrag relies on this for the grabbed point.
    m_tag->setGeometry(rect());
}

void TagDragHandle::startDrag()
{
    // Whatever the press landed on lets go of it, so that no tap fires when the drag ends.
    if (m_pressTarget) {
        QMouseEvent away(QEvent::MouseMove, QPointF(-1e5, -1e5), QPointF(-1e5, -1e5), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        // This event passes through our own eventFilter. It gets to the target because m_dragging
        // is still false; with the flag set first, the filter would swallow it as a drag movement.
        QApplication::sendEvent(m_pressTarget, &away);
    }
    m_dragging = true;
    // Takes the keyboard focus so that Escape arrives in keyPressEvent while the drag runs.
    setFocus(Qt::OtherFocusReason);
    // The last argument is the press point in the handle's own coordinates, which the ghost uses
    // to hang from the finger where it was grabbed.
    m_wrap->beginDrag(m_tag->player().id, m_lastGlobal, m_pressGlobal - QPointF(mapToGlobal(QPoint(0, 0))));
}

// Covers both stages: before the long press has fired there is only a timer to stop, afterwards
// there is a drag to take back in the wrap.
void TagDragHandle::cancel()
{
    m_longPress.cancel();
    if (!m_dragging) return;
    m_dragging = false;
    m_wrap->cancelDrag();
}

// A press arms the timer, a release or a slide disarms it, and once it fires the moves and the
// release belong to the drag. Until then the events are watched but passed on, so ordinary taps on
// the tag and the kick strip keep working. During a drag, moves and the left button's release
// return true and go no further.
bool TagDragHandle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        m_pressGlobal = mouse->globalPosition();
        m_lastGlobal = m_pressGlobal;
        // If a widget ignores the press, Qt offers it to the parent and the filter sees it again,
        // so this ends up as the last widget that was offered the press.
        m_pressTarget = qobject_cast<QWidget*>(watched);
        m_longPress = uiScheduler().after(kLongPressMs, [this] { startDrag(); });
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_dragging) {
            m_lastGlobal = mouse->globalPosition();
            m_wrap->moveDrag(m_lastGlobal);
            return true;
        }
        if (m_longPress.isActive()) {
            // Kept up to date before the drag starts too, so the ghost appears under the finger's
            // present place. The distance is the sum of both axes: 6 across and 6 down is still a
            // hold, 7 and 6 is a slide.
            m_lastGlobal = mouse->globalPosition();
            // A finger that slides away before the long press is scrolling, not picking up.
            if ((m_lastGlobal - m_pressGlobal).manhattanLength() > 12) m_longPress.cancel();
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        m_longPress.cancel();
        if (m_dragging) {
            // Cleared before the wrap is told, because endDrag may run the reorder callback.
            // Nothing of the handle is touched after that call.
            m_dragging = false;
            m_wrap->endDrag(mouse->globalPosition());
            return true;
        }
        break;
    }
    // A touch that the system takes away counts as a cancel and not as a drop, so no order is
    // sent.
    case QEvent::TouchCancel: cancel(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void TagDragHandle::keyPressEvent(QKeyEvent* event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Outside a drag, Escape and the other keys keep their usual handling.
    QWidget::keyPressEvent(event);
}

// ---- TagWrap ----

namespace {

// The dragged copy under the finger: a picture of the tag, a little larger and tilted.
class DragGhost : public QWidget {
public:
    DragGhost(QWidget* window, const QPixmap& picture)
        : QWidget(window)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("drag-ghost"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // A grabbed picture is counted in device pixels; dividing by its ratio gives the size on
        // screen. At a ratio of 2, a picture of 320 by 100 stands for a tag of 160 by 50.
        const QSizeF logical = QSizeF(picture.size()) / picture.devicePixelRatio();
        // The square has to hold the tilted, enlarged picture. A tag of 160 by 50 has a diagonal
        // of about 167.6, which the factor 1.08 in paintEvent makes 181; the 1.1 here gives a side
        // of 185.
        const double side = std::hypot(logical.width(), logical.height()) * 1.1;
        resize(static_cast<int>(std::ceil(side)), static_cast<int>(std::ceil(side)));
        m_logical = logical;
    }
    // Puts the picture's grabbed point under the pointer.
    void follow(const QPointF& windowPoint, const QPointF& grabbedAt)
    {
        // Works from the centres. A tag of 160 by 50 grabbed at (20, 25) has the offset (-60, 0),
        // so with the pointer at (300, 200) the ghost's centre goes to (360, 200).
        const QPointF offset = grabbedAt - QPointF(m_logical.width() / 2, m_logical.height() / 2);
        const QPointF centre = windowPoint - offset;
        move((centre - QPointF(width() / 2.0, height() / 2.0)).toPoint());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter widgetPainter(this);
        widgetPainter.setRenderHint(QPainter::SmoothPixmapTransform);
        widgetPainter.setRenderHint(QPainter::Antialiasing);
        // The turned tag follows the finger by whole widgets: one picture of it serves the whole drag.
        paintCached(widgetPainter, QRectF(rect()), QStringLiteral("drag-ghost|%1").arg(m_picture.cacheKey()),
                    [&](QPainter& painter) {
                        // With the origin in the middle first, the turn and the scale happen
                        // around the tag's centre, and the picture is then drawn evenly around
                        // that origin.
                        painter.translate(width() / 2.0, height() / 2.0);
                        painter.rotate(-4);
                        painter.scale(1.08, 1.08);
                        painter.drawPixmap(QRectF(-m_logical.width() / 2, -m_logical.height() / 2,
                                                  m_logical.width(), m_logical.height()),
                                           m_picture, QRectF(m_picture.rect()));
                    });
    }

private:
    QPixmap m_picture;
    QSizeF m_logical;
};

// How the tag looks where it was picked up from: faded and a little smaller.
constexpr CssTf kPickedUp{0, 0, 0, 0.95, 0.95, 0.3};

} // namespace

TagWrap::TagWrap(std::vector<Player> players, TagBuilder buildTag, Reorder onReorder, QWidget* parent)
    : QWidget(parent)
    , m_players(std::move(players))
    , m_onReorder(std::move(onReorder))
{
    setObjectName(QStringLiteral("tag-wrap"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Qt asks heightForWidth only of widgets whose size policy says so; without this the column
    // would use the height of sizeHint, whatever the real width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // m_order is the arrangement on screen and is what a drag changes. m_slots stays in the order
    // of creation and is looked up by id.
    m_order = zilofa::seatOrder(m_players);
    for (const std::string& playerId : m_order) {
        // Finds a player for each id, because seatOrder took the ids from this same list.
        const auto player = std::find_if(m_players.begin(), m_players.end(),
                                         [&](const Player& p) { return p.id == playerId; });
        auto* slot = new QWidget(this);
        slot->setObjectName(QStringLiteral("slot-") + id(playerId));
        PlayerTag* tag = buildTag(*player);
        QWidget* content = tag;
        // Only a wrap that can report a new order gets handles; otherwise the tag goes into the
        // slot directly and no long press is listened for.
        if (m_onReorder) content = new TagDragHandle(this, tag, slot);
        content->setParent(slot);
        // Without margins the content covers the slot, so slot, handle and tag share one
        // coordinate system and the slot's size hint is the tag's.
        auto* layout = new QVBoxLayout(slot);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        m_slots.emplace_back(playerId, slot);
    }
}

TagWrap::~TagWrap()
{
    // The ghost is a child of the window and would stay on screen if the wrap went away in the
    // middle of a drag.
    delete m_ghost;
}

QWidget* TagWrap::slotOf(const std::string& playerId) const
{
    for (const auto& [key, slot] : m_slots)
        if (key == playerId) return slot;
    return nullptr;
}

// Callers match sizes and ids by index. That holds because the constructor makes a slot for each
// id in m_order, and a drag only rearranges those ids.
std::vector<QSizeF> TagWrap::slotSizes(const std::vector<std::string>& order) const
{
    std::vector<QSizeF> sizes;
    for (const std::string& playerId : order)
        if (QWidget* slot = slotOf(playerId)) sizes.emplace_back(slot->sizeHint());
    return sizes;
}

int TagWrap::heightForWidth(int width) const
{
    // Rounded up, so that a fraction of a pixel doesn't cut the last line.
    return static_cast<int>(std::ceil(wrapHeight(slotSizes(m_order), width, kGap)));
}

QSize TagWrap::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

QSize TagWrap::minimumSizeHint() const
{
    return QSize(0, PlayerTag::kHeight);
}

void TagWrap::placeSlots()
{
    // Uses the same sizes, gap and line breaks as heightForWidth, so the slots fill the height
    // that was asked for.
    const std::vector<QRectF> rects = wrapLayout(slotSizes(m_order), width(), kGap, layoutDirection());
    for (std::size_t i = 0; i < m_order.size() && i < rects.size(); ++i)
        if (QWidget* slot = slotOf(m_order[i])) slot->setGeometry(rects[i].toAlignedRect());
}

void TagWrap::resizeEvent(QResizeEvent*)
{
    placeSlots();
}

std::optional<std::string> TagWrap::slotAt(const QPointF& global) const
{
    // The slots' geometry is in the wrap's coordinates, so the global point is brought there
    // first. A point in the gap between two tags belongs to no slot and gives nothing.
    const QPoint local = mapFromGlobal(global.toPoint());
    for (const auto& [key, slot] : m_slots)
        if (slot->geometry().contains(local)) return key;
    return std::nullopt;
}

void TagWrap::beginDrag(const std::string& playerId, const QPointF& global, const QPointF& grabbedAt)
{
    // One drag at a time: m_dragged is the wrap's sign that a drag is on, and the other drag
    // methods return at once without it.
    if (m_dragged || !m_onReorder) return;
    QWidget* slot = slotOf(playerId);
    if (!slot) return;
    m_dragged = playerId;
    const auto* handle = slot->findChild<TagDragHandle*>();
    QWidget* window = this->window();
    // The ghost belongs to the window so that it can be drawn outside the wrap and the scroll
    // area, which would clip it. Its positions are therefore in window coordinates.
    auto* ghost = new DragGhost(window, handle ? handle->tag()->grab() : slot->grab());
    m_ghost = ghost;
    ghost->follow(window->mapFromGlobal(global), grabbedAt);
    ghost->show();
    ghost->raise();
    // Kept on the ghost for moveDrag, which needs the same grabbed point at each step.
    ghost->setProperty("grabbedAt", grabbedAt);
    kPickedUp.apply(slot);
}

void TagWrap::moveDrag(const QPointF& global)
{
    if (!m_dragged) return;
    if (auto* ghost = static_cast<DragGhost*>(m_ghost.data()))
        ghost->follow(window()->mapFromGlobal(global), ghost->property("grabbedAt").toPointF());
    const std::optional<std::string> hovered = slotAt(global);
    // After a reorder the dragged tag's slot is often the one under the pointer; ignoring it keeps
    // the tags still until the pointer reaches another one. A gap leaves the last order in place
    // as well.
    if (!hovered || *hovered == *m_dragged) return;
    const std::vector<std::string> order = draggedOrder(m_order, *m_dragged, *hovered);
    if (order == m_order) return;
    m_order = order;
    // The slots move while the drag is still going on, so the next slotAt already looks at the new
    // arrangement.
    placeSlots();
}

void TagWrap::endDrag(const QPointF& global)
{
    if (!m_dragged) return;
    // Any slot counts as a drop, the dragged tag's own included. A release in a gap or outside the
    // wrap puts the order back and sends nothing.
    const bool dropped = slotAt(global).has_value();
    if (!dropped) m_order = seatIds();
    // Worked out while m_order is settled and before the clean-up. A tag that comes back to where
    // it started gives the same order as seatIds(), so droppedOrder returns nothing and no
    // callback runs.
    const std::optional<std::vector<std::string>> order = dropped ? droppedOrder(m_order, seatIds()) : std::nullopt;
    finishDrag();
    // Last of all, when the ghost is gone and the slots are in place, so the callback meets a wrap
    // that has finished its drag. The new order stays on screen meanwhile.
    if (order && m_onReorder) m_onReorder(*order);
}

void TagWrap::cancelDrag()
{
    if (!m_dragged) return;
    m_order = seatIds();
    finishDrag();
}

void TagWrap::finishDrag()
{
    // Undoes the faded look from beginDrag. It reads m_dragged, so it has to come before the
    // reset, and callers must check that a drag is on.
    if (QWidget* slot = slotOf(*m_dragged)) CssTf{}.apply(slot);
    m_dragged.reset();
    delete m_ghost;
    placeSlots();
}

// ---- TeamPanel ----

namespace {

constexpr double kPanelRadius = 26;
constexpr double kPanelBorder = 4;
constexpr double kPanelShadow = 6;
constexpr int kPanelPadding = 16;

// The team's name and player count on a tilted cream tag.
class TeamNameTag : public QWidget {
public:
    TeamNameTag(QWidget* parent, const QString& name, int count, TeamId team)
        : QWidget(parent)
        , m_name(name)
        , m_count(count)
        , m_team(team)
    {
        setObjectName(QStringLiteral("team-name-") + teamKey(team));
        // A tap on the name falls through to the panel, where it can join the team.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override
    {
        // Enough that the name isn't shrunk at this width: a name of 100 asks for 184, paintTag
        // makes the tag 172 wide, and 118 of that is left for the name.
        const double w = advance(font(), m_name) + 2 * 16 + 34 + 10 + 8;
        return QSize(static_cast<int>(std::ceil(w)), 52);
    }
    QSize minimumSizeHint() const override { return QSize(120, 52); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        KitPainter widgetPainter(this);
        widgetPainter.setRenderHint(QPainter::Antialiasing);
        const QString key =
            QStringLiteral("team-name|%1|%2|").arg(m_count).arg(static_cast<int>(m_team)) + m_name;
        paintCached(widgetPainter, QRectF(rect()), key, [&](QPainter& painter) { paintTag(painter); });
    }

private:
    void paintTag(QPainter& painter) const
    {
        const double w = std::min<double>(width(), sizeHint().width()) - 8;
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // The tag keeps 6 from the start edge in both directions. Its height of 38 in the widget's
        // 52 leaves room for the tilt and the shadow.
        const QRectF tag(rtl ? width() - w - 2 : 6, 6, w - 4, 38);
        painter.translate(tag.center());
        // Count and name are drawn under the same turn and tilt along with the tag; the two teams
        // lean opposite ways.
        painter.rotate(m_team == TeamId::team1 ? -3 : 2);
        painter.translate(-tag.center());
        kitBlock(painter, tag, QColor(kit::cream), 14, {3, 4});
        // The count in an ink circle at the end, the name in the rest.
        const double d = 28;
        const QPointF countCentre(rtl ? tag.left() + 6 + d / 2 : tag.right() - 6 - d / 2, tag.center().y());
        paintNumberChip(painter, countCentre, d, m_count, QColor(kit::ink), QColor(kit::cream));
        const QRectF nameBox = rtl ? QRectF(tag.left() + d + 12, tag.top(), tag.width() - d - 12 - 14, tag.height())
                                   : QRectF(tag.left() + 14, tag.top(), tag.width() - d - 12 - 14, tag.height());
        const double natural = advance(font(), m_name);
        // At the minimum width of 120 the name has 54 left, so a name of 100 is drawn at 0.54.
        const double scale = natural > nameBox.width() ? nameBox.width() / natural : 1.0;
        painter.translate(nameBox.center());
        painter.scale(scale, scale);
        painter.setFont(font());
        painter.setPen(QColor(kit::ink));
        QTextOption option(Qt::AlignCenter);
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(Qt::RightToLeft);
        painter.drawText(QRectF(-natural / 2 - 2, -nameBox.height() / 2 + 2, natural + 4, nameBox.height()), m_name,
                         option);
    }

private:
    // Hides QWidget::font() inside this class, so sizeHint measures with the same font that
    // paintTag draws with.
    static QFont font() { return kitFont(FontRole::display, 20, 800); }

    QString m_name;
    int m_count;
    TeamId m_team;
};

// "Nobody joined yet" in a dashed slot.
class EmptyTeamSlot : public QWidget {
public:
    EmptyTeamSlot(QWidget* parent, TeamId team)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("team-empty-") + teamKey(team));
        // Lets a tap on the empty slot reach the panel as well.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The outline is drawn 2 inside each edge, so the 4 extra make it exactly as tall as a tag
        // and its shadowless height.
        setFixedHeight(PlayerTag::kHeight + 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        KitPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor well(kit::ink);
        well.setAlphaF(0.18f);
        painter.setBrush(well);
        QColor edge(kit::ink);
        edge.setAlphaF(0.55f);
        paintDashed(painter, QRectF(rect()).adjusted(2, 2, -2, -2), edge, 16);
        painter.setFont(KitText::label.withSize(16).font());
        painter.setPen(QColor(kit::ink));
        painter.drawText(rect(), Qt::AlignCenter, QString::fromUtf8(component_texts::kNobodyJoined));
    }
};

} // namespace

TeamPanel::TeamPanel(TeamPanelOptions options, QWidget* parent)
    : KitPressable(parent)
    , m_options(std::move(options))
{
    const TeamId team = m_options.team;
    setObjectName(QStringLiteral("team-") + teamKey(team));

    auto* column = new QVBoxLayout(this);
    const int inset = kPanelPadding + static_cast<int>(kPanelBorder);
    // With an inset of 20 the margins are 26 left, 16 top, 20 right and 26 bottom: the shadow
    // takes 6 at the left and at the bottom, and the top gives up 4.
    column->setContentsMargins(inset + static_cast<int>(kPanelShadow), inset - 4, inset,
                               inset + static_cast<int>(kPanelShadow));
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new TeamNameTag(this, m_options.teamName, static_cast<int>(m_options.players.size()), team), 1);
    // The player's own team shows the badge even if onJoin is set. acceptsPress follows the same
    // rule, so the button and a tap on the panel agree on when joining is possible.
    if (m_options.mine) {
        auto* badge = new KitChip(QString::fromUtf8(component_texts::kYourTeam));
        badge->setObjectName(QStringLiteral("team-mine"));
        header->addWidget(badge, 0, Qt::AlignVCenter);
    } else if (m_options.onJoin) {
        m_join = new GameButton(QString::fromUtf8(component_texts::kJoin), m_options.onJoin);
        m_join->setObjectName(QStringLiteral("team-join"));
        m_join->setSize(GameButtonSize::small);
        header->addWidget(m_join, 0, Qt::AlignVCenter);
    }
    column->addLayout(header);

    if (m_options.players.empty()) {
        column->addWidget(new EmptyTeamSlot(this, team));
    } else {
        const std::optional<std::string> own = m_options.ownId;
        const auto onKick = m_options.onKick;
        const auto onTap = m_options.onTap;
        // The callbacks and the player are captured by value, so the tags don't depend on the
        // panel's options. An empty callback is passed on as empty, not wrapped, because PlayerTag
        // takes that as "no kick strip" or "no tap".
        TagWrap::TagBuilder build = [own, onKick, onTap](const Player& player) {
            std::function<void()> kick;
            if (onKick) kick = [onKick, player] { onKick(player); };
            std::function<void()> tap;
            if (onTap) tap = [onTap, player] { onTap(player); };
            return new PlayerTag(player, own && *own == player.id, kick, tap);
        };
        // Reordering needs two players at least.
        TagWrap::Reorder reorder = m_options.players.size() > 1 ? m_options.onReorder : TagWrap::Reorder{};
        // An empty reorder tells the wrap to make no drag handles.
        m_wrap = new TagWrap(m_options.players, build, reorder, this);
        column->addWidget(m_wrap);
    }
    if (m_options.onAdd) {
        m_add = new GameButton(QString::fromUtf8(component_texts::kAddPlayer), m_options.onAdd);
        m_add->setObjectName(QStringLiteral("team-add-") + teamKey(team));
        m_add->setTone(GameButtonTone::secondary);
        m_add->setSize(GameButtonSize::small);
        column->addWidget(m_add, 0, Qt::AlignLeading);
    }
    if (acceptsPress()) setCursor(Qt::PointingHandCursor);
}

QColor TeamPanel::colour() const
{
    return teamColour(m_options.team);
}

bool TeamPanel::acceptsPress() const
{
    return m_options.onJoin && !m_options.mine;
}

void TeamPanel::tapped()
{
    // Checked again before the call, since onJoin may be empty.
    if (acceptsPress()) m_options.onJoin();
}

void TeamPanel::paintEvent(QPaintEvent*)
{
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    const bool pressed = isPressed() && acceptsPress();
    // The colour stands for the team in the key, written as eight hex digits.
    const QString key = QStringLiteral("team-panel|%1|%2").arg(colour().rgba(), 8, 16).arg(pressed ? 1 : 0);
    paintCached(widgetPainter, QRectF(rect()), key, [&](QPainter& painter) {
        const QRectF box = kitBlockBox(QRectF(rect()), kPanelShadow, pressed);
        kitBlock(painter, box, colour(), kPanelRadius,
                 {kPanelBorder, pressed ? kPressedShadow : kPanelShadow});
        StripesPainter stripes;
        // The stripes stay inside the border: the shape is 4 smaller on each side and its radius
        // drops from 26 to 22 to follow the outline.
        stripes.colour = colour();
        stripes.paint(painter,
                      kitBlockShape(box.adjusted(kPanelBorder, kPanelBorder, -kPanelBorder, -kPanelBorder),
                                    kPanelRadius - kPanelBorder));
    });
}

// ---- LobbyFooter and LobbyWaiting ----

LobbyFooter::LobbyFooter(const QString& message, const QColor& messageColour, QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lobby-footer"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // With an empty message m_message stays null and no line is reserved for it; the child is
    // optional in the same way.
    if (!message.isEmpty()) {
        m_message = new KitOneLine(message, KitText::body.withSize(14).withWeight(700), this);
        m_message->setObjectName(QStringLiteral("lobby-message"));
        m_message->setColour(messageColour);
        m_message->setTextAlignment(Qt::AlignHCenter);
        column->addWidget(m_message);
    }
    if (child) column->addWidget(child);
}

LobbyWaiting::LobbyWaiting(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("lobby-waiting"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void LobbyWaiting::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor well(kit::ink);
    well.setAlphaF(0.4f);
    // Has to be set before paintDashed, which fills the box with the current brush.
    painter.setBrush(well);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    paintDashed(painter, box, QColor(kit::muted1), 18);
    const QString text = QString::fromUtf8(component_texts::kWaitingForHost);
    const QFont font = KitText::label.withSize(16).font();
    const double textWidth = advance(font, text);
    const double dot = 12;
    // Dot, space and text are centred as one group. A text of 200 makes 222, so left to right the
    // group starts 111 before the centre, the dot's centre is 105 before it and the text begins 89
    // before it.
    const double total = dot + 10 + textWidth;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // `start` is the group's leading edge, which is its right end in a right-to-left layout; the
    // dot and then the text are counted inwards from there.
    const double start = box.center().x() + (rtl ? total / 2 : -total / 2);
    const double dotCentre = rtl ? start - dot / 2 : start + dot / 2;
    painter.setPen(QPen(QColor(kit::ink), 2));
    painter.setBrush(QColor(kit::lime));
    painter.drawEllipse(QPointF(dotCentre, box.center().y()), dot / 2, dot / 2);
    const double textLeft = rtl ? start - dot - 10 - textWidth : start + dot + 10;
    painter.setFont(font);
    painter.setPen(QColor(kit::softText));
    painter.drawText(QRectF(textLeft - 2, box.top(), textWidth + 4, box.height()), Qt::AlignCenter, text);
}

// ---- LobbyScaffold ----

namespace {

// Lays the panels out stacked or side by side; its height follows from its width.
class PanelsBox : public QWidget {
public:
    PanelsBox(std::vector<QWidget*> panels, int gap)
        : m_panels(std::move(panels))
        , m_gap(gap)
    {
        setObjectName(QStringLiteral("lobby-panels"));
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // A scroll area reads this flag from the size policy when its widget has no layout, and
        // then gives the box the height that heightForWidth names.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        for (QWidget* panel : m_panels) panel->setParent(this);
    }
    void setWide(bool wide)
    {
        // The scaffold calls this on each resize, so an unchanged mode must cost nothing.
        if (wide == m_wide) return;
        m_wide = wide;
        // The mode changes the height for the same width, so the parent has to measure again. The
        // panels are also placed right away, because a resize event needn't follow.
        updateGeometry();
        place();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // The margin is added above and below here, taken from both sides in layoutFor, and
        // shifted in by place(); the three have to stay in step.
        return static_cast<int>(std::ceil(layoutFor(width).height)) + kMargin * 2;
    }
    QSize sizeHint() const override { return QSize(400, heightForWidth(400)); }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    static constexpr int kMargin = 16;

    PanelsLayout layoutFor(int width) const
    {
        const double area = width - 2.0 * kMargin;
        // The panels are measured at the width lobbyPanelsLayout will give them, since it asks the
        // same function with the same values. A box 1024 wide has an area of 992, so two panels
        // side by side get 482 each.
        const double panelWidth = lobbyPanelWidth(area, static_cast<int>(m_panels.size()), m_wide);
        std::vector<double> heights;
        for (QWidget* panel : m_panels) {
            // The width is cut down to whole pixels: measured slightly narrower than it will be, a
            // panel with wrapping tags isn't given too little height.
            const int h = panel->hasHeightForWidth() ? panel->heightForWidth(static_cast<int>(panelWidth))
                                                     : panel->sizeHint().height();
            heights.push_back(h);
        }
        return lobbyPanelsLayout(area, heights, m_wide, m_gap, layoutDirection());
    }
    void place()
    {
        const PanelsLayout layout = layoutFor(width());
        for (std::size_t i = 0; i < m_panels.size() && i < layout.panels.size(); ++i)
            m_panels[i]->setGeometry(layout.panels[i].translated(kMargin, kMargin).toAlignedRect());
    }

    std::vector<QWidget*> m_panels;
    int m_gap;
    bool m_wide = false;
};

} // namespace

LobbyScaffold::LobbyScaffold(LobbyScaffoldOptions options, QWidget* parent)
    : GameBackground(nullptr, parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("lobby-page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new GameHeader(m_options.title, m_options.onBack, nullptr, GameHeader::Style::tagged);
    column->addWidget(header);
    if (m_options.headerExtra) {
        auto* extra = new MaxWidthBox(m_options.headerExtra, 560);
        auto* padded = new QWidget;
        auto* padding = new QVBoxLayout(padded);
        padding->setContentsMargins(16, 8, 16, 0);
        padding->addWidget(extra);
        column->addWidget(padded);
    }

    auto* panels = new PanelsBox(m_options.panels, m_options.panelGap);
    m_panelsBox = panels;
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("lobby-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Makes the box follow the width of the viewport, so it's the panels' height alone that
    // scrolls; the horizontal bar is off for the same reason.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette clear = m_scroll->palette();
    // Both the scroll area and its viewport are cleared so that the page's background shows
    // between the panels. The box inside inherits the transparent colour, which matters because
    // setWidget switches on its background fill.
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    m_scroll->setPalette(clear);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setPalette(clear);
    m_scroll->viewport()->setAutoFillBackground(false);
    // A slim, quiet bar: the panels are what the eye should find.
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 6px; background: transparent; margin: 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 246, 229, 90); border-radius: 3px; min-height: "
        "40px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    m_scroll->setWidget(panels);
    column->addWidget(m_scroll, 1);

    if (m_options.footer) column->addWidget(new GameActionBar(m_options.footer));
    // Overlays stand outside the column: they are raised above it here and get their size in
    // resizeEvent. Later ones in the list lie above earlier ones.
    for (QWidget* overlay : m_options.overlays) {
        overlay->setParent(this);
        overlay->raise();
    }
}

bool LobbyScaffold::isWide() const
{
    // Judged by the whole page and not by the panels' own area, so the header, the footer and the
    // scroll bar don't affect the choice.
    return isWideScreen(QSizeF(size()));
}

void LobbyScaffold::resizeEvent(QResizeEvent* event)
{
    GameBackground::resizeEvent(event);
    // m_panelsBox always holds the PanelsBox made in the constructor, which is what the cast
    // counts on.
    static_cast<PanelsBox*>(m_panelsBox)->setWide(isWide());
    for (QWidget* overlay : m_options.overlays) {
        // No layout looks after the overlays, so each resize has to stretch them over the full
        // page.
        overlay->setGeometry(rect());
        overlay->raise();
    }
}

} // namespace zilofa
