/*
 * Takes a player into a room: a live list of room cards, a scan page that reads a QR code, a
 * picture or typed digits, and a route widget that ties both to the controller. Controller changes
 * come in through one listener, which passes rooms, error and connection status to the widgets;
 * choices go back as callbacks (pick, link, code) that end in an enter call on the controller. The
 * list holds the clock and the joining and rescan state; its cards and search art read these while
 * painting, so a tick only has to ask for a repaint. The scan page exists only while it is open,
 * and the route closes it before it connects with what the page found.
 */
#include "ui/player/player_rooms_screen.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethod>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStackedLayout>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/player_controller.h"
#include "feedback/game_feedback.h"
#include "network/room_code.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_header.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_block.h"
#include "ui/kit/kit_widgets.h"
#include "ui/player/join_code_reader.h"
#include "ui/player/player_words.h"
#include "ui/theme.h"

namespace zilofa {

using player_words::say;

namespace {

constexpr int kHeaderHeight = 64;
constexpr int kCardHeight = 84;
constexpr int kCardGap = 14;

void playCue(GameFeedbackScope* scope, Cue cue)
{
    // With no feedback to be had from the scope the cue is dropped, so callers need no check of
    // their own.
    if (GameFeedback* feedback = GameFeedbackScope::maybeOf(scope)) feedback->play(cue);
}

// The pop-in of a card x seconds after its start: 0.4 → 1.15 → 1.0 in scale while fading in.
double popScale(double x)
{
    if (x <= 0) return 0.4;
    // Two straight ramps, with p capped at 1 so that a finished pop stays at full size. At 30 % of
    // the time the scale is 0.4 + 0.75 * 0.5 = 0.775, at 80 % it is 1.15 - 0.15 * 0.5 = 1.075.
    const double p = std::min(1.0, x / RoomListScreen::kPopSeconds);
    if (p < 0.6) return 0.4 + (1.15 - 0.4) * (p / 0.6);
    return 1.15 - 0.15 * ((p - 0.6) / 0.4);
}

// A small person: head and shoulders.
void paintPerson(QPainter& painter, const QRectF& box, const QColor& colour)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const double s = std::min(box.width(), box.height());
    const QPointF c = box.center();
    painter.drawEllipse(QPointF(c.x(), c.y() - s * 0.2), s * 0.2, s * 0.2);
    // Qt counts these angles in sixteenths of a degree. The chord from 0 to 180 degrees keeps the
    // upper half of the ellipse, so the shoulders end flat at 0.44 s below the centre, still
    // inside the box.
    painter.drawChord(QRectF(c.x() - s * 0.36, c.y() + s * 0.04, s * 0.72, s * 0.8), 0, 180 * 16);
    painter.restore();
}

// The radar painted while no room has been found.
class SearchArt : public QWidget {
public:
    explicit SearchArt(const RoomListScreen* list, QWidget* parent)
        : QWidget(parent)
        , m_list(list)
    {
        setObjectName(QStringLiteral("rooms-search-art"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 16);
        // The stretch pushes both lines of text to the bottom and leaves the space above them to
        // the painted radar.
        layout->addStretch(1);
        auto* line = new KitOneLine(say(player_words::kSearchingRooms), KitText::heading.withSize(20), this);
        line->setTextAlignment(Qt::AlignCenter);
        auto* hint = new KitOneLine(say(player_words::kSameWifi), KitText::body.withSize(15), this);
        hint->setTextAlignment(Qt::AlignCenter);
        hint->setColour(QColor(kit::softText));
        layout->addWidget(line);
        layout->addWidget(hint);
    }

    // The radar's square side for the height it has.
    static double side(double height) { return std::clamp(height - 110, 80.0, 230.0); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double s = side(height());
        // Centred in the height left after 80 px for the texts: at a height of 300 the side is 190
        // and the top (300 - 80 - 190) / 2 = 15. The lower bound of 0 stops a short widget from
        // pushing the square above its edge.
        const QRectF square((width() - s) / 2, std::max(0.0, (height() - 80 - s) / 2), s, s);
        const QPointF centre = square.center();
        const double t = m_list->ticker();
        double boost = 1;
        // Doubles the ring brightness right after a rescan and falls evenly back to 1, with 1.5 at
        // 0.6 s. It meets the normal value exactly at 1.2 s, so the end shows no jump.
        if (auto since = m_list->sinceRescan(); since && *since < 1.2) boost = 2 - *since / 1.2;
        for (int i = 0; i < 3; ++i) {
            // The three rings run a third of a cycle apart, each taking 2.4 s from a quarter of
            // the full radius to all of it. The alpha reaches zero as the phase nears 1, which
            // hides the leap back to the small radius.
            const double phase = std::fmod(i / 3.0 + t / 2.4, 1.0);
            const double radius = s / 2 * (0.25 + 0.75 * phase);
            QColor ring(kit::teal);
            // The clamp is needed for the boost: a new ring just after a rescan would get 0.55 * 2
            // = 1.1, beyond what setAlphaF takes.
            ring.setAlphaF(std::clamp(0.55 * (1 - phase) * boost, 0.0, 1.0));
            painter.setPen(QPen(ring, 4));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, radius, radius);
        }
        for (int i = 0; i < 5; ++i) {
            const double angle = i * 2 * std::numbers::pi / 5 + 0.4;
            // Maps the sine to 0..1, and the 1.7 radians between neighbours keep the dots from
            // blinking together. Alpha then runs from 0.3 to 1 and the radius from 3 to 5, so a
            // dot never vanishes fully.
            const double twinkle = 0.5 + 0.5 * std::sin(t * 3 + i * 1.7);
            QColor dot(kit::yellow);
            dot.setAlphaF(0.3 + 0.7 * twinkle);
            painter.setPen(Qt::NoPen);
            painter.setBrush(dot);
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * s * 0.42;
            painter.drawEllipse(at, 3 + 2 * twinkle, 3 + 2 * twinkle);
        }
        // The magnifying glass wandering over the rings.
        const QPointF glass = centre + QPointF(std::sin(t * 0.9) * s * 0.16, std::cos(t * 1.3) * s * 0.12);
        painter.setPen(QPen(QColor(kit::ink), 7, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(glass + QPointF(s * 0.08, s * 0.08), glass + QPointF(s * 0.17, s * 0.17));
        // Thinner and a little shorter than the ink line below it, so a dark rim stays round the
        // handle.
        painter.setPen(QPen(QColor(kit::cream), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(glass + QPointF(s * 0.08, s * 0.08), glass + QPointF(s * 0.16, s * 0.16));
        painter.setPen(QPen(QColor(kit::ink), 4));
        painter.setBrush(QColor(255, 246, 229, 90));
        painter.drawEllipse(glass, s * 0.11, s * 0.11);
    }

private:
    const RoomListScreen* m_list;
};

} // namespace

QColor roomCardColour(int index)
{
    static constexpr QRgb cycle[] = {0xFFFFD23F, 0xFF2BE0D6, 0xFFFF5470, 0xFF9BE564};
    // The remainder in C++ keeps the sign, so the second step lifts a negative index into range:
    // -1 gives -1, then 3. The colour belongs to the place in the list, not to the room, and may
    // change when the list does.
    return QColor(cycle[static_cast<std::size_t>(((index % 4) + 4) % 4)]);
}

double roomCardOpacity(const Room& room, const std::optional<std::string>& joiningId)
{
    // Started is tested before joining, so a locked room looks the same whatever else goes on.
    // During a join only the chosen card keeps full opacity.
    if (room.started) return 0.55;
    if (joiningId && *joiningId != room.endpointId()) return 0.6;
    return 1;
}

QString roomCardSideLabel(const Room& room, const std::optional<std::string>& joiningId)
{
    // The same order of tests as in roomCardOpacity; keep the two in step, or the label and the
    // dimming of a card would tell different things.
    if (room.started) return say(player_words::kLocked);
    if (joiningId && *joiningId == room.endpointId()) return say(player_words::kJoining);
    return say(player_words::kCardArrow);
}

// The round rescan button of the header: its arrow spins a turn every 0.6 s for 1.2 s after a rescan.
class RescanButton : public KitPressable {
public:
    RescanButton(RoomListScreen* list, QWidget* parent)
        : KitPressable(parent)
        , m_list(list)
    {
        setObjectName(QStringLiteral("rooms-rescan"));
        setAccessibleName(say(player_words::kRescan));
        setToolTip(say(player_words::kRescan));
        setCursor(Qt::PointingHandCursor);
    }
    QSize sizeHint() const override { return QSize(48, 48); }

protected:
    bool acceptsPress() const override { return true; }
    void tapped() override { m_list->rescan(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The 6 px leave 3 on each side, enough for the outline and for the shadow, which is moved
        // 3 px down: a 48 px button has a disc from 3 to 45 and a shadow down to 48.
        const double side = std::min(width(), height()) - 6;
        const QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kit::ink));
        painter.drawEllipse(disc.translated(-2, 3));
        painter.setPen(QPen(QColor(kit::ink), 3));
        painter.setBrush(QColor(kit::teal));
        painter.drawEllipse(disc);
        double turn = 0;
        // Half a turn at 0.3 s and 720 degrees at 1.2 s. Two whole turns end at the resting angle,
        // so dropping back to 0 is not seen.
        if (const auto since = m_list->sinceRescan(); since && *since < 1.2) turn = *since / 0.6 * 360;
        // The origin moves to the disc's centre before the rotation, so the arrow turns on the
        // spot; all that follows is drawn around (0, 0).
        painter.translate(disc.center());
        painter.rotate(turn);
        const double r = side * 0.24;
        painter.setPen(QPen(QColor(kit::ink), side * 0.09, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        // Starts at 60 degrees and runs 280 counter-clockwise, which leaves an 80 degree gap in
        // front of the arrow head.
        painter.drawArc(QRectF(-r, -r, 2 * r, 2 * r), 60 * 16, 280 * 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kit::ink));
        // The point on the circle at 60 degrees, where the arc starts. The sine is negated because
        // y grows downwards on the screen; a change of the arc's start angle must be made here
        // too.
        const QPointF tip(r * std::cos(std::numbers::pi / 3), -r * std::sin(std::numbers::pi / 3));
        painter.drawPolygon(
            QPolygonF({tip + QPointF(-side * 0.14, -side * 0.08), tip + QPointF(side * 0.1, -side * 0.1),
                       tip + QPointF(-side * 0.02, side * 0.14)}));
    }

private:
    RoomListScreen* m_list;
};

// A card keeps its own copy of the room but asks the list for the joining state on each paint. A
// change of that state therefore needs only an update(), not new cards.
class RoomCard : public KitPressable {
public:
    RoomCard(RoomListScreen* list, Room room, int index, QWidget* parent)
        : KitPressable(parent)
        , m_list(list)
        , m_room(std::move(room))
        , m_index(index)
    {
        setObjectName(QString::fromStdString(m_room.endpointId()));
        setCursor(Qt::PointingHandCursor);
    }

    const Room& room() const { return m_room; }
    double opacity() const { return roomCardOpacity(m_room, m_list->joiningId()); }
    QString sideLabel() const { return roomCardSideLabel(m_room, m_list->joiningId()); }

protected:
    // Presses are taken on locked cards as well; pickRoom is the place that turns them down.
    bool acceptsPress() const override { return true; }
    void tapped() override { m_list->pickRoom(m_room); }
    void paintEvent(QPaintEvent*) override
    {
        // Each card starts kPopStagger after the one above it. Until its turn it paints nothing,
        // though it already holds its place in the column.
        const double since = m_list->sincePopStart() - RoomListScreen::kPopStagger * m_index;
        if (since <= 0) return;
        const double fade = std::min(1.0, since / RoomListScreen::kPopSeconds);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fade of the pop and the dimming by state multiply: a started room halfway through
        // its fade is painted at 0.5 * 0.55 = 0.275.
        painter.setOpacity(fade * opacity());
        const double scale = popScale(since);
        const QPointF centre = QRectF(rect()).center();
        // Moving to the centre, scaling and moving back makes the card grow from its middle;
        // scaling alone would grow it from the top left corner.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);

        // The wider insets at the left and the bottom make room for the shadow, which lies 5 px
        // left and 6 px down and would otherwise be cut at the widget's edge.
        const QRectF card = QRectF(rect()).adjusted(8, 4, -4, -10);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kit::ink));
        painter.drawRoundedRect(card.translated(-5, 6), 20, 20);
        painter.setPen(QPen(QColor(kit::ink), 4));
        painter.setBrush(roomCardColour(m_index));
        painter.drawRoundedRect(card, 20, 20);

        // The side label at the end of the line (the left in right-to-left), the texts at its start.
        const double sideWidth = m_room.started || sideLabel() != say(player_words::kCardArrow) ? 86 : 44;
        // A word gets 86 px and the arrow 44. The same width picks the font size below, so a new
        // label must fit one of these two cases.
        const QRectF side(card.left() + 8, card.top() + 8, sideWidth, card.height() - 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(20, 6, 38, 40));
        painter.drawRoundedRect(side, 14, 14);
        painter.setPen(QColor(kit::ink));
        painter.setFont(kitFont(FontRole::display, sideWidth > 50 ? 16 : 30, 800));
        painter.drawText(side, Qt::AlignCenter, sideLabel());

        // Starts 10 px after the side label and ends 14 px before the card's right edge, hence the
        // 24 taken from the width.
        const QRectF texts(side.right() + 10, card.top() + 8, card.right() - side.right() - 24,
                           card.height() - 16);
        QFont nameFont = kitFont(FontRole::display, 24, 800);
        const QString name = QString::fromStdString(m_room.name);
        // Measured at 24 px and scaled down in proportion when too wide: a name 300 px long in 200
        // px of space is set at 16 px. The size never goes below 10.
        const double natural = QFontMetricsF(nameFont).horizontalAdvance(name);
        if (natural > texts.width())
            nameFont.setPixelSize(std::max(10, static_cast<int>(24 * texts.width() / natural)));
        painter.setFont(nameFont);
        painter.drawText(QRectF(texts.left(), texts.top(), texts.width(), texts.height() * 0.58),
                         Qt::AlignRight | Qt::AlignVCenter, name);
        // The player count after a person, and the started mark, on the second line.
        painter.setFont(kitFont(FontRole::body, 16, 800));
        // Begins at 55 % of the height while the name's box ends at 58 %; the boxes overlap
        // slightly, but each text is centred in its own.
        const QRectF second(texts.left(), texts.top() + texts.height() * 0.55, texts.width(),
                            texts.height() * 0.45);
        const double icon = second.height();
        paintPerson(painter, QRectF(second.right() - icon, second.top(), icon, icon), QColor(kit::ink));
        QString line = arDigits(QString::number(m_room.players));
        if (m_room.started) line += QStringLiteral("  ·  ") + say(player_words::kGameStarted);
        painter.setPen(QColor(kit::ink));
        // The right edge moves in by the icon and 4 px, so the count follows the person when read
        // from right to left.
        painter.drawText(second.adjusted(0, 0, -icon - 4, 0), Qt::AlignRight | Qt::AlignVCenter, line);
    }

private:
    RoomListScreen* m_list;
    Room m_room;
    int m_index;
};

RoomListScreen::RoomListScreen(RoomListOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_ticker([this](double) { tick(); })
{
    setLayoutDirection(Qt::RightToLeft);
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new RescanButton(this, trailing));
    m_header = new GameHeader(
        say(player_words::kPickRoom),
        [this] {
            // Callbacks are optional and looked up at the tap; without one the button does
            // nothing.
            if (m_options.onBack) m_options.onBack();
        },
        trailing, GameHeader::Style::plain, this);
    auto* scan = new GameButton(
        say(player_words::kScanHostCode),
        [this] {
            if (m_options.onScan) m_options.onScan();
        },
        this);
    // More than a label: resizeEvent finds the button by this name, and under another name it
    // would get no place.
    scan->setObjectName(QStringLiteral("rooms-scan"));
    scan->setSize(GameButtonSize::large);
    scan->setFullWidth(true);
    scan->setTone(GameButtonTone::accent);

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setStyleSheet(QStringLiteral("background:transparent;"));
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_cardsBox = new QWidget;
    m_scroll->setWidget(m_cardsBox);
    // resizeEvent works out the size of the box from the number of cards; a resizable widget would
    // have its size set by the scroll area instead.
    m_scroll->setWidgetResizable(false);
    m_searchArt = new SearchArt(this, this);
    // Must come last: it shows, hides and places the header, the scroll area and the search art,
    // so all of them have to exist.
    rebuild();
}

RoomListScreen::~RoomListScreen() = default;

void RoomListScreen::setRooms(const std::vector<Room>& rooms)
{
    // The controller's listener calls this on every change, also when the rooms are the same, and
    // a rebuild would throw away all cards. The comparison goes by position, so the same rooms in
    // another order do rebuild.
    bool same = rooms.size() == m_rooms.size();
    for (std::size_t i = 0; same && i < rooms.size(); ++i) same = rooms[i].sameAs(m_rooms[i]);
    if (same) return;
    m_rooms = rooms;
    rebuild();
}

RoomCard* RoomListScreen::card(const std::string& endpointId) const
{
    // Gives nullptr for an id that is not listed. Do not keep the result: the next rebuild
    // discards the card.
    for (RoomCard* c : m_cards)
        if (c->room().endpointId() == endpointId) return c;
    return nullptr;
}

double RoomListScreen::sincePopStart() const
{
    return m_ticker.elapsed() - m_popStart;
}

std::optional<double> RoomListScreen::sinceRescan() const
{
    // Empty until the first rescan, so neither the spin nor the brighter rings run when the screen
    // first opens.
    if (!m_rescanAt) return std::nullopt;
    return m_ticker.elapsed() - *m_rescanAt;
}

void RoomListScreen::rescan()
{
    m_popStart = m_ticker.elapsed();
    m_rescanAt = m_ticker.elapsed();
    m_joining.reset();
    // Without this, the timer of the dropped join could go off during a later one and clear its
    // mark too early.
    m_joiningReset.cancel();
    refreshCards();
}

void RoomListScreen::pickRoom(const Room& room)
{
    // One join at a time: further taps are ignored until the timer, a rescan or the room's leaving
    // the list clears m_joining.
    if (room.started || m_joining) return;
    m_joining = room.endpointId();
    refreshCards();
    // Gives the list back after kJoiningResetMs if the join leads nowhere; otherwise the other
    // cards would stay dimmed and deaf to taps.
    m_joiningReset = uiScheduler().after(kJoiningResetMs, [this] {
        m_joining.reset();
        refreshCards();
    });
    if (m_options.onPick) m_options.onPick(room);
}

void RoomListScreen::rebuild()
{
    // A rebuild may come while a card's own tap is still running, since pickRoom passes the card's
    // m_room on by reference. deleteLater keeps card and room alive until control is back in the
    // event loop.
    for (RoomCard* c : m_cards) c->deleteLater();
    m_cards.clear();
    // The pop start is left as it is, so cards that come in after the pop is over appear at full
    // size at once.
    for (std::size_t i = 0; i < m_rooms.size(); ++i) {
        auto* c = new RoomCard(this, m_rooms[i], static_cast<int>(i), m_cardsBox);
        // Children added to a parent that is already visible stay hidden until they are shown.
        c->show();
        m_cards.push_back(c);
    }
    // A joined room that went away no longer holds the list.
    if (m_joining && !card(*m_joining)) m_joining.reset();
    // Exactly one of the two shows: the radar for an empty list, the cards otherwise.
    m_searchArt->setVisible(m_rooms.empty());
    m_scroll->setVisible(!m_rooms.empty());
    // New cards have no place yet, and no real resize may follow. Passing null works because the
    // handler does not use its argument; keep it so.
    resizeEvent(nullptr);
}

void RoomListScreen::refreshCards()
{
    for (RoomCard* c : m_cards) c->update();
    m_searchArt->update();
}

void RoomListScreen::tick()
{
    refreshCards();
}

void RoomListScreen::resizeEvent(QResizeEvent*)
{
    const int margin = 16;
    m_header->setGeometry(margin, 8, width() - 2 * margin, kHeaderHeight - 8);
    if (auto* scan = findChild<QWidget*>(QStringLiteral("rooms-scan"), Qt::FindDirectChildrenOnly))
        scan->setGeometry(margin, height() - 80, width() - 2 * margin, 64);
    // Ends 92 px above the bottom, 12 px clear of the scan button. At a height of 640 the body
    // runs from 72 to 548 and the button from 560 to 624.
    const QRect body(margin, kHeaderHeight + 8, width() - 2 * margin, height() - kHeaderHeight - 8 - 92);
    m_searchArt->setGeometry(body);
    m_scroll->setGeometry(body);
    const int w = body.width() - 4;
    // Each card takes 84 + 14 = 98 px, so three make the box 294 px high; beyond the body's height
    // the area scrolls.
    m_cardsBox->resize(w, static_cast<int>(m_cards.size()) * (kCardHeight + kCardGap));
    for (std::size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setGeometry(0, static_cast<int>(i) * (kCardHeight + kCardGap), w, kCardHeight);
}

void RoomListScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GameBackground::paintBackground(painter, rect(), 0);
}

void RoomListScreen::showEvent(QShowEvent*)
{
    // The guard leaves a running clock alone, so the pop does not start over when a show event
    // comes during it.
    if (!m_ticker.isActive()) {
        m_ticker.start();
        m_popStart = 0;
    }
}

void RoomListScreen::hideEvent(QHideEvent*)
{
    // The list is also hidden while the scan page lies on top, and no repaints are asked for then.
    // The joining timer belongs to the scheduler and goes on regardless.
    m_ticker.stop();
}

// ---- scan screen ----

namespace {

bool isCodeDigit(QChar c)
{
    const char16_t u = c.unicode();
    // Three Unicode ranges: ASCII, Arabic-Indic and extended Arabic-Indic digits, so a code can be
    // typed on any of these keyboards.
    return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
}

// The square where the camera shows what it sees, with its corner marks; without a camera it says so
// (its children hold those words).
class CameraSquare : public QWidget {
public:
    explicit CameraSquare(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("scan-camera"));
    }

