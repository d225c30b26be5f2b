/*
 * Draws a player's phone during a game and sends the player's taps back to the controller. Each
 * controller change is copied into a PlayerView, which passes from the route widget to the player
 * screen; there playerContent() picks what to show and a string key decides whether the current
 * widget stays or is replaced. Widgets that stay are fed the new values instead, so their
 * animations run on. Taps travel the other way through the callbacks in PlayerActions. Outside the
 * lobby one director widget holds the content and plays the round's scenes over it.
 */
#include "ui/player/player_buzzer_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/player_controller.h"
#include "avatar/avatar_render.h"
#include "feedback/game_feedback.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_widgets.h"
#include "ui/components/host_board_state.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/lobby_widgets.h"
#include "ui/components/strike_flash.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/player/player_words.h"
#include "ui/show/catch_up.h"
#include "ui/show/final_result.h"
#include "ui/show/round_transitions.h"
#include "ui/theme.h"

namespace zilofa {

using player_words::say;

namespace {

constexpr QRgb kTeam1 = 0xFF37C46B;
constexpr QRgb kTeam2 = 0xFF2D9CFF;

// Fast at first, then settling: halfway in time it has covered 0.875 of the way. Callers clamp x
// to 0..1 before the call.
double easeOutCubic(double x)
{
    return 1 - std::pow(1 - x, 3);
}

// The mirror case, slow at first: halfway in time it has covered only 0.125 of the way, which
// suits things that leave the screen.
double easeInCubic(double x)
{
    return x * x * x;
}

GameFeedback* feedbackOf(GameFeedbackScope* scope)
{
    return GameFeedbackScope::maybeOf(scope);
}

// The feedback is looked up for each cue and tested before use, so a screen that has none runs on
// in silence. `own` is set for the player's own press of the buzzer or the answer button.
void playCue(GameFeedbackScope* scope, Cue cue, bool own = false)
{
    if (GameFeedback* feedback = feedbackOf(scope))
        feedback->play(cue, PlayOptions{.own = own, .vibrate = true});
}

// A phone that has no player id yet is never armed, whatever the state says.
bool amongArmed(const GameState& state, const std::optional<std::string>& id)
{
    if (!id) return false;
    const auto armed = state.armedPlayerIds();
    return std::find(armed.begin(), armed.end(), *id) != armed.end();
}

// Needs a live connection: a phone that drops before the match starts leaves the lobby for the
// board, whose turn card then says what the connection is doing.
bool inLobby(const PlayerView& view)
{
    return view.connected() && view.state && !view.state->matchStarted && !view.state->gameOver;
}

// A face drawn with a hard ink shadow.
void paintBlock(QPainter& painter, const QRectF& box, const QColor& fill, double radius, double shadow = 6)
{
    // The shadow goes down first, shifted to the left and downward, so that the face drawn after
    // it covers all but the edge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    painter.drawRoundedRect(box.translated(-shadow, shadow), radius, radius);
    painter.setPen(QPen(QColor(kit::ink), 4));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, radius, radius);
}

// Outlined display text centred in a box, scaled down to fit its width.
void paintWord(QPainter& painter, const QRectF& box, const QString& text, double size, const QColor& fill,
               double stroke = 6)
{
    QFont font = kitFont(FontRole::display, size, 800);
    // Text too wide for the box is scaled by the ratio of the widths: size 96 with a natural width
    // of 600 in a box of 300 becomes 48 px. The size never goes under 8 px, so an extremely long
    // text can still stick out. The width is measured again below with the final font, because
    // centring depends on it.
    const double natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural > box.width() && natural > 0)
        font.setPixelSize(std::max(8, static_cast<int>(size * box.width() / natural)));
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(text);
    path.addText(box.center().x() - w / 2, box.center().y() + (metrics.ascent() - metrics.descent()) / 2,
                 font, text);
    // The outline goes first and the fill covers its inner half, which keeps the letters at full
    // weight. A stroke of 0 still draws a line, since Qt takes a zero-width pen as one pixel wide.
    painter.setPen(QPen(QColor(kit::ink), stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(path);
}

} // namespace

// ---- what to show ----

PlayerView PlayerView::of(PlayerController& controller)
{
    // Takes a copy of everything the screens need, so that they draw from one consistent moment
    // and never reach into the controller. With no state yet, view.state stays empty and the
    // readers must test for it.
    PlayerView view;
    if (const GameState* state = controller.state()) view.state = *state;
    view.ownId = controller.playerId();
    view.ownTeam = controller.teamId();
    view.mark = controller.mark();
    view.status = controller.status();
    view.canBuzz = controller.canBuzz();
    view.pressing = controller.pressing();
    view.beaten = controller.beaten();
    view.first = controller.first();
    view.roomName = controller.roomName();
    view.roomCode = controller.roomCode();
    view.catchUps = controller.catchUps();
    return view;
}

// The order of the tests is the priority. The big screen comes before the final result, so at the
// end of such a game the phone keeps its waiting card and points to the television. The result and
// the scoreboard come before the connection tests, so a dropped phone keeps showing them, while a
// dropped phone in a face-off gets the board. `holdChooser` keeps an armed player on the board for
// the short pause before the chooser. Without a state the answer is the board.
PlayerContent playerContent(const PlayerView& view, bool holdChooser)
{
    const GameState* state = view.state ? &*view.state : nullptr;
    if (state && state->bigScreen && state->matchStarted) return PlayerContent::bigScreen;
    if (state && state->gameOver) return PlayerContent::finalResult;
    if (state && state->phase == RoundPhase::scoreboard) return PlayerContent::scoreboard;
    if (inLobby(view)) return PlayerContent::lobby;
    if (state && view.connected()) {
        if (!holdChooser && state->phase == RoundPhase::playOrPass && amongArmed(*state, view.ownId))
            return PlayerContent::playOrPass;
        if (view.mark == PlayerMark::armed && state->phase == RoundPhase::faceOff)
            return PlayerContent::faceOffBuzzer;
    }
    return PlayerContent::board;
}

// Works out the answer button in steps, each built on the one before: an answering phase, then
// this player being armed in it, then the press being held or still possible. `held` and
// `buzzLive` are never true together, so a press cannot be sent twice. An armed player in the play
// phase with the clock paused gets answering, myTurn and held, but not buzzLive.
BoardStrip boardStrip(const PlayerView& view)
{
    BoardStrip strip;
    const GameState* state = view.state ? &*view.state : nullptr;
    if (!state) return strip;
    strip.answering = view.connected() && !state->gameOver
                      && (state->phase == RoundPhase::play || state->phase == RoundPhase::steal
                          || state->phase == RoundPhase::faceOffSecond);
    strip.myTurn = strip.answering && amongArmed(*state, view.ownId);
    strip.held = strip.myTurn && (view.pressing || view.mark == PlayerMark::buzzed || state->clockPaused);
    strip.buzzLive = strip.myTurn && view.buzzAllowed() && !strip.held;
    return strip;
}

// The line for the turn card when it is nobody's turn. The connection is judged before the state,
// because a phone that dropped may still hold the last state it received.
QString idleTurnLine(const PlayerView& view)
{
    switch (view.status) {
    case ConnectionStatus::idle: return say(player_words::kNotConnected);
    case ConnectionStatus::connecting: return say(player_words::kSearchingHost);
    case ConnectionStatus::disconnected: return say(player_words::kReconnecting);
    case ConnectionStatus::connected: break;
    }
    if (!view.state) return say(player_words::kWaitingHost);
    const GameState& state = *view.state;
    switch (state.phase) {
    case RoundPhase::faceOff: {
        const Player* one = state.podiumPlayer(TeamId::team1);
        const Player* two = state.podiumPlayer(TeamId::team2);
        // Both podium places must be filled before the two names can be shown against each other.
        if (!one || !two) return say(player_words::kFaceOffFirstPress);
        return tr(say(player_words::kVersus), {one->name, two->name});
    }
    case RoundPhase::playOrPass: return say(player_words::kWinnerDeciding);
    case RoundPhase::roundEnd: return say(player_words::kRoundOver);
    default: return say(player_words::kWaitingHost);
    }
}

// Only connected players count. An empty team is reported ahead of uneven ones: 3 against 0 asks
// for a player, 3 against 1 warns of the imbalance, and 2 against 1 gives an empty text.
std::pair<QString, QColor> lobbyFooterMessage(const GameState& state)
{
    int counts[2] = {0, 0};
    for (const Player& player : state.players)
        if (player.connected) ++counts[player.teamId == TeamId::team1 ? 0 : 1];
    if (counts[0] == 0 || counts[1] == 0)
        return {say(player_words::kTeamNeedsPlayer), QColor(kit::warningPink)};
    if (std::abs(counts[0] - counts[1]) >= 2)
        return {say(player_words::kTeamsUnbalanced), QColor(kit::yellow)};
    return {QString(), QColor()};
}

// ---- the face-off buzzer ----

FullScreenBuzzer::FullScreenBuzzer(std::function<void()> onBuzz, GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_onBuzz(std::move(onBuzz))
    , m_feedback(feedback)
    , m_ticker([this](double) { update(); })
{
    setObjectName(QStringLiteral("buzzer"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

// Nothing here clears m_pressedAt, so a used buzzer stays used. A new question or a restarted
// face-off gets a new buzzer, because both numbers are part of the key in PlayerScreen::refresh().
void FullScreenBuzzer::setValues(std::optional<bool> canBuzz, bool beaten, bool first)
{
    // Winning without a press seen here (the press came from before a reconnect): it counts from now.
    if (first && !m_first && !m_pressedAt) m_pressedAt = m_ticker.elapsed();
    m_canBuzz = canBuzz;
    m_beaten = beaten;
    m_first = first;
    update();
}

// Counts the player's own press before any answer has come back, and also a win reported without
// one. Being beaten overrides both, which lifts the face again.
bool FullScreenBuzzer::isPressed() const
{
    return (m_pressedAt.has_value() || m_first) && !m_beaten;
}

// An unset canBuzz counts as allowed, here and in press(), so the buzzer looks ready until it is
// told otherwise.
bool FullScreenBuzzer::isDisabled() const
{
    return m_beaten || (!isPressed() && !m_canBuzz.value_or(true));
}

// Tested from the final outcomes down to the resting state; a beaten player sees that word even
// after pressing.
QString FullScreenBuzzer::word() const
{
    if (m_beaten) return say(player_words::kBeaten);
    if (m_first) return say(player_words::kYouAreFirst);
    if (isPressed()) return say(player_words::kPressed);
    return say(player_words::kPress);
}

QColor FullScreenBuzzer::faceColour() const
{
    if (m_first && !m_beaten) return QColor(0xFFFFD23F);
    if (isPressed()) return QColor(0xFF16803C);
    if (isDisabled()) return QColor(0xFF6E5A9C);
    return QColor(0xFF37C46B);
}

// All measures in the drawing are in units of side / 320, so the buzzer keeps its proportions at
// any size. A widget 400 by 800 gives a side of 328 when kMaxSide allows it.
double FullScreenBuzzer::side() const
{
    return std::min(kMaxSide, std::min(width(), height()) * 0.82);
}

// At rest the face sits 9 units above the middle, and the dark base in paintEvent() sits 9 units
// below it. A press moves the face down by up to 14 of those 18 units, so a rim of the base still
// shows.
QRectF FullScreenBuzzer::faceRect() const
{
    const double s = side();
    const double unit = s / 320;
    const QRectF base((width() - s) / 2, (height() - s) / 2 - 9 * unit, s, s);
    double sink = 0;
    if (isPressed()) {
        // The sink runs one frame ahead of the press, so the very frame of the press already shows
        // the face on its way down, and every later frame lower still.
        const double since =
            m_pressedAt ? m_ticker.elapsed() - *m_pressedAt + kFramePeriodMs / 1000.0 : kSinkSeconds;
        sink = 14 * unit * (1 - std::pow(1 - std::clamp(since / kSinkSeconds, 0.0, 1.0), 3));
    }
    return base.translated(0, sink);
}

void FullScreenBuzzer::press()
{
    // Only the first press gets through: once m_pressedAt is set, isPressed() holds and further
    // taps end here without a cue or a callback.
    if (isPressed() || !m_canBuzz.value_or(true) || m_beaten) return;
    m_pressedAt = m_ticker.elapsed();
    // Drawn pressed at once, before anyone else hears of it.
    update();
    playCue(m_feedback, Cue::buzz, true);
    if (m_onBuzz) m_onBuzz();
}

void FullScreenBuzzer::mousePressEvent(QMouseEvent* event)
{
    // The press itself counts, not the release, since this is a race between players.
    event->accept();
    press();
}

void FullScreenBuzzer::showEvent(QShowEvent*)
{
    // Frames are wanted only while the buzzer can be seen; hideEvent() stops them again.
    if (!m_ticker.isActive()) m_ticker.start();
}

void FullScreenBuzzer::hideEvent(QHideEvent*)
{
    m_ticker.stop();
}

void FullScreenBuzzer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    GameBackground::paintBackground(painter, rect(), 0);
    const double s = side();
    const double unit = s / 320;
    const bool pressed = isPressed();
    const QRectF face = faceRect();
    const QRectF base((width() - s) / 2, (height() - s) / 2 + 9 * unit, s, s);
    // The rings are centred on the resting face, not on faceRect(), which moves with a press.
    const QPointF centre = QRectF((width() - s) / 2, (height() - s) / 2 - 9 * unit, s, s).center();

    // While ready, two rings pulse outward.
    if (!pressed && !isDisabled()) {
        const double t = m_ticker.elapsed();
        for (int i = 0; i < 2; ++i) {
            // Each ring runs for 1.4 s and the second is half a cycle behind. The added 1.4 keeps
            // the argument of fmod positive for that ring during the first 0.7 s: at t = 0 it
            // starts with x = 0.5, at 1.31 times the face's size and an opacity of 0.4.
            const double x = std::fmod(t + 1.4 - i * 0.7, 1.4) / 1.4;
            const double scale = 1 + 0.35 * (1 - std::pow(1 - x, 3));
            QColor ring(0xFF37C46B);
            ring.setAlphaF((1 - x) * 0.8);
            painter.setPen(QPen(ring, 6 * unit));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(centre, s / 2 * scale, s / 2 * scale);
        }
    }
    painter.setPen(QPen(QColor(kit::ink), 5 * unit));
    painter.setBrush(QColor(0xFF0B2E18));
    painter.drawEllipse(base);
    painter.setBrush(faceColour());
    painter.drawEllipse(face);
    // A soft shine on the upper half.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 50));
    painter.drawEllipse(face.adjusted(s * 0.16, s * 0.08, -s * 0.16, -s * 0.55));
    // The words shown after a press or a defeat are set smaller than the one on the ready buzzer.
    const double size = (pressed || m_beaten ? 64 : 86) * unit;
    paintWord(painter, face.adjusted(s * 0.1, 0, -s * 0.1, 0), word(), size,
              m_first && !m_beaten ? QColor(kit::ink) : QColor(kit::cream), 8 * unit);
    if (m_first && !m_beaten)
        paintWord(painter, face.adjusted(s * 0.1, 0, -s * 0.1, 0), word(), size, QColor(kit::ink), 0);
    // Painting is ended before the callback, so a listener hears of a frame that is complete,
    // along with whether it showed the buzzer pressed.
    painter.end();
    if (m_onPainted) m_onPainted(pressed);
}

// ---- play or pass ----

namespace {

// The entrance in seconds: the halves slide in for 0.42, the star appears at 0.45, the flash and
// its cue come at 0.58 and the timer bar at 0.85. paintEvent() adds the two words at 0.9 and 1.0.
// Moving one of these means checking the others.
constexpr double kSlide = 0.42;
constexpr double kStarAt = 0.45;
constexpr double kFlashAt = 0.58;
constexpr double kBarFrom = 0.85;

// The seam falls from 60% of the height at the left edge to 40% at the right. On a screen 400 by
// 800 it runs from (0, 480) to (400, 320). passHalf() uses the same two points, so the halves meet
// without a gap, and the timer bar is drawn along them too.
QPolygonF playHalf(const QRectF& r)
{
    return QPolygonF({r.topLeft(), r.topRight(), QPointF(r.right(), r.top() + r.height() * 0.4),
                      QPointF(r.left(), r.top() + r.height() * 0.6)});
}

QPolygonF passHalf(const QRectF& r)
{
    return QPolygonF({QPointF(r.left(), r.top() + r.height() * 0.6),
                      QPointF(r.right(), r.top() + r.height() * 0.4), r.bottomRight(), r.bottomLeft()});
}

// A tappable area over one half; it hands the press to the chooser.
class HalfHit : public QWidget {
public:
    HalfHit(std::function<void()> onPress, QWidget* parent)
        : QWidget(parent)
        , m_onPress(std::move(onPress))
    {
        // The area paints nothing of its own, so the chooser beneath shows through.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_onPress();
    }

private:
    std::function<void()> m_onPress;
};

void paintStripes(QPainter& painter, const QPolygonF& area, const QColor& fill, const QColor& stripe)
{
    painter.save();
    QPainterPath clip;
    clip.addPolygon(area);
    painter.setClipPath(clip);
    painter.fillPath(clip, fill);
    painter.setPen(QPen(stripe, 18));
    const QRectF r = area.boundingRect();
    // Each stripe leans to the right by the full height of the area, so the first must start that
    // far left of it to fill the upper left corner. The clip cuts off the rest.
    for (double x = r.left() - r.height(); x < r.right(); x += 44)
        painter.drawLine(QPointF(x, r.bottom()), QPointF(x + r.height(), r.top()));
    painter.restore();
    // The outline is drawn after the clip is lifted; otherwise the outer half of its 6 px would be
    // lost.
    painter.setPen(QPen(QColor(kit::ink), 6));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(area);
}

} // namespace

PlayOrPassScreen::PlayOrPassScreen(std::function<void(bool)> onChoose, GameFeedbackScope* feedback,
                                   QWidget* parent)
    : QWidget(parent)
    , m_onChoose(std::move(onChoose))
    , m_feedback(feedback)
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_playHit = new HalfHit([this] { choose(true); }, this);
    m_playHit->setObjectName(QStringLiteral("choose-play"));
    m_passHit = new HalfHit([this] { choose(false); }, this);
    m_passHit->setObjectName(QStringLiteral("choose-pass"));
    // The sound and the clock both start on construction, so the widget should be made at the
    // moment it is to be shown.
    playCue(m_feedback, Cue::whoosh);
    m_ticker.start();
}

PlayOrPassScreen::~PlayOrPassScreen() = default;

void PlayOrPassScreen::tick(double)
{
    // All times in the chooser are elapsed() plus the offset set by seek(), and mixing in a bare
    // elapsed() would put them out of step. The flag lets the middle cue play once, on the first
    // tick at or after 0.58 s.
    const double t = elapsed() + m_timeOffset;
    if (!m_middlePlayed && t >= kFlashAt) {
        m_middlePlayed = true;
        playCue(m_feedback, Cue::middleBlock);
    }
    update();
}

void PlayOrPassScreen::seek(double seconds)
{
    // Shifts the clock rather than setting it: with 0.2 s elapsed, seek(1.0) gives an offset of
    // 0.8 and time runs on from there. The tick that follows plays the middle cue if that moment
    // has now been reached.
    m_timeOffset = seconds - elapsed();
    tick(elapsed());
}

void PlayOrPassScreen::setState(const GameState& state)
{
    // The limit is at least 1, so the division below cannot be by zero.
    m_limit = std::max(1, state.choiceLimitSeconds());
    // With a limit of 10 and 6 seconds left the target is 0.6. A bar showing 0.7 is 1 s off and
    // keeps running from 0.7; one showing 0.8 is 2 s off and snaps to 0.6; one showing 0.55 lies
    // more than 0.02 below and jumps up to it.
    const double target = std::clamp(static_cast<double>(state.choiceSecondsLeft) / m_limit, 0.0, 1.0);
    const double now = elapsed() + m_timeOffset;
    const double shown = barProgress().value_or(target);
    // A jump up, or a bar far from the clock, snaps to the clock; otherwise it keeps running smoothly.
    if (target > shown + 0.02 || std::abs(shown - target) * m_limit > 1.5) {
        m_barFrom = target;
    } else {
        m_barFrom = shown;
    }
    m_barSince = now;
    // The bar empties at the speed of the clock whatever its start: from 0.7 with a limit of 10 it
    // takes 7 s. A duration of 0 marks an empty bar, which barProgress() answers before it would
    // divide.
    m_barDuration = m_barFrom <= 0 ? 0 : std::max(0.001, m_barFrom * m_limit);
    update();
}

std::optional<double> PlayOrPassScreen::barProgress() const
{
    // No value means no bar at all, which is how it vanishes on a choice; 0 means an empty bar
    // that is still drawn. A bar that began at 0.7 for 7 s shows 0.35 after 3.5 s.
    if (m_choice) return std::nullopt;
    if (m_barDuration <= 0) return 0.0;
    const double now = elapsed() + m_timeOffset;
    return std::max(0.0, m_barFrom * (1 - (now - m_barSince) / m_barDuration));
}

bool PlayOrPassScreen::isBarAnimating() const
{
    const auto progress = barProgress();
    return progress && *progress > 0 && m_barDuration > 0;
}

bool PlayOrPassScreen::isPlayHalf(const QPointF& point) const
{
    return playHalf(QRectF(rect())).containsPoint(point, Qt::OddEvenFill);
}

void PlayOrPassScreen::choose(bool play)
{
    // The first choice stands. m_choice is set before the callback, so a second tap, or a call
    // made from inside the callback, ends here.
    if (m_choice) return;
    m_choice = play;
    m_choiceAt = elapsed() + m_timeOffset;
    // The choice is reported at once and does not wait for the halves to leave; the sound follows
    // 200 ms later, just ahead of the exit.
    if (m_onChoose) m_onChoose(play);
    m_whoosh = uiScheduler().after(200, [this] { playCue(m_feedback, Cue::whoosh); });
    update();
}

void PlayOrPassScreen::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Only the middle band arrives here, because the two hit areas accept the presses above and
    // below it. At a height of 800 that is y from 320 to 480.
    choose(isPlayHalf(event->position()));
}

void PlayOrPassScreen::resizeEvent(QResizeEvent*)
{
    // The hit areas cover what lies wholly in one half; the slanted middle is judged by the polygon.
    m_playHit->setGeometry(0, 0, width(), static_cast<int>(height() * 0.4));
    // The height is what remains below the rounded top edge, so the area reaches the last row: a
    // height of 801 gives a top of 480 and a height of 321.
    m_passHit->setGeometry(0, static_cast<int>(height() * 0.6), width(),
                           height() - static_cast<int>(height() * 0.6));
}

void PlayOrPassScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), QColor(kit::night));
    const double t = elapsed() + m_timeOffset;
    const QRectF r(rect());
    const double inX = easeOutCubic(std::clamp(t / kSlide, 0.0, 1.0));
    double outX = 0;
    // The exit waits 0.3 s after the choice and then takes 0.42 s, so the halves are gone 0.72 s
    // after the tap.
    if (m_choiceAt) outX = easeInCubic(std::clamp((t - *m_choiceAt - 0.3) / kSlide, 0.0, 1.0));
    // The halves come in from opposite corners and leave the same way.
    const QPointF playShift((1 - inX) * -r.width() + outX * -r.width(), (1 - inX) * -r.height() * 0.5);
    // The way in is diagonal, by a full width and half a height; the way out is only sideways, the
    // pass half to the right and the play half to the left.
    const QPointF passShift((1 - inX) * r.width() + outX * r.width(), (1 - inX) * r.height() * 0.5);
    // A short shake when the star lands.
    QPointF shake;
    // The shake dies away evenly, from 6 px at 0.6 s through 3 px at 0.725 s to nothing at 0.85 s.
    if (t >= 0.6 && t < 0.85) shake = QPointF(std::sin((t - 0.6) * 80) * 6 * (0.85 - t) / 0.25, 0);

    painter.save();
    painter.translate(playShift + shake);
    paintStripes(painter, playHalf(r), QColor(kTeam1), QColor(0xFF2FB05F));
    if (t >= 0.9) {
        // The word grows from nothing in 0.25 s and then keeps bobbing by 4 px either way. Scaling
        // happens after the move to its centre, so it grows from there.
        const double pop = std::min(1.0, (t - 0.9) / 0.25);
        const double bob = std::sin((t - 0.9) * 3) * 4;
        painter.save();
        const QPointF c(r.center().x(), r.top() + r.height() * 0.24 + bob);
        painter.translate(c);
        painter.scale(pop, pop);
        paintWord(painter, QRectF(-r.width() / 2, -60, r.width(), 120), say(player_words::kPlay), 96,
                  QColor(kit::cream), 10);
        painter.restore();
    }
    painter.restore();

    painter.save();
    painter.translate(passShift + shake);
    paintStripes(painter, passHalf(r), QColor(kit::pink), QColor(0xFFE84A64));
    if (t >= 1.0) {
        const double pop = std::min(1.0, (t - 1.0) / 0.25);
        // The added 1 shifts the phase, so the two words do not bob in step.
        const double bob = std::sin((t - 1.0) * 3 + 1) * 4;
        painter.save();
        const QPointF c(r.center().x(), r.top() + r.height() * 0.78 + bob);
        painter.translate(c);
        painter.scale(pop, pop);
        paintWord(painter, QRectF(-r.width() / 2, -60, r.width(), 120), say(player_words::kPass), 96,
                  QColor(kit::cream), 10);
        painter.restore();
    }
    painter.restore();

    // The timer bar along the seam.
    if (const auto progress = barProgress(); progress && t >= kBarFrom) {
        const QPointF a(r.left(), r.top() + r.height() * 0.6);
        const QPointF b(r.right(), r.top() + r.height() * 0.4);
        painter.setPen(QPen(QColor(kit::ink), 16, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(a, b);
        if (*progress > 0) {
            painter.setPen(QPen(QColor(kit::yellow), 9, Qt::SolidLine, Qt::RoundCap));
            const QPointF mid = (a + b) / 2;
            // The bar shrinks towards the middle of the seam from both ends: at 0.5 it covers the
            // central half.
            painter.drawLine(mid - (b - a) / 2 * *progress, mid + (b - a) / 2 * *progress);
        }
    }

    // The "or" star.
    if (t >= kStarAt) {
        // The star overshoots: it grows to 1.2 times its size over 0.2 s and then drops to 1.
        double scale = std::min(1.0, (t - kStarAt) / 0.2) * (t - kStarAt < 0.2 ? 1.2 : 1.0);
        double opacity = 1;
        if (m_choiceAt) {
            const double x = std::clamp((t - *m_choiceAt) / 0.4, 0.0, 1.0);
            // After the choice it swells to 3.2 times its size while fading out over 0.4 s.
            scale *= 1 + 2.2 * x;
            opacity = 1 - x;
        }
        painter.save();
        painter.setOpacity(opacity);
        painter.translate(r.center());
        painter.rotate(std::fmod(t / 6, 1.0) * 360);
        painter.scale(scale, scale);
        QPolygonF star;
        // Sixteen points at alternating radii of 56 and 40 make a star with eight tips.
        for (int i = 0; i < 16; ++i) {
            const double angle = i * std::numbers::pi / 8;
            const double radius = i % 2 ? 40 : 56;
            star << QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        }
        painter.setPen(QPen(QColor(kit::ink), 5));
        painter.setBrush(QColor(kit::yellow));
        painter.drawPolygon(star);
        // Undoes the star's turn, one round in 6 s, so the word on it stays upright.
        painter.rotate(-std::fmod(t / 6, 1.0) * 360);
        paintWord(painter, QRectF(-40, -30, 80, 60), say(player_words::kOr), 40, QColor(kit::ink), 0);
        painter.restore();
    }

    // The white flash as the star lands.
    if (t >= kFlashAt && t < kFlashAt + 0.3) {
        painter.setOpacity(0.85 * (1 - (t - kFlashAt) / 0.3));
        painter.fillRect(r, Qt::white);
    }
}

// ---- the board ----

PlayerBoard::PlayerBoard(GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    m_slots = new BoardSlots;
    m_slots->setObjectName(QStringLiteral("player-slots"));
    m_slots->setViewer(RowViewer::player);
    BoardSlots* slotsView = m_slots;
    // The stage is given this function to build the page around the box it passes in. It is also
    // what fills m_top, m_answer and m_turn, so it must have run before the first setView(), which
    // uses them without a test.
    const auto buildPage = [this](QWidget* box) {
        auto* page = new GameBackground;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(14, 12, 14, 12);
        column->setSpacing(12);
        m_top = new BoardTopBar;
        column->addWidget(m_top);
        column->addWidget(box, 1);
        auto* strip = new QWidget;
        strip->setFixedHeight(70);
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        m_answer = new BoardButton;
        m_answer->setObjectName(QStringLiteral("answer"));
        m_answer->setColour(QColor(kTeam1));
        m_answer->setPatterned(true);
        m_answer->setFixedHeight(70);
        m_turn = new TurnCard;
        m_turn->setFixedHeight(70);
        row->addWidget(m_answer, 2);
        row->addWidget(m_turn, 3);
        column->addWidget(strip);
        return page;
    };
    m_stage = new LastChanceStage(
        GameState{}, m_slots,
        [slotsView](const LastChanceFrame& frame) { slotsView->setLastChanceFrame(frame); }, buildPage,
        feedback, this);
}

void PlayerBoard::setView(const PlayerView& view, std::function<void()> buzz)
{
    const GameState* state = view.state ? &*view.state : nullptr;
    if (state) {
        const BoardClock clock = boardClock(*state);
        // The clock is shown as running only with time left and no pause. When no strike count for
        // a steal is given, three places are shown.
        m_top->setValues(clock.seconds, clock.total, !state->clockPaused && clock.seconds > 0, state->strikes,
                         state->strikesToSteal() > 0 ? state->strikesToSteal() : 3);
        if (const Question* question = state->currentQuestion())
            m_slots->setAnswers(question->answers, question->id);
        m_stage->setState(*state);
    }
    const BoardStrip strip = boardStrip(view);
    m_answer->setVisible(strip.answering);
    if (strip.answering) {
        // Evaluated before `buzz` is moved from below.
        const bool live = strip.buzzLive && buzz;
        m_answer->setLabel(say(strip.held ? player_words::kAnswering : player_words::kAnswer),
                           QColor(kit::team1Text));
        m_answer->setPressedLook(strip.held);
        // A held button keeps its enabled look although its action is empty, so the player sees
        // the press stand while further taps do nothing.
        m_answer->setEnabledLook(live || strip.held);
        m_answer->setAction(live ? std::move(buzz) : std::function<void()>());
    }
    // The turn card shows the player whose turn it is, in that player's team. With nobody's turn
    // it shows a line from idleTurnLine() in this phone's own team, or in no team while the phone
    // is not connected.
    const Player* turn = state ? whoseTurn(*state) : nullptr;
    const bool isMe = turn && view.ownId && turn->id == *view.ownId;
    std::optional<TeamId> team = turn ? std::optional<TeamId>(turn->teamId) : std::nullopt;
    if (!turn && view.connected()) team = view.ownTeam;
    m_turn->setTurn(turn ? std::optional<Player>(*turn) : std::nullopt, team,
                    turn ? QString() : idleTurnLine(view), isMe);
    m_turn->setObjectName(isMe ? QStringLiteral("your-turn") : QStringLiteral("turn"));
}

void PlayerBoard::resizeEvent(QResizeEvent*)
{
    m_stage->setGeometry(rect());
    m_slots->setColumns(width() >= 700 ? 2 : 1);
}

// ---- the big-screen phone ----

namespace {

// Own avatar and name in a frame of the team's colour, and what to look at.
class WaitingCard : public QWidget {
public:
    // Reads the view once, here, and never again; BigScreenPhone therefore makes a new card on
    // each update.
    WaitingCard(const PlayerView& view, QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("big-screen-waiting"));
        const GameState* state = view.state ? &*view.state : nullptr;
        const Player* me = state && view.ownId ? state->player(*view.ownId) : nullptr;
        if (me) {
            m_name = QString::fromStdString(me->name);
            m_avatar = me->avatar;
        }
        // The colour comes from the phone's own team, else from the player found in the state,
        // else from the first team.
        m_colour = teamColour(view.ownTeam.value_or(me ? me->teamId : TeamId::team1));
        if (state && state->gameOver)
            m_line = say(player_words::kResultOnTv);
        else if (view.mark == PlayerMark::buzzed)
            m_line = say(player_words::kBuzzedSayAnswer);
        else
            m_line = say(player_words::kWatchTv);
    }
    const QString& line() const { return m_line; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double side = std::min(width() * 0.6, height() * 0.4);
        const QRectF frame((width() - side) / 2, height() * 0.16, side, side);
        paintBlock(painter, frame, m_colour, 28, 8);
        paintAvatar(painter, frame.adjusted(10, 10, -10, -10), m_avatar);
        paintWord(painter, QRectF(16, frame.bottom() + 20, width() - 32, 56), m_name, 34, QColor(kit::cream));
        paintWord(painter, QRectF(16, frame.bottom() + 90, width() - 32, 50), m_line, 28,
                  QColor(kit::yellow));
    }

private:
    QString m_name;
    Avatar m_avatar;
    QColor m_colour;
    QString m_line;
};

} // namespace

