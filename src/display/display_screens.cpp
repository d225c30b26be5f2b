/*
 * Paints the TV display's room search, lobby, bind and options screens and takes the clicks, wheel
 * turns and dialog keys meant for them. Painting is const and works from the stored inputs, or on
 * the options screen from the live button input, plus the canvas clock t() that times the
 * entrances. Clickable areas are registered apart from painting: placeHits hands setHits a fresh
 * list built from the same rectangles that paintCanvas draws. State that moves, adds or removes a
 * button must therefore change first, then placeHits must run, then update.
 */
#include "display/display_screens.h"

#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "display/display_texts.h"
#include "display/tv_paint.h"
#include "ui/arabic_numerals.h"
#include "ui/components/join_qr.h"
#include "ui/kit/brand.h"
#include "ui/motion/easing.h"
#include "ui/show/tv_parts.h"

namespace zilofa {

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}
constexpr std::string_view kFaceBox = "28 26 148 172";
// The result becomes part of hit ids such as "mode-team1-keys". Whatever is not team1 counts as
// team2.
const char* teamWire(TeamId team)
{
    return team == TeamId::team1 ? "team1" : "team2";
}

// Turns elapsed time over duration into progress: 0 before the start and 1 once the time is over,
// so finished animations hold their end state.
double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// Opacity and scale of a pop-in starting at `start`.
std::pair<double, double> popIn(double t, double start, double duration)
{
    // Opacity runs ahead of scale: it is full at x = 0.625. With start 0.45 and duration 0.45 that
    // is about 0.73 s on the clock, while the scale goes on until 0.9 s.
    const double x = clamp01((t - start) / duration);
    return {x <= 0 ? 0.0 : std::min(1.0, x * 1.6), 0.3 + 0.7 * curves::pop(x)};
}

// Scales around centre instead of the canvas origin by moving centre to the origin, scaling and
// moving back. The draw callback therefore keeps using ordinary canvas coordinates. At zero
// opacity the callback is not run at all, so it must do nothing but paint.
void paintScaled(QPainter& painter, const QPointF& centre, double scale, double opacity,
                 const std::function<void()>& draw)
{
    if (opacity <= 0) return;
    painter.save();
    // Multiplied with the current opacity, so a fade nested in another fade keeps both.
    painter.setOpacity(painter.opacity() * opacity);
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);
    draw();
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------- search

DisplaySearchScreen::DisplaySearchScreen(SearchInputs inputs, std::function<void(const Room&)> onRoom,
                                         std::function<void(const std::string&)> onCode, QWidget* parent)
    : TvCanvas(kTvSmall, false, parent)
    , m_inputs(std::move(inputs))
    , m_onRoom(std::move(onRoom))
    , m_onCode(std::move(onCode))
{
    setObjectName(QStringLiteral("display-search"));
    // The inputs were set by the initialiser list and not through setInputs, so the first hits
    // have to be placed here.
    placeHits();
}

// Built from address and port alone, so two rooms that share a name still get different ids, and a
// renamed room keeps its own.
QString DisplaySearchScreen::roomKey(const Room& room)
{
    return QStringLiteral("room-") + qs(room.address.toString()) + QLatin1Char(':')
           + QString::number(room.port);
}

void DisplaySearchScreen::setInputs(SearchInputs inputs)
{
    m_inputs = std::move(inputs);
    // Rooms that went away may leave the column shorter than where it was scrolled to.
    m_scroll = std::min(m_scroll, maxScroll());
    // Must follow the clamp above, because the boxes are shifted by m_scroll.
    placeHits();
    update();
}

namespace {
// Layout of the page in unscrolled design units. Rooms repeat every 64 + 14 = 78 units, so room 0
// starts at 470, room 1 at 548 and room 3 spans 704 to 768, across the lower edge of the 720 high
// canvas.
constexpr double kColumnLeft = 360;
constexpr double kColumnWidth = 560;
constexpr double kRoomTop = 470;
constexpr double kRoomHeight = 64;
constexpr double kRoomGap = 14;
const QRectF kCodeButton(520, 390, 240, 58);
const QRectF kDialog(370, 200, 540, 320);
const QRectF kDialogField(460, 290, 360, 86);
const QRectF kDialogOk(660, 420, 200, 62);
const QRectF kDialogCancel(420, 420, 200, 62);
// The column keeps this much room below its last room when scrolled to the end.
constexpr double kColumnBottomMargin = 40;
// One notch of a mouse wheel (120 eighths of a degree) moves the column by about one room.
constexpr double kWheelNotch = 120;

QRectF roomBox(std::size_t index)
{
    return QRectF(kColumnLeft, kRoomTop + static_cast<double>(index) * (kRoomHeight + kRoomGap), kColumnWidth,
                  kRoomHeight);
}
} // namespace

