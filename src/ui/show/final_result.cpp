/*
 * Plays the end of a game as a timed sequence: the last round's result under a banner, a card for
 * each star there is, then a standing summary with buttons. The game state is flattened into
 * FinalResultData, and finalMomentAt turns elapsed time into a phase with its own local clock,
 * from which the paint functions work out the picture. FinalResult owns the time: tick advances
 * m_t, moved updates the sound cues and buttons and asks for a repaint, and paintScene reads the
 * same moment. Drawing and button placement share design canvases scaled into the widget by
 * fitCanvas.
 */
#include "ui/show/final_result.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "avatar/avatar_kit.h"
#include "feedback/game_cues.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/large_picture.h"
#include "ui/kit/kit_block.h"
#include "ui/motion/show_motion.h"
#include "ui/show/catch_up.h"
#include "ui/show/patterns.h"
#include "ui/show/round_result.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

constexpr Curve kSlideCurve = cubic(0.2, 0.9, 0.3, 1.0);
constexpr Curve kBannerCurve = cubic(0.3, 1.25, 0.5, 1.0);
// Added to the summary's clock after a catch-up so that its entrances are long over: the last card
// finishes rising at 0.82 + 0.6 = 1.42 seconds. The rays and the star's jump keep moving, because
// t is still added on top.
constexpr double kCaughtUpSeconds = 60;

FinalTeam finalTeamOf(const GameState& state, TeamId id)
{
    const ResultTeam base = resultTeamOf(state, id);
    FinalTeam team;
    team.id = id;
    team.name = base.name;
    team.colour = base.colour;
    team.textColour = base.textColour;
    const auto found = state.teams.find(id);
    // A team absent from the state's map gets a score of 0 rather than an inserted entry.
    team.score = found == state.teams.end() ? 0 : found->second.score;
    team.players = base.players;
    return team;
}

std::optional<FinalStar> starOfTeam(const GameState& state, TeamId team, bool mvp)
{
    // A team may have no star; the empty optional then removes its card from the timeline and its
    // row from the summary.
    const Player* player = state.starOf(team);
    if (!player) return std::nullopt;
    return FinalStar{QString::fromStdString(player->name), player->avatar, state.statsOf(player->id).correct,
                     team, mvp};
}

} // namespace

FinalResultData FinalResultData::from(const GameState& state)
{
    FinalResultData data;
    data.team1 = finalTeamOf(state, TeamId::team1);
    data.team2 = finalTeamOf(state, TeamId::team2);
    data.leader = state.leadingTeam();
    // The leader's star comes first. In a tie team 1 takes that place, but neither star is marked
    // mvp, since the flag below depends on there being a leader.
    const TeamId first = data.leader.value_or(TeamId::team1);
    data.firstStar = starOfTeam(state, first, data.leader.has_value());
    data.secondStar = starOfTeam(state, otherTeam(first), false);
    data.round = state.currentQuestionIndex + 1;
    if (state.lastAward) {
        data.awardTeam = state.lastAward->teamId;
        data.awardPoints = state.lastAward->points;
    }
    return data;
}

// Rebuilds a round result from the final data, so that the split can reuse the round scene's
// painter and cues without the game state.
RoundResultData FinalResultData::lastRound() const
{
    RoundResultData out;
    out.round = round;
    for (TeamId id : allTeams) {
        const FinalTeam& source = team(id);
        ResultTeam result;
        result.name = source.name;
        result.colour = source.colour;
        result.textColour = source.textColour;
        result.players = source.players;
        result.gained = awardTeam == id ? awardPoints : 0;
        // Works backwards from the final score: 120 points with 50 just gained give 70 before the
        // round. The floor of 0 covers a gain larger than the score.
        result.scoreBefore = std::max(0, source.score - result.gained);
        (id == TeamId::team1 ? out.team1 : out.team2) = std::move(result);
    }
    // An award of less than one point names no round winner, even when a team is recorded for it.
    if (awardTeam && awardPoints >= 1) out.winner = awardTeam;
    out.final = true;
    out.gameWinner = leader;
    return out;
}

QString correctLabel(int count)
{
    // Arabic has its own forms for one and two, a plural after 3 to 10, and the singular again
    // from 11 up. A count of 0 also ends in the last form.
    if (count == 1) return QStringLiteral("جاوب صح مرّة");
    if (count == 2) return QStringLiteral("جاوب صح مرّتين");
    if (count >= 3 && count <= 10) return tr(QStringLiteral("جاوب صح {0} مرّات"), {count});
    return tr(QStringLiteral("جاوب صح {0} مرّة"), {count});
}

// Walks the timeline by moving start past each stage that exists, so a missing star takes no time
// at all. The second value returned is the time since the current phase began, and the third is
// the first card's own clock while that card is on screen.
FinalMoment finalMomentAt(const FinalResultData& data, double t, bool caughtUp)
{
    if (caughtUp) return {FinalPhase::done, kCaughtUpSeconds + t, std::nullopt};
    if (t < kFinalSplitSeconds) return {FinalPhase::split, t, std::nullopt};
    double start = kFinalSplitSeconds;
    if (data.firstStar) {
        if (t < start + kFinalStarSeconds) return {FinalPhase::first, t - start, t - kFinalSplitSeconds};
        start += kFinalStarSeconds;
    }
    if (data.secondStar) {
        if (t < start + kFinalStarSeconds) {
            const double p = t - start;
            std::optional<double> firstCard;
            // The first card lingers under the arriving second one. Its clock is measured from the
            // end of the split and not from this phase, so its entrance does not play again. With
            // both stars, 0.1 seconds into this phase p is 0.1 and the first card's clock is
            // kFinalStarSeconds + 0.1.
            if (data.firstStar && p < kFinalFirstCardLinger) firstCard = t - kFinalSplitSeconds;
            return {FinalPhase::second, p, firstCard};
        }
        start += kFinalStarSeconds;
    }
    return {FinalPhase::done, t - start, std::nullopt};
}