// With `waiting` set the widget shows the waiting card whatever the turn, which is how it serves
// as the overlay during a scene.
BigScreenPhone::BigScreenPhone(bool waiting, PlayerActions actions, GameFeedbackScope* feedback,
                               QWidget* parent)
    : QWidget(parent)
    , m_waiting(waiting)
    , m_actions(std::move(actions))
    , m_feedback(feedback)
{
    setLayoutDirection(Qt::RightToLeft);
}

void BigScreenPhone::setView(const PlayerView& view)
{
    m_view = view;
    const GameState* state = view.state ? &*view.state : nullptr;
    const bool myTurn = state && view.connected() && !state->gameOver && amongArmed(*state, view.ownId);
    // The key names the moment being shown. The buzzer's key holds the question and the phase, so
    // moving to either a new question or a new phase brings a fresh, unpressed buzzer, while
    // updates within one moment keep the old one and its animation.
    QString key = QStringLiteral("waiting");
    if (myTurn && !m_waiting && state->phase == RoundPhase::playOrPass)
        key = QStringLiteral("choose");
    else if (myTurn && !m_waiting && view.mark != PlayerMark::buzzed)
        key = QStringLiteral("buzz-%1-%2")
                  .arg(state->currentQuestionIndex)
                  .arg(QString::fromUtf8(toWire(state->phase)));
    // The waiting card's words follow the state; the buzzer and chooser keep their own moment.
    if (key == m_key && key != QStringLiteral("waiting")) {
        if (auto* buzzer = qobject_cast<FullScreenBuzzer*>(m_shown))
            buzzer->setValues(view.canBuzz, view.beaten, view.first);
        if (auto* chooser = qobject_cast<PlayOrPassScreen*>(m_shown)) chooser->setState(*state);
        return;
    }
    m_key = key;
    // The old widget is hidden now and deleted later, since this call may come from a tap that it
    // is still handling.
    if (m_shown) {
        m_shown->hide();
        m_shown->deleteLater();
    }
    if (key == QStringLiteral("choose")) {
        // The chooser gets no feedback here, unlike the buzzer below.
        auto* chooser = new PlayOrPassScreen(m_actions.choose, nullptr, this);
        chooser->setState(*state);
        m_shown = chooser;
    } else if (key.startsWith(QStringLiteral("buzz-"))) {
        auto* buzzer = new FullScreenBuzzer(m_actions.buzz, m_feedback, this);
        buzzer->setObjectName(key);
        buzzer->setValues(view.canBuzz, view.beaten, view.first);
        m_shown = buzzer;
    } else {
        m_shown = new WaitingCard(view, this);
    }
    m_shown->setGeometry(rect());
    m_shown->show();
}