// Three rooms end at 470 + 2 * 78 + 64 = 690; with the margin that is 730, so the column can move
// 10 units. Four rooms give 88, and two fit with nothing to scroll.
double DisplaySearchScreen::maxScroll() const
{
    // A single room gets no button, so there is no column to scroll. The check also keeps size() -
    // 1 below from wrapping around on an empty list.
    if (m_inputs.rooms.size() < 2) return 0;
    const double bottom = roomBox(m_inputs.rooms.size() - 1).bottom() + kColumnBottomMargin;
    return std::max(0.0, bottom - kTvSmall.height());
}

void DisplaySearchScreen::scrollBy(double designUnits)
{
    const double next = std::clamp(m_scroll + designUnits, 0.0, maxScroll());
    // At either end the clamp returns the bound itself, so the exact comparison holds and further
    // wheel turns there cost no rebuild or repaint.
    if (next == m_scroll) return;
    m_scroll = next;
    placeHits();
    update();
}

// The distance is proportional to the angle: -120 moves the column by 78 units, and a fine-grained
// wheel that reports -30 moves it by 19.5.
void DisplaySearchScreen::wheelEvent(QWheelEvent* event)
{
    // The page stands still under the open dialog. An ignored event is offered by Qt to the parent
    // widget.
    if (m_codeOpen) return event->ignore();
    // Wheel down (a negative angle) moves the column up, as a page scrolls.
    scrollBy(-event->angleDelta().y() / kWheelNotch * (kRoomHeight + kRoomGap));
    event->accept();
}

// Rebuilds the whole list from m_codeOpen, m_scroll and the rooms, so it has to run after a change
// to one of them. The dialog's hits replace those of the page, which keeps the rooms and the code
// button from being clicked through it.
void DisplaySearchScreen::placeHits()
{
    std::vector<TvHit> hits;
    if (m_codeOpen) {
        hits.push_back({QStringLiteral("display-code-ok"), kDialogOk, [this] { confirmCode(); }});
        hits.push_back({QStringLiteral("display-code-cancel"), kDialogCancel, [this] { cancelCode(); }});
        // The veil around the dialog swallows clicks.
        hits.insert(hits.begin(), {QStringLiteral("display-code-veil"), QRectF(QPointF(0, 0), kTvSmall), {}});
    } else {
        // The same shift that paintCanvas applies with translate, so a button is clicked where it
        // is seen.
        const QPointF scrolled(0, -m_scroll);
        hits.push_back(
            {QStringLiteral("display-code"), kCodeButton.translated(scrolled), [this] { openCodeDialog(); }});
        if (m_inputs.rooms.size() >= 2)
            for (std::size_t i = 0; i < m_inputs.rooms.size(); ++i) {
                // The callback below holds its own copy of the room, because setInputs can replace
                // the list while the hit still exists.
                const Room room = m_inputs.rooms[i];
                const QRectF box = roomBox(i).translated(scrolled);
                // A room scrolled off the canvas cannot be clicked.
                if (!box.intersects(QRectF(QPointF(0, 0), kTvSmall))) continue;
                hits.push_back({roomKey(room), box, [this, room] {
                                    if (m_onRoom) m_onRoom(room);
                                }});
            }
    }
    setHits(std::move(hits));
}

// Starts with an empty code each time. Calling it while the dialog is already open drops the typed
// digits and plays the opening again.
void DisplaySearchScreen::openCodeDialog()
{
    m_codeOpen = true;
    // The zero point for both the fade in paintCanvas and the time window in isMoving.
    m_codeOpenedAt = t();
    m_code.clear();
    placeHits();
    wake();
    update();
}

// Filters character by character, so a mixed string still yields its digits: "12a3456" is stored
// as "12345", with the letter skipped and the sixth digit dropped. Does nothing while the dialog
// is closed.
void DisplaySearchScreen::typeText(const QString& typed)
{
    if (!m_codeOpen) return;
    for (const QChar c : typed) {
        // Arabic-Indic digits typed on an Arabic layout count as the digits they are.
        const int digit = c.digitValue();
        // digitValue is -1 for a character that is not a digit.
        if (digit < 0 || m_code.size() >= kCodeDigits) continue;
        // Stored as the ASCII digit whatever script was typed, so the code passed on by
        // confirmCode has one form.
        m_code += QChar(u'0' + digit);
    }
    update();
}

void DisplaySearchScreen::eraseDigit()
{
    if (!m_code.isEmpty()) m_code.chop(1);
    update();
}

// Closes the dialog in the same way as cancelling, then reports the code. The callback gets
// whatever was typed, from no digits up to kCodeDigits.
void DisplaySearchScreen::confirmCode()
{
    if (!m_codeOpen) return;
    // Copied first because cancelCode clears m_code. Closing before the callback also means that
    // the callback finds the dialog already shut and can open it again.
    const std::string typed = m_code.toStdString();
    cancelCode();
    if (m_onCode) m_onCode(typed);
}

