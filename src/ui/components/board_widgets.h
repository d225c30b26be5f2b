#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/last_chance.h"
#include "game/models.h"
#include "ui/components/board_geometry.h"
#include "ui/components/board_parts.h"
#include "ui/kit/kit_block.h"
#include "ui/motion/show_motion.h"

class QGraphicsOpacityEffect;

namespace zilofa {

class AvatarView;
class KitOneLine;

// The timer pill of the boards: a pie of the time left and the seconds. While the clock runs with 1 to
// 5 seconds left it bobs.
class BoardTimerPill : public QWidget, protected KitClock {
    Q_OBJECT
public:
    explicit BoardTimerPill(QWidget* parent = nullptr);

    void setClock(int seconds, int total, bool running);
    int seconds() const { return m_seconds; }
    int total() const { return m_total; }
    bool isRunning() const { return m_running; }
    bool isBobbing() const { return isClockRunning(); }
    // Where the pill is drawn now (it moves up while bobbing).
    QRectF pillRect() const;

    QSize sizeHint() const override { return QSize(112, 56 + static_cast<int>(kTimerBobHeight)); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void clockTicked() override { update(); }

private:
    int m_seconds = 0;
    int m_total = 0;
    bool m_running = false;
};

// One chip of StrikeChips, keyed "strike-" and its index. The row paints the chips (a slamming chip
// grows past its own square); the chip widgets say where each one is and whether it is lit.
class StrikeChip : public QWidget {
    Q_OBJECT
public:
    explicit StrikeChip(QWidget* parent = nullptr);
    bool isLit() const { return m_lit; }
    void setLit(bool lit) { m_lit = lit; }

private:
    bool m_lit = false;
};

// One chip per allowed strike; the first `strikes` are lit. A chip that lights slams in.
class StrikeChips : public QWidget, protected KitClock {
    Q_OBJECT
public:
    explicit StrikeChips(QWidget* parent = nullptr);