    void setPreview(const QImage& frame)
    {
        m_preview = frame;
        update();
    }
    void clearPreview()
    {
        m_preview = QImage();
        update();
    }
    bool hasPreview() const { return !m_preview.isNull(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
        painter.setPen(QPen(QColor(kit::ink), 4));
        painter.setBrush(QColor(kit::ink));
        painter.drawRoundedRect(box, 24, 24);
        if (!m_preview.isNull()) {
            // The middle square of the frame, as large as the square holds; a camera's picture is not
            // mirrored here: the code must read the way it stands.
            const int side = std::min(m_preview.width(), m_preview.height());
            // The crop is centred: a frame of 1280 x 720 gives a side of 720 taken from x = 280, y
            // = 0.
            const QRect source((m_preview.width() - side) / 2, (m_preview.height() - side) / 2, side, side);
            QPainterPath clip;
            // Clipping 2 px inside the dark square keeps its rounded rim visible round the
            // picture. The save and restore around it free the corner marks from this clip.
            clip.addRoundedRect(box.adjusted(2, 2, -2, -2), 22, 22);
            painter.save();
            painter.setClipPath(clip);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(box, m_preview, source);
            painter.restore();
        }
        painter.setPen(QPen(QColor(kit::yellow), 7, Qt::SolidLine, Qt::RoundCap));
        const double arm = box.width() * 0.16;
        const QRectF in = box.adjusted(18, 18, -18, -18);
        // Each corner comes with the directions that lead inwards: from the top right the arms go
        // left (-1) and down (+1).
        for (const auto& [corner, dx, dy] : {std::tuple{in.topLeft(), 1, 1},
                                             {in.topRight(), -1, 1},
                                             {in.bottomLeft(), 1, -1},
                                             {in.bottomRight(), -1, -1}}) {
            painter.drawLine(corner, corner + QPointF(dx * arm, 0));
            painter.drawLine(corner, corner + QPointF(0, dy * arm));
        }
    }

private:
    QImage m_preview;
};

} // namespace

bool isRoomCodeText(const QString& text)
{
    const QString trimmed = text.trimmed();
    // Counts after trimming, so spaces around the code are allowed but none within it. Digits of
    // the three scripts may be mixed.
    if (trimmed.size() != 5) return false;
    return std::all_of(trimmed.begin(), trimmed.end(), isCodeDigit);
}

QString roomCodeDigits(const QString& text)
{
    QString digits;
    for (QChar c : text)
        if (isCodeDigit(c) && digits.size() < 5) digits.append(c);
    return digits;
}

ScanHostScreen::ScanHostScreen(ScanHostOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setLayoutDirection(Qt::RightToLeft);
    m_header = new GameHeader(
        say(player_words::kScanHostCode),
        [this] {
            if (m_options.onBack) m_options.onBack();
        },
        nullptr, GameHeader::Style::plain, this);
    m_camera = new CameraSquare(this);
    // No camera on this device (or it failed): the square says so and offers to read a picture of the
    // code instead.
    m_noCamera = new QWidget(m_camera);
    m_noCamera->setObjectName(QStringLiteral("scan-no-camera"));
    // A layout, so that the notice follows the square whenever resizeEvent gives it a new size.
    auto* squareBox = new QVBoxLayout(m_camera);
    squareBox->setContentsMargins(0, 0, 0, 0);
    squareBox->addWidget(m_noCamera);
    auto* cameraBox = new QVBoxLayout(m_noCamera);
    cameraBox->setContentsMargins(24, 24, 24, 24);
    cameraBox->addStretch(1);
    auto* failed =
        new KitOneLine(say(player_words::kCameraFailed), KitText::heading.withSize(18), m_noCamera);
    failed->setTextAlignment(Qt::AlignCenter);
    auto* allow = new QLabel(say(player_words::kAllowCamera), m_noCamera);
    allow->setWordWrap(true);
    allow->setAlignment(Qt::AlignCenter);
    allow->setFont(kitFont(FontRole::body, 14, 500));
    allow->setStyleSheet(QStringLiteral("color:#DCCEFB;background:transparent;"));
    auto* picture = new GameButton(
        QString::fromUtf8("افتح صورة الكود"), [this] { openPicture(); }, m_noCamera);
    picture->setObjectName(QStringLiteral("scan-picture"));
    picture->setSize(GameButtonSize::small);
    picture->setTone(GameButtonTone::secondary);
    cameraBox->addWidget(failed);
    cameraBox->addWidget(allow);
    cameraBox->addSpacing(10);
    cameraBox->addWidget(picture, 0, Qt::AlignCenter);
    cameraBox->addStretch(1);

    m_pointLine = new KitOneLine(say(player_words::kPointCamera), KitText::body.withSize(16), this);
    m_pointLine->setTextAlignment(Qt::AlignCenter);
    m_orLine = new KitOneLine(say(player_words::kOrTypeCode), KitText::heading.withSize(18), this);
    m_orLine->setTextAlignment(Qt::AlignCenter);
    m_orLine->setColour(QColor(kit::yellow));
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("scan-code"));
    m_code->setPlaceholderText(say(player_words::kFiveDigitsHint));
    m_code->setAlignment(Qt::AlignCenter);
    m_code->setInputMethodHints(Qt::ImhDigitsOnly);
    m_code->setFont(kitFont(FontRole::display, 22, 800));
    m_code->setStyleSheet(
        QStringLiteral("QLineEdit{background:#FFF6E5;color:#140626;border:3px solid #140626;"
                       "border-radius:14px;padding:4px 10px;}"));
    // The digits-only hint just asks for a fitting on-screen keyboard; letters can still be typed
    // or pasted, so they are filtered here. textEdited is not sent for setText, so the correction
    // does not call this handler again.
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString digits = roomCodeDigits(text);
        if (digits != text) m_code->setText(digits);
    });
    connect(m_code, &QLineEdit::returnPressed, this, [this] { submitCode(); });
    m_go = new GameButton(
        say(player_words::kGo), [this] { submitCode(); }, this);
    m_go->setObjectName(QStringLiteral("scan-code-go"));
    m_flash = new GameToastFlash(this);
    // With the phone's keyboard up there is room for the code only.
    connect(QGuiApplication::inputMethod(), &QInputMethod::visibleChanged, this,
            [this] { resizeEvent(nullptr); });

    // The factory may be unset or give no scanner. In both cases m_cameraScanner stays null and
    // the notice with the picture button stays in view.
    if (m_options.camera) m_cameraScanner = m_options.camera();
    if (m_cameraScanner) {
        m_noCamera->hide();
        m_reader = new QrFrameReader([this](const std::string& raw) { handleScan(raw); }, this);
        connect(m_cameraScanner.get(), &CameraScanner::frame, this, [this](const QImage& frame) {
            // Frames can still arrive between an accepted code and the deletion of this screen;
            // they are neither shown nor read.
            if (m_accepted) return;
            // The cast holds because the constructor puts only a CameraSquare, a type local to
            // this file, into m_camera.
            static_cast<CameraSquare*>(m_camera)->setPreview(frame);
            m_reader->offer(frame);
        });
        connect(m_cameraScanner.get(), &CameraScanner::failed, this, [this] { cameraFailed(); });
    }
}