// Tells no callback. Clearing the code here means that it is empty whenever the dialog is closed.
void DisplaySearchScreen::cancelCode()
{
    m_codeOpen = false;
    m_code.clear();
    placeHits();
    update();
}

bool DisplaySearchScreen::handleDialogKey(int qtKey, const QString& typed)
{
    if (!m_codeOpen) return false;
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: confirmCode(); return true;
    case Qt::Key_Escape: cancelCode(); return true;
    case Qt::Key_Backspace: eraseDigit(); return true;
    // Every other key is reported as taken, even one that types nothing, so no key acts on what
    // lies behind the open dialog.
    default: typeText(typed); return true;
    }
}

bool DisplaySearchScreen::isMoving() const
{
    // Twice the 0.15 s that the opening takes, which leaves time for a frame with the dialog fully
    // open.
    return m_codeOpen && t() - m_codeOpenedAt < 0.3;
}

void DisplaySearchScreen::paintCanvas(QPainter& painter) const
{
    painter.save();
    // Everything up to the matching restore scrolls with the column, badge and title included. The
    // dialog is painted after it and stays in place.
    painter.translate(0, -m_scroll);
    BrandBadge::paintBadge(painter, QRectF(540, 40, 200, 200));
    paintTvText(painter, QRectF(kColumnLeft, 250, kColumnWidth, 70), text(display_text::kSearchTitle),
                QColor(kit::cream), 44);
    // The next free line under the title. The stalled hint sits at 320 on its own and at 354 when
    // a rejection is shown above it.
    double y = 320;
    if (m_inputs.rejection) {
        paintTvText(painter, QRectF(kColumnLeft - 100, y, kColumnWidth + 200, 34), qs(*m_inputs.rejection),
                    QColor(kit::warningPink), 26, 700, FontRole::body);
        y += 34;
    }
    if (m_inputs.stalled)
        paintTvText(painter, QRectF(kColumnLeft - 100, y, kColumnWidth + 200, 34),
                    text(display_text::kSearchStalledHint), QColor(kit::yellow), 24, 700, FontRole::body);
    paintTvCard(painter, kCodeButton, QColor(kit::teal), kCodeButton.height() / 2, 4, QPointF(-5, 5));
    paintTvText(painter, kCodeButton, text(display_text::kHaveCode), QColor(kit::ink), 28);
    if (m_inputs.rooms.size() >= 2)
        for (std::size_t i = 0; i < m_inputs.rooms.size(); ++i)
            paintTvButton(painter, roomBox(i), qs(m_inputs.rooms[i].name), true, 30);
    painter.restore();

    if (!m_codeOpen) return;
    // Drives veil and dialog together. After 0.075 s it is 0.5, which gives the veil an alpha of
    // 85 out of its final 170 and the dialog half its opacity.
    const double open = clamp01((t() - m_codeOpenedAt) / 0.15);
    painter.fillRect(QRectF(QPointF(0, 0), kTvSmall), QColor(20, 6, 38, static_cast<int>(170 * open)));
    paintScaled(painter, kDialog.center(), 0.92 + 0.08 * curves::easeOut(open), open, [&] {
        paintTvCard(painter, kDialog, QColor(kit::surface), 30, 5);
        paintTvText(painter, QRectF(kDialog.left(), kDialog.top() + 20, kDialog.width(), 60),
                    text(display_text::kCodeTitle), QColor(kit::cream), 36);
        paintTvCard(painter, kDialogField, QColor(kit::cream), 18, 4, QPointF());
        painter.save();
        painter.setPen(QPen(QColor(kit::yellow), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(kDialogField.adjusted(-6, -6, 6, 6), 22, 22);
        painter.restore();
        paintTvText(painter, kDialogField, m_code, QColor(kit::ink), 52, 800, FontRole::display);
        paintTvButton(painter, kDialogOk, text(display_text::kOk), true);
        paintTvButton(painter, kDialogCancel, text(display_text::kCancel), false);
    });
}

// ---------------------------------------------------------------- lobby

int lobbySeatColumns(int players)
{
    return players <= 6 ? 2 : 3;
}

// The result must divide evenly by lobbySeatColumns for the same number of players, since
// paintTeam derives its rows from the two: 6 seats in 2 columns, or a multiple of 3 in 3.
int lobbySeatCount(int players)
{
    if (players <= 6) return 6;
    // Adding 2 before dividing rounds up: 7 players get 3 rows and 9 seats, 10 players get 4 rows
    // and 12 seats.
    const int rows = std::max(3, (players + 2) / 3);
    return rows * 3;
}

// A name made only of spaces counts as no name, and an empty code as no code. The result is empty
// when neither is left, and paintCentre then draws no pill.
QString lobbyRoomLine(const std::optional<std::string>& name, const std::optional<std::string>& code)
{
    QString trimmed = name ? qs(*name).trimmed() : QString();
    if (!trimmed.isEmpty()) {
        if (code && !code->empty()) trimmed += QStringLiteral(" · ") + arDigits(qs(*code));
        return trimmed;
    }
    if (code && !code->empty()) return tr(text(display_text::kRoomCodeLine), {arDigits(qs(*code))});
    return {};
}

bool lobbyReady(const GameState& state)
{
    return !state.playersOf(TeamId::team1).empty() && !state.playersOf(TeamId::team2).empty();
}

DisplayLobbyScreen::DisplayLobbyScreen(LobbyInputs inputs, std::function<void()> onOptions, QWidget* parent)
    : TvCanvas(kTvWide, false, parent)
    , m_onOptions(std::move(onOptions))
{
    setObjectName(QStringLiteral("display-lobby"));
    // Goes through setInputs so that the players present from the start get their seat times too.
    setInputs(std::move(inputs));
}

namespace {
const QRectF kOptionsButton(890, 14, 140, 46);
// Team 1 stands on the right, from 1260 to 1860, and team 2 on the left, from 60 to 660. The 600
// units between them, centred on 960, belong to paintCentre.
QRectF panelRect(TeamId team)
{
    return team == TeamId::team1 ? QRectF(1920 - 60 - 600, 60, 600, 960) : QRectF(60, 60, 600, 960);
}
} // namespace

void DisplayLobbyScreen::setInputs(LobbyInputs inputs)
{
    m_inputs = std::move(inputs);
    // try_emplace leaves an existing time alone, so an update does not replay the entrance of
    // players already seated. Times are kept after a player leaves: the same id coming back
    // appears without a new drop.
    for (const Player& player : m_inputs.state.players) m_seatShownAt.try_emplace(player.id, t());
    placeHits();
    update();
}

void DisplayLobbyScreen::placeHits()
{
    // The button has a fixed place, so the list does not depend on the inputs.
    setHits({{QStringLiteral("options"), kOptionsButton, [this] {
                  if (m_onOptions) m_onOptions();
              }}});
}

void DisplayLobbyScreen::paintCanvas(QPainter& painter) const
{
    paintTeam(painter, TeamId::team1);
    paintTeam(painter, TeamId::team2);
    paintCentre(painter);
    paintTvButton(painter, kOptionsButton, text(display_text::kOptions), false, 22);
}

void DisplayLobbyScreen::paintTeam(QPainter& painter, TeamId team) const
{
    const double k = curves::pop(clamp01((t() - 0.1) / 0.6));
    // At k = 0 the panel is 780 units out, past its own side of the canvas: team 1 then begins at
    // 2040 on a canvas 1920 wide, and team 2 ends at -120.
    const double offset = (1 - k) * 1.3 * 600 * (team == TeamId::team1 ? 1 : -1);
    const QRectF panel = panelRect(team).translated(offset, 0);
    const bool flashing = m_inputs.flashing.contains(team);
    paintTvCard(painter, panel, teamColour(team), 36, flashing ? 9 : 5, QPointF(-14, 14),
                flashing ? QColor(kit::yellow) : QColor(kit::ink));

    // A team missing from the state gets an empty name, and its panel is still drawn.
    const auto teamIt = m_inputs.state.teams.find(team);
    const QString name = teamIt != m_inputs.state.teams.end() ? qs(teamIt->second.name) : QString();
    InkWord word = tvStroked(name, QColor(kit::cream), 64);
    const double width = word.boxSize().width();
    // Shrinks a long name to the 520 units available by scaling the font size with the measured
    // width: a name 650 wide at size 64 is made again at 51.2.
    if (width > panel.width() - 80)
        word = tvStroked(name, QColor(kit::cream), 64 * (panel.width() - 80) / width);
    word.paint(painter, QPointF(panel.center().x(), panel.top() + 90));

    const std::vector<const Player*> players = m_inputs.state.playersOf(team);
    const int count = static_cast<int>(players.size());
    TvPill(arDigits(QString::number(count)), QColor(kit::cream), 34)
        .paintCentred(painter, QPointF(panel.center().x(), panel.top() + 175));

    const int seats = lobbySeatCount(count);
    const int columns = lobbySeatColumns(count);
    const int rows = seats / columns;
    // Leaves 540 by 700 units below the name and the count. Up to six players get seats of 262 by
    // 220, where the height cap applies; ten players, in 3 columns and 4 rows, get about 169 by
    // 163.
    const QRectF grid = panel.adjusted(30, 230, -30, -30);
    const double gap = 16;
    const double seatW = (grid.width() - gap * (columns - 1)) / columns;
    const double seatH = std::min(220.0, (grid.height() - gap * (rows - 1)) / rows);
    for (int i = 0; i < seats; ++i) {
        const int row = i / columns;
        const int column = i % columns;
        // Seats run from the start side, as the text does.
        const double x = grid.right() - (column + 1) * seatW - column * gap;
        const QRectF seat(x, grid.top() + row * (seatH + gap), seatW, seatH);
        if (i < count) {
            const Player& player = *players[static_cast<std::size_t>(i)];
            const auto shown = m_seatShownAt.find(player.id);
            // Each seat runs on its own time since the player first appeared: it fades in over 0.2
            // s while the card falls 60 units over 0.6 s.
            const double since = t() - (shown != m_seatShownAt.end() ? shown->second : 0);
            const double drop = curves::pop(clamp01(since / 0.6));
            painter.save();
            painter.setOpacity(clamp01(since / 0.2));
            const QRectF card = seat.translated(0, -(1 - drop) * 60);
            paintTvCard(painter, card, QColor(kit::cream), 22, 4, QPointF(-6, 6));
            // Keeps 60 units of the height free for the margin and the name, and limits the width
            // for narrow cards. A 262 by 220 card gets a face of 157.2, decided by the width.
            const double face = std::min(card.height() - 60, card.width() * 0.6);
            paintAvatar(painter, QRectF(card.center().x() - face / 2, card.top() + 8, face, face),
                        player.avatar, kFaceBox);
            paintTvText(painter, QRectF(card.left() + 10, card.bottom() - 50, card.width() - 20, 44),
                        qs(player.name), QColor(kit::ink), 28, 800, FontRole::body);
            painter.restore();
        } else {
            paintDashedBox(painter, seat, QColor(255, 246, 229, 110), 22);
            paintTvText(painter, QRectF(seat.left(), seat.center().y() - 40, seat.width(), 40),
                        text(display_text::kWaitingSeat), QColor(255, 246, 229, 160), 24, 700,
                        FontRole::body);
            for (int dot = 0; dot < 3; ++dot) {
                // The dots start 0.15 s apart, which makes the bounce run along the row. Without a
                // loop value the dot rests.
                const auto loop = cssLoop(t(), 0.15 * dot, 1.0);
                const double phase = loop.value_or(0);
                // Half a sine wave in the first half of the loop, then rest. At phase 0.25 the dot
                // is 9 units up and fully opaque; from 0.5 on it is back down at opacity 0.45.
                const double rise = std::sin(std::clamp(phase / 0.5, 0.0, 1.0) * M_PI) * 9;
                const double opacity = 0.45 + 0.55 * (rise / 9);
                painter.save();
                painter.setPen(Qt::NoPen);
                painter.setBrush(QColor(255, 246, 229, static_cast<int>(255 * opacity)));
                painter.drawEllipse(
                    QPointF(seat.center().x() + (dot - 1) * 22, seat.center().y() + 22 - rise), 6, 6);
                painter.restore();
            }
        }
    }
    // Painted last because the pill straddles the top edge of the panel and has to lie over it.
    if (flashing)
        TvPill(text(display_text::kButtonWorks), QColor(kit::yellow), 34)
            .paintCentred(painter, QPointF(panel.center().x(), panel.top() - 4));
}

// The entrances are staggered on the screen's clock and not on the arrival of the data: logo at
// 0.2 s, join title at 0.45, room line at 0.8, network hint at 1.0. A join URL or room name that
// arrives later therefore appears at once at full size.
void DisplayLobbyScreen::paintCentre(QPainter& painter) const
{
    const double x = 960;
    // The logo drops in and squashes as it lands.
    {
        const double p = clamp01((t() - 0.2) / 0.7);
        const Curve curve = cubic(0.2, 1.3, 0.4, 1.0);
        double dy = 0;
        double sx = 1;
        double sy = 1;
        // Three phases, each starting at the scale where the one before ended: the fall ends at
        // 1.14 by 0.8, the rebound at 0.96 by 1.06, and the last settles at 1 by 1. Change an end
        // value and the next start value together, or the logo jumps.
        if (p < 0.55) {
            const double k = curve(p / 0.55);
            dy = -1.4 * 210 * (1 - k);
            sx = 1 + 0.14 * k;
            sy = 1 - 0.2 * k;
        } else if (p < 0.75) {
            const double k = curve((p - 0.55) / 0.2);
            sx = 1.14 - 0.18 * k;
            sy = 0.8 + 0.26 * k;
        } else {
            const double k = curve((p - 0.75) / 0.25);
            sx = 0.96 + 0.04 * k;
            sy = 1.06 - 0.06 * k;
        }
        painter.save();
        painter.setOpacity(clamp01(p / 0.55));
        // Scaling around the logo's foot keeps its lower edge in place while it squashes. The drop
        // dy is added outside the scaling, so the squash does not alter it.
        const QPointF foot(x, 280);
        painter.translate(foot.x(), foot.y() + dy);
        painter.scale(sx, sy);
        painter.translate(-foot);
        GameLogo::paintLogo(painter, QPointF(x, 72), 280, true);
        painter.restore();
    }
    if (m_inputs.joinUrl) {
        const auto [opacity, scale] = popIn(t(), 0.45, 0.45);
        paintScaled(painter, QPointF(x, 320), scale, opacity, [&] {
            tvStroked(text(display_text::kScanToJoin), QColor(kit::yellow), 56)
                .paint(painter, QPointF(x, 320));
        });
        const QRectF card(x - 200, 370, 400, 400);
        paintTvCard(painter, card, QColor(kit::cream), 30, 5, QPointF(-10, 10));
        paintQr(painter, card.adjusted(26, 26, -26, -26), qrMatrix(*m_inputs.joinUrl), 1, QColor(kit::cream));
    }
    const QString line = lobbyRoomLine(m_inputs.roomName, m_inputs.roomCode);
    if (!line.isEmpty()) {
        const auto [opacity, scale] = popIn(t(), 0.8, 0.45);
        paintScaled(painter, QPointF(x, 825), scale, opacity, [&] {
            CssPill pill = TvPill(line, QColor(kit::cream), 34);
            // Keeps a long room name inside the 600 unit gap between the team panels.
            pill.maxWidth = 520;
            pill.paintCentred(painter, QPointF(x, 825));
        });
    }
    painter.save();
    painter.setOpacity(clamp01((t() - 1.0) / 0.4));
    paintTvText(painter, QRectF(690, 880, 540, 40), text(display_text::kSameWifi), QColor(kit::softText), 26,
                700, FontRole::body);
    painter.restore();
    if (lobbyReady(m_inputs.state)) {
        // Swings between 0.95 and 1.05 once every 1.2 s, and stays at 1 while the loop gives no
        // value.
        const double pulse = 1 + 0.05 * std::sin(cssLoop(t(), 0.5, 1.2).value_or(0) * 2 * M_PI);
        paintScaled(painter, QPointF(x, 975), pulse, 1, [&] {
            TvPill(text(display_text::kWaitingHost), QColor(kit::yellow), 36)
                .paintCentred(painter, QPointF(x, 975));
        });
    } else {
        const QRectF box(x - 200, 945, 400, 60);
        paintDashedBox(painter, box, QColor(kit::softText), 30);
        paintTvText(painter, box, text(display_text::kWaitingPlayers), QColor(kit::softText), 30);
    }
}

// ---------------------------------------------------------------- bind

DisplayBindScreen::DisplayBindScreen(TeamId team, std::optional<std::string> error, bool overlay,
                                     QWidget* parent)
    : TvCanvas(kTvSmall, overlay, parent)
    , m_team(team)
    , m_error(std::move(error))
{
    setObjectName(QStringLiteral("display-bind"));
}

// Replaces both values, so passing no error removes the line shown before. Whether the screen is
// an overlay is settled by the constructor.
void DisplayBindScreen::setInputs(TeamId team, std::optional<std::string> error)
{
    m_team = team;
    m_error = std::move(error);
    update();
}

QString DisplayBindScreen::title() const
{
    return text(m_team == TeamId::team1 ? display_text::kBindTeam1 : display_text::kBindTeam2);
}

void DisplayBindScreen::paintCanvas(QPainter& painter) const
{
    const QRectF card(320, 250, 640, 160);
    paintTvCard(painter, card, teamColour(m_team), 32, 5, QPointF(-12, 12));
    paintTvText(painter, card.adjusted(24, 0, -24, 0), title(), QColor(kit::ink), 34, KitText::title.weight,
                KitText::title.role);
    if (m_error)
        paintTvText(painter, QRectF(220, 450, 840, 50), qs(*m_error), QColor(kit::warningPink), 30, 800,
                    FontRole::body);
}

// ---------------------------------------------------------------- options

TeamOptionsLook teamOptionsLook(const ButtonInput& input, TeamId team)
{
    TeamOptionsLook look;
    const auto& capture = input.capture();
    // A capture without a slot waits for a gamepad; one with a slot waits for a key. A capture
    // running for the other team leaves this look unchanged.
    look.waitingForPad = capture && capture->team == team && !capture->slot;
    // True already while waiting, so the card switches to its gamepad side before a pad is bound.
    look.padMode = input.padOf(team).has_value() || look.waitingForPad;
    if (capture && capture->team == team && capture->slot) look.capturing = capture->slot;
    // The numeric value of the slot indexes labels here, and keyRow and rowNames on the options
    // screen. The three must keep the order buzz, left, right with values 0 to 2.
    for (KeySlot slot : {KeySlot::buzz, KeySlot::left, KeySlot::right})
        look.labels[static_cast<int>(slot)] = qs(input.labelOf(team, slot));
    return look;
}

// Used in hit ids such as "change-team2-left". A value outside the three slots gives an empty
// string.
QString DisplaySettingsScreen::slotName(KeySlot slot)
{
    switch (slot) {
    case KeySlot::buzz: return QStringLiteral("buzz");
    case KeySlot::left: return QStringLiteral("left");
    case KeySlot::right: return QStringLiteral("right");
    }
    return {};
}

DisplaySettingsScreen::DisplaySettingsScreen(ButtonInput& input, std::function<void()> onClose,
                                             QWidget* parent)
    : TvCanvas(kTvSmall, true, parent)
    , m_input(input)
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("display-settings"));
    // A change in the input can switch a team between keys and gamepad, which adds or removes its
    // change buttons, so the hits are placed again before the repaint. The subscription is held as
    // a member because the callback uses this screen. The input is held by reference and has to
    // outlive it.
    m_inputChanged = m_input.listen([this] {
        placeHits();
        update();
    });
    placeHits();
}

