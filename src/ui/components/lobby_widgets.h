#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "game/models.h"
#include "ui/components/lobby_geometry.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_block.h"

class QScrollArea;

namespace zilofa {

class GameButton;
class KitChip;
class KitOneLine;
class TagWrap;

// The room's name on a cream pill.
class LobbyRoomName : public QWidget {
    Q_OBJECT
public:
    explicit LobbyRoomName(const QString& name, QWidget* parent = nullptr);
    QString name() const { return m_name; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
};

// The cream ticket of the host's lobby, tilted a little: the room's name and the entry-code label over
// the code's characters, each on its own coloured tile, read left to right. Given a QR action, a teal
// stub behind a perforation (key "lobby-qr") shows a QR picture and opens the code when tapped.
class RoomTicket : public QWidget {
    Q_OBJECT
public:
    RoomTicket(const QString& roomName, const QString& roomCode, std::function<void()> onQr = {},
               QWidget* parent = nullptr);

    QString roomName() const { return m_name; }
    QString roomCode() const { return m_code; }
    QWidget* stub() const { return m_stub; }
    QSize sizeHint() const override { return QSize(420, 132); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintTicket(QPainter& painter) const;

    QString m_name;
    QString m_code;
    QWidget* m_stub = nullptr;
};

// A player's pill: the avatar in a circle of the team's colour (faded while the player is away), the
// name (one line, at most 150 wide), "#" and the seat (key "seat-" + id), "you" on one's own tag (which
// is yellow), and a pink kick strip (key "kick-" + id) when a kick action is given.
class PlayerTag : public KitPressable {
    Q_OBJECT
public:
    static constexpr int kHeight = 46;
    static constexpr int kNameMaxWidth = 150;
    static constexpr double kAwayOpacity = 0.45;

    PlayerTag(const Player& player, bool isMe, std::function<void()> onKick = {}, std::function<void()> onTap = {},
              QWidget* parent = nullptr);

    const Player& player() const { return m_player; }
    bool isMe() const { return m_isMe; }
    QWidget* avatarDisc() const { return m_disc; }
    KitOneLine* nameLine() const { return m_name; }
    KitOneLine* seatLine() const { return m_seat; }
    QWidget* kickStrip() const { return m_kick; }
    double avatarOpacity() const { return m_player.connected ? 1.0 : kAwayOpacity; }
    // The pill as drawn (its shadow lies outside, down and to the left).
    QRectF pillRect() const;

    QSize sizeHint() const override;

protected:
    bool acceptsPress() const override { return m_onTap != nullptr; }
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPill(QPainter& painter, bool pressed, bool kickPressed) const;

    Player m_player;
    bool m_isMe;
    std::function<void()> m_onTap;
    QWidget* m_disc;
    KitOneLine* m_name;
    KitOneLine* m_seat;
    KitOneLine* m_me = nullptr;
    QWidget* m_kick = nullptr;
};

// Picks a tag up after a long press (key "drag-" + id) and hands the drag to its wrap: mouse and touch
// (which reaches the tags as a mouse). Taps that are not long presses go through to the tag.
class TagDragHandle : public QWidget {
    Q_OBJECT
public:
    TagDragHandle(TagWrap* wrap, PlayerTag* tag, QWidget* parent = nullptr);

    PlayerTag* tag() const { return m_tag; }
    bool isDragging() const { return m_dragging; }
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watch(QWidget* widget);
    void startDrag();
    void cancel();

    TagWrap* m_wrap;
    PlayerTag* m_tag;
    Timer m_longPress;
    bool m_dragging = false;
    QPointF m_pressGlobal;
    QPointF m_lastGlobal;
    QPointer<QWidget> m_pressTarget;
};

// The tags of one team in a wrap, 10 apart, each in a slot keyed "slot-" + id. With a reorder action
// every tag can be dragged: while it passes over another tag the shown order changes at once; a drop
// on a tag keeps the shown order and sends it to the action when it differs from the seats, anything
// else puts the seats back.
class TagWrap : public QWidget {
    Q_OBJECT
public:
    using TagBuilder = std::function<PlayerTag*(const Player& player)>;
    using Reorder = std::function<void(const std::vector<std::string>& ids)>;
    static constexpr double kGap = 10;