ScanHostScreen::~ScanHostScreen() = default;

bool ScanHostScreen::isCameraShowing() const
{
    // Tells that a scanner is held, not that a frame has come. After cameraFailed it stays false,
    // since only the constructor sets the scanner.
    return m_cameraScanner != nullptr;
}

void ScanHostScreen::cameraFailed()
{
    // A second failure finds the member empty and stops here. The member is emptied before stop()
    // below, so this also holds if stopping itself reports a failure.
    if (!m_cameraScanner) return;
    // Let go of the camera and its frames: the square shows the failure and the picture offer.
    auto failed = std::move(m_cameraScanner);
    failed->stop();
    // This runs inside the scanner's own signal, where deleting the sender at once is not allowed.
    // Ownership passes from the smart pointer to the event loop.
    failed.release()->deleteLater();
    static_cast<CameraSquare*>(m_camera)->clearPreview();
    m_noCamera->show();
}

// The camera runs only while the screen shows.
void ScanHostScreen::showEvent(QShowEvent*)
{
    if (m_cameraScanner) m_cameraScanner->start();
}

void ScanHostScreen::hideEvent(QHideEvent*)
{
    if (m_cameraScanner) m_cameraScanner->stop();
}

bool ScanHostScreen::isTypingCode() const
{
    // Both are needed: with a hardware keyboard the field has focus but nothing covers the screen,
    // and the camera can stay.
    return m_code->hasFocus() && QGuiApplication::inputMethod()->isVisible();
}