namespace {
const QRectF kCloseButton(60, 30, 170, 58);
QRectF teamCard(TeamId team)
{
    return team == TeamId::team1 ? QRectF(660, 110, 560, 480) : QRectF(60, 110, 560, 480);
}
QRectF modeButton(TeamId team, bool pad)
{
    const QRectF card = teamCard(team);
    // "keys" at the start side (right), "pad" beside it.
    return pad ? QRectF(card.left() + 40, card.top() + 80, 225, 54)
               : QRectF(card.right() - 265, card.top() + 80, 225, 54);
}
QRectF keyRow(TeamId team, int index)
{
    const QRectF card = teamCard(team);
    // Rows are 80 high and 96 apart, leaving gaps of 16. The third ends 432 units down the 480
    // unit card.
    return QRectF(card.left() + 30, card.top() + 160 + index * 96, card.width() - 60, 80);
}
QRectF changeButton(const QRectF& row)
{
    return QRectF(row.left() + 10, row.top() + 14, 110, 52);
}
// Sits between the change button, which ends 120 units into the row, and the row's name, which
// starts at 268.
QRectF labelBox(const QRectF& row)
{
    return QRectF(row.left() + 135, row.top() + 10, 120, 60);
}

// The outline is drawn pointing right around the origin, then turned about the centre of the box.
// The y axis points down, so -90 turns it upwards. A label that matches none of the three tests
// stays pointing right, so paintCanvas asks isArrowLabel first.
void paintArrow(QPainter& painter, const QRectF& box, const QString& label)
{
    double angle = 0; // pointing right
    if (label == QString::fromUtf8(display_text::kArrowLeft)) angle = 180;
    if (label == QString::fromUtf8(display_text::kArrowUp)) angle = -90;
    if (label == QString::fromUtf8(display_text::kArrowDown)) angle = 90;
    painter.save();
    painter.translate(box.center());
    painter.rotate(angle);
    QPainterPath arrow;
    arrow.moveTo(-22, -6);
    arrow.lineTo(4, -6);
    arrow.lineTo(4, -18);
    arrow.lineTo(24, 0);
    arrow.lineTo(4, 18);
    arrow.lineTo(4, 6);
    arrow.lineTo(-22, 6);
    arrow.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    painter.drawPath(arrow);
    painter.restore();
}

// Compares the label text itself, so an arrow is drawn only where the button input's label equals
// one of these display texts exactly.
bool isArrowLabel(const QString& label)
{
    for (const char* arrow : {display_text::kArrowLeft, display_text::kArrowRight, display_text::kArrowUp,
                              display_text::kArrowDown})
        if (label == QString::fromUtf8(arrow)) return true;
    return false;
}
} // namespace

