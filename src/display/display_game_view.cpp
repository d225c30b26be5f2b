/*
 * Builds the television's game screens and decides which one shows. DisplayGameView turns each
 * incoming state into a content kind, then either updates the widget it already has or makes a new
 * one and hands it to RoundTransitions. TvBoard compares each state with the one before and notes
 * start times, and its painting derives every movement from those times and the canvas clock.
 * TvPlayOrPass works from such times too, and calls back when its ending has run. StageMemory
 * keeps that screen up after the state has left the play-or-pass phase, so it has to be updated
 * before the content kind is worked out.
 */
#include "display/display_game_view.h"

#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_render.h"
#include "display/display_texts.h"
#include "display/tv_paint.h"
#include "ui/arabic_numerals.h"
#include "ui/components/board_geometry.h"
#include "ui/components/board_parts.h"
#include "ui/components/host_board_state.h"
#include "ui/components/last_chance_stage.h"
#include "ui/components/strike_flash.h"
#include "ui/motion/easing.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/final_result.h"
#include "ui/show/round_transitions.h"
#include "ui/show/tv_parts.h"

namespace zilofa {

namespace {

QString text(const char* utf8) { return QString::fromUtf8(utf8); }
QString qs(const std::string& s) { return QString::fromStdString(s); }
double clamp01(double x) { return std::clamp(x, 0.0, 1.0); }
constexpr std::string_view kFaceBox = "28 26 148 172";

// Keyframes at the key times 0, m, 1 through one curve.
double threeKeys(double x, double a, double b, double c, double m, const Curve& curve)
{
    // Each leg runs the curve afresh from 0 to 1. With keys 0.3, 1.12, 1.0 and m = 0.65, x = 0.325
    // is halfway through the first leg and gives 0.3 + 0.82 * curve(0.5). m must lie strictly
    // between 0 and 1, because both m and 1 - m are divisors.
    x = clamp01(x);
    if (x <= m) return a + (b - a) * curve(x / m);
    return b + (c - b) * curve((x - m) / (1 - m));
}

bool isFaceOff(RoundPhase phase) { return phase == RoundPhase::faceOff || phase == RoundPhase::faceOffSecond; }

std::vector<bool> revealedOf(const GameState& state)
{
    // Entry i belongs to answer i. Without a current question the list is empty.
    std::vector<bool> out;
    if (const Question* q = state.currentQuestion())
        for (const Answer& a : q->answers) out.push_back(a.revealed);
    return out;
}

} // namespace

// ---------------------------------------------------------------- board decisions

TurnCardLook turnCardLook(const GameState& state)
{
    TurnCardLook look;
    // Fills the look for a single player. An unset id or an id the state doesn't know leaves the
    // look untouched, so the callers need no check of their own.
    const auto playerCard = [&](const std::optional<std::string>& id, const char* label) {
        if (!id) return;
        const Player* p = state.player(*id);
        if (!p) return;
        look.kind = TurnCardLook::Kind::player;
        look.label = text(label);
        look.name = qs(p->name);
        look.team = p->teamId;
        look.faces = {p->avatar};
        look.key = QStringLiteral("tv-turn-") + qs(p->id);
    };
    if (isFaceOff(state.phase)) {
        // A buzz takes precedence over the podium pair: once somebody has buzzed, the card names
        // that player alone. The pair needs both podium players, since the versus text and the two
        // faces use both.
        if (state.buzzedPlayerId) {
            playerCard(state.buzzedPlayerId, display_text::kTurn);
        } else {
            const Player* one = state.podiumPlayer(TeamId::team1);
            const Player* two = state.podiumPlayer(TeamId::team2);
            if (one && two) {
                look.kind = TurnCardLook::Kind::faceOff;
                look.label = text(display_text::kWhoFirst);
                look.name = tr(text(display_text::kVersus), {qs(one->name), qs(two->name)});
                look.faces = {one->avatar, two->avatar};
                look.key = QStringLiteral("tv-turn-faceoff");
            }
        }
    } else if (state.phase == RoundPhase::play) {
        playerCard(state.turnPlayerId, display_text::kTurn);
    } else if (state.phase == RoundPhase::steal) {
        playerCard(state.turnPlayerId, display_text::kSteal);
    }
    return look;
}

TvTimerLook tvTimerLook(const GameState& state)
{
    const BoardClock clock = boardClock(state);
    // The state says whether the clock is paused, while the look says whether it runs, hence the
    // negation.
    return {clock.seconds, clock.total, !state.clockPaused};
}

// ---------------------------------------------------------------- board

TvBoard::TvBoard(const GameState& state, QWidget* parent)
    : TvCanvas(kTvWide, false, parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("tv-board"));
    if (state.lastChance) {
        // A board made during a last chance shows it from its start: the light is short.
        m_lastChanceAt = 0;
        // The candidates are a snapshot. Answers revealed during the last chance drop out of
        // hiddenAnswers(), and recomputing the list would change the scan while it runs.
        m_lastChanceCandidates = state.hiddenAnswers();
    }
}