void ScanHostScreen::toast(const QString& text)
{
    m_toastText = text;
    ++m_toastCount;
    // The rising count gives each flash a different second argument, even when the text is the
    // same as before.
    m_flash->flash(text, QString::number(m_toastCount), false);
}

void ScanHostScreen::handleScan(const std::string& raw)
{
    // Frames handed over earlier may still yield a code after one was accepted; onLink must run
    // only once.
    if (m_accepted) return;
    const QString trimmed = QString::fromStdString(raw).trimmed();
    if (const QUrl uri(trimmed); uri.isValid()) {
        if (const auto link = JoinLink::fromUri(trimmed.toStdString())) {
            // Set before the callback, so anything that arrives while onLink runs is already
            // turned away.
            m_accepted = true;
            if (m_options.onLink) m_options.onLink(*link);
            return;
        }
    }
    // The same code held in front of the camera is told once, not every frame.
    if (m_lastRejected == raw) return;
    // Only the last rejected text is kept: showing code A, then B, then A again brings three
    // toasts, holding A still brings one.
    m_lastRejected = raw;
    toast(say(player_words::kNotARoomCode));
}

// Takes the same path as the camera's codes, so a picture can open a link too and an accepted code
// blocks it as well.
void ScanHostScreen::handlePicture(const QImage& picture)
{
    // A picture without any code reads as an empty text: not a room code.
    handleScan(readQrCode(picture).value_or(std::string()));
}