void DisplaySettingsScreen::chooseKeyboard(TeamId team)
{
    m_input.useKeyboard(team);
    // A team without a buzz key is asked for one right away; a team that has one keeps it and no
    // capture starts.
    if (!m_input.binding(team).buzz) m_input.captureKey(team, KeySlot::buzz);
}

void DisplaySettingsScreen::placeHits()
{
    std::vector<TvHit> hits;
    hits.push_back({QStringLiteral("settings-close"), kCloseButton, [this] {
                        if (m_onClose) m_onClose();
                    }});
    for (TeamId team : {TeamId::team1, TeamId::team2}) {
        const QString id = QString::fromLatin1(teamWire(team));
        hits.push_back({QStringLiteral("mode-") + id + QStringLiteral("-keys"), modeButton(team, false),
                        [this, team] { chooseKeyboard(team); }});
        hits.push_back({QStringLiteral("mode-") + id + QStringLiteral("-pad"), modeButton(team, true),
                        [this, team] { m_input.capturePad(team); }});
        // In gamepad mode the key rows are not painted, so their change buttons must not be
        // clickable either. paintCanvas decides with the same function, which keeps the two in
        // step.
        if (teamOptionsLook(m_input, team).padMode) continue;
        for (KeySlot slot : {KeySlot::buzz, KeySlot::left, KeySlot::right})
            hits.push_back({QStringLiteral("change-") + id + QLatin1Char('-') + slotName(slot),
                            changeButton(keyRow(team, static_cast<int>(slot))),
                            [this, team, slot] { m_input.captureKey(team, slot); }});
    }
    setHits(std::move(hits));
}