void TvBoard::setState(const GameState& next)
{
    // The old state is copied before it is overwritten, because every animation below is triggered
    // by a difference between the two.
    const GameState before = m_state;
    m_state = next;
    const double now = t();
    bool moved = false;
    // Reveals are compared only within one question. Answer indexes mean something else in the
    // next one, so a change of question drops the flip starts.
    if (before.currentQuestionIndex == next.currentQuestionIndex) {
        const std::map<int, double> delays = revealDelays(revealedOf(before), revealedOf(next));
        if (!delays.empty()) {
            // Answers revealed together flip one after another: a delay of 0.2 s reported at time
            // 10 gives a flip start of 10.2, which is still in the future when stored.
            for (const auto& [index, delay] : delays) m_flipStarts[index] = now + delay;
            // The map is ordered by index, so this is the highest index revealed in the batch. One
            // points pill flies per update, even when several answers open at once.
            m_lastRevealed = delays.rbegin()->first;
            m_lastRevealAt = now;
            m_moodFace = avatarWinFace();
            m_moodUntil = now + 1.0;
            // A reveal wins over a strike that arrives in the same update, so the happy face is
            // kept and the losing face is not set.
            moved = true;
        } else if (next.strikes > before.strikes || next.wrongTicks > before.wrongTicks) {
            m_moodFace = avatarLoseFace();
            m_moodUntil = now + 1.25;
            moved = true;
        }
    } else {
        m_flipStarts.clear();
    }
    if (strikeFlashTriggered(before.strikes, before.wrongTicks, next.strikes, next.wrongTicks)) {
        m_strikeFlashAt = now;
        moved = true;
    }
    if (next.lastChance && next.lastChance != before.lastChance) {
        // The light's clock restarts only for a new last chance or a new turn. When another part
        // changes within the same turn, such as the target becoming known, the start time and
        // candidates stay and the scan continues without a jump.
        if (!before.lastChance || before.lastChance->turn != next.lastChance->turn) {
            m_lastChanceAt = now;
            m_lastChanceCandidates = next.hiddenAnswers();
        }
        moved = true;
    } else if (!next.lastChance) {
        m_lastChanceAt.reset();
    }
    // A wake is needed when something starts to move or the timer look changes, as the timer's bob
    // depends on it. The plain update() covers changes that are drawn without motion.
    if (moved || tvTimerLook(next) != tvTimerLook(before)) wake();
    update();
}

int TvBoard::slotCount() const
{
    const Question* q = m_state.currentQuestion();
    return zilofa::slotCount(q ? static_cast<int>(q->answers.size()) : 0);
}

std::vector<QRectF> TvBoard::slotRects() const
{
    const Question* q = m_state.currentQuestion();
    SlotSpacing spacing;
    spacing.columnGap = 44;
    spacing.rowGapTwoColumns = 26;
    spacing.maxRowHeightTwoColumns = 200;
    // The area ends 52 above the bottom edge, leaving 806 of height from 222 to 1028.
    // paintCanvas() uses the same rectangle to find the centre of the last-chance transform, so
    // the two have to be changed together.
    return slotLayout(q ? static_cast<int>(q->answers.size()) : 0, 2, QRectF(60, 222, 1800, 1080 - 52 - 222),
                      Qt::RightToLeft, spacing);
}

std::optional<double> TvBoard::flipStart(int index) const
{
    const auto it = m_flipStarts.find(index);
    // An answer that was already open when the board was made has no start, so its row is painted
    // without a flip time.
    if (it == m_flipStarts.end()) return std::nullopt;
    return it->second;
}

std::optional<int> TvBoard::moodFace() const
{
    // Nothing clears the face when its time is up; the time check alone ends the mood.
    if (m_moodFace && t() < m_moodUntil) return m_moodFace;
    return std::nullopt;
}