QString starTitle(const FinalStar& star, const FinalResultData& data)
{
    if (star.mvp) return QStringLiteral("نجم اللعبة");
    return tr(QStringLiteral("نجم {0}"), {data.team(star.team).name});
}

QString starSubtitle(const FinalStar& star, const FinalResultData& data)
{
    if (star.mvp) return QStringLiteral("أكتر واحد جاوب صح");
    // Checked after mvp: in a tie no star is mvp and both cards say so, while with a leader the
    // remaining star belongs to the team that did not win.
    if (!data.leader) return QStringLiteral("تعادل!");
    return QStringLiteral("ما ربحوا، بس في بطل");
}

QString finalWinnerLine(const FinalResultData& data)
{
    if (!data.leader) return QStringLiteral("تعادل!");
    return tr(QStringLiteral("{0} بطل اللعبة!"), {data.team(*data.leader).name});
}

QString finalBanner(const FinalResultData& data)
{
    return data.leader ? QStringLiteral("ربحوا اللعبة!") : QStringLiteral("تعادل!");
}

QColor trophyColour(const FinalResultData& data)
{
    return data.leader ? teamColour(*data.leader) : QColor(kit::pink);
}

FinalLayout finalLayoutFor(const QSizeF& space)
{
    // A box has to be more than 5 percent wider than it is high to count as wide. 1280 by 720
    // qualifies because 1280 > 756, while a square or a 1050 by 1000 box stays tall.
    return space.width() > 1.05 * space.height() ? FinalLayout::wide : FinalLayout::tall;
}

QSizeF finalDesignSize(FinalLayout layout)
{
    // Rectangles and sizes for the scene are written in these units, so a change here has to go
    // together with Look and the rect functions below.
    return layout == FinalLayout::wide ? QSizeF(1280, 720) : QSizeF(390, 844);
}

namespace {

constexpr std::array<double, 7> kMvpKeys{0, 0.12, 0.38, 0.6, 0.7, 0.8, 1};
constexpr std::array<CssTf, 7> kMvpJump{{
    {},
    {.scaleX = 1.1, .scaleY = 0.88},
    {.y = -0.24 * 44, .scaleX = 0.95, .scaleY = 1.06},
    {},
    {.scaleX = 1.07, .scaleY = 0.93},
    {},
    {},
}};

CssTf riseAt(double p, double start, double duration)
{
    return riseIn(progressAt(p, start, duration), 24);
}

} // namespace

// Computes the summary's moving values from p, the seconds since it appeared, with no painting.
// Index 0 of the cards and stars belongs to the leader's side, or to team 1 in a tie.
FinalSummaryFrame finalSummaryFrame(const FinalResultData& data, double p)
{
    FinalSummaryFrame f;
    f.heading = popAt(p, 0.15, 0.45);
    f.trophy = popAt(p, 0.1, 0.7);
    f.rays = std::min(1.0, std::max(0.0, p));
    // Grows without limit, by 1 every 40 seconds, so the rays go on turning for as long as the
    // summary stays up.
    f.rayTurn = p / 40;
    const double w = progressAt(p, 0.55, 0.5);
    // Starts at 0.55, together with the confetti and the final score cue. The line grows from 0.4
    // to full size over half a second, and its opacity is capped at 1 in case the curve goes
    // higher.
    f.winner = CssTf{.scaleX = 0.4 + 0.6 * kSlideCurve(w),
                     .scaleY = 0.4 + 0.6 * kSlideCurve(w),
                     .opacity = std::min(1.0, kSlideCurve(w))};
    f.cards[0] = riseAt(p, 0.7, 0.6);
    f.cards[1] = riseAt(p, 0.82, 0.6);
    // Dims the losing card by multiplying, so its fade-in still starts from 0. In a tie both cards
    // keep full opacity.
    if (data.leader) f.cards[1].opacity *= 0.78;
    // Without a leader the crown stays at opacity 0, which paintDone takes as a sign to leave it
    // out.
    f.crown = data.leader ? popAt(p, 0.9, 0.45) : CssTf{}.withOpacity(0);
    // Added to whatever rotation the pop has, so the crown rests 14 degrees askew rather than
    // upright.
    f.crown.rotation += 14;
    f.stars[0] = data.firstStar ? riseAt(p, 0.1, 0.5) : CssTf{}.withOpacity(0);
    f.stars[1] = data.secondStar ? riseAt(p, 0.25, 0.5) : CssTf{}.withOpacity(0);
    for (int i = 0; i < 2; ++i) {
        const std::optional<FinalStar>& star = i == 0 ? data.firstStar : data.secondStar;
        if (!star || !star->mvp) continue;
        // The hops begin at 0.7, after the first star's row has finished rising at 0.1 + 0.5 =
        // 0.6. Before that cssLoop gives nothing and the row keeps its entrance transform.
        if (const auto loop = cssLoop(p, 0.7, 0.9)) {
            const CssTf jump = CssTf::frames(kMvpKeys, kMvpJump, curves::easeInOut, *loop);
            // Combined with the entrance instead of replacing it: the offset is added and the
            // scales are multiplied, while opacity is left to the entrance.
            f.stars[i].y += jump.y;
            f.stars[i].scaleX *= jump.scaleX;
            f.stars[i].scaleY *= jump.scaleY;
        }
    }
    // Negative until 0.55; paintDone draws confetti only from 0 onwards.
    f.confetti = p - 0.55;
    return f;
}

// Index 0 sits on the right, where right-to-left reading begins. In the wide layout the cards span
// 40 to 400 and 880 to 1240, leaving 480 units between them for the trophy and a winner line of at
// most 470.
QRectF finalCardRect(FinalLayout layout, int index)
{
    if (layout == FinalLayout::wide)
        return index == 0 ? QRectF(880, 132, 360, 330) : QRectF(40, 132, 360, 330);
    return index == 0 ? QRectF(200, 296, 178, 212) : QRectF(12, 296, 178, 212);
}

