#pragma once

#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/notifier.h"
#include "display/button_input.h"
#include "display/tv_canvas.h"
#include "game/models.h"
#include "network/room.h"

namespace zilofa {

// ---- Room search (1280x720) ----

struct SearchInputs {
    bool stalled = false;
    std::vector<Room> rooms;
    std::optional<std::string> rejection;
};

// Until the display is connected: the title, the host's refusal, the stalled-search hint, the code
// button and, when several rooms are found, one button per room. The code dialog takes up to five
// digits from the keyboard.
class DisplaySearchScreen : public TvCanvas {
    Q_OBJECT
public:
    static constexpr int kCodeDigits = 5;

    DisplaySearchScreen(SearchInputs inputs, std::function<void(const Room&)> onRoom,
                        std::function<void(const std::string&)> onCode, QWidget* parent = nullptr);

    void setInputs(SearchInputs inputs);
    const SearchInputs& inputs() const { return m_inputs; }

    bool isCodeDialogOpen() const { return m_codeOpen; }
    const QString& code() const { return m_code; }
    void openCodeDialog();
    // Takes the digits of the text while there is room for them; anything else is refused.
    void typeText(const QString& text);
    void eraseDigit();
    void confirmCode();
    void cancelCode();
    // The dialog's keys while it is open: digits, Backspace, Enter and Escape. True when taken.
    bool handleDialogKey(int qtKey, const QString& text);

    void paintCanvas(QPainter& painter) const override;
    static QString roomKey(const Room& room);

    // The column scrolls when its rooms reach below the canvas: how far it is scrolled and how far it
    // can go, in design units.
    double scrollOffset() const { return m_scroll; }
    double maxScroll() const;
    void scrollBy(double designUnits);

protected:
    bool isMoving() const override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeHits();

    SearchInputs m_inputs;
    double m_scroll = 0;
    std::function<void(const Room&)> m_onRoom;
    std::function<void(const std::string&)> m_onCode;
    bool m_codeOpen = false;
    double m_codeOpenedAt = 0;
    QString m_code;
};

// ---- Lobby (1920x1080) ----

struct LobbyInputs {
    GameState state;
    std::set<TeamId> flashing;
    std::optional<std::string> joinUrl;
    std::optional<std::string> roomName;
    std::optional<std::string> roomCode;
};

// The number of seats a team's panel shows: 6 in three rows of two for up to six players, otherwise
// rows of three, never fewer than three rows.
int lobbySeatCount(int players);
int lobbySeatColumns(int players);
// The room line: the name and " · " and the code, or the code alone in its sentence, or nothing.
QString lobbyRoomLine(const std::optional<std::string>& name, const std::optional<std::string>& code);
// Both teams have at least one player: the host may start.
bool lobbyReady(const GameState& state);

class DisplayLobbyScreen : public TvCanvas {
    Q_OBJECT
public:
    DisplayLobbyScreen(LobbyInputs inputs, std::function<void()> onOptions, QWidget* parent = nullptr);

    void setInputs(LobbyInputs inputs);
    const LobbyInputs& inputs() const { return m_inputs; }
    void paintCanvas(QPainter& painter) const override;

private:
    void paintTeam(QPainter& painter, TeamId team) const;
    void paintCentre(QPainter& painter) const;
    void placeHits();

    LobbyInputs m_inputs;
    std::function<void()> m_onOptions;
    std::map<std::string, double> m_seatShownAt; // player id -> clock time its seat first showed
};

// ---- Bind (1280x720) ----

class DisplayBindScreen : public TvCanvas {
    Q_OBJECT
public:
    DisplayBindScreen(TeamId team, std::optional<std::string> error, bool overlay, QWidget* parent = nullptr);

    void setInputs(TeamId team, std::optional<std::string> error);
    TeamId team() const { return m_team; }
    const std::optional<std::string>& error() const { return m_error; }
    QString title() const;
    void paintCanvas(QPainter& painter) const override;

protected:
    bool isMoving() const override { return false; }

private:
    TeamId m_team;
    std::optional<std::string> m_error;
};

// ---- Options (1280x720, over the screen below) ----

// What the options card of a team shows, from the button input alone.
struct TeamOptionsLook {
    bool padMode = false; // the team has a gamepad, or one is being captured for it
    bool waitingForPad = false;
    std::optional<KeySlot> capturing; // the keyboard slot being captured
    QString labels[3];                // buzz, left, right
    bool operator==(const TeamOptionsLook&) const = default;
};
TeamOptionsLook teamOptionsLook(const ButtonInput& input, TeamId team);

class DisplaySettingsScreen : public TvCanvas {
    Q_OBJECT
public:
    DisplaySettingsScreen(ButtonInput& input, std::function<void()> onClose, QWidget* parent = nullptr);

    void paintCanvas(QPainter& painter) const override;
    static QString slotName(KeySlot slot);

protected:
    bool isMoving() const override { return false; }

private:
    void placeHits();
    void chooseKeyboard(TeamId team);

    ButtonInput& m_input;
    std::function<void()> m_onClose;
    Subscription m_inputChanged;
};

} // namespace zilofa