void ScanHostScreen::openPicture()
{
    const QString path =
        m_options.pickPicture
            ? m_options.pickPicture()
            : QFileDialog::getOpenFileName(this, {}, {}, QStringLiteral("*.png *.jpg *.jpeg *.bmp *.webp"));
    // Closing the file dialog without a choice gives an empty path, which is no error and needs no
    // toast.
    if (path.isEmpty()) return;
    handlePicture(QImage(path));
}

void ScanHostScreen::submitCode()
{
    const QString trimmed = m_code->text().trimmed();
    // Converted first because size() counts bytes: an Arabic-Indic digit takes two in UTF-8, so
    // five of them would count as ten.
    const std::string ascii = asciiDigits(trimmed.toStdString());
    const bool fiveDigits = ascii.size() == 5 && std::all_of(ascii.begin(), ascii.end(), [](char c) {
                                return c >= '0' && c <= '9';
                            });
    if (!fiveDigits) return toast(say(player_words::kCodeIsFiveDigits));
    m_code->clearFocus();
    // Hands on the digits as they were typed; the ASCII form serves only the check above.
    if (m_options.onCode) m_options.onCode(trimmed);
}

void ScanHostScreen::resizeEvent(QResizeEvent*)
{
    const int margin = 16;
    m_header->setGeometry(margin, 8, width() - 2 * margin, kHeaderHeight - 8);
    const int top = kHeaderHeight + 8;
    const int h = height() - top;
    const int codeRow = 56;
    // Also reached when the on-screen keyboard comes or goes, through the constructor's
    // connection, so typing mode switches without a real resize.
    const bool typing = isTypingCode();
    m_camera->setVisible(!typing);
    m_pointLine->setVisible(!typing);
    if (typing) {
        m_orLine->setGeometry(margin, top + 8, width() - 2 * margin, 30);
        // The Go button takes 100 px at the left and a gap of 10, hence the 110. setGeometry is
        // not mirrored by the layout direction, so the right-to-left order is written into the
        // numbers here and in the cases below.
        m_code->setGeometry(margin + 110, top + 50, width() - 2 * margin - 110, codeRow);
        m_go->setGeometry(margin, top + 50, 100, codeRow);
    } else if (width() > height()) {
        // Landscape puts the square at the right and the texts beside it. At 800 x 400, h is 328
        // and the side 304; the square starts at x = 480 and the texts get 448 px, ending 16 px
        // before it.
        const int side = std::clamp(h - 24, 120, 360);
        m_camera->setGeometry(width() - margin - side, top, side, side);
        const int textsWidth = width() - 3 * margin - side;
        m_pointLine->setGeometry(margin, top + 10, textsWidth, 30);
        m_orLine->setGeometry(margin, top + 60, textsWidth, 30);
        m_code->setGeometry(margin + 110, top + 100, textsWidth - 110, codeRow);
        m_go->setGeometry(margin, top + 100, 100, codeRow);
    } else {
        // Keeps 200 px for the rows below, which need 16 + 44 + 42 + 56 = 158. At 360 x 640 the
        // side is min(328, 368) = 328 and the code row ends at y = 558.
        const int side = std::clamp(std::min(width() - 2 * margin, h - 200), 140, 360);
        m_camera->setGeometry((width() - side) / 2, top, side, side);
        int y = top + side + 16;
        m_pointLine->setGeometry(margin, y, width() - 2 * margin, 28);
        y += 44;
        m_orLine->setGeometry(margin, y, width() - 2 * margin, 30);
        y += 42;
        m_code->setGeometry(margin + 110, y, width() - 2 * margin - 110, codeRow);
        m_go->setGeometry(margin, y, 100, codeRow);
    }
}

void ScanHostScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GameBackground::paintBackground(painter, rect(), 0);
}

// ---- the route ----

PlayerRoomsScreen::PlayerRoomsScreen(PlayerController& controller, GameFeedbackScope* feedback,
                                     PlayerRoomsOptions options, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_feedback(feedback)
    , m_options(std::move(options))
{
    setLayoutDirection(Qt::RightToLeft);
    auto* pages = new QWidget;
    m_stack = new QStackedLayout(pages);
    m_list = new RoomListScreen({.onPick = [this](const Room& room) { m_controller.enterRoom(room); },
                                 .onBack =
                                     [this] {
                                         // Discovery is stopped before the host hears of the way
                                         // back, while this screen is still sure to exist.
                                         m_controller.stopDiscovery();
                                         if (m_options.onBack) m_options.onBack();
                                     },
                                 .onScan = [this] { openScan(); }});
    m_stack->addWidget(m_list);
    m_toasts = new GameToastHost(pages, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toasts);
    // Clears the error at its source; hiding the toast alone would let the next controller change
    // bring it back.
    m_toasts->setOnDismiss([this] { m_controller.dismissError(); });
    m_subscription = m_controller.listen([this] { controllerChanged(); });
    // Takes over what the controller already holds instead of waiting for its next change. The
    // list and the toast host must exist by now.
    controllerChanged();
}

PlayerRoomsScreen::~PlayerRoomsScreen() = default;

void PlayerRoomsScreen::openScan()
{
    // A second tap while the page is open must not stack another one and lose the pointer to the
    // first.
    if (m_scan) return;
    m_scan = new ScanHostScreen({.onBack = [this] { closeScan(); },
                                 .onLink =
                                     [this](const JoinLink& link) {
                                         // The scan screen goes first, then the connection starts from the
                                         // list.
                                         closeScan();
                                         m_controller.enterAddress(link.address, link.port);
                                     },
                                 .onCode =
                                     [this](const QString& code) {
                                         closeScan();
                                         m_controller.enterCode(code.toStdString());
                                     },
                                 .pickPicture = m_options.pickPicture,
                                 .camera = m_options.camera});
    m_stack->addWidget(m_scan);
    m_stack->setCurrentWidget(m_scan);
}

void PlayerRoomsScreen::closeScan()
{
    if (!m_scan) return;
    // Leaving the page hides it, and its hideEvent stops the camera right away rather than at its
    // deletion.
    m_stack->setCurrentWidget(m_list);
    // removeWidget takes the page out of the stack but neither hides nor deletes it, hence the two
    // calls that follow.
    m_stack->removeWidget(m_scan);
    m_scan->hide();
    // Deferred because closeScan is called from the page's own callbacks: the page, the callback
    // and the link or code it was given are still in use after this returns.
    m_scan->deleteLater();
    // Cleared at once, so openScan can build a fresh page whose accepted flag and rejected text
    // start anew.
    m_scan = nullptr;
}

void PlayerRoomsScreen::controllerChanged()
{
    m_list->setRooms(m_controller.rooms());
    // An error cleared by dismissError leaves the host empty, so that the same error again shows again.
    const auto& error = m_controller.error();
    m_toasts->setMessage(error ? QString::fromStdString(error->title) : QString(),
                         error ? QString::fromStdString(error->detail) : QString());
    // Later changes while still connected come through here too; the flag lets the cue and
    // onConnected happen once in the life of this screen.
    if (!m_connectedHandled && m_controller.status() == ConnectionStatus::connected) {
        m_connectedHandled = true;
        playCue(m_feedback, Cue::join);
        // Put off until the controller has finished telling its listeners, because onConnected may
        // well take this screen away.
        m_after = uiScheduler().after(0, [this] {
            if (m_options.onConnected) m_options.onConnected();
        });
    }
}

} // namespace zilofa