LastChanceFrame TvBoard::lastChanceFrame() const
{
    if (!m_lastChanceAt || !m_state.lastChance) return {};
    return lastChanceAt(m_lastChanceCandidates, m_state.lastChance->target, t() - *m_lastChanceAt);
}

bool TvBoard::isMoving() const
{
    const double now = t();
    // Each window has to outlast what it covers, or the picture would freeze midway. The slot with
    // index 9 would finish entering at 0.3 + 0.54 + 0.45 = 1.29 s, and the points pill runs from
    // 0.3 to 1.4 s after a reveal, so 1.5 s covers both.
    if (now < 1.5 || now < m_moodUntil || now < m_lastRevealAt + 1.5) return true;
    if (now < m_strikeFlashAt + kStrikeFlashSeconds) return true;
    for (const auto& [index, start] : m_flipStarts)
        if (now < start + kFlipSeconds + 0.5) return true;
    if (m_lastChanceAt && now < *m_lastChanceAt + lastChanceSeconds(true) + 1) return true;
    const TvTimerLook timer = tvTimerLook(m_state);
    // With no animation left, only the bobbing timer keeps the board ticking.
    return timerBobs(timer.seconds, timer.running);
}

void TvBoard::paintCanvas(QPainter& painter) const
{
    // The order gives the layers: the header lies under the veil, the slots above it, and the
    // strike flash over everything.
    paintHeader(painter);
    // During a last chance the screen dims under a pink beat and the answers lift towards the room.
    LastChanceLook look;
    if (m_lastChanceAt && m_state.lastChance) {
        const double duration = lastChanceSeconds(m_state.lastChance->target.has_value());
        const double e = t() - *m_lastChanceAt;
        // After the light's own duration the exit look takes over, counted from 0 at that moment.
        // When the look is no longer active, the slots are painted untransformed.
        look = e < duration ? lastChanceRunningLook(e, duration) : lastChanceExitLook(e - duration);
    }
    if (look.active) {
        paintLastChanceLayers(painter, QRectF(QPointF(0, 0), kTvWide), look.veil, look.vignette);
        painter.save();
        look.board.apply(painter, QRectF(60, 222, 1800, 1080 - 52 - 222).center());
        paintSlots(painter);
        painter.restore();
    } else {
        paintSlots(painter);
    }
    const double flash = (t() - m_strikeFlashAt) / kStrikeFlashSeconds;
    if (flash >= 0 && flash < 1) paintStrikeFlash(painter, QRectF(QPointF(0, 0), kTvWide), flash, FlashSize::large);
}

void TvBoard::paintHeader(QPainter& painter) const
{
    // The header drops in during the first half second: at k = 0 its top is at 36 - 240 = -204 and
    // its bottom at -54, fully above the screen, and at k = 1 it rests at 36.
    const double k = curves::pop(clamp01(t() / 0.5));
    const QRectF band(60, 36 - 240 * (1 - k), 1800, 150);

    const TvTimerLook timer = tvTimerLook(m_state);
    const double bob = timerBob(t(), timer.seconds, timer.running);
    paintTimerPill(painter, QRectF(band.right() - 260, band.top() + 10 - bob, 260, 130), timer.seconds, timer.limit);

    const int chips = m_state.strikesToSteal();
    const double chipSide = 98.8;
    // The box fits the chips exactly, so they keep their size whatever their number: three chips
    // take 3 * 98.8 + 2 * 12 = 320.4.
    const QRectF chipBox(band.left(), band.center().y() - chipSide / 2, chips * chipSide + (chips - 1) * 12, chipSide);
    const std::vector<QRectF> rects = strikeChipRects(chips, chipBox, Qt::RightToLeft, 12);
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        paintStrikeChip(painter, rects[static_cast<std::size_t>(i)], strikeChipLit(i, m_state.strikes));

    paintTurnCard(painter, QRectF(band.center().x() - 520, band.top(), 1040, 150));
}

