/*
 * Shows the board as Qt widgets: timer pill, strike chips, question, answer slots, button and turn
 * card. Setters store what they are given and ask for a repaint, and the paint events work out
 * positions and looks from that state. Pieces at rest are copied from pictures kept under a key,
 * which has to name whatever changes the picture. Moving pieces are stored as start times on the
 * widget's clock t(), with progress worked out at each paint, and the clock is stopped when
 * nothing moves any more. BoardSlots joins all of this: setAnswers() schedules flips, row() takes
 * a snapshot of a slot, and paintEvent() chooses how to draw it.
 */
#include "ui/components/board_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>

#include "avatar/avatar_view.h"
#include "ui/components/board_parts.h"
#include "ui/components/component_texts.h"
#include "ui/components/row_turn.h"
#include "ui/kit/cached_paint.h"
#include "ui/kit/kit_widgets.h"
#include "ui/show/patterns.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

QColor teamColour(TeamId team)
{
    return QColor(team == TeamId::team1 ? kit::team1 : kit::team2);
}

} // namespace

// ---- BoardTimerPill ----

BoardTimerPill::BoardTimerPill(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("board-timer"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BoardTimerPill::setClock(int seconds, int total, bool running)
{
    // Repeated values leave both the clock and the picture alone.
    if (seconds == m_seconds && total == m_total && running == m_running) return;
    m_seconds = seconds;
    m_total = total;
    m_running = running;
    // The clock is needed just for the bob: a running count from 6 to 5 starts it, and reaching 0
    // or pausing stops it.
    if (timerBobs(seconds, running))
        startClock();
    else
        stopClock();
    update();
}

QRectF BoardTimerPill::pillRect() const
{
    // At rest the pill sits 5 units below the widget's top, the height of the bob, so its highest
    // point is still inside the widget.
    const QRectF rest(0, kTimerBobHeight, width(), height() - kTimerBobHeight);
    return rest.translated(0, timerBob(t(), m_seconds, m_running && isClockRunning()));
}

void BoardTimerPill::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    const QRectF pill = pillRect();
    // The bob is not part of the key because it moves the picture without changing it. Seconds and
    // total are there because they set the digits, the colour and the size of the wedge.
    paintCached(painter, pill.adjusted(-2, -2, 2, 2),
                QStringLiteral("timer|%1|%2").arg(m_seconds).arg(m_total),
                [&](QPainter& on) { paintTimerPill(on, pill, m_seconds, m_total); });
}

// ---- StrikeChips ----

StrikeChip::StrikeChip(QWidget* parent)
    : QWidget(parent)
{
    // Lets the mouse reach what lies beneath the chip.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

StrikeChips::StrikeChips(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("board-strikes"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize StrikeChips::sizeHint() const
{
    // Room for one chip is kept even when there are none, so the bar does not lose its height.
    // Three chips take 3 * 46 + 2 * 8 = 154; the 8 is the default gap of strikeChipRects().
    const int n = std::max(1, m_chipCount);
    return QSize(n * 46 + (n - 1) * 8, 46);
}

StrikeChip* StrikeChips::chip(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_chips.size())) return nullptr;
    return m_chips[static_cast<std::size_t>(index)];
}

// Brings the chip widgets and their slams in line with a new strike count. The old count in
// m_strikes is needed to see which chips have just lit, so it is replaced after the slams are set.
void StrikeChips::setStrikes(int strikes, int chips)
{
    chips = std::max(0, chips);
    if (chips != m_chipCount) {
        // A change in the number of chips replaces them all, so a pointer taken earlier from
        // chip() is no longer valid afterwards.
        for (StrikeChip* chip : m_chips) delete chip;
        m_chips.clear();
        for (int i = 0; i < chips; ++i) {
            auto* chip = new StrikeChip(this);
            chip->setObjectName(QStringLiteral("strike-%1").arg(i));
            // A child added to a parent that is already visible stays hidden until it is shown.
            chip->show();
            m_chips.push_back(chip);
        }
        m_chipCount = chips;
        updateGeometry();
    }
    // The first call starts no slam, so strikes that were there when the board appeared are simply
    // lit. Later, going from 1 to 3 starts chips 1 and 2 together, and strikes beyond the last
    // chip start none.
    if (m_seen && strikes > m_strikes) {
        for (int i = std::max(0, m_strikes); i < std::min(strikes, chips); ++i) m_slamStarts[i] = t();
        startClock();
    }
    // Chips that went dark (a new round) stop slamming at once.
    std::erase_if(m_slamStarts, [&](const auto& entry) { return entry.first >= strikes; });
    m_strikes = strikes;
    m_seen = true;
    // The children carry the lit state and the position; the chips themselves are drawn by this
    // widget's paintEvent().
    for (int i = 0; i < m_chipCount; ++i) m_chips[static_cast<std::size_t>(i)]->setLit(strikeChipLit(i, strikes));
    placeChips();
    update();
}

std::vector<QRectF> StrikeChips::chipRects() const
{
    // A little room for the chips' shadows.
    return strikeChipRects(m_chipCount, QRectF(rect()).adjusted(1, 1, -1, -1), layoutDirection());
}

void StrikeChips::placeChips()
{
    const std::vector<QRectF> rects = chipRects();
    // Rounds outwards to whole pixels, so a child covers all of its chip.
    for (std::size_t i = 0; i < m_chips.size() && i < rects.size(); ++i)
        m_chips[i]->setGeometry(rects[i].toAlignedRect());
}

void StrikeChips::resizeEvent(QResizeEvent*)
{
    placeChips();
}

void StrikeChips::clockTicked()
{
    // A slam that has run its time is forgotten, and the repaint below then draws that chip as a
    // plain lit one. The clock stops with the last of them.
    std::erase_if(m_slamStarts, [&](const auto& entry) { return t() - entry.second >= kChipSlamSeconds; });
    if (m_slamStarts.empty()) stopClock();
    update();
}

void StrikeChips::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<QRectF> rects = chipRects();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        const QRectF& box = rects[static_cast<std::size_t>(i)];
        // An entry exists just while the chip is slamming, so finding none means it is at rest.
        const auto slam = m_slamStarts.find(i);
        const auto still = [&](bool lit) {
            paintCached(painter, box.adjusted(-2, -2, 2, 2),
                        QStringLiteral("strike-chip|%1").arg(lit ? 1 : 0),
                        [&](QPainter& on) { paintStrikeChip(on, box, lit); });
        };
        if (slam == m_slamStarts.end()) {
            still(strikeChipLit(i, m_strikes));
            continue;
        }
        // The empty box stays underneath while the lit chip lands on it.
        still(false);
        painter.save();
        // A slam begun 0.24 seconds ago is at 0.24 / 0.4 = 0.6, the keyframe where the chip is
        // smaller than its final size. The lit chip is painted directly here, as its transform
        // differs from frame to frame.
        chipSlam((t() - slam->second) / kChipSlamSeconds).apply(painter, box);
        paintStrikeChip(painter, box, true);
        painter.restore();
    }
}