    TagWrap(std::vector<Player> players, TagBuilder buildTag, Reorder onReorder = {}, QWidget* parent = nullptr);
    ~TagWrap() override;

    const std::vector<std::string>& shownOrder() const { return m_order; }
    std::vector<std::string> seatIds() const { return zilofa::seatOrder(m_players); }
    bool canReorder() const { return m_onReorder != nullptr; }
    bool isDragging() const { return m_dragged.has_value(); }
    const std::optional<std::string>& draggedId() const { return m_dragged; }
    QWidget* slotOf(const std::string& id) const;
    // The floating copy under the finger while dragging.
    QWidget* ghost() const { return m_ghost; }

    // Called by the drag handles, with global positions.
    void beginDrag(const std::string& id, const QPointF& global, const QPointF& grabbedAt);
    void moveDrag(const QPointF& global);
    void endDrag(const QPointF& global);
    void cancelDrag();

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<QSizeF> slotSizes(const std::vector<std::string>& order) const;
    void placeSlots();
    std::optional<std::string> slotAt(const QPointF& global) const;
    void finishDrag();

    std::vector<Player> m_players;
    Reorder m_onReorder;
    std::vector<std::string> m_order;
    std::vector<std::pair<std::string, QWidget*>> m_slots;
    std::optional<std::string> m_dragged;
    QPointer<QWidget> m_ghost;
};

// One team's card in its colour (key "team-" + team): a tilted name tag with the player count, the
// players' tags by seat (or "nobody joined yet", key "team-empty-" + team), the "your team" badge
// ("team-mine"), a "join" button ("team-join") that also makes the whole card tappable, and "+ player".
struct TeamPanelOptions {
    TeamId team = TeamId::team1;
    QString teamName;
    std::vector<Player> players;
    std::optional<std::string> ownId;
    bool mine = false;
    std::function<void()> onJoin;
    std::function<void(const Player&)> onKick;
    std::function<void(const Player&)> onTap;
    std::function<void()> onAdd;
    std::function<void(const std::vector<std::string>& ids)> onReorder;
};

class TeamPanel : public KitPressable {
    Q_OBJECT
public:
    explicit TeamPanel(TeamPanelOptions options, QWidget* parent = nullptr);

    const TeamPanelOptions& options() const { return m_options; }
    TagWrap* wrap() const { return m_wrap; }
    GameButton* joinButton() const { return m_join; }
    GameButton* addButton() const { return m_add; }
    QColor colour() const;

protected:
    bool acceptsPress() const override;
    void tapped() override;
    void paintEvent(QPaintEvent* event) override;

private:
    TeamPanelOptions m_options;
    TagWrap* m_wrap = nullptr;
    GameButton* m_join = nullptr;
    GameButton* m_add = nullptr;
};

// The message (if any) above the footer's child.
class LobbyFooter : public QWidget {
    Q_OBJECT
public:
    LobbyFooter(const QString& message, const QColor& messageColour, QWidget* child, QWidget* parent = nullptr);
    KitOneLine* message() const { return m_message; }

private:
    KitOneLine* m_message = nullptr;
};

// A dashed strip with a lime dot: "waiting for the host to start" (key "lobby-waiting").
class LobbyWaiting : public QWidget {
    Q_OBJECT
public:
    explicit LobbyWaiting(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(320, 52); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The lobby page: background, a tagged header with back, the header's extra under it (at most 560
// wide), the team panels (stacked `panelGap` apart within 560 on narrow screens, side by side 28
// apart within 1180 on wide ones, scrolling when they do not fit), the footer in an action bar, and
// overlays on top of everything.
struct LobbyScaffoldOptions {
    QString title;
    std::function<void()> onBack;
    QWidget* headerExtra = nullptr;
    std::vector<QWidget*> panels;
    int panelGap = 20;
    QWidget* footer = nullptr;
    std::vector<QWidget*> overlays;
};

class LobbyScaffold : public GameBackground {
    Q_OBJECT
public:
    explicit LobbyScaffold(LobbyScaffoldOptions options, QWidget* parent = nullptr);

    bool isWide() const;
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LobbyScaffoldOptions m_options;
    QScrollArea* m_scroll;
    QWidget* m_panelsBox;
};

} // namespace zilofa