void TvBoard::paintTurnCard(QPainter& painter, const QRectF& area) const
{
    const TurnCardLook look = turnCardLook(m_state);
    if (look.kind == TurnCardLook::Kind::none) return;
    const QColor fill = look.team ? teamColour(*look.team) : QColor(kit::yellow);
    const QColor ink = look.team ? teamTextColour(*look.team) : QColor(kit::ink);
    const double faceW = 124;
    const int faces = static_cast<int>(look.faces.size());
    InkWord name = tvStroked(look.name, QColor(kit::cream), 56);
    // A name that is too wide is built again with a smaller font instead of being cut: 950 wide at
    // size 56 becomes size 44.8, about 760 wide.
    if (name.boxSize().width() > 760) name = tvStroked(look.name, QColor(kit::cream), 56 * 760 / name.boxSize().width());
    const double textWidth = std::max(name.boxSize().width(), 240.0);
    // The card grows with the name, and each face adds 144. A 760 wide name with two faces would
    // need 760 + 288 + 80 = 1128, so the area's 1040 is the limit.
    const double width = std::min(area.width(), textWidth + faces * (faceW + 20) + 80);
    const QRectF card(area.center().x() - width / 2, area.top(), width, area.height());
    paintTvCard(painter, card, fill, 30, 5, QPointF(-10, 10));
    // The faces at the card's ends (the second one at the far end for the face-off pair).
    const auto faceFor = [&](int i) {
        Avatar a = look.faces[static_cast<std::size_t>(i)];
        // The mood is for the single player on turn. The face-off pair keeps its own faces, as the
        // mood doesn't say which of the two it belongs to.
        if (look.kind == TurnCardLook::Kind::player)
            if (const auto mood = moodFace()) a = withFace(a, *mood);
        return a;
    };
    if (faces >= 1)
        paintAvatar(painter, QRectF(card.right() - faceW - 20, card.bottom() - 138 - 6, faceW, 138), faceFor(0),
                    kFaceBox);
    if (faces >= 2)
        paintAvatar(painter, QRectF(card.left() + 20, card.bottom() - 138 - 6, faceW, 138), faceFor(1), kFaceBox);
    // The first face is at the right end, so the words give up that space in every case. The left
    // side is reserved only when a second face stands there.
    const double inset = faces >= 2 ? faceW + 30 : 30;
    const QRectF words(card.left() + inset, card.top(), card.width() - inset - faceW - 30, card.height());
    paintTvText(painter, QRectF(words.left(), words.top() + 8, words.width(), 40), look.label, ink, 32);
    name.paint(painter, QPointF(words.center().x(), words.top() + 95));
}

void TvBoard::paintSlots(QPainter& painter) const
{
    const Question* question = m_state.currentQuestion();
    const std::vector<QRectF> rects = slotRects();
    const LastChanceFrame frame = lastChanceFrame();
    const double now = t();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        // The slots enter one after another: index 3 starts at 0.3 + 0.18 = 0.48 s and is settled
        // at 0.93 s. Before its start a slot isn't painted at all.
        const double x = (now - (0.3 + 0.06 * i)) / 0.45;
        if (x <= 0) continue;
        const double scale = threeKeys(x, 0.3, 1.12, 1.0, 0.65, curves::pop);
        const double opacity = threeKeys(x, 0, 1, 1, 0.65, curves::pop);
        AnswerRow row;
        row.number = i + 1;
        // There can be more slots than answers. A slot past the last answer keeps its number but
        // gets no answer.
        if (question && i < static_cast<int>(question->answers.size()))
            row.answer = question->answers[static_cast<std::size_t>(i)];
        row.viewer = RowViewer::player;
        row.mark = scanMarkOf(frame, i);
        if (row.mark == ScanMark::lit) row.landedSeconds = frame.landedSeconds;
        // The value is negative while a delayed flip is still waiting, for example -0.2 right
        // after a reveal with a delay of 0.2 s.
        if (const auto start = flipStart(i)) row.flipSince = now - *start;
        const QRectF box = rects[static_cast<std::size_t>(i)];
        // The rows' pieces are sized for a plate about 84 high; the television's plates are larger, so
        // the row is drawn at that height and scaled up.
        const double up = std::max(1.0, box.height() / 84);
        painter.save();
        // Opacity runs through the same curve as the scale, and a curve that overshoots would take
        // it above 1.
        painter.setOpacity(clamp01(opacity));
        painter.translate(box.center());
        painter.scale(scale * up, scale * up);
        // The row's rectangle is divided by the factor that the painter is scaled by, so the two
        // cancel out and the plate fills its box. A 168 high box gives a factor of 2 and a row
        // drawn 84 high. It is centred on the origin so that the entrance scale works from the
        // plate's middle.
        row.paint(painter, QRectF(-box.width() / up / 2, -box.height() / up / 2, box.width() / up, box.height() / up));
        painter.restore();
    }
    // The points pill of the latest reveal flies up from its plate.
    const double p = (now - m_lastRevealAt - 0.3) / 1.1;
    if (question && p >= 0 && p < 1 && m_lastRevealed < static_cast<int>(rects.size())
        && m_lastRevealed < static_cast<int>(question->answers.size())) {
        const QRectF plate = rects[static_cast<std::size_t>(m_lastRevealed)];
        // Two legs meet at p = 0.2, where the pill has scale 1.15, full opacity and a lift of 30.
        // From there it shrinks to 1, rises to 170 and fades out by p = 1.
        const double scale = p < 0.2 ? 0.4 + 0.75 * curves::ease(p / 0.2) : 1.15 - 0.15 * curves::ease((p - 0.2) / 0.8);
        const double dy = p < 0.2 ? -30 * curves::ease(p / 0.2) : -30 - 140 * curves::ease((p - 0.2) / 0.8);
        const double opacity = p < 0.2 ? curves::ease(p / 0.2) : 1 - curves::ease((p - 0.2) / 0.8);
        const QString label =
            QStringLiteral("+") + arDigits(QString::number(question->answers[static_cast<std::size_t>(m_lastRevealed)].points));
        painter.save();
        painter.setOpacity(opacity);
        paintPillPicture(painter, TvPill(label, QColor(kit::yellow), 56), plate.center() + QPointF(0, dy),
                         CssTf{.scaleX = scale, .scaleY = scale});
        painter.restore();
    }
}