void BigScreenPhone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    GameBackground::paintBackground(painter, rect(), 0);
}

void BigScreenPhone::resizeEvent(QResizeEvent*)
{
    if (m_shown) m_shown->setGeometry(rect());
}

// ---- the lobby ----

namespace {

QWidget* buildLobby(const PlayerView& view, const PlayerActions& actions, GameFeedbackScope* feedback)
{
    // Needs a view with a state; inLobby() has made sure of that by the time refresh() calls this.
    const GameState& state = *view.state;
    const TeamId mine = view.ownTeam.value_or(TeamId::team1);
    std::vector<QWidget*> panels;
    for (TeamId team : allTeams) {
        TeamPanelOptions options;
        options.team = team;
        if (auto it = state.teams.find(team); it != state.teams.end())
            options.teamName = QString::fromStdString(it->second.name);
        for (const Player* player : state.playersOf(team)) options.players.push_back(*player);
        // Players stand in seat order, whatever order the state lists them in.
        std::sort(options.players.begin(), options.players.end(),
                  [](const Player& a, const Player& b) { return a.seat < b.seat; });
        options.ownId = view.ownId;
        options.mine = team == mine;
        // Only the other team can be joined. The callback holds its own copy of `actions`, because
        // it runs long after this function's references are gone.
        if (!options.mine)
            options.onJoin = [actions, feedback, team] {
                playCue(feedback, Cue::teamSwitch);
                if (actions.changeTeam) actions.changeTeam(team);
            };
        panels.push_back(new TeamPanel(std::move(options)));
    }
    const auto [message, colour] = lobbyFooterMessage(state);
    auto* footer = new LobbyFooter(message, colour, new LobbyWaiting);
    QWidget* extra = nullptr;
    if (view.roomName) extra = new LobbyRoomName(QString::fromStdString(*view.roomName));
    return new LobbyScaffold({.title = say(player_words::kPickTeam),
                              .onBack = actions.back,
                              .headerExtra = extra,
                              .panels = panels,
                              .panelGap = 20,
                              .footer = footer,
                              .overlays = {}});
}

// What the lobby shows, to rebuild it only when that changes.
std::string lobbySignature(const PlayerView& view)
{
    // Whatever buildLobby() takes from the view to show must be in this string too, or a change to
    // it would leave the old lobby standing. A player who drops turns "c" into "a" and so causes a
    // rebuild. A phone with no team is written as -1.
    std::string out = view.roomName.value_or("") + "|"
                      + std::to_string(view.ownTeam ? static_cast<int>(*view.ownTeam) : -1);
    for (const Player& p : view.state->players)
        out += "|" + p.id + "/" + p.name + "/" + std::to_string(static_cast<int>(p.teamId)) + "/"
               + std::to_string(p.seat) + "/" + (p.connected ? "c" : "a") + "/"
               + std::to_string(p.avatar.color) + "." + std::to_string(p.avatar.expression) + "."
               + std::to_string(p.avatar.outfit);
    for (const auto& [id, team] : view.state->teams) out += "|" + team.name;
    return out;
}

// A plain dark screen between rounds.
class DarkScreen : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(kit::ink)); }
};

} // namespace