void DisplaySettingsScreen::paintCanvas(QPainter& painter) const
{
    paintTvText(painter, QRectF(340, 24, 600, 70), text(display_text::kOptions), QColor(kit::cream), 40);
    paintTvButton(painter, kCloseButton, text(display_text::kBack), false, 28);
    // In slot order: buzz, left, right. The left key's row carries the pass text and the right
    // key's row the play text.
    const char* rowNames[] = {display_text::kBuzzRow, display_text::kPassRow, display_text::kPlayRow};
    for (TeamId team : {TeamId::team1, TeamId::team2}) {
        const TeamOptionsLook look = teamOptionsLook(m_input, team);
        const QRectF card = teamCard(team);
        paintTvCard(painter, card, teamColour(team), 30, 5, QPointF(-10, 10));
        paintTvText(painter, QRectF(card.left(), card.top() + 16, card.width(), 54),
                    text(team == TeamId::team1 ? display_text::kTeam1 : display_text::kTeam2),
                    teamTextColour(team), 32);
        paintTvButton(painter, modeButton(team, false), text(display_text::kKeyboard), !look.padMode, 26);
        paintTvButton(painter, modeButton(team, true), text(display_text::kGamepad), look.padMode, 26);
        if (look.padMode) {
            const QRectF panel(card.left() + 30, card.top() + 170, card.width() - 60, 270);
            paintTvCard(painter, panel, look.waitingForPad ? QColor(kit::yellow) : QColor(kit::cream), 22, 4,
                        QPointF(-6, 6));
            paintTvText(painter, QRectF(panel.left() + 16, panel.top() + 40, panel.width() - 32, 60),
                        text(look.waitingForPad ? display_text::kPressPadButton : display_text::kPadBound),
                        QColor(kit::ink), 32);
            painter.save();
            painter.setFont(kitFont(FontRole::body, 24, 700));
            painter.setPen(QColor(kit::ink));
            // Painted with drawText directly for its word wrap, so the help can run over several
            // lines within the panel.
            painter.drawText(panel.adjusted(24, 120, -24, -20), Qt::AlignCenter | Qt::TextWordWrap,
                             text(display_text::kPadHelp));
            painter.restore();
            continue;
        }
        for (KeySlot slot : {KeySlot::buzz, KeySlot::left, KeySlot::right}) {
            const int index = static_cast<int>(slot);
            const QRectF row = keyRow(team, index);
            // False for all three rows when no slot is being captured, since an empty optional
            // equals no slot.
            const bool capturing = look.capturing == slot;
            paintTvCard(painter, row, capturing ? QColor(kit::yellow) : QColor(kit::cream), 20, 4,
                        QPointF(-5, 5));
            paintTvText(painter, QRectF(row.left() + 268, row.top(), row.width() - 288, row.height()),
                        text(rowNames[index]), QColor(kit::ink), 26, 800, FontRole::body,
                        Qt::AlignVCenter | Qt::AlignRight);
            const QRectF box = labelBox(row);
            if (capturing) {
                // While a key is awaited the prompt takes the place of the label box and hides the
                // old key.
                paintTvText(painter, QRectF(row.left() + 130, row.top(), 130, row.height()),
                            text(display_text::kPressNewKey), QColor(kit::ink), 24);
            } else {
                paintTvCard(painter, box, QColor(Qt::white), 12, 3, QPointF());
                const QString label = look.labels[index];
                // Arrow keys are drawn as a shape instead of text, and a slot without a label
                // shows the "none" text.
                if (isArrowLabel(label)) {
                    painter.save();
                    paintArrow(painter, box, label);
                    painter.restore();
                } else {
                    paintTvText(painter, box.adjusted(8, 0, -8, 0),
                                label.isEmpty() ? text(display_text::kNone) : label, QColor(kit::ink), 28,
                                800, FontRole::body);
                }
            }
            paintTvButton(painter, changeButton(row), text(display_text::kChange), false, 24);
        }
    }
    if (const auto& error = m_input.bindingError())
        paintTvText(painter, QRectF(140, 608, 1000, 40), qs(*error), QColor(kit::warningPink), 28, 800,
                    FontRole::body);
    paintTvText(painter, QRectF(140, 656, 1000, 44), text(display_text::kChoiceHelp), QColor(kit::yellow), 28,
                800, FontRole::body);
}

} // namespace zilofa