    void setStrikes(int strikes, int chips);
    int strikes() const { return m_strikes; }
    int chipCount() const { return m_chipCount; }
    StrikeChip* chip(int index) const;
    // The chips slamming in now.
    bool isSlamming() const { return isClockRunning(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void clockTicked() override;

private:
    std::vector<QRectF> chipRects() const;
    void placeChips();

    int m_strikes = 0;
    int m_chipCount = 0;
    bool m_seen = false;
    std::map<int, double> m_slamStarts; // chip index -> clock time its slam began
    std::vector<StrikeChip*> m_chips;
};

// The timer pill at the start and the strike chips at the end.
class BoardTopBar : public QWidget {
    Q_OBJECT
public:
    explicit BoardTopBar(QWidget* parent = nullptr);

    void setValues(int seconds, int totalSeconds, bool running, int strikes, int strikesAllowed);
    BoardTimerPill* timer() const { return m_timer; }
    StrikeChips* strikeChips() const { return m_chips; }

private:
    BoardTimerPill* m_timer;
    StrikeChips* m_chips;
};

// The question on a cream card, in the display font, wrapped and centred.
class QuestionBlock : public QWidget {
    Q_OBJECT
public:
    explicit QuestionBlock(const QString& text = {}, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    // The text shrinks (down to 14) when even the wrapped lines do not fit the height it is given.
    double textSize() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

// The answer slots of a board: at least eight rows in one or two columns. The host sees every answer
// and taps a hidden one to judge it correct; players see hidden rows closed and revealed ones flip
// open, several at once one after another. The last-chance light is drawn from the frame it is given.
class BoardSlots : public QWidget, protected KitClock {
    Q_OBJECT
public:
    explicit BoardSlots(QWidget* parent = nullptr);

    // A new question id starts afresh: answers already revealed then show open without flipping.
    void setAnswers(const std::vector<Answer>& answers, const std::string& questionId);
    void setViewer(RowViewer viewer);
    void setColumns(int columns);
    void setJudgeEnabled(bool enabled);
    void setTapAction(std::function<void(int index)> action);
    void setLastChanceFrame(const LastChanceFrame& frame);

    RowViewer viewer() const { return m_viewer; }
    int columns() const { return m_columns; }
    const LastChanceFrame& lastChanceFrame() const { return m_frame; }
    std::vector<QRectF> slotRects() const;
    // The row as it is drawn now.
    AnswerRow row(int index) const;
    // The delay the row's flip waited for, when it is (or was last) flipping open.
    std::optional<double> revealDelay(int index) const;
    bool isFlipping() const { return isClockRunning(); }
    // Whether a tap on the row judges it.
    bool isTappable(int index) const;

    QSize sizeHint() const override { return QSize(400, 8 * 56 + 7 * 8); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void clockTicked() override;

private:
    std::optional<int> rowAt(const QPointF& point) const;

    std::vector<Answer> m_answers;
    std::string m_questionId;
    bool m_hasAnswers = false;
    RowViewer m_viewer = RowViewer::player;
    int m_columns = 1;
    bool m_judgeEnabled = false;
    std::function<void(int)> m_tap;
    LastChanceFrame m_frame;
    std::map<int, double> m_flipStarts; // row -> clock time its flip begins (delay included)
    std::map<int, double> m_delays;
    std::optional<int> m_pressedRow;
};

// A big card button of the board's bottom strip. It takes taps only when enabled, not shown pressed
// and given an action; disabled or pressed it is drawn at half opacity, and pressed it sits moved
// (-4, +4) into where its shadow was.
class BoardButton : public KitPressable {
    Q_OBJECT
public:
    static constexpr double kShadow = 5;
    static constexpr QPointF kSunk{-4, 4};

    explicit BoardButton(QWidget* parent = nullptr);

    void setColour(const QColor& colour);
    void setPatterned(bool patterned);
    void setEnabledLook(bool enabled);
    void setPressedLook(bool pressed);
    void setAction(std::function<void()> action);
    // The content: a text (with a strike cross before it when asked), or any widget.
    void setLabel(const QString& text, const QColor& textColour, bool strikeMark = false);
    void setContent(QWidget* content);

    bool isLive() const { return m_enabled && !m_pressedLook && m_action != nullptr; }
    QString label() const { return m_text; }
    QColor colour() const { return m_colour; }
    // The card's rectangle as drawn now.
    QRectF cardRect() const;

    QSize sizeHint() const override { return QSize(180, 70); }

protected:
    bool acceptsPress() const override { return isLive(); }
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    bool sunk() const { return m_pressedLook || (isPressed() && isLive()); }
    void refresh();
    void paintCard(QPainter& painter) const;

    QColor m_colour = QColor(0xFFFF5470);
    bool m_patterned = false;
    bool m_enabled = true;
    bool m_pressedLook = false;
    std::function<void()> m_action;
    QString m_text;
    QColor m_textColour;
    bool m_strikeMark = false;
    QWidget* m_content = nullptr;
    QGraphicsOpacityEffect* m_fade = nullptr;
};

// Whose turn it is: a translucent ink card outlined in that side's colour (yellow when it is me, grey
// without a side) with the player's avatar and name, "your turn" in yellow when it is me, or the idle
// text when nobody is on turn.
class TurnCard : public QWidget {
    Q_OBJECT
public:
    explicit TurnCard(QWidget* parent = nullptr);

    void setTurn(std::optional<Player> player, std::optional<TeamId> team, const QString& idleText, bool isMe);
    QColor outlineColour() const;
    KitOneLine* line() const { return m_line; }
    AvatarView* avatar() const { return m_avatar; }

    QSize sizeHint() const override { return QSize(220, 70); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::optional<Player> m_player;
    std::optional<TeamId> m_team;
    bool m_isMe = false;
    AvatarView* m_avatar;
    KitOneLine* m_line;
};

} // namespace zilofa