// ---- the player screen ----

PlayerScreen::PlayerScreen(PlayerActions actions, GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
    , m_feedback(feedback)
    , m_cues(std::make_unique<GameCues>(feedback, GameCuesOptions{.buzzCues = false, .lobbyOnly = false}))
{
    setLayoutDirection(Qt::RightToLeft);
    // There is no state yet, so this puts up a plain board with no director around it.
    refresh();
}

PlayerScreen::~PlayerScreen() = default;

void PlayerScreen::setView(const PlayerView& view)
{
    // The pause needs an earlier phase that was a different one. A screen whose first state is
    // already in the choice has none, and shows the chooser straight away.
    const std::optional<RoundPhase> phase = view.state ? std::optional(view.state->phase) : std::nullopt;
    // Coming into the choice, the board shows a moment before the chooser covers it.
    if (phase == RoundPhase::playOrPass && m_lastPhase && *m_lastPhase != RoundPhase::playOrPass)
        m_hold = uiScheduler().after(kChooserHoldMs, [this] { refresh(); });
    m_lastPhase = phase;
    m_view = view;
    const bool bigScreen = view.state && view.state->bigScreen;
    // Cues follow the state only when the phone itself is the show; in a big-screen game none are
    // raised here.
    if (view.state && !bigScreen) m_cues->onState(*view.state);
    refresh();
}

// Runs on every view and again when the chooser's pause ends. The first half replaces the content
// if its key has changed; the second passes the current view to whatever is shown, new or old. A
// new widget therefore needs no values at creation beyond its callbacks.
void PlayerScreen::refresh()
{
    const PlayerContent content = playerContent(m_view, m_hold.isActive());
    const GameState* state = m_view.state ? &*m_view.state : nullptr;
    QString key;
    switch (content) {
    case PlayerContent::lobby: key = QString::fromStdString("lobby:" + lobbySignature(m_view)); break;
    case PlayerContent::faceOffBuzzer:
        // The key for question index 2 after one restart is "buzzer-2-1". Without the restart
        // count the old buzzer would stay and still look pressed.
        key = QStringLiteral("buzzer-%1-%2").arg(state->currentQuestionIndex).arg(state->faceOffRestarts);
        break;
    case PlayerContent::playOrPass: key = QStringLiteral("choose-%1").arg(state->currentQuestionIndex); break;
    case PlayerContent::bigScreen: key = QStringLiteral("big"); break;
    case PlayerContent::finalResult: key = QStringLiteral("final"); break;
    case PlayerContent::scoreboard: key = QStringLiteral("scoreboard"); break;
    case PlayerContent::board: key = QStringLiteral("board"); break;
    }

    const bool needsDirector = content != PlayerContent::lobby && state;
    // The last test covers the board made in the constructor: when the first state arrives the key
    // may still be "board", yet the board has to be rebuilt inside a director.
    if (key != m_contentKey || !m_widget || (needsDirector && !m_transitions)) {
        m_contentKey = key;
        m_content = content;
        QWidget* widget = nullptr;
        switch (content) {
        case PlayerContent::lobby: widget = buildLobby(m_view, m_actions, m_feedback); break;
        case PlayerContent::faceOffBuzzer: widget = new FullScreenBuzzer(m_actions.buzz, m_feedback); break;
        case PlayerContent::playOrPass: widget = new PlayOrPassScreen(m_actions.choose, m_feedback); break;
        case PlayerContent::bigScreen: widget = new BigScreenPhone(false, m_actions, m_feedback); break;
        case PlayerContent::finalResult:
            widget = new FinalResult(FinalResultData::from(*state), nullptr);
            break;
        case PlayerContent::scoreboard: widget = new DarkScreen; break;
        case PlayerContent::board: widget = new PlayerBoard(m_feedback); break;
        }
        // Outside the lobby the round's scenes play over the content, as on the host. One director
        // stays for the whole game, so that switching between the board, the buzzer and the chooser
        // never replays a scene it has shown; only entering or leaving big-screen mode makes a new one.
        const bool bigScreen = content == PlayerContent::bigScreen;
        const bool wantsTransitions = needsDirector;
        if (m_transitions && (!wantsTransitions || m_transitionsBig != bigScreen)) {
            m_transitions->hide();
            m_transitions->deleteLater();
            m_transitions = nullptr;
        }
        // Only content placed directly on this screen, such as the lobby, is removed here. Content
        // inside the director has another parent and is left alone.
        if (m_widget && m_widget->parent() == this) {
            m_widget->hide();
            m_widget->deleteLater();
        }
        m_widget = widget;
        if (wantsTransitions && m_transitions) {
            m_transitions->setState(state);
            m_transitions->setContent(widget);
        } else if (wantsTransitions) {
            RoundTransitions::Options options;
            // On a big screen the television plays the scenes aloud; the phone stays quiet.
            options.feedback = bigScreen ? nullptr : m_feedback;
            if (bigScreen) {
                // The overlay is filled before it is handed over, so it has a card from its first
                // frame.
                auto* overlay = new BigScreenPhone(true, m_actions, nullptr);
                overlay->setView(m_view);
                options.phoneOverlay = overlay;
            }
            m_transitions = new RoundTransitions(state, widget, options, this);
            m_transitionsBig = bigScreen;
            m_transitions->show();
        } else {
            widget->setParent(this);
            widget->show();
        }
        // The flash is made once and kept across all changes of content.
        if (!m_flash) m_flash = new StrikeFlash(FlashSize::small, this);
        place();
    } else if (m_transitions && state) {
        m_transitions->setState(state);
    }

    // The content follows the view.
    if (auto* buzzer = qobject_cast<FullScreenBuzzer*>(m_widget)) {
        buzzer->setValues(m_view.canBuzz, m_view.beaten, m_view.first);
    } else if (auto* chooser = qobject_cast<PlayOrPassScreen*>(m_widget)) {
        if (state) chooser->setState(*state);
    } else if (auto* board = qobject_cast<PlayerBoard*>(m_widget)) {
        // An empty callback tells the board that a press is not possible now. The strip is worked
        // out again inside setView(), from the same view.
        const BoardStrip strip = boardStrip(m_view);
        std::function<void()> buzz;
        if (strip.buzzLive)
            buzz = [this] {
                // The sound comes before the controller is told, so the player hears the press
                // without waiting for its outcome.
                playCue(m_feedback, Cue::buzz, true);
                if (GameFeedback* feedback = feedbackOf(m_feedback)) feedback->stopClocks();
                if (m_actions.buzz) m_actions.buzz();
            };
        board->setView(m_view, std::move(buzz));
    } else if (auto* big = qobject_cast<BigScreenPhone*>(m_widget)) {
        big->setView(m_view);
    }
    if (m_transitions && state && m_transitions->scene()) {
        // The waiting overlay follows the view too.
        for (auto* overlay : m_transitions->findChildren<BigScreenPhone*>())
            if (overlay != m_widget) overlay->setView(m_view);
    }
    if (m_flash) {
        // With no state the counts go to zero.
        m_flash->setCounts(state ? state->strikes : 0, state ? state->wrongTicks : 0);
        m_flash->setVisible(content != PlayerContent::lobby);
        // New content is stacked on top of its older siblings, so the flash is lifted above it
        // each time.
        m_flash->raise();
    }
}

void PlayerScreen::place()
{
    // The director fills the screen and holds the content within it, so the content is sized here
    // only when it stands alone.
    if (m_transitions)
        m_transitions->setGeometry(rect());
    else if (m_widget)
        m_widget->setGeometry(rect());
    if (m_flash) m_flash->setGeometry(rect());
}

void PlayerScreen::resizeEvent(QResizeEvent*)
{
    place();
}

// ---- the route ----

PlayerBuzzerScreen::PlayerBuzzerScreen(PlayerController& controller, GameFeedbackScope* feedback,
                                       PlayerBuzzerOptions options, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_feedback(feedback)
    , m_options(std::move(options))
{
    setLayoutDirection(Qt::RightToLeft);
    setFocusPolicy(Qt::StrongFocus);
    // Taken before the CatchUp is made, because the function given to it reads m_view whenever it
    // builds a screen.
    m_view = PlayerView::of(m_controller);
    // A phone that missed part of the game (asleep, or catching up after a reconnect) builds its view
    // again from the state as it is, instead of replaying what it missed.
    m_catchUp = new CatchUp(m_view.catchUps, [this](QWidget* holder) {
        auto* screen = new PlayerScreen({.buzz = [this] { m_controller.onBuzzTapped(); },
                                         .choose = [this](bool play) { m_controller.choose(play); },
                                         .changeTeam = [this](TeamId team) { m_controller.changeTeam(team); },
                                         .back = [this] { requestBack(); }},
                                        m_feedback, holder);
        screen->setView(m_view);
        return screen;
    });
    m_toasts = new GameToastHost(m_catchUp, this);
    m_toasts->setOnDismiss([this] { m_controller.dismissError(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toasts);
    m_subscription = m_controller.listen([this] { controllerChanged(); });
    // Called once by hand to bring in what already holds at opening, such as an error, a dropped
    // connection or a removal.
    controllerChanged();
}

PlayerBuzzerScreen::~PlayerBuzzerScreen() = default;

PlayerScreen* PlayerBuzzerScreen::screen() const
{
    // Looked up on each call, since a catch-up replaces the screen and a stored pointer would go
    // stale.
    return qobject_cast<PlayerScreen*>(m_catchUp->child());
}

GameDialog* PlayerBuzzerScreen::leaveDialog() const
{
    // A dialog that is closed but not yet deleted counts as none, so a new one can open.
    return m_dialog && !m_dialog->isClosed() ? m_dialog.data() : nullptr;
}

void PlayerBuzzerScreen::controllerChanged()
{
    if (m_kickHandled) return;
    if (m_controller.isKicked()) {
        // Set before the dialog is cancelled, because its onCancel reads the flag to decide
        // whether to call stay(). It also makes the removal a one-time event: later changes end at
        // the first line.
        m_kickHandled = true;
        playCue(m_feedback, Cue::kicked);
        if (m_dialog) m_dialog->cancel();
        // Deferred until this notification has returned, as the callback may take this screen
        // away.
        m_after = uiScheduler().after(0, [this] {
            if (m_options.onKicked) m_options.onKicked();
        });
        return;
    }
    // The view must be fresh before setEpoch(), which may build a new screen from it. setView()
    // then covers the case where the old screen stays.
    m_view = PlayerView::of(m_controller);
    m_catchUp->setEpoch(m_view.catchUps);
    if (PlayerScreen* shown = screen()) shown->setView(m_view);
    const auto& error = m_controller.error();
    m_toasts->setMessage(error ? QString::fromStdString(error->title) : QString(),
                         error ? QString::fromStdString(error->detail) : QString());
    // A drop the controller is mending by itself asks nothing of the player.
    if (m_controller.status() == ConnectionStatus::disconnected && !leaveDialog()
        && !m_controller.isRejoiningAutomatically())
        openLeaveDialog();
}

void PlayerBuzzerScreen::requestBack()
{
    // One dialog at a time: going back while it is open changes nothing.
    if (!leaveDialog()) openLeaveDialog();
}

// Leaving by choice and losing the connection offer the same two ways on; only the title differs.
GameDialogOptions leaveDialogOptions(bool dropped)
{
    GameDialogOptions options;
    options.title = say(dropped ? player_words::kDisconnectedTitle : player_words::kLeaveTitle);
    options.body = say(player_words::kLeaveBody);
    options.confirmLabel = say(player_words::kLeaveAndRestart);
    options.cancelLabel = say(player_words::kBackToGame);
    options.confirmTone = GameButtonTone::danger;
    return options;
}

void PlayerBuzzerScreen::openLeaveDialog()
{
    GameDialogOptions options = leaveDialogOptions(m_controller.status() == ConnectionStatus::disconnected);
    options.onConfirm = [this] {
        // The controller leaves the game first, and only then does the app move to its home.
        m_controller.leave();
        if (m_options.onHome) m_options.onHome();
    };
    // A dialog closed because the host removed the player asks the controller for nothing.
    options.onCancel = [this] {
        if (!m_kickHandled) m_controller.stay();
    };
    m_dialog = GameDialog::open(this, std::move(options));
}

void PlayerBuzzerScreen::keyPressEvent(QKeyEvent* event)
{
    // The back gesture never leaves the game by itself.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Accepted so that the key does not travel on to a parent that might close the route.
        event->accept();
        requestBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zilofa