// ---------------------------------------------------------------- play or pass

TvPlayOrPass::TvPlayOrPass(double progress, std::optional<bool> chosen, std::function<void()> onDone, QWidget* parent)
    : TvCanvas(kTvWide, false, parent)
    , m_fromProgress(progress)
    , m_toProgress(progress)
    , m_chosen(chosen)
    , m_onDone(std::move(onDone))
{
    // The old and new progress start out equal, so the time bar stands still at the given value
    // until setInputs() brings another.
    setObjectName(QStringLiteral("tv-play-or-pass"));
}

void TvPlayOrPass::setInputs(double progress, std::optional<bool> chosen)
{
    if (progress != m_toProgress) {
        // The glide starts from the value on screen, so an update in mid-glide causes no jump:
        // halfway from 0.8 to 0.6 the bar continues from 0.7. progress() reads all three fields,
        // so it has to be called before they change.
        m_fromProgress = this->progress();
        m_toProgress = progress;
        m_progressAt = t();
    }
    // The first choice is final. A later empty or different value is ignored, and the ending is
    // timed from this moment.
    if (chosen && !m_chosen) {
        m_chosen = chosen;
        m_chosenAt = t();
    }
    wake();
    update();
}

double TvPlayOrPass::progress() const
{
    // The state's progress arrives in steps, and each step is spread evenly over one second. After
    // that the bar rests at the target.
    const double k = clamp01(t() - m_progressAt);
    return m_fromProgress + (m_toProgress - m_fromProgress) * k;
}

void TvPlayOrPass::ticked()
{
    if (m_done || !m_chosen || t() - m_chosenAt <= kDoneAfter) return;
    // Set before the call is scheduled, so that further ticks can't schedule it a second time.
    m_done = true;
    // After the frame in which the show ended.
    m_doneCall = uiScheduler().after(0, [this] {
        if (m_onDone) m_onDone();
    });
}