// ---- BoardTopBar ----

BoardTopBar::BoardTopBar(QWidget* parent)
    : QWidget(parent)
    , m_timer(new BoardTimerPill(this))
    , m_chips(new StrikeChips(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_timer, 0, Qt::AlignVCenter);
    // The stretch takes the spare width and holds the timer at the start and the chips at the end;
    // the layout swaps the two in a right-to-left window.
    row->addStretch(1);
    row->addWidget(m_chips, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void BoardTopBar::setValues(int seconds, int totalSeconds, bool running, int strikes, int strikesAllowed)
{
    m_timer->setClock(seconds, totalSeconds, running);
    m_chips->setStrikes(strikes, strikesAllowed);
}

// ---- QuestionBlock ----

namespace {

constexpr double kQuestionPadding = 14;
constexpr double kQuestionBorder = 4;
constexpr double kQuestionShadow = 4;
constexpr double kQuestionSize = 20;
constexpr double kQuestionMinSize = 14;
constexpr double kQuestionLineHeight = 1.35;

// The height of the text wrapped to the width at a size.
double wrappedHeight(const QString& text, double width, double size)
{
    QTextLayout layout(text, kitFont(FontRole::display, size, 800));
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // A line's width must be set before the next one is created, since it decides where the next
    // one begins. An invalid line means the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, width));
        ++lines;
    }
    layout.endLayout();
    // The height comes from the line count and a fixed factor, not from the font's own metrics: 3
    // lines at size 20 make 81. Empty text counts as one line.
    return std::max(1, lines) * size * kQuestionLineHeight;
}

double questionChrome()
{
    // Padding and border on both sides and the shadow once: 2 * (14 + 4) + 4 = 40. The same sum is
    // taken off the width and off the height.
    return 2 * (kQuestionPadding + kQuestionBorder) + kQuestionShadow;
}

} // namespace

QuestionBlock::QuestionBlock(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("board-question"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask heightForWidth() for the height just when the policy says so.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QuestionBlock::setText(const QString& text)
{
    m_text = text;
    // The wanted height depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

int QuestionBlock::heightForWidth(int width) const
{
    // Always measured at the full text size: at width 360 the text wraps to 320. Shrinking is left
    // to textSize(), for when the layout grants less height than asked for here.
    const double inner = width - questionChrome();
    return static_cast<int>(std::ceil(wrappedHeight(m_text, inner, kQuestionSize) + questionChrome()));
}

QSize QuestionBlock::sizeHint() const
{
    return QSize(360, heightForWidth(360));
}

double QuestionBlock::textSize() const
{
    const double inner = width() - questionChrome();
    const double room = height() - questionChrome();
    // Goes down from 20 in steps of 1 until the wrapped text fits the height, and stops at 14 even
    // if it is still too tall.
    double size = kQuestionSize;
    while (size > kQuestionMinSize && wrappedHeight(m_text, inner, size) > room) size -= 1;
    return size;
}

void QuestionBlock::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = kitBlockBox(QRectF(rect()), kQuestionShadow, false);
    kitBlock(painter, box, QColor(kit::cream), 22, {kQuestionBorder, kQuestionShadow});
    const double size = textSize();
    painter.setFont(kitFont(FontRole::display, size, 800));
    painter.setPen(QColor(kit::ink));
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::WordWrap);
    option.setTextDirection(layoutDirection());
    // Moves in past the border and then the padding, on all four sides.
    const QRectF inner = box.adjusted(kQuestionPadding + kQuestionBorder, kQuestionPadding + kQuestionBorder,
                                      -kQuestionPadding - kQuestionBorder, -kQuestionPadding - kQuestionBorder);
    painter.drawText(inner, m_text, option);
}

// ---- BoardSlots ----

BoardSlots::BoardSlots(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("board-slots"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Takes new answers and starts a flip for each one revealed since the last call for the same
// question. Answers are matched by index, so their order must not change within a question. The
// comparison needs the old list, which is why m_answers is replaced near the end.
void BoardSlots::setAnswers(const std::vector<Answer>& answers, const std::string& questionId)
{
    if (!m_hasAnswers || questionId != m_questionId) {
        // A new question: what is revealed already shows open at once.
        m_flipStarts.clear();
        m_delays.clear();
    } else {
        std::vector<bool> before;
        std::vector<bool> after;
        for (const Answer& answer : m_answers) before.push_back(answer.revealed);
        for (const Answer& answer : answers) after.push_back(answer.revealed);
        const std::map<int, double> delays = revealDelays(before, after);
        for (const auto& [index, delay] : delays) {
            // A delayed row gets a start time that is still to come. Until then row() reports a
            // negative flipSince, which keeps the plate closed.
            m_flipStarts[index] = t() + delay;
            // Unlike the start time, the delay stays when the answer is hidden again; a new
            // question clears it.
            m_delays[index] = delay;
        }
        // Rows that no longer exist or are hidden again lose their flip, so an old start time
        // cannot act on them.
        std::erase_if(m_flipStarts, [&](const auto& entry) {
            return entry.first >= static_cast<int>(answers.size())
                   || !answers[static_cast<std::size_t>(entry.first)].revealed;
        });
        // The host's rows do not flip, so for that viewer the times are noted without running the
        // clock.
        if (!delays.empty() && m_viewer == RowViewer::player) startClock();
    }
    m_hasAnswers = true;
    m_questionId = questionId;
    m_answers = answers;
    // Ends a press on a row that has just been revealed or removed. It must follow the assignment
    // of m_answers, which isTappable() reads.
    if (m_pressedRow && !isTappable(*m_pressedRow)) m_pressedRow.reset();
    update();
}

void BoardSlots::setViewer(RowViewer viewer)
{
    m_viewer = viewer;
    update();
}

void BoardSlots::setColumns(int columns)
{
    // Any number below 2 means one column and any above means two.
    m_columns = columns >= 2 ? 2 : 1;
    update();
}

void BoardSlots::setJudgeEnabled(bool enabled)
{
    m_judgeEnabled = enabled;
    update();
}

void BoardSlots::setTapAction(std::function<void(int)> action)
{
    m_tap = std::move(action);
}

void BoardSlots::setLastChanceFrame(const LastChanceFrame& frame)
{
    if (frame == m_frame) return;
    m_frame = frame;
    update();
}

std::vector<QRectF> BoardSlots::slotRects() const
{
    // Room at the sides for a row bouncing under the last-chance light and for the shadows; on a wide
    // board also for the whole board growing by a seventh while the light runs.
    const double side = m_columns >= 2 ? std::round(0.065 * width()) : std::round(0.05 * width()) + 4;
    // A two-column board 800 wide gives up 52 at each side; a one-column board 360 wide gives up
    // 18 + 4 = 22.
    const QRectF box = QRectF(rect()).adjusted(side, 4, -side, -6);
    return slotLayout(static_cast<int>(m_answers.size()), m_columns, box, layoutDirection());
}

// Gathers what the painters need to know about one slot at this moment. Its flip time is read from
// the clock, so a row must be built anew for each frame and not stored.
AnswerRow BoardSlots::row(int index) const
{
    AnswerRow row;
    row.number = index + 1;
    // Slots beyond the answers keep an empty answer, which paints as the dark plate.
    if (index >= 0 && index < static_cast<int>(m_answers.size()))
        row.answer = m_answers[static_cast<std::size_t>(index)];
    row.viewer = m_viewer;
    row.mark = scanMarkOf(m_frame, index);
    if (row.mark == ScanMark::lit) row.landedSeconds = m_frame.landedSeconds;
    // The time is passed on from the wait, when it is negative, until the flip has run for
    // kFlipSeconds. After that the row counts as resting, even though its start time is still in
    // the map.
    if (const auto flip = m_flipStarts.find(index);
        flip != m_flipStarts.end() && m_viewer == RowViewer::player && t() - flip->second < kFlipSeconds)
        row.flipSince = t() - flip->second;
    // False for every row when none is pressed, since an empty optional equals no index.
    row.pressed = m_pressedRow == index;
    return row;
}

std::optional<double> BoardSlots::revealDelay(int index) const
{
    // Looks at the last recorded reveal of the row, whether its flip is still running or long
    // over.
    const auto found = m_delays.find(index);
    if (found == m_delays.end()) return std::nullopt;
    return found->second;
}

bool BoardSlots::isTappable(int index) const
{
    // The action itself is part of the test, so mouseReleaseEvent() can call m_tap without
    // checking it again.
    return m_viewer == RowViewer::host && m_judgeEnabled && m_tap && index >= 0
           && index < static_cast<int>(m_answers.size()) && !m_answers[static_cast<std::size_t>(index)].revealed;
}

void BoardSlots::clockTicked()
{
    // A row still waiting has a negative time, which also counts as below kFlipSeconds. The clock
    // therefore runs on through the stagger until the last row has turned.
    const bool flipping = std::any_of(m_flipStarts.begin(), m_flipStarts.end(),
                                      [&](const auto& entry) { return t() - entry.second < kFlipSeconds; });
    if (!flipping) stopClock();
    update();
}

namespace {

// Everything a resting row shows: its picture is kept under this.
QString restingRowKey(const AnswerRow& row)
{
    // Two rows with equal keys share a picture, so anything new that changes a resting row's look
    // must be added. The times of a flip or a landing are left out because moving and lit rows are
    // not kept under this key while they move. The answer's text comes last, where a separator
    // inside it cannot shift another field.
    QString key = QStringLiteral("row|%1|%2|%3|%4|%5")
                      .arg(row.number)
                      .arg(static_cast<int>(row.viewer))
                      .arg(static_cast<int>(row.mark))
                      .arg(row.pressed ? 1 : 0)
                      .arg(row.showsAnswer() ? 1 : 0);
    if (row.answer)
        key += QStringLiteral("|%1|%2|").arg(row.answer->points).arg(row.answer->revealed ? 1 : 0)
               + QString::fromStdString(row.answer->text);
    return key;
}

// The room a row may take beyond its plate: pressed, grown under the light, tilted while turning.
QRectF rowReach(const QRectF& plate)
{
    // A plate 400 by 60 gets 48 more at each side and 17 above and below.
    const double dx = plate.width() * 0.1 + 8;
    const double dy = plate.height() * 0.15 + 8;
    return plate.adjusted(-dx, -dy, dx, dy);
}

// What a row at rest covers: its plate, its shadow and a pressed nudge. Its picture is no larger, as
// every revealed answer's picture is made while rows flip.
QRectF restingReach(const QRectF& plate)
{
    return plate.adjusted(-8, -8, 8, 8);
}

} // namespace

// Draws in three steps: resting rows from their pictures, then turning rows stretched from flat
// pictures, then whatever is left through paintOffThread(). The raised rows come last so that they
// lie over their neighbours.
void BoardSlots::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<QRectF> rects = slotRects();
    // Rows that grow past their plate (the light, a flip) are drawn over their neighbours. Resting rows
    // are copied from their pictures; the moving ones are drawn after them.
    std::vector<int> raised;
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        AnswerRow r = row(i);
        const QRectF& plate = rects[static_cast<std::size_t>(i)];
        // A flipping row that waits or has come to 0 is swapped for its resting twin, so it is
        // copied like the others instead of being drawn as a moving one.
        if (std::optional<AnswerRow> still = r.standing()) r = *still;
        if (r.mark == ScanMark::lit || r.flipSince) {
            raised.push_back(i);
            continue;
        }
        paintCached(painter, restingReach(plate), restingRowKey(r), [&](QPainter& on) { r.paint(on, plate); });
    }
    if (raised.empty()) return;
    // A turning row shows its open plate in depth: the plate is drawn once, flat, and the picture
    // turned, rather than its words filled as outlines every frame. The flat picture is the one the
    // row is copied from once it rests open.
    const QTransform toLogical = painter.deviceTransform().inverted();
    // The determinant is the factor by which areas grow, so its root is the factor for lengths: a
    // painter at 2 device pixels per unit has determinant 4 and scale 2.
    const double scale = std::sqrt(std::abs(painter.deviceTransform().determinant()));
    // Turning rows are stretched line by line from their pictures here; any other raised row (the lit
    // one, or a turn the painter cannot take that way) is drawn with the rest off this thread.
    std::vector<int> turning;
    std::vector<RowTurn> turns;
    struct Flat {
        QImage kept;    // holds the pixels while the cache may let them go
        QImage picture; // the same pixels at the painter's pixel ratio
        QRectF area;    // what the picture covers, in the painter's units
    };
    std::map<int, Flat> flats;
    for (int i : raised) {
        const AnswerRow r = row(i);
        const QRectF& plate = rects[static_cast<std::size_t>(i)];
        const std::optional<QTransform> turn = r.turn(plate);
        // A lit row has no turn and is left for the last step.
        if (!turn) continue;
        AnswerRow resting = r;
        // Without flipSince the key is the one the row will have when it rests, so the picture
        // made for the turn serves afterwards too.
        resting.flipSince.reset();
        const std::optional<PlacedPicture> placed = placedPicture(
            painter, restingReach(plate), restingRowKey(resting), [&](QPainter& on) { resting.paint(on, plate); });
        // Without a picture the row stays out of turning and is painted in full further down.
        if (!placed) continue;
        // A QImage built on constBits() uses those bytes in place and does not own them, so the
        // picture they belong to is stored beside it.
        Flat flat{placed->picture,
                  QImage(placed->picture.constBits(), placed->picture.width(), placed->picture.height(),
                         placed->picture.bytesPerLine(), placed->picture.format()),
                  toLogical.mapRect(QRectF(placed->origin, QSizeF(placed->picture.size())))};
        flat.picture.setDevicePixelRatio(scale);
        // turning and turns grow together: entry k of one belongs to entry k of the other, and the
        // results are looked up by that position.
        turning.push_back(i);
        turns.push_back({flat.picture, flat.area, restingReach(plate), *turn});
        // Moved into the map after turns has taken its copy of the picture; the other way round
        // that copy would be of an emptied image.
        flats.emplace(i, std::move(flat));
    }
    const std::vector<bool> turned = paintTurnedPictures(painter, turns, QRectF(rect()));
    std::vector<int> drawn;
    QRectF reach;
    for (int i : raised) {
        const auto at = std::find(turning.begin(), turning.end(), i);
        // Rows that were painted as stretched pictures are finished and must not be drawn a second
        // time.
        if (at != turning.end() && turned[static_cast<std::size_t>(at - turning.begin())]) continue;
        drawn.push_back(i);
        // The area grows to cover each remaining row with the room it may need while enlarged or
        // tilted.
        reach |= rowReach(rects[static_cast<std::size_t>(i)]);
    }
    if (drawn.empty()) return;
    // The callback uses rects, drawn and flats by reference, so they have to live until it has
    // run.
    paintOffThread(painter, reach, [&](QPainter& on) {
        for (int i : drawn) {
            const AnswerRow r = row(i);
            const QRectF& plate = rects[static_cast<std::size_t>(i)];
            const std::optional<QTransform> turn = r.turn(plate);
            const auto flat = flats.find(i);
            // Lit rows and turning rows without a picture are painted in full, with paint()
            // applying the scale or turn itself.
            if (!turn || flat == flats.end()) {
                r.paint(on, plate);
                continue;
            }
            on.save();
            on.setRenderHint(QPainter::SmoothPixmapTransform);
            // The turn is added to the painter's current transform, and the flat picture is then
            // drawn at its resting place.
            on.setTransform(*turn, true);
            on.drawImage(flat->second.area, flat->second.picture, QRectF(flat->second.picture.rect()));
            on.restore();
        }
    });
}

std::optional<int> BoardSlots::rowAt(const QPointF& point) const
{
    // Tests the plates at rest, whatever a light or flip adds to them on screen. A point in a gap
    // between rows belongs to none.
    const std::vector<QRectF> rects = slotRects();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i)
        if (rects[static_cast<std::size_t>(i)].contains(point)) return i;
    return std::nullopt;
}

void BoardSlots::mousePressEvent(QMouseEvent* event)
{
    const std::optional<int> at = rowAt(event->position());
    if (event->button() != Qt::LeftButton || !at || !isTappable(*at)) {
        // An ignored press goes on to the parent widget, so touching a row that cannot be judged
        // does not swallow it.
        event->ignore();
        return;
    }
    m_pressedRow = at;
    update();
}

void BoardSlots::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressedRow) return;
    const std::optional<int> at = rowAt(event->position());
    // Leaving the row ends the press for good: coming back with the button still down does not
    // press it again.
    if (at != m_pressedRow) {
        m_pressedRow.reset();
        update();
    }
}