// Rows stand side by side when wide and stacked when tall. The tall ones run from 524 to 616 and
// from 626 to 718, a gap of 10, and end above the buttons at 748.
QRectF finalStarRowRect(FinalLayout layout, int index)
{
    if (layout == FinalLayout::wide)
        return index == 0 ? QRectF(660, 492, 580, 112) : QRectF(40, 492, 580, 112);
    return index == 0 ? QRectF(12, 524, 366, 92) : QRectF(12, 626, 366, 92);
}

// Index 0 is the play-again button and index 1 the home button. The rectangles are in design
// units, and placeButtons converts them to widget pixels.
QRectF finalButtonRect(FinalLayout layout, int index)
{
    if (layout == FinalLayout::wide)
        return index == 0 ? QRectF(660, 632, 300, 60) : QRectF(320, 632, 300, 60);
    return index == 0 ? QRectF(200, 748, 178, 56) : QRectF(12, 748, 178, 56);
}

namespace {

// Positions and sizes that differ between the two layouts, in units of that layout's design
// canvas. The points are centres, not top left corners.
struct Look {
    QPointF label;
    double labelSize;
    QPointF title;
    double titleSize;
    QPointF trophy;
    double trophySize;
    QPointF winner;
    double winnerSize;
    // The widest the winner line may become; a longer one is shrunk by fitted.
    double winnerWidth;
    // cardName, cardScore and cardAvatar size the team cards of the summary, whereas cardTitle to
    // cardLabel further down size the text on the sliding star card.
    double cardName;
    double cardScore;
    double cardAvatar;
    double starTitle;
    double starName;
    double starLabel;
    double banner;
    // The star card.
    QRectF card;
    double cardTitle;
    double cardSubtitle;
    double cardWord;
    double cardLabel;
    double confettiWidth; // the confetti painter's canvas width: its pieces' scale
};

// Both tables are built once and live until the program ends, so callers can hold the returned
// reference.
const Look& lookOf(FinalLayout layout)
{
    static const Look wide{.label = QPointF(640, 40),
                           .labelSize = 26,
                           .title = QPointF(640, 90),
                           .titleSize = 50,
                           .trophy = QPointF(640, 258),
                           .trophySize = 180,
                           .winner = QPointF(640, 408),
                           .winnerSize = 46,
                           .winnerWidth = 470,
                           .cardName = 30,
                           .cardScore = 88,
                           .cardAvatar = 92,
                           .starTitle = 22,
                           .starName = 34,
                           .starLabel = 22,
                           .banner = 64,
                           .card = QRectF(370, 96, 540, 580),
                           .cardTitle = 40,
                           .cardSubtitle = 28,
                           .cardWord = 64,
                           .cardLabel = 32,
                           .confettiWidth = 1920};
    static const Look tall{.label = QPointF(195, 34),
                           .labelSize = 18,
                           .title = QPointF(195, 70),
                           .titleSize = 32,
                           .trophy = QPointF(195, 168),
                           .trophySize = 112,
                           .winner = QPointF(195, 262),
                           .winnerSize = 30,
                           .winnerWidth = 336,
                           .cardName = 17,
                           .cardScore = 54,
                           .cardAvatar = 56,
                           .starTitle = 15,
                           .starName = 22,
                           .starLabel = 15,
                           .banner = 34,
                           .card = QRectF(30, 236, 330, 360),
                           .cardTitle = 26,
                           .cardSubtitle = 18,
                           .cardWord = 36,
                           .cardLabel = 19,
                           .confettiWidth = 860};
    return layout == FinalLayout::wide ? wide : tall;
}

void paintBackground(QPainter& p, const QRectF& box)
{
    // The gradient and its dots are drawn once per size into a picture.
    static QImage cached;
    // One entry only: a new size or resolution replaces the picture, so the saving comes from
    // drawing the same box repeatedly.
    static QString cachedKey;
    const double resolution = PatternCache::resolutionOf(p);
    const QString key = QStringLiteral("%1x%2@%3").arg(box.width()).arg(box.height()).arg(resolution);
    if (key != cachedKey) {
        // The picture is made in device pixels: a 1280 by 720 box at resolution 2 needs 2560 by
        // 1440. The lower bound of 1 by 1 keeps an empty box from asking for an image with no
        // pixels.
        cached = largePicture((box.size() * resolution).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        QPainter picture(&cached);
        picture.scale(resolution, resolution);
        const QRectF area(QPointF(0, 0), box.size());
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, QColor(kit::plum));
        gradient.setColorAt(0.55, QColor(kit::surface));
        gradient.setColorAt(1, QColor(kit::night));
        picture.fillRect(area, gradient);
        QColor dot(255, 255, 255);
        dot.setAlphaF(0.07f);
        QPainterPath path;
        path.addRect(area);
        PatternCache::instance().fillDots(picture, path, dot, 18, 1.6, 9, 0);
        picture.end();
        // Set after painting, because a painter opened on an image that already had this ratio
        // would scale by it a second time. From here the picture draws at its logical size.
        cached.setDevicePixelRatio(resolution);
        cachedKey = key;
    }
    p.drawImage(box.topLeft(), cached);
}

void paintRays(QPainter& p, const QPointF& centre, double radius, double turn, double opacity)
{
    QColor ray(kit::violet);
    // Full opacity still means an alpha of only 0.16; the clamp keeps a fade value outside 0..1
    // from giving an invalid colour.
    ray.setAlphaF(static_cast<float>(0.16 * std::clamp(opacity, 0.0, 1.0)));
    paintRayWedges(p, centre, radius, turn, 16, ray);
}

// A cup on a stem, drawn within a square of side `size` centred on the origin.
void drawTrophy(QPainter& p, double size, const QColor& colour)
{
    // The shape is written for a square of side 100 and scaled by s, pen widths included. A 180
    // unit trophy has s = 1.8 and an outline of 9.
    const double s = size / 100;
    const double ink = 5 * s;
    p.setPen(QPen(QColor(kit::ink), ink, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Handles.
    p.setBrush(Qt::NoBrush);
    // Each handle is stroked twice along the same arc, 13 wide in ink and then 6 wide in the cup's
    // colour, which leaves an ink border of 3.5 on either side.
    QPen handle(QColor(kit::ink), 13 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(handle);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 90 and sweeping 180 gives the left half, and starting at -90 gives the right
    // half.
    p.drawArc(QRectF(-46 * s, -38 * s, 30 * s, 34 * s), 90 * 16, 180 * 16);
    p.drawArc(QRectF(16 * s, -38 * s, 30 * s, 34 * s), -90 * 16, 180 * 16);
    handle.setColor(colour);
    handle.setWidthF(6 * s);
    p.setPen(handle);
    p.drawArc(QRectF(-46 * s, -38 * s, 30 * s, 34 * s), 90 * 16, 180 * 16);
    p.drawArc(QRectF(16 * s, -38 * s, 30 * s, 34 * s), -90 * 16, 180 * 16);
    p.setPen(QPen(QColor(kit::ink), ink, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // Base and stem.
    p.setBrush(colour.darker(125));
    // The base and stem come before the bowl, whose lowest point at 16 covers the top of the stem
    // at 12 and hides the joint.
    p.drawRoundedRect(QRectF(-28 * s, 30 * s, 56 * s, 14 * s), 4 * s, 4 * s);
    p.drawRect(QRectF(-8 * s, 12 * s, 16 * s, 20 * s));
    // The bowl.
    QPainterPath bowl;
    bowl.moveTo(-34 * s, -42 * s);
    bowl.lineTo(34 * s, -42 * s);
    bowl.cubicTo(34 * s, 0, 16 * s, 16 * s, 0, 16 * s);
    bowl.cubicTo(-16 * s, 16 * s, -34 * s, 0, -34 * s, -42 * s);
    bowl.closeSubpath();
    p.setBrush(colour);
    p.drawPath(bowl);
    // A shine and a star.
    p.setPen(Qt::NoPen);
    QColor shine(kit::cream);
    shine.setAlphaF(0.55f);
    p.setBrush(shine);
    p.drawRoundedRect(QRectF(-25 * s, -36 * s, 8 * s, 30 * s), 4 * s, 4 * s);
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        // Even points lie on the outer radius and odd ones on the inner, 36 degrees apart, which
        // makes five tips. The start at minus a quarter turn puts the first tip straight up, and
        // the added terms centre the star on the bowl.
        const double r = (i % 2 == 0 ? 11 : 4.6) * s;
        const double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        star << QPointF(std::cos(a) * r + 4 * s, std::sin(a) * r - 16 * s);
    }
    p.setPen(QPen(QColor(kit::ink), 2.5 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(kit::yellow));
    p.drawPolygon(star);
}

// A three-pointed crown in a square of side `size` centred on the origin.
void drawCrown(QPainter& p, double size)
{
    const double s = size / 100;
    QPolygonF crown;
    crown << QPointF(-40 * s, 26 * s) << QPointF(-46 * s, -24 * s) << QPointF(-20 * s, 0)
          << QPointF(0, -36 * s) << QPointF(20 * s, 0) << QPointF(46 * s, -24 * s) << QPointF(40 * s, 26 * s);
    p.setPen(QPen(QColor(kit::ink), 6 * s, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(kit::yellow));
    p.drawPolygon(crown);
    // Only the brush changes, so the gems get the same ink outline as the crown. They sit slightly
    // above its three tips.
    p.setBrush(QColor(kit::pink));
    for (const QPointF& gem : {QPointF(-46 * s, -28 * s), QPointF(0, -41 * s), QPointF(46 * s, -28 * s)})
        p.drawEllipse(gem, 7 * s, 7 * s);
}

// Shrinks a word that is too wide and never enlarges one. It works on its own copy, so the
// caller's word keeps its size.
InkWord fitted(InkWord word, double width)
{
    const double natural = word.boxSize().width();
    if (natural > width && natural > 0) {
        // The width is taken to grow in step with the size: 600 units in a space of 480 give 0.8,
        // so size 40 becomes 32 and an outline of 5 becomes 4. Rounding the size down keeps the
        // result from creeping over the limit.
        const double ratio = width / natural;
        word.size = std::floor(word.size * ratio);
        word.outlineWidth = std::round(word.outlineWidth * ratio);
        word.shadowOffset *= ratio;
    }
    return word;
}

InkWord plainWord(const QString& text, double size, const QColor& colour)
{
    InkWord word;
    word.text = text;
    word.size = size;
    // No outline, for the quieter lines that go beside the stroked words.
    word.outlineWidth = 0;
    word.fill = colour;
    return word;
}

// The split's banner over the last round's result.
void paintSplit(QPainter& p, const QRectF& box, const FinalResultData& data, double time)
{
    // Drawn before the design canvas is entered, because the round painter takes the whole box and
    // the time directly.
    paintRoundResult(p, box, time, data.lastRound());
    // The round result plays alone until this moment, and the banner's progress below starts at
    // the same 3.1.
    if (time < 3.1) return;
    const FinalLayout layout = finalLayoutFor(box.size());
    const QSizeF design = finalDesignSize(layout);
    const Look& look = lookOf(layout);
    const double x = progressAt(time, 3.1, 0.45);
    const double k = kBannerCurve(x);
    // The banner swells from 0.3 of its size while turning from -6 to -5 degrees. Opacity is full
    // after a third of the entrance, at 3.25 seconds, and the second factor fades it out between
    // 4.6 and 4.85.
    CssTf tf{.rotation = -6 + k,
             .scaleX = 0.3 + 0.7 * k,
             .scaleY = 0.3 + 0.7 * k,
             .opacity = std::min(1.0, x * 3) * (1 - progressAt(time, 4.6, 0.25))};
    p.save();
    enterCanvas(p, fitCanvas(box, design));
    CssPill pill = TvPill(finalBanner(data), QColor(kit::yellow), look.banner);
    paintPillPicture(p, pill, QPointF(design.width() / 2, design.height() / 2), tf);
    p.restore();
}

// Draws one star card at c seconds after its own start. The card slides as a cached picture, and
// the texts are placed relative to the moved rectangle, so they travel with it while running their
// own entrances.
void paintStarCard(QPainter& p, const Look& look, const FinalResultData& data, const FinalStar& star,
                   double c, bool leaves, double width)
{
    const double slide = 1 - kSlideCurve(progressAt(c, 0, 0.6));
    double x = slide * width; // in from the start side (the right)
    // Only the second card is asked to leave; it runs off to the left between 3.7 and 4.2 seconds.
    // On the wide canvas x goes from 1280 to 0 during the first 0.6 seconds and ends near -1280.
    if (leaves) x -= width * curves::easeIn(progressAt(c, 3.7, 0.5));
    const QRectF card = look.card.translated(x, 0);
    // Offsets inside the card are written for its wide width of 540. The tall card is 330 wide, so
    // unit is about 0.61 and the corner radius of 36 becomes 22.
    const double unit = card.width() / 540;

    p.save();
    // The card, its band and the star's picture stay as they are while the card slides: one picture.
    const double radius = 36 * unit;
    const QColor band = data.team(star.team).colour;
    const Avatar face = withFace(star.avatar, star.mvp ? avatarWinFace() : avatarIdleFace());
    // Extra room around the picture for the outline and the shadow, which is offset by up to 8 *
    // unit and would otherwise be cut off.
    const double margin = 16 * unit;
    paintCachedPicture(
        p,
        QStringLiteral("star-card|%1|%2|%3|%4.%5.%6")
            .arg(card.width())
            .arg(card.height())
            .arg(band.rgba())
            .arg(face.color)
            .arg(face.expression)
            .arg(face.outfit),
        card.size() + QSizeF(2 * margin, 2 * margin),
        [&](QPainter& q) {
            const QRectF body(QPointF(-card.width() / 2, -card.height() / 2), card.size());
            kitBlock(q, body, QColor(kit::surface), radius, {6 * unit, 8 * unit});
            q.save();
            // The band is clipped to the card's inside, inset by 6 units with the radius reduced
            // by as much, so that it follows the rounded corners without painting over the
            // outline.
            q.setClipPath(
                kitBlockShape(body.adjusted(6 * unit, 6 * unit, -6 * unit, -6 * unit), radius - 6 * unit));
            q.fillRect(QRectF(body.left(), body.top(), body.width(), 110 * unit), band);
            q.restore();
            const double side = 300 * unit;
            paintSceneAvatar(q, QRectF(-side / 2, body.top() + 168 * unit, side, side), face);
        },
        card.center());

    const double top = card.top();
    // Only x is used; the heights are measured from the card's top.
    const QPointF centre(card.center().x(), 0);
    CssPill title = star.mvp ? TvPill(starTitle(star, data), QColor(kit::yellow), look.cardTitle)
                             : TvPill(starTitle(star, data), QColor(kit::cream), look.cardTitle);
    title.maxWidth = card.width() - 40 * unit;
    paintPillPicture(p, title, QPointF(centre.x(), top + 58 * unit), popAt(c, 0.45, 0.5));

    CssTf subtitle = riseIn(progressAt(c, 0.35, 0.45), 30 * unit);
    paintWordPicture(p,
                     fitted(plainWord(starSubtitle(star, data), look.cardSubtitle, QColor(kit::softText)),
                            card.width() - 40 * unit),
                     QPointF(centre.x(), top + 146 * unit), subtitle);


    // The name and the count share this one transform, so they appear together once the title and
    // subtitle have settled.
    const CssTf rest = popAt(c, 1.4, 0.55);
    paintWordPicture(
        p, fitted(tvStroked(star.name, QColor(kit::cream), look.cardWord), card.width() - 40 * unit),
        QPointF(centre.x(), top + 502 * unit), rest);
    paintWordPicture(p,
                     fitted(plainWord(correctLabel(star.correct), look.cardLabel, QColor(kit::lime)),
                            card.width() - 40 * unit),
                     QPointF(centre.x(), top + 552 * unit), rest);

    // Bursts from the title pill at the moment its pop begins, which is also the time in starCues.
    // Change these together, or sound and picture drift apart.
    if (c >= 0.45) {
        TvConfettiPainter confetti;
        confetti.t = c - 0.45;
        confetti.count = star.mvp ? 16 : 12;
        confetti.origin = QPointF(centre.x(), top + 58 * unit);
        confetti.spread = 760;
        confetti.colours = {QColor(kit::yellow), QColor(kit::cream), data.team(star.team).colour,
                            QColor(kit::pink)};
        confetti.canvasWidth = look.confettiWidth;
        confetti.paint(p);
    }
    p.restore();
}

void paintStars(QPainter& p, const QRectF& box, const FinalResultData& data, const FinalMoment& m)
{
    const FinalLayout layout = finalLayoutFor(box.size());
    const QSizeF design = finalDesignSize(layout);
    const Look& look = lookOf(layout);
    paintBackground(p, box);
    p.save();
    enterCanvas(p, fitCanvas(box, design));
    // While the first card is on screen the rays follow its clock, so the second card's arrival
    // does not restart their turn.
    const double turn = (m.firstCard ? *m.firstCard : m.p) / 30;
    paintRays(p, look.card.center(), design.width() * 0.8, turn, 1);
    const double width = design.width();
    // The first card is painted first and does not leave, so the second slides in over it and
    // covers it before the linger ends.
    if (m.firstCard && data.firstStar)
        paintStarCard(p, look, data, *data.firstStar, *m.firstCard, false, width);
    if (m.phase == FinalPhase::second && data.secondStar)
        paintStarCard(p, look, data, *data.secondStar, m.p, true, width);
    p.restore();
}

int teamFace(const FinalResultData& data, TeamId team)
{
    if (!data.leader) return avatarIdleFace();
    return *data.leader == team ? avatarWinFace() : avatarLoseFace();
}

// Describes the players in order for a picture key, so a new player, a swapped place or a changed
// avatar gives a different key.
QString playersKey(const std::vector<ResultPlayer>& players)
{
    QString key;
    for (const ResultPlayer& player : players)
        key += player.name + QStringLiteral("/%1.%2.%3|").arg(player.avatar.color).arg(player.avatar.expression).arg(player.avatar.outfit);
    return key;
}

// A team's card as it stands: name, score and players. It never changes while the summary shows, so
// it is drawn once into a picture and only moved and faded after that.
void drawTeamCard(QPainter& p, const Look& look, const FinalTeam& team, int face, const QRectF& rect,
                  FinalLayout layout)
{
    const bool wide = layout == FinalLayout::wide;
    const double radius = wide ? 30 : 20;
    StripesPainter stripes;
    stripes.colour = team.colour;
    kitBlock(p, rect, team.colour, radius, {wide ? 5.0 : 4.0, wide ? 7.0 : 5.0});
    p.save();
    const double border = wide ? 5 : 4;
    // The stripes are clipped inside the border, with the radius reduced by the same amount, to
    // keep the outline free.
    p.setClipPath(kitBlockShape(rect.adjusted(border, border, -border, -border), radius - border));
    stripes.paint(p, rect);
    p.restore();

    const double pad = wide ? 18 : 10;
    CssPill name = TvPill(team.name, team.textColour, look.cardName, QColor(kit::cream));
    name.maxWidth = rect.width() - 2 * pad;
    paintPillPicture(p, name, QPointF(rect.center().x(), rect.top() + (wide ? 46 : 28)));
    paintWordPicture(p, tvStroked(QString::fromStdString(ar(team.score)), QColor(kit::cream), look.cardScore),
                     QPointF(rect.center().x(), rect.top() + (wide ? 150 : 92)));

    // The players along the bottom, two rows when many.
    const int count = static_cast<int>(team.players.size());
    if (count > 0) {
        // Up to five players share a row; seven become 4 and 3. The first row is never the shorter
        // one, so rows.front() below sets the width limit for both.
        const std::vector<int> rows =
            count > 5 ? std::vector<int>{(count + 1) / 2, count / 2} : std::vector<int>{count};
        const double room = rect.width() - 2 * pad;
        const double rowsHeight = wide ? 120 : 82;
        // Takes the smallest of the layout's size, the share of the height and the share of the
        // width. Seven players on a wide card give 92, 120 / 2 + 6 = 66 and 324 / 4 * 1.25 /
        // 0.893, about 113, so the avatars are 66.
        const double avatar =
            std::min({look.cardAvatar, rowsHeight / rows.size() + 6, room / rows.front() * 1.25 / 0.893});
        // The bottom edge of the top row. Rows are 0.62 of an avatar apart, so they overlap, and
        // the lower row is painted later and stands in front.
        double bottom = rect.bottom() - (wide ? 14 : 8) - (rows.size() - 1) * (avatar * 0.62);
        int index = 0;
        for (int inRow : rows) {
            // Players stand at most 0.95 of an avatar apart, and closer when the row is full. With
            // 66 unit avatars four in a row need 62.7 each, less than the 81 available.
            const double step = std::min(room / inRow, avatar * 0.95);
            // Starts at the right end of the centred row and steps left, so the first player
            // stands rightmost.
            double right = rect.center().x() + step * inRow / 2;
            for (int i = 0; i < inRow; ++i, ++index) {
                const double cx = right - step / 2;
                const QRectF box(cx - avatar / 2, bottom - avatar, avatar, avatar);
                paintSceneAvatar(p, box, withFace(team.players[static_cast<std::size_t>(index)].avatar, face));
                right -= step;
            }
            bottom += avatar * 0.62;
        }
    }
}

void paintTeamCard(QPainter& p, const Look& look, const FinalResultData& data, const FinalTeam& team,
                   const QRectF& rect, const CssTf& tf, FinalLayout layout)
{
    // An invisible card is skipped before its picture is looked up or drawn.
    if (tf.opacity <= 0) return;
    const int face = teamFace(data, team.id);
    // The layout stands for both look and the card's size, which follow from it. The face is
    // included because the same team looks happy, sad or neutral depending on the result.
    const QString key = QStringLiteral("team-card|%1|%2|%3|%4|%5|")
                            .arg(static_cast<int>(layout))
                            .arg(team.name)
                            .arg(team.score)
                            .arg(team.colour.rgba())
                            .arg(face)
                        + playersKey(team.players);
    const double margin = 16;
    paintCachedPicture(
        p, key, rect.size() + QSizeF(2 * margin, 2 * margin),
        [&](QPainter& q) {
            // The picture's origin is the card's centre, which lets the cached image be moved and
            // scaled about that point.
            drawTeamCard(q, look, team, face, QRectF(QPointF(-rect.width() / 2, -rect.height() / 2), rect.size()),
                         layout);
        },
        rect.center(), tf);
}

// A star's row as it stands; drawn once into a picture, then moved, faded and jumped.
void drawStarRow(QPainter& p, const Look& look, const FinalResultData& data, const FinalStar& star,
                 const QRectF& rect, FinalLayout layout)
{
    const bool wide = layout == FinalLayout::wide;
    const double radius = wide ? 26 : 18;
    kitBlock(p, rect, QColor(kit::surface), radius, {wide ? 5.0 : 4.0, wide ? 6.0 : 4.0});
    const double pad = wide ? 14 : 10;
    // Right to left: the avatar on the start side, the words beside it.
    const double avatar = rect.height() - 2 * pad + (wide ? 10 : 6);
    const QRectF face(rect.right() - pad - avatar, rect.bottom() - pad - avatar + (wide ? 4 : 3), avatar,
                      avatar);
    paintSceneAvatar(p, face, withFace(star.avatar, star.mvp ? avatarWinFace() : avatarIdleFace()));
    // Three paddings are taken off the width: one at the left edge, one between words and avatar,
    // and one at the right edge. A wide row leaves 580 - 42 - 94 = 444 for the words.
    const QRectF words(rect.left() + pad, rect.top() + pad * 0.6, rect.width() - 3 * pad - avatar,
                       rect.height() - 1.2 * pad);
    const double right = words.right();
    // Words are painted about their centre, so aligning them to the right needs the width after
    // fitting: the centre goes half of it left of the edge.
    const auto drawLine = [&](const InkWord& word, double centreY) {
        const InkWord line = fitted(word, words.width());
        const double w = line.boxSize().width();
        paintWordPicture(p, line, QPointF(right - w / 2, centreY));
    };
    const QColor titleColour = star.mvp ? QColor(kit::yellow) : QColor(kit::cream);
    drawLine(plainWord(starTitle(star, data), look.starTitle, titleColour),
             words.top() + words.height() * 0.17);
    InkWord name = tvStroked(star.name, QColor(kit::cream), look.starName);
    drawLine(name, words.top() + words.height() * 0.5);
    drawLine(plainWord(correctLabel(star.correct), look.starLabel, QColor(kit::lime)),
             words.top() + words.height() * 0.85);
}

void paintStarRow(QPainter& p, const Look& look, const FinalResultData& data, const FinalStar& star,
                  const QRectF& rect, const CssTf& tf, FinalLayout layout)
{
    if (tf.opacity <= 0) return;
    const QString key = QStringLiteral("star-row|%1|%2|%3|%4|%5|%6.%7.%8")
                            .arg(static_cast<int>(layout))
                            .arg(starTitle(star, data), star.name)
                            .arg(star.correct)
                            .arg(star.mvp)
                            .arg(star.avatar.color)
                            .arg(star.avatar.expression)
                            .arg(star.avatar.outfit);
    // The jump squashes about the row's bottom edge.
    CssTf about = tf;
    // Scaling works about the row's centre, so the row is pushed down by half the height it loses.
    // At a height of 112 and a scale of 0.88 that is 0.12 * 112 / 2 = 6.72, and the bottom edge
    // stays put.
    about.y += (1 - tf.scaleY) * rect.height() / 2;
    const double margin = 16;
    paintCachedPicture(
        p, key, rect.size() + QSizeF(2 * margin, 2 * margin),
        [&](QPainter& q) {
            drawStarRow(q, look, data, star, QRectF(QPointF(-rect.width() / 2, -rect.height() / 2), rect.size()),
                        layout);
        },
        rect.center(), about);
}

void paintDone(QPainter& p, const QRectF& box, const FinalResultData& data, double time)
{
    const FinalLayout layout = finalLayoutFor(box.size());
    const QSizeF design = finalDesignSize(layout);
    const Look& look = lookOf(layout);
    // Worked out once per paint, so the parts below share one instant.
    const FinalSummaryFrame f = finalSummaryFrame(data, time);
    paintBackground(p, box);
    p.save();
    enterCanvas(p, fitCanvas(box, design));

    // Painted before the trophy so that the rays lie behind it.
    paintRays(p, look.trophy, look.trophySize * 1.5, f.rayTurn, f.rays);
    paintCachedPicture(
        p, QStringLiteral("trophy|%1|%2").arg(trophyColour(data).rgba()).arg(look.trophySize),
        QSizeF(look.trophySize, look.trophySize),
        [&](QPainter& q) { drawTrophy(q, look.trophySize, trophyColour(data)); }, look.trophy, f.trophy);

    paintWordPicture(p, plainWord(QStringLiteral("خلصت اللعبة"), look.labelSize, QColor(kit::softText)),
                     look.label, f.heading);
    paintWordPicture(p, tvStroked(QStringLiteral("النتيجة النهائية"), QColor(kit::cream), look.titleSize),
                     look.title, f.heading);
    paintWordPicture(
        p, fitted(tvStroked(finalWinnerLine(data), QColor(kit::yellow), look.winnerSize), look.winnerWidth),
        look.winner, f.winner);

    const TeamId first = data.leader.value_or(TeamId::team1);
    // Counts down so that card 0, the leader's, is painted last.
    for (int i = 1; i >= 0; --i) {
        const FinalTeam& team = data.team(i == 0 ? first : otherTeam(first));
        paintTeamCard(p, look, data, team, finalCardRect(layout, i), f.cards[i], layout);
    }
    if (f.crown.opacity > 0) {
        // The crown follows the card's offset while it rises, but not its scale or rotation, and
        // sits just left of the top right corner.
        const QRectF card = finalCardRect(layout, 0).translated(f.cards[0].x, f.cards[0].y);
        const double size = layout == FinalLayout::wide ? 96 : 56;
        // The picture is 1.2 times the crown because the side gems stick out: 46 + 7 for the gem
        // and 3 for half the outline reach 56 on the 100 scale, beyond the half side of 50.
        paintCachedPicture(
            p, QStringLiteral("crown|%1").arg(size), QSizeF(size * 1.2, size * 1.2),
            [&](QPainter& q) { drawCrown(q, size); }, card.topRight() + QPointF(-size * 0.4, -size * 0.02),
            f.crown);
    }
    for (int i = 0; i < 2; ++i) {
        const std::optional<FinalStar>& star = i == 0 ? data.firstStar : data.secondStar;
        if (star) paintStarRow(p, look, data, *star, finalStarRowRect(layout, i), f.stars[i], layout);
    }
    // The upper limit leaves 0.2 seconds after the pieces' life before the painter is skipped for
    // good.
    if (f.confetti >= 0 && f.confetti <= TvConfettiPainter::kLifeSeconds + 0.2) {
        TvConfettiPainter confetti;
        confetti.t = f.confetti;
        confetti.count = 14;
        confetti.origin = look.trophy;
        confetti.spread = 900;
        confetti.colours = {QColor(kit::yellow), QColor(kit::cream), trophyColour(data), QColor(kit::teal)};
        confetti.canvasWidth = look.confettiWidth;
        confetti.paint(p);
    }
    p.restore();
}

} // namespace

void paintFinalResult(QPainter& painter, const QRectF& box, const FinalResultData& data,
                      const FinalMoment& moment)
{
    painter.save();
    switch (moment.phase) {
    case FinalPhase::split: paintSplit(painter, box, data, moment.p); break;
    case FinalPhase::first:
    // Both star phases share a painter, since the first card can still be visible during the
    // second.
    case FinalPhase::second: paintStars(painter, box, data, moment); break;
    case FinalPhase::done: paintDone(painter, box, data, moment.p); break;
    }
    painter.restore();
}

namespace {

// The summary's buttons: a kit pill in a colour of its own (the kit's buttons have no green tone).
class SummaryButton : public KitPressable {
public:
    SummaryButton(const QString& label, const QColor& fill, std::function<void()> action, QWidget* parent)
        : KitPressable(parent)
        , m_label(label)
        , m_fill(fill)
        , m_action(std::move(action))
    {
        // The label is painted by hand, so assistive tools would have no name for the button
        // without this.
        setAccessibleName(label);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // A button without an action does not react to presses at all.
    bool acceptsPress() const override { return m_action != nullptr; }
    void tapped() override
    {
        if (m_action) m_action();
    }
    void paintEvent(QPaintEvent*) override
    {
        KitPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The label is centred in this same box, which depends on the pressed state, so text and
        // block stay together.
        const QRectF box = kitBlockBox(QRectF(rect()), 4, isPressed());
        kitBlock(painter, box, m_fill, 999, {4, isPressed() ? kPressedShadow : 4});
        painter.setFont(KitText::label.font());
        painter.setPen(QColor(kit::ink));
        painter.drawText(box, Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    QColor m_fill;
    std::function<void()> m_action;
};

std::vector<TimedCue> starCues()
{
    return {{0.45, Cue::stars}};
}

std::vector<TimedCue> doneCues()
{
    // The same 0.55 at which the winner line grows and the confetti starts in finalSummaryFrame.
    return {{0.55, Cue::finalScore}};
}

} // namespace

FinalResult::FinalResult(const FinalResultData& result, GameFeedbackScope* feedback,
                         std::function<void()> onAgain, std::function<void()> onHome, QWidget* parent)
    : PaintedScene(parent)
    , m_data(result)
    , m_ticker([this](double elapsed) { tick(elapsed); })
    , m_splitCues(feedback, roundResultCues(result.lastRound()))
    , m_starCues(feedback, starCues())
    , m_doneCues(feedback, doneCues())
{
    setObjectName(QStringLiteral("final-result"));
    // Has to be read here in the constructor: the answer is true only while CatchUp runs its
    // builder, and it is found through the parent already passed to the base class.
    m_caughtUp = CatchUp::snapping(this);
    // An empty callback means no button is made, and the loops and placement below have to accept
    // a null pointer.
    if (onAgain) {
        auto* again =
            new SummaryButton(QStringLiteral("جولة كمان"), QColor(kit::lime), std::move(onAgain), this);
        again->setObjectName(QStringLiteral("final-again"));
        m_again = again;
    }
    if (onHome) {
        auto* home =
            new SummaryButton(QStringLiteral("الرئيسية"), QColor(kit::cream), std::move(onHome), this);
        home->setObjectName(QStringLiteral("final-home"));
        m_home = home;
    }
    // Applies time zero before the scene is shown. Outside a catch-up this hides the buttons,
    // which would otherwise appear along with their parent.
    moved();
    m_ticker.start();
}

FinalResult::~FinalResult() = default;

void FinalResult::setData(const FinalResultData& result)
{
    if (result == m_data) return;
    // The clock is left alone, so new data continues the sequence from the current second instead
    // of restarting it.
    m_data = result;
    update();
}

FinalMoment FinalResult::moment() const
{
    return finalMomentAt(m_data, m_t, m_caughtUp);
}

// Builds m_t from the gaps between ticks rather than from the ticker's total, so lost time can be
// dropped.
void FinalResult::tick(double elapsed)
{
    double gap = elapsed - m_lastElapsed;
    m_lastElapsed = elapsed;
    // After a stall the scene moves on by a single frame, so a long freeze does not skip over a
    // card. A negative gap counts as 0 below, and time never runs backwards.
    if (gap > ShowClock::kStallGapSeconds) gap = ShowClock::kFrameSeconds;
    m_t += std::max(0.0, gap);
    moved();
}

// Brings cues and buttons in line with the present moment. It runs once from the constructor and
// then on each tick.
void FinalResult::moved()
{
    const FinalMoment m = moment();
    switch (m.phase) {
    case FinalPhase::split: m_splitCues.update("final-split", m.p); break;
    case FinalPhase::first: m_starCues.update("final-first", m.p); break;
    // The star cues serve both cards; the different name separates the second card's run from the
    // first.
    case FinalPhase::second: m_starCues.update("final-second", m.p); break;
    case FinalPhase::done: m_doneCues.update("final-done", m.p); break;
    }
    const bool buttons = m.phase == FinalPhase::done;
    // isHidden() equal to buttons means the button is in the wrong state, so showing, hiding and
    // placing happen only on a change and not on each tick.
    for (KitPressable* button : {m_again, m_home})
        if (button && button->isHidden() == buttons) {
            button->setVisible(buttons);
            placeButtons();
        }
    update();
}

void FinalResult::paintScene(QPainter& painter, const QRectF& box) const
{
    paintFinalResult(painter, box, m_data, moment());
}

void FinalResult::resizeEvent(QResizeEvent* event)
{
    PaintedScene::resizeEvent(event);
    placeButtons();
}

void FinalResult::mousePressEvent(QMouseEvent* event)
{
    // The scene swallows taps; only its buttons take them.
    event->accept();
}

void FinalResult::placeButtons()
{
    const QRectF box(rect());
    const FinalLayout layout = finalLayoutFor(box.size());
    // Uses the same fit as the painters, so the real widgets land in the space the picture leaves
    // for them.
    const CanvasFit fit = fitCanvas(box, finalDesignSize(layout));
    const auto place = [&](KitPressable* button, int index) {
        if (!button) return;
        const QRectF design = finalButtonRect(layout, index);
        // With a scale of 1.5 and no offset, the wide play-again button at 660, 632 lands at 990,
        // 948 and measures 450 by 90 pixels.
        button->setGeometry(
            QRectF(fit.offset + design.topLeft() * fit.scale, design.size() * fit.scale).toRect());
        button->raise();
    };
    place(m_again, 0);
    place(m_home, 1);
}

} // namespace zilofa