void TvPlayOrPass::paintCanvas(QPainter& painter) const
{
    const double now = t();
    const QSizeF canvas = kTvWide;
    // Seconds since the choice, set exactly when m_chosen is. The later uses of *d inside checks
    // on m_chosen rely on that.
    const std::optional<double> d = m_chosen ? std::optional(now - m_chosenAt) : std::nullopt;
    const double grow = d ? cubic(0.2, 0.8, 0.3, 1.0)(clamp01(*d / 0.55)) : 0;
    // At the start the offset is 1.1 * 1920 = 2112, enough to hold each panel completely outside
    // the screen. Play comes in from the right and pass from the left.
    const double slide = (1 - curves::pop(clamp01(now / 0.45))) * 1.1 * 1920;

    // The panels, the chosen one growing over the whole screen.
    const auto lerp = [](QPointF a, QPointF b, double k) { return a + (b - a) * k; };
    // Corners are fractions of the canvas, and both panels share the slanted edge from 0.58 at the
    // top to 0.42 at the bottom. They are listed in the same order as those of the whole screen,
    // so each corner can move straight to its counterpart: at grow = 0.5 the pass panel's top
    // right corner is at 0.79.
    QPointF play[4] = {{0.58, 0}, {1, 0}, {1, 1}, {0.42, 1}};
    QPointF pass[4] = {{0, 0}, {0.58, 0}, {0.42, 1}, {0, 1}};
    const QPointF whole[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    if (m_chosen) {
        const bool playing = *m_chosen;
        for (int i = 0; i < 4; ++i) (playing ? play : pass)[i] = lerp((playing ? play : pass)[i], whole[i], grow);
    }
    // An unset optional doesn't equal false, so this holds only after an actual pass. The growing
    // panel has to be painted last, or the other one would cover it.
    const bool passOnTop = m_chosen == false;
    const auto paintPlay = [&] {
        painter.save();
        painter.translate(slide, 0);
        tvPanel(painter, canvas, play, QColor(kit::team1), now);
        painter.restore();
    };
    const auto paintPass = [&] {
        painter.save();
        painter.translate(-slide, 0);
        tvPanel(painter, canvas, pass, QColor(kit::pink), now);
        painter.restore();
    };
    if (passOnTop) {
        paintPlay();
        paintPass();
    } else {
        paintPass();
        paintPlay();
    }

    // The time bar between the panels.
    const double fadeOthers = d ? 1 - clamp01(*d / 0.3) : 1;
    // The bar fades in between 0.7 and 0.9 s, after the panels have met, and is gone 0.3 s after
    // the choice.
    const double barIn = curves::ease(clamp01((now - 0.7) / 0.2)) * fadeOthers;
    if (barIn > 0) {
        painter.save();
        painter.setOpacity(barIn);
        // The line follows the panels' shared edge, crossing the top of the screen at about x =
        // 1113 and the bottom at about x = 807. Both ends lie 80 outside the screen, which hides
        // the round caps.
        const QPointF top(1136, -80);
        const QPointF bottom(784, 1160);
        painter.setPen(QPen(QColor(kit::ink), 46, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(top, bottom);
        // The light part is measured from the top, so it shrinks upwards as the time runs out. A
        // choice empties it at once, while the dark bar is still fading.
        const double frac = m_chosen ? 0 : clamp01(progress());
        if (frac > 0) {
            painter.setPen(QPen(QColor(kit::cream), 16, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(top, top + (bottom - top) * frac);
        }
        painter.restore();
    }

    // The words.
    const auto wordAt = [&](bool isPlay) {
        const QRectF area = isPlay ? QRectF(QPointF(0.54 * 1920, 0.06 * 1080), QPointF(0.96 * 1920, 0.62 * 1080))
                                   : QRectF(QPointF(0.04 * 1920, 0.38 * 1080), QPointF(0.46 * 1920, 0.94 * 1080));
        const double start = isPlay ? 0.8 : 0.9;
        const double x = clamp01((now - start) / 0.5);
        if (x <= 0) return;
        double scale = 0.3 + 0.7 * curves::pop(x);
        double opacity = std::min(1.0, x * 2);
        QPointF centre = area.center();
        const auto bobLoop = cssLoop(now, isPlay ? 1.3 : 1.6, 2.4);
        // The loop's phase is folded into a there-and-back movement: phases 0.25 and 0.75 both
        // give 0.5, and the word is highest, 14 up, at phase 0.5.
        if (bobLoop) centre.ry() -= 14 * curves::easeInOut(*bobLoop < 0.5 ? *bobLoop / 0.5 : (1 - *bobLoop) / 0.5);
        if (m_chosen) {
            // The chosen word travels to the middle and grows by 35 percent, while the other fades
            // together with the time bar.
            if (*m_chosen == isPlay) {
                const double k = cubic(0.3, 1.2, 0.4, 1.0)(clamp01(*d / 0.55));
                centre = lerp(centre, QPointF(960, 486), k);
                scale *= 1 + 0.35 * k;
            } else {
                opacity *= fadeOthers;
            }
        }
        if (opacity <= 0) return;
        painter.save();
        painter.setOpacity(opacity);
        paintWordPicture(painter, tvStroked(text(isPlay ? display_text::kPlay : display_text::kPass), QColor(kit::cream), 300),
                         centre, CssTf{.scaleX = scale, .scaleY = scale});
        painter.restore();
    };
    wordAt(false);
    wordAt(true);

    // "or" slams in on its burst, and turns away after the decision.
    const double slam = (now - 0.6) / 0.55;
    if (slam > 0) {
        // "or" starts at four times its size, dips to 0.86 at 55 percent of the way, about 0.9 s,
        // and settles at 1 by 1.15 s.
        double scale = threeKeys(slam, 4, 0.86, 1, 0.55, curves::pop);
        double rotation = threeKeys(slam, -28, 5, -6, 0.55, curves::pop);
        double opacity = threeKeys(slam, 0, 1, 1, 0.55, curves::pop);
        if (d) {
            // The exit runs from 0.05 to 0.35 s after the choice. It is applied on top of the
            // entrance values, so a choice made while "or" is still landing doesn't make it jump.
            const double out = curves::easeIn(clamp01((*d - 0.05) / 0.3));
            rotation += 90 * out;
            scale *= 1 - 0.8 * out;
            opacity *= 1 - out;
        }
        if (opacity > 0) {
            painter.save();
            painter.setOpacity(clamp01(opacity));
            painter.translate(960, 540);
            painter.rotate(rotation);
            painter.scale(scale, scale);
            tvBurst(painter, QPointF(0, 0), tvStroked(text(display_text::kOr), QColor(kit::pink), 170), 420, now);
            painter.restore();
        }
    }
    // A cream flash as "or" lands and as the choice is made.
    const auto flashAt = [&](double x) { return x <= 0 || x >= 1 ? 0.0 : (x < 0.25 ? x / 0.25 : (1 - x) / 0.75) * 0.85; };
    double flash = flashAt((now - 0.6) / 0.4);
    // The stronger flash counts, not the sum, so the opacity stays at 0.85 or less even if the
    // choice comes while "or" lands.
    if (d) flash = std::max(flash, flashAt(*d / 0.4));
    if (flash > 0) painter.fillRect(QRectF(QPointF(0, 0), canvas), QColor(255, 246, 229, static_cast<int>(255 * flash)));

    if (d) {
        TvConfettiPainter confetti;
        // The confetti has its own clock, which starts 0.2 s after the choice. Negative times are
        // not painted.
        confetti.t = *d - 0.2;
        confetti.origin = QPointF(960, 486);
        confetti.spread = 820;
        confetti.colours = {QColor(kit::yellow), QColor(kit::cream), *m_chosen ? QColor(kit::team1) : QColor(kit::pink)};
        if (confetti.t > 0) confetti.paint(painter);
        const double pill = clamp01((*d - 0.45) / 0.45);
        if (pill > 0) {
            painter.save();
            painter.setOpacity(std::min(1.0, pill * 2));
            paintPillPicture(painter, TvPill(text(*m_chosen ? display_text::kChosePlay : display_text::kChosePass),
                                             QColor(kit::yellow), 64),
                             QPointF(960, 800), CssTf{.rotation = -3, .scaleX = 0.3 + 0.7 * curves::pop(pill), .scaleY = 0.3 + 0.7 * curves::pop(pill)});
            painter.restore();
        }
    }
}

// ---------------------------------------------------------------- the game view

void stageReceive(StageMemory& memory, const GameState* before, const GameState& after)
{
    // A remembered choice belongs to one question. Without this reset, the next question would
    // still show the old play-or-pass screen.
    if (memory.chosen && memory.questionIndex != after.currentQuestionIndex) memory.chosen.reset();
    // With no earlier state there is no change of phase to read a choice from.
    if (!before) return;
    if (before->phase == RoundPhase::playOrPass && after.phase != RoundPhase::playOrPass
        && before->currentQuestionIndex == after.currentQuestionIndex && before->faceOffWinner && after.controllingTeam) {
        // The choice is inferred from who got control: if team 1 won the face-off and now controls
        // the board, it chose to play; if team 2 controls it, team 1 passed.
        memory.chosen = *after.controllingTeam == *before->faceOffWinner;
        memory.questionIndex = after.currentQuestionIndex;
    }
}

double playOrPassProgress(const GameState& state)
{
    // A limit of zero or less would make the division meaningless, so it counts as no time left.
    // Otherwise 3 of 12 seconds give 0.25; the cast keeps the division from being done in
    // integers.
    if (state.phase != RoundPhase::playOrPass || state.choiceLimitSeconds() <= 0) return 0;
    return clamp01(static_cast<double>(state.choiceSecondsLeft) / state.choiceLimitSeconds());
}

DisplayGameView::DisplayGameView(const GameState& state, std::function<void(bool)> onScenes,
                                 GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_feedback(feedback)
    , m_cues(feedback, GameCuesOptions{.buzzCues = true})
    , m_countdown(feedback, 3)
{
    setObjectName(QStringLiteral("display-game"));
    m_cues.onState(state);
    // One countdown serves both the answer and the choice clock, following whichever has more
    // seconds left.
    m_countdown.update(std::max(state.answerSecondsLeft, state.choiceSecondsLeft), state.clockPaused);
    RoundTransitions::Options options;
    options.onScenes = std::move(onScenes);
    options.feedback = feedback;
    m_kind = kindFor(state);
    // The transitions get the address of the member, not of the parameter, because they outlive
    // this call. They have to exist before showContent(), which hands them the first content.
    m_transitions = new RoundTransitions(&m_state, nullptr, std::move(options), this);
    showContent(state);
}

DisplayGameView::~DisplayGameView() = default;

TvBoard* DisplayGameView::board() const
{
    // The kind tells which widget the pointer holds, and the unchecked cast relies on it. That is
    // why showContent() sets both in the same call.
    return m_kind == GameContent::board ? static_cast<TvBoard*>(m_content.data()) : nullptr;
}

TvPlayOrPass* DisplayGameView::playOrPass() const
{
    return m_kind == GameContent::playOrPass ? static_cast<TvPlayOrPass*>(m_content.data()) : nullptr;
}

GameContent DisplayGameView::kindFor(const GameState& state) const
{
    // The order is the priority. The end of the game and the scoreboard override a remembered
    // choice, and the choice overrides the board, so the ending of play-or-pass can run while the
    // state is already in the play phase.
    if (state.gameOver) return GameContent::finalResult;
    if (state.phase == RoundPhase::scoreboard) return GameContent::ink;
    if (state.phase == RoundPhase::playOrPass || m_stage.chosen) return GameContent::playOrPass;
    return GameContent::board;
}

void DisplayGameView::setState(const GameState& state)
{
    const GameState before = m_state;
    m_state = state;
    // This has to come before showContent(), because kindFor() reads the remembered choice.
    // Otherwise the board would replace the play-or-pass screen as soon as the phase changed.
    stageReceive(m_stage, &before, state);
    m_cues.onState(state);
    m_countdown.update(std::max(state.answerSecondsLeft, state.choiceSecondsLeft), state.clockPaused);
    m_transitions->setState(&m_state);
    showContent(state);
}

void DisplayGameView::showContent(const GameState& state)
{
    const GameContent kind = kindFor(state);
    // A new question gives a fresh play-or-pass screen; board and play-or-pass never share one.
    const bool same = m_content && kind == m_kind
                      && (kind != GameContent::playOrPass || m_contentQuestion == state.currentQuestionIndex);
    // The kind and question are stored only after the comparison above, which needs the values of
    // the content now on screen.
    m_kind = kind;
    m_contentQuestion = state.currentQuestionIndex;
    if (same) {
        switch (kind) {
        case GameContent::board: static_cast<TvBoard*>(m_content.data())->setState(state); break;
        case GameContent::playOrPass:
            // During the phase itself no choice is passed on. Once the phase is over, the
            // remembered one goes in and starts the ending in the widget already showing, so its
            // animation continues unbroken.
            static_cast<TvPlayOrPass*>(m_content.data())
                ->setInputs(playOrPassProgress(state), state.phase == RoundPhase::playOrPass ? std::nullopt : m_stage.chosen);
            break;
        case GameContent::finalResult: static_cast<FinalResult*>(m_content.data())->setData(FinalResultData::from(state)); break;
        case GameContent::ink: break;
        }
        return;
    }
    QWidget* content = nullptr;
    switch (kind) {
    case GameContent::board: content = new TvBoard(state); break;
    case GameContent::playOrPass:
        content = new TvPlayOrPass(playOrPassProgress(state),
                                   state.phase == RoundPhase::playOrPass ? std::nullopt : m_stage.chosen,
                                   [this] { stageDone(); });
        break;
    case GameContent::finalResult: content = new FinalResult(FinalResultData::from(state), m_feedback); break;
    case GameContent::ink: {
        content = new QWidget;
        // A plain widget doesn't fill its background by itself, and without this the palette
        // colour below would not show.
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, QColor(kit::ink));
        content->setPalette(palette);
        break;
    }
    }
    m_content = content;
    m_transitions->setContent(content);
}

void DisplayGameView::stageDone()
{
    // The choice has to be forgotten first. Otherwise kindFor() would answer play-or-pass again,
    // and the finished screen would stay.
    m_stage.chosen.reset();
    showContent(m_state);
}

void DisplayGameView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The transitions widget isn't in a layout, so it has to be fitted to the view by hand at each
    // resize.
    m_transitions->setGeometry(rect());
}

} // namespace zilofa