void BoardSlots::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is copied and cleared before the action runs, so a callback that changes the
    // answers finds no row pressed.
    const std::optional<int> pressed = m_pressedRow;
    m_pressedRow.reset();
    update();
    if (!pressed || event->button() != Qt::LeftButton) return;
    // Tappability is checked again because judging may have been switched off, or the row
    // revealed, since the press.
    if (rowAt(event->position()) == pressed && isTappable(*pressed)) m_tap(*pressed);
}

// ---- BoardButton ----

BoardButton::BoardButton(QWidget* parent)
    : KitPressable(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void BoardButton::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void BoardButton::setPatterned(bool patterned)
{
    m_patterned = patterned;
    update();
}

void BoardButton::setEnabledLook(bool enabled)
{
    m_enabled = enabled;
    refresh();
}

void BoardButton::setPressedLook(bool pressed)
{
    m_pressedLook = pressed;
    refresh();
}

void BoardButton::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    refresh();
}

void BoardButton::setLabel(const QString& text, const QColor& textColour, bool strikeMark)
{
    m_text = text;
    m_textColour = textColour;
    m_strikeMark = strikeMark;
    // The text is painted by hand, so assistive tools learn it from the accessible name.
    setAccessibleName(text);
    update();
}

void BoardButton::setContent(QWidget* content)
{
    // The button owns its content and deletes the old one first, so the argument must not be the
    // widget it already holds. Null goes back to the painted label.
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        // Presses on the content fall through to the button beneath.
        m_content->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_content->show();
    }
    refresh();
}

