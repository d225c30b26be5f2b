#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/notifier.h"
#include "core/scheduler.h"
#include "network/join_link.h"
#include "network/room.h"
#include "ui/motion/frame_ticker.h"
#include "ui/player/camera_scanner.h"

class QLineEdit;
class QScrollArea;
class QStackedLayout;

namespace zilofa {

class GameButton;
class GameFeedbackScope;
class GameToastFlash;
class GameToastHost;
class KitOneLine;
class PlayerController;

// The room cards' colours, by position: yellow, teal, pink, green, again and again.
QColor roomCardColour(int index);
// A card's opacity: a started room 0.55; while another room is being joined 0.6; otherwise 1.
double roomCardOpacity(const Room& room, const std::optional<std::string>& joiningId);
// The label at the card's side: "locked" for a started room, "joining" for the one being joined, else
// the arrow.
QString roomCardSideLabel(const Room& room, const std::optional<std::string>& joiningId);

// One room of the list (keyed by its endpoint id).
class RoomCard;

// The rooms that discovery has found, as cards popping in one after another, or the searching radar
// ("rooms-search-art") while there are none. A tap on a card marks it as being joined for at most 6 s
// and picks it; started rooms and taps while a room is being joined do nothing.
struct RoomListOptions {
    std::function<void(const Room&)> onPick;
    std::function<void()> onBack;
    std::function<void()> onScan;
};

class RoomListScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr Millis kJoiningResetMs = 6000;
    static constexpr double kPopStagger = 0.07;
    static constexpr double kPopSeconds = 0.4;

    explicit RoomListScreen(RoomListOptions options, QWidget* parent = nullptr);
    ~RoomListScreen() override;

    void setRooms(const std::vector<Room>& rooms);
    const std::vector<Room>& rooms() const { return m_rooms; }
    const std::optional<std::string>& joiningId() const { return m_joining; }
    // The rescan button: the cards pop in again from now and the joining mark goes.
    void rescan();
    void pickRoom(const Room& room);
    RoomCard* card(const std::string& endpointId) const;
    double ticker() const { return m_ticker.elapsed(); }
    // Seconds since the list opened or was last rescanned.
    double sincePopStart() const;
    std::optional<double> sinceRescan() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void rebuild();
    void refreshCards();
    void tick();

    RoomListOptions m_options;
    std::vector<Room> m_rooms;
    std::optional<std::string> m_joining;
    std::optional<double> m_rescanAt;
    double m_popStart = 0;
    Ticker m_ticker;
    Timer m_joiningReset;
    QWidget* m_header = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_cardsBox = nullptr;
    QWidget* m_searchArt = nullptr;
    std::vector<RoomCard*> m_cards;
};

// Where a scanned or typed room goes in: the camera square (or, without a camera, an offer to open a
// picture of the code), and the code field ("scan-code", "scan-code-go"). Only the first join link
// counts; anything else shows "not a room code" once per different text.
struct ScanHostOptions {
    std::function<void()> onBack;
    std::function<void(const JoinLink&)> onLink;
    std::function<void(const QString& code)> onCode;
    // Used instead of a file chooser to pick a picture of the code (tests name a file).
    std::function<QString()> pickPicture;
    // The camera, made when the screen opens. Without one (no factory, or it makes none) the square
    // says so and offers to open a picture of the code instead.
    CameraFactory camera;
};

// Whether a typed code is five digits (ASCII, Arabic-Indic or extended Arabic-Indic) once trimmed.
bool isRoomCodeText(const QString& text);
// Keeps only the digits a code may have, at most five.
QString roomCodeDigits(const QString& text);

class ScanHostScreen : public QWidget {
    Q_OBJECT
public:
    explicit ScanHostScreen(ScanHostOptions options, QWidget* parent = nullptr);
    ~ScanHostScreen() override;

    // One code seen by the camera or read from a picture.
    void handleScan(const std::string& raw);
    // Reads a picture and handles its code; a picture without one counts as a bad code.
    void handlePicture(const QImage& picture);
    void openPicture();
    void submitCode();
    // Whether the camera's frames show in the square (false: no camera, or it failed).
    bool isCameraShowing() const;
    QrFrameReader* frameReader() const { return m_reader; }

    bool hasAccepted() const { return m_accepted; }
    // The code field is in use with the keyboard up: only the code part shows.
    bool isTypingCode() const;
    QLineEdit* codeField() const { return m_code; }
    // The last toast's text and how many toasts were shown.
    const QString& toastText() const { return m_toastText; }
    int toastCount() const { return m_toastCount; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void toast(const QString& text);
    void cameraFailed();

    ScanHostOptions m_options;
    std::unique_ptr<CameraScanner> m_cameraScanner;
    QrFrameReader* m_reader = nullptr;
    bool m_accepted = false;
    std::optional<std::string> m_lastRejected;
    QString m_toastText;
    int m_toastCount = 0;
    QWidget* m_header = nullptr;
    QWidget* m_camera = nullptr;
    QWidget* m_noCamera = nullptr;
    KitOneLine* m_pointLine = nullptr;
    KitOneLine* m_orLine = nullptr;
    QLineEdit* m_code = nullptr;
    GameButton* m_go = nullptr;
    GameToastFlash* m_flash = nullptr;
};

// The room list as the phone's route shows it: over the controller, with its errors as toasts, the scan
// screen pushed over it, and a way on once connected.
//
// Navigation (wired to the routes by the app shell):
//   onConnected  — the first time the connection is up (after the frame): replace this with the buzzer.
//   onBack       — the back control, after discovery was stopped: pop.
struct PlayerRoomsOptions {
    std::function<void()> onConnected;
    std::function<void()> onBack;
    std::function<QString()> pickPicture;
    CameraFactory camera;
};

class PlayerRoomsScreen : public QWidget {
    Q_OBJECT
public:
    PlayerRoomsScreen(PlayerController& controller, GameFeedbackScope* feedback, PlayerRoomsOptions options,
                      QWidget* parent = nullptr);
    ~PlayerRoomsScreen() override;

    RoomListScreen* list() const { return m_list; }
    // The scan screen while it is open.
    ScanHostScreen* scanScreen() const { return m_scan; }
    GameToastHost* toastHost() const { return m_toasts; }
    void openScan();
    void closeScan();

private:
    void controllerChanged();

    PlayerController& m_controller;
    GameFeedbackScope* m_feedback;
    PlayerRoomsOptions m_options;
    bool m_connectedHandled = false;
    RoomListScreen* m_list = nullptr;
    ScanHostScreen* m_scan = nullptr;
    GameToastHost* m_toasts = nullptr;
    QStackedLayout* m_stack = nullptr;
    Timer m_after;
    Subscription m_subscription;
};

} // namespace zilofa
