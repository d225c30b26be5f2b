/*
 * Shows the sound cues as tiles to tap, with buttons below for several cues at once. Two static
 * tables supply the groups and the combos, and the constructor turns them into widgets. Taps go to
 * playCue or playCombo, which remember the last cue, pass the sound to the feedback if there is
 * one, and call refresh to light the matching tile and write the header. The clock is handled
 * apart from the other cues: it is a running stream whose id is kept so that it can be stopped.
 */
#include "demo/sound_board.h"

#include <QGridLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include "demo/demo_texts.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_block.h"
#include "ui/kit/kit_widgets.h"
#include "ui/theme.h"

namespace zilofa {

using namespace demo_texts;

// Built on the first call and kept for the life of the program. The order here is the order on the
// page, and labelOf searches the same table, so a cue left out has no tile and an empty label.
const std::vector<SoundBoardGroup>& soundBoardGroups()
{
    static const std::vector<SoundBoardGroup> groups{
        {kGroupBoard,
         {{Cue::buzz, kCueBuzz},
          {Cue::reveal, kCueReveal},
          {Cue::wrong, kCueWrong},
          {Cue::clock, kCueClock},
          {Cue::lastChance, kCueLastChance}}},
        {kGroupCrowd,
         {{Cue::crowdCheer, kCueCrowdCheer}, {Cue::crowdWow, kCueCrowdWow}, {Cue::crowdAww, kCueCrowdAww}}},
        {kGroupReel,
         {{Cue::reelSpin, kCueReelSpin},
          {Cue::doubler1, kCueDoubler1},
          {Cue::doubler2, kCueDoubler2},
          {Cue::doubler3, kCueDoubler3}}},
        {kGroupScenes,
         {{Cue::whoosh, kCueWhoosh},
          {Cue::characterPop, kCueCharacterPop},
          {Cue::middleBlock, kCueMiddleBlock},
          {Cue::pointsUp, kCuePointsUp},
          {Cue::stars, kCueStars},
          {Cue::finalScore, kCueFinalScore}}},
        {kGroupLobby, {{Cue::join, kCueJoin}, {Cue::teamSwitch, kCueTeamSwitch}, {Cue::kicked, kCueKicked}}},
    };
    return groups;
}

// The entries must stay in place for the whole program, because the screen's buttons hold
// references to them. The first cue of an entry is the one whose tile lights up.
const std::vector<SoundBoardCombo>& soundBoardCombos()
{
    static const std::vector<SoundBoardCombo> combos{
        {kComboRight, {Cue::reveal}},
        {kComboWrong, {Cue::wrong}},
        {kComboBigRight, {Cue::reveal, Cue::crowdCheer, Cue::crowdWow}},
        {kComboBigWrong, {Cue::wrong, Cue::crowdAww}},
    };
    return combos;
}

namespace {

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
// The length is passed along because a string_view need not end in a null character.
QString q(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A tile: the cue's label over its name, lit while it is the last one played.
class SoundTile : public KitPressable {
public:
    SoundTile(const QString& label, const QString& name, std::function<void()> action)
        : m_label(label)
        , m_name(name)
        , m_action(std::move(action))
    {
        setMinimumHeight(64);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // update() only asks for a repaint; the new colours appear when paintEvent next runs.
    void setLit(bool lit)
    {
        m_lit = lit;
        update();
    }
    QSize sizeHint() const override { return {140, 64}; }

protected:
    bool acceptsPress() const override { return true; }
    void tapped() override { m_action(); }
    // Draws the block first and the two texts over it. The label gets the upper 58 percent of the
    // inner box and may wrap, the cue's name the lower 42 percent: an inner height of 50 splits
    // into 29 and 21.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The box and its shadow must both follow the pressed state, the shadow shrinking from 3
        // to 1, so that the tile seems to sink.
        const QRectF box = kitBlockBox(rect(), 3, isPressed());
        kitBlock(p, box, QColor(m_lit ? kit::yellow : kit::surface), 14,
                 {.border = 3, .shadow = isPressed() ? 1.0 : 3.0});
        const QColor ink = m_lit ? QColor(kit::ink) : QColor(kit::cream);
        p.setPen(ink);
        p.setFont(KitText::label.withSize(15).font());
        const QRectF inner = box.adjusted(8, 6, -8, -6);
        p.drawText(QRectF(inner.left(), inner.top(), inner.width(), inner.height() * 0.58),
                   Qt::AlignCenter | Qt::TextWordWrap, m_label);
        p.setPen(m_lit ? QColor(kit::muted4) : QColor(kit::muted2));
        p.setFont(KitText::caption.withSize(12).font());
        p.drawText(
            QRectF(inner.left(), inner.top() + inner.height() * 0.58, inner.width(), inner.height() * 0.42),
            Qt::AlignCenter, m_name);
    }

private:
    QString m_label;
    QString m_name;
    std::function<void()> m_action;
    bool m_lit = false;
};

// Takes the first match in the groups. The empty result for an unlisted cue is a real string, so q
// can convert it without a null check.
const char* labelOf(Cue cue)
{
    for (const auto& group : soundBoardGroups())
        for (const auto& entry : group.cues)
            if (entry.cue == cue) return entry.label;
    return "";
}

} // namespace

SoundBoardScreen::SoundBoardScreen(GameFeedbackScope* feedback, QWidget* parent)
    : QWidget(parent)
    , m_feedback(feedback)
{
    setObjectName(QStringLiteral("sound-board"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute. The
    // rule below names the object, so it does not spread to the children.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#sound-board { background: #170A31; }"));

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the page follow the width of the scroll area, so the tiles can stretch and only the
    // height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setStyleSheet(QStringLiteral("background: transparent;"));
    outer->addWidget(scroll);
    auto* page = new QWidget;
    scroll->setWidget(page);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto* title = new KitOneLine(q(kSoundBoardTitle), KitText::title);
    title->setColour(QColor(kit::yellow));
    column->addWidget(title);
    auto* count =
        new KitOneLine(q(ar(static_cast<std::int64_t>(cueCount))) + q(kSoundCountTail), KitText::body);
    count->setColour(QColor(kit::softText));
    column->addWidget(count);
    m_header = new KitOneLine(QString(), KitText::label);
    m_header->setObjectName(QStringLiteral("sound-header"));
    m_header->setColour(QColor(kit::teal));
    column->addWidget(m_header);

    // Adds a heading with an empty grid under it to the column and returns the grid to fill.
    // Sections appear in the order of the calls.
    const auto grid = [column](const char* heading) {
        auto* line = new KitOneLine(q(heading), KitText::heading);
        line->setColour(QColor(kit::cream));
        column->addWidget(line);
        auto* g = new QGridLayout;
        g->setSpacing(8);
        column->addLayout(g);
        return g;
    };
    for (const SoundBoardGroup& group : soundBoardGroups()) {
        QGridLayout* g = grid(group.title);
        int i = 0;
        for (const SoundBoardCue& entry : group.cues) {
            // The cue is captured by value, so the tap does not depend on the loop's variable.
            auto* tile = new SoundTile(q(entry.label), q(cueName(entry.cue)),
                                       [this, cue = entry.cue] { playCue(cue); });
            tile->setObjectName(QStringLiteral("cue-") + q(cueName(entry.cue)));
            // Two tiles a row: the fifth, i = 4, goes to row 2, column 0.
            g->addWidget(tile, i / 2, i % 2);
            // Only SoundTile objects may go into this list, because refresh casts its entries back
            // to that type without a check.
            m_tiles.emplace_back(entry.cue, tile);
            ++i;
        }
    }
    QGridLayout* combos = grid(kLikeTheGame);
    int i = 0;
    for (const SoundBoardCombo& combo : soundBoardCombos()) {
        // Capturing by reference works here because the combo lives in the static table and not in
        // the loop.
        auto* button = new GameButton(q(combo.label), [this, &combo] { playCombo(combo); });
        button->setObjectName(QStringLiteral("combo-") + QString::number(i));
        button->setSize(GameButtonSize::small);
        button->setTone(GameButtonTone::secondary);
        combos->addWidget(button, i / 2, i % 2);
        ++i;
    }
    column->addStretch(1);
    refresh();
}

// The clock is a stream that could sound on after the page has closed, so it is stopped here. The
// feedback is looked up again rather than kept, since there may be none.
SoundBoardScreen::~SoundBoardScreen()
{
    if (GameFeedback* feedback = GameFeedbackScope::maybeOf(m_feedback); feedback && m_clockStream)
        feedback->stopStream(*m_clockStream);
}

// The cue is remembered before the feedback is looked up, so the tile lights even when there is
// nothing to play the sound.
void SoundBoardScreen::playCue(Cue cue)
{
    m_last = cue;
    if (GameFeedback* feedback = GameFeedbackScope::maybeOf(m_feedback)) {
        if (cue == Cue::clock) {
            // The old clock stops before the new one starts, so two never run over each other.
            // Other cues leave a running clock alone.
            if (m_clockStream) feedback->stopStream(*m_clockStream);
            m_clockStream = feedback->startClock();
        } else {
            feedback->play(cue);
        }
    }
    refresh();
}

void SoundBoardScreen::playCombo(const SoundBoardCombo& combo)
{
    // front() on an empty list is undefined, so an empty combo is left out before anything
    // changes.
    if (combo.cues.empty()) return;
    m_last = combo.cues.front();
    if (GameFeedback* feedback = GameFeedbackScope::maybeOf(m_feedback)) feedback->playAll(combo.cues);
    refresh();
}

void SoundBoardScreen::refresh()
{
    // Before the first tap m_last is empty and equals no cue, so all tiles stay dark and the
    // header below is blank.
    for (auto& [cue, tile] : m_tiles) static_cast<SoundTile*>(tile)->setLit(m_last == cue);
    m_header->setText(m_last ? q(labelOf(*m_last)) + QStringLiteral(" · ") + q(kSoundPrefix)
                                   + q(cueName(*m_last))
                             : QString());
}

} // namespace zilofa