QRectF BoardButton::cardRect() const
{
    // The card leaves kShadow free at the left and bottom, and a sunk card shifts by kSunk into
    // the widget's spare room.
    const QRectF rest = QRectF(rect()).adjusted(kShadow, 0, 0, -kShadow);
    return sunk() ? rest.translated(kSunk) : rest;
}

void BoardButton::refresh()
{
    // Either reason alone dims the button. The effect is created or removed just when that outcome
    // changes, so repeated calls do not stack effects.
    const bool dim = !m_enabled || m_pressedLook;
    if (dim && !m_fade) {
        m_fade = new QGraphicsOpacityEffect(this);
        m_fade->setOpacity(0.5);
        setGraphicsEffect(m_fade);
    } else if (!dim && m_fade) {
        setGraphicsEffect(nullptr); // deletes the effect
        m_fade = nullptr;
    }
    // The content is a child widget and does not follow the painted card by itself. It is placed
    // again here whenever the card may have sunk, risen or changed size.
    if (m_content) m_content->setGeometry(cardRect().adjusted(10, 6, -10, -6).toAlignedRect());
    update();
}

void BoardButton::resizeEvent(QResizeEvent*)
{
    refresh();
}

void BoardButton::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so refresh() places the content by the state that holds after the
    // event.
    KitPressable::mousePressEvent(event);
    refresh();
}

void BoardButton::mouseReleaseEvent(QMouseEvent* event)
{
    KitPressable::mouseReleaseEvent(event);
    refresh();
}

void BoardButton::mouseMoveEvent(QMouseEvent* event)
{
    KitPressable::mouseMoveEvent(event);
    refresh();
}

void BoardButton::tapped()
{
    if (isLive()) m_action();
}

void BoardButton::paintEvent(QPaintEvent*)
{
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    // Names what paintCard() depends on besides the size: colours, pattern, mark, sunk state,
    // whether there is content, and the text. An input added there is needed here too, or a
    // picture made for another value would be shown.
    const QString key = QStringLiteral("board-button|%1|%2|%3|%4|%5|%6|")
                            .arg(m_colour.rgba(), 8, 16)
                            .arg(m_textColour.rgba(), 8, 16)
                            .arg(m_patterned ? 1 : 0)
                            .arg(m_strikeMark ? 1 : 0)
                            .arg(sunk() ? 1 : 0)
                            .arg(m_content ? 1 : 0)
                        + m_text;
    paintCached(widgetPainter, QRectF(rect()), key, [&](QPainter& painter) { paintCard(painter); });
}

void BoardButton::paintCard(QPainter& painter) const
{
    const QRectF box = cardRect();
    const double radius = std::min(22.0, box.height() / 3);
    kitBlock(painter, box, m_colour, radius, {4, sunk() ? 0.0 : kShadow});
    if (m_patterned) {
        StripesPainter stripes;
        stripes.colour = m_colour;
        // The stripes stay inside the border of 4, and the radius shrinks by the same 4 so that
        // both corners share a centre.
        stripes.paint(painter, kitBlockShape(box.adjusted(4, 4, -4, -4), radius - 4));
    }
    // Content takes the place of the label and the strike mark.
    if (m_content || m_text.isEmpty()) return;
    const QFont font = kitFont(FontRole::display, std::min(26.0, box.height() * 0.4), 800);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(m_text);
    const double mark = m_strikeMark ? box.height() * 0.34 : 0;
    const double gap = m_strikeMark ? 10 : 0;
    const double room = box.width() - 24;
    // Mark, gap and text shrink as one. On a card 200 by 60 with text 200 wide, 20.4 + 10 + 200 =
    // 230.4 must fit in 176, so the scale is about 0.76.
    const double natural = textWidth + mark + gap;
    const double scale = natural > room ? room / natural : 1.0;
    // From here on positions are measured from the card's middle, and the label runs from -natural
    // / 2 to natural / 2.
    painter.translate(box.center());
    painter.scale(scale, scale);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // The mark comes first in reading order: at the right in a right-to-left strip.
    const double markCentre = rtl ? natural / 2 - mark / 2 : -natural / 2 + mark / 2;
    // In a right-to-left strip the text begins at the left end and the mark takes the right one;
    // otherwise the text starts after the mark and the gap.
    const double textLeft = rtl ? -natural / 2 : -natural / 2 + mark + gap;
    if (m_strikeMark)
        paintCross(painter, QPointF(markCentre, 0), mark, std::max(4.0, mark * 0.3), QColor(kit::ink), m_textColour,
                   std::max(2.0, mark * 0.14));
    painter.setFont(font);
    painter.setPen(m_textColour);
    QTextOption option(Qt::AlignCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(Qt::RightToLeft);
    // Two units of slack on each side do not move the text, as it is centred. The small shift down
    // is 0.04 of the card's height.
    painter.drawText(QRectF(textLeft - 2, -box.height() / 2 + box.height() * 0.04, textWidth + 4, box.height()),
                     m_text, option);
}

// ---- TurnCard ----

TurnCard::TurnCard(QWidget* parent)
    : QWidget(parent)
    , m_avatar(new AvatarView({}, kAvatarCropViewBox, Qt::AlignCenter, this))
    , m_line(new KitOneLine(QString(), KitText::label, this))
{
    setObjectName(QStringLiteral("turn-card"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Hidden until setTurn() brings a player.
    m_avatar->hide();
}

QColor TurnCard::outlineColour() const
{
    // The player's own turn comes before the team, so that card is yellow whichever team is given.
    if (m_isMe) return QColor(kit::yellow);
    if (m_team) return teamColour(*m_team);
    return QColor(kit::muted1);
}

void TurnCard::setTurn(std::optional<Player> player, std::optional<TeamId> team, const QString& idleText, bool isMe)
{
    m_player = std::move(player);
    m_team = team;
    // Being the one to play counts just when there is a player, so a card without one shows the
    // idle text even if isMe is true.
    m_isMe = isMe && m_player.has_value();
    if (m_isMe) {
        m_line->setObjectName(QStringLiteral("your-turn"));
        m_line->setText(QString::fromUtf8(component_texts::kYourTurn));
        m_line->setStyle(TextStyle{FontRole::display, 800, 26, 1.2});
        m_line->setColour(QColor(kit::yellow));
    } else if (m_player) {
        m_line->setObjectName(QStringLiteral("turn-name"));
        m_line->setText(QString::fromStdString(m_player->name));
        m_line->setStyle(TextStyle{FontRole::display, 800, 22, 1.2});
        m_line->setColour(QColor(kit::cream));
    } else {
        m_line->setObjectName(QStringLiteral("turn-idle"));
        m_line->setText(idleText);
        m_line->setStyle(KitText::label.withSize(17));
        m_line->setColour(QColor(kit::softText));
    }
    m_line->setTextAlignment(m_player ? Qt::AlignLeading : Qt::AlignHCenter);
    // Without a player the avatar keeps its last picture but is hidden.
    if (m_player) m_avatar->setAvatar(m_player->avatar);
    m_avatar->setVisible(m_player.has_value());
    // The arrangement depends on whether there is a player, so it must be redone after m_player
    // has changed and not just on resizing.
    place();
    update();
}

void TurnCard::place()
{
    const QRect card = rect().adjusted(3, 3, -3, -3);
    // A widget 70 high gives a card of 64 and an avatar of 52, with 6 above and below it.
    const int side = std::max(0, card.height() - 12);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    if (m_player) {
        const int x = rtl ? card.right() - 8 - side : card.left() + 8;
        m_avatar->setGeometry(x, card.top() + 6, side, side);
        // The line takes the space from 10 beyond the avatar to 12 short of the far edge. On a
        // card too narrow for both its width is held at 0.
        const int lineLeft = rtl ? card.left() + 12 : x + side + 10;
        const int lineRight = rtl ? x - 10 : card.right() - 12;
        m_line->setGeometry(lineLeft, card.top(), std::max(0, lineRight - lineLeft), card.height());
    } else {
        m_line->setGeometry(card.adjusted(12, 0, -12, 0));
    }
}

void TurnCard::resizeEvent(QResizeEvent*)
{
    place();
}

void TurnCard::paintEvent(QPaintEvent*)
{
    KitPainter widgetPainter(this);
    widgetPainter.setRenderHint(QPainter::Antialiasing);
    // The outline's colour is enough for a key, because the name and the avatar are child widgets
    // and not part of this picture.
    paintCached(widgetPainter, QRectF(rect()),
                QStringLiteral("turn-card|%1").arg(outlineColour().rgba(), 8, 16), [&](QPainter& painter) {
                    QColor fill(kit::ink);
                    fill.setAlphaF(0.72f);
                    // The outline is 3.5 wide and reaches 1.75 beyond the rectangle, so an inset
                    // of 2.5 keeps it from being cut at the widget's edge.
                    const QRectF card = QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5);
                    painter.setPen(QPen(outlineColour(), 3.5));
                    painter.setBrush(fill);
                    painter.drawRoundedRect(card, 18, 18);
                });
}

} // namespace zilofa
