/*
 * Runs the host's waiting room, where players gather in two teams until the game can start.
 * rebuild() makes the entire content anew from the controller's state, the settings and the device
 * address, then swaps it for the previous scaffold; nothing is patched in place. Controller
 * notifications and address changes go through scheduleRebuild(), which merges bursts and waits
 * for a drag to end. Taps call the controller and leave the redraw to its notification. Big-screen
 * mode changes what a team panel offers: adding and editing local players instead of only removing
 * those who joined.
 */
#include "ui/phone/host_lobby_screen.h"

#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "avatar/avatar_render.h"
#include "feedback/game_cues.h"
#include "network/join_url.h"
#include "network/room_code.h"
#include "ui/arabic_numerals.h"
#include "ui/components/component_texts.h"
#include "ui/components/join_qr_sheet.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_toast.h"
#include "ui/motion/frame_ticker.h"
#include "ui/page_route.h"
#include "ui/phone/phone_texts.h"
#include "ui/player/player_join_screen.h"
#include "ui/theme.h"

namespace zilofa {

using namespace phone_texts;

namespace {

constexpr Millis kAddressPeriod = 3000;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A player who lost the connection can stay in the team's list but is not counted here: three
// listed with one offline gives 2. The start button and the footer message both rest on this
// number.
int connectedCount(const GameState& state, TeamId team)
{
    int count = 0;
    for (const Player* player : state.playersOf(team))
        if (player->connected) ++count;
    return count;
}

QPixmap avatarPicture(const Player& player)
{
    QPixmap picture(QSize(112, 112));
    // A new QPixmap has undefined content, so it must be cleared before the circle and the avatar
    // are painted, or the corners could show garbage.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(kit::ink), 4));
    painter.setBrush(QColor(player.teamId == TeamId::team1 ? kit::team1 : kit::team2));
    // The pen is 4 wide and centred on the edge, so the outline reaches 2 pixels outside the
    // circle. Starting at 4 in a 112-pixel picture leaves 2 pixels free on every side, and nothing
    // is cut off.
    painter.drawEllipse(QRectF(4, 4, 104, 104));
    paintAvatar(painter, QRectF(12, 10, 88, 96), player.avatar, kAvatarFullViewBox);
    return picture;
}

} // namespace

// The order of the tests is the priority, since only one message fits. The uneven-teams message is
// advice and not a bar to starting: 3 against 1 gives it, 2 against 1 does not. A default result
// has a null text, which rebuild() turns into an empty string.
LobbyFooterMessage lobbyFooterMessage(bool hasAddress, bool bigScreen, bool displayConnected, int connected1,
                                      int connected2)
{
    if (!hasAddress) return {kNoWifi, true};
    if (bigScreen && !displayConnected) return {kConnectBigScreen, true};
    if (connected1 == 0 || connected2 == 0) return {kNeedPlayerEachTeam, true};
    if (std::abs(connected1 - connected2) >= 2) return {kUnbalanced, false};
    if (bigScreen) return {kBigScreenConnected, false};
    return {};
}

// The toasts, the cues and the listener are set up before hosting starts, so a notification raised
// by applySettings() or startHosting() finds them ready. Such a notification only schedules a
// rebuild, while the direct call at the end fills the screen at once.
HostLobbyScreen::HostLobbyScreen(AppScope& scope, AddressSource address, std::function<void()> onBack,
                                 std::function<void()> onStarted, QWidget* parent)
    : QWidget(parent)
    , m_scope(scope)
    , m_addressSource(std::move(address))
    , m_onBack(std::move(onBack))
    , m_onStarted(std::move(onStarted))
{
    setObjectName(QStringLiteral("host-lobby"));
    // This widget stays for the screen's whole life and gives the replaceable scaffolds a layout
    // to sit in. rebuild() finds it again as the toast host's direct child.
    auto* holder = new QWidget;
    new QVBoxLayout(holder);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    m_errors = new GameToastHost(holder);
    m_errors->setOnDismiss([this] { m_scope.host.dismissError(); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_errors);
    m_toast = new GameToastFlash(this);
    m_cues = std::make_unique<GameCues>(m_scope.feedback, GameCuesOptions{.buzzCues = false, .lobbyOnly = true});

    // The cues hear about the state immediately; only the redraw is put off.
    m_hostChanges = m_scope.host.listen([this] {
        m_cues->onState(m_scope.host.state());
        scheduleRebuild();
    });
    m_scope.host.applySettings();
    m_scope.host.startHosting();
    // An empty address source counts as having no address, here and in checkAddress().
    m_address = m_addressSource ? m_addressSource() : std::nullopt;
    m_addressTimer = uiScheduler().every(kAddressPeriod, [this] { checkAddress(); });
    rebuild();
}

// Defined here because GameCues is only forward-declared in the header, and deleting it through
// unique_ptr needs the complete type.
HostLobbyScreen::~HostLobbyScreen() = default;

// Runs on every tick of the address timer, so a failed or closed room is tried again at the next
// one. Comparing the optionals also catches an address that appears or vanishes, and an unchanged
// one costs no rebuild.
void HostLobbyScreen::checkAddress()
{
    if (!m_scope.host.isHosting()) m_scope.host.startHosting();
    const std::optional<Ipv4> now = m_addressSource ? m_addressSource() : std::nullopt;
    if (now != m_address) {
        m_address = now;
        scheduleRebuild();
    }
}

std::optional<std::string> HostLobbyScreen::joinUrl() const
{
    if (!m_address || !m_scope.host.isHosting() || m_scope.host.port() == 0) return std::nullopt;
    // The namespace is spelled out because the member function of the same name hides the free
    // one.
    return zilofa::joinUrl(*m_address, m_scope.host.port());
}

void HostLobbyScreen::scheduleRebuild()
{
    // However many notifications arrive before the timer fires, they lead to one rebuild, which
    // reads the latest state.
    if (m_rebuildPending) return;
    m_rebuildPending = true;
    // After the current notification, and never under a finger that is dragging a tag.
    m_rebuildTimer = uiScheduler().after(0, [this] {
        // Cleared before the drag test, because scheduleRebuild() returns at once while the flag
        // is set. Left set, a rebuild put off by a drag would never happen.
        m_rebuildPending = false;
        if (isDragging()) {
            scheduleRebuild();
            return;
        }
        rebuild();
    });
}

// The search covers all descendants of the current scaffold, so a tag in either team's panel
// counts. Without a scaffold there is nothing to drag.
bool HostLobbyScreen::isDragging() const
{
    if (!m_current) return false;
    for (const TagWrap* wrap : m_current->findChildren<TagWrap*>())
        if (wrap->isDragging()) return true;
    return false;
}

// Finds the panel by object name, for example "team-team1" for 1. The result is null before the
// first rebuild or when no panel has that name, and the pointer is good only until the next
// rebuild replaces the panels.
TeamPanel* HostLobbyScreen::panel(int team) const
{
    return m_current ? m_current->findChild<TeamPanel*>(QStringLiteral("team-team%1").arg(team)) : nullptr;
}

void HostLobbyScreen::rebuild()
{
    HostController& host = m_scope.host;
    const GameState& state = host.state();
    const bool bigScreen = host.mode() == SessionMode::bigScreen;

    // The room code is the address itself in encoded form, written in Arabic digits, so without an
    // address there is only a dash to show.
    const QString code = m_address ? QString::fromStdString(arDigits(encodeRoomCode(*m_address)))
                                   : QStringLiteral("—");
    const std::optional<std::string> url = joinUrl();
    std::function<void()> onQr;
    // The ticket gets a QR action only when phones are the players' way in and there is a URL to
    // encode; otherwise the function stays empty.
    if (!bigScreen && url) onQr = [this] { openQrSheet(); };
    auto* ticket = new RoomTicket(QString::fromStdString(m_scope.settings.settings().roomName), code, onQr);
    ticket->setObjectName(QStringLiteral("room-ticket"));

    std::vector<QWidget*> panels;
    for (TeamId team : {TeamId::team1, TeamId::team2}) {
        TeamPanelOptions options;
        options.team = team;
        // count() guards at(), which would throw for a team missing from the map; such a team gets
        // an empty name.
        options.teamName = QString::fromStdString(state.teams.count(team) ? state.teams.at(team).name : std::string());
        for (const Player* player : state.playersOf(team)) options.players.push_back(*player);
        // The mode decides what the panel can do. On the big screen a tap opens the action menu
        // and players can be added by hand; otherwise the panel only offers the kick dialog.
        // Reordering works in both.
        if (bigScreen) {
            options.onTap = [this](const Player& player) { openLocalActions(player); };
            options.onAdd = [this, team] { editLocalPlayer(team, nullptr); };
        } else {
            options.onKick = [this](const Player& player) { openKickDialog(player); };
        }
        options.onReorder = [this, team](const std::vector<std::string>& ids) { m_scope.host.reorderTeam(team, ids); };
        auto* panel = new TeamPanel(options);
        // A panel may have no add button, hence the null check.
        if (auto* add = panel->addButton())
            add->setObjectName(QStringLiteral("add-local-player-") +
                               QLatin1String(team == TeamId::team1 ? "team1" : "team2"));
        panels.push_back(panel);
    }

    const int c1 = connectedCount(state, TeamId::team1);
    const int c2 = connectedCount(state, TeamId::team2);
    const LobbyFooterMessage message =
        lobbyFooterMessage(m_address.has_value(), bigScreen, host.isDisplayConnected(), c1, c2);
    auto* startButton = new GameButton(text(kStartGame), [this] { start(); });
    startButton->setObjectName(QStringLiteral("lobby-start"));
    startButton->setFullWidth(true);
    // Captured by value below, so a tap on the disabled button gives the reason that held when it
    // was drawn. A missing display comes before a missing player, in the same order as the footer.
    const bool displayMissing = bigScreen && !host.isDisplayConnected();
    startButton->setButtonEnabled(c1 > 0 && c2 > 0 && !displayMissing);
    startButton->setDisabledTapAction([this, displayMissing] {
        // The growing counter gives each flash its own key: two taps in a row yield, say,
        // "start-1" and "start-2". Kick messages draw on the same counter.
        m_toast->flash(text(displayMissing ? kConnectBigScreen : kNeedPlayerEachTeam),
                       QStringLiteral("start-%1").arg(++m_toastCount), false);
    });
    auto* footer = new LobbyFooter(message.text ? text(message.text) : QString(),
                                   QColor(message.warning ? kit::warningPink : kit::yellow), startButton);
    footer->setObjectName(QStringLiteral("lobby-footer"));

    LobbyScaffoldOptions scaffoldOptions;
    scaffoldOptions.title = text(kLobbyTitle);
    // Going back pauses the advertising but does not reset the session here, unlike leaving the
    // board.
    scaffoldOptions.onBack = [this] {
        m_scope.host.pauseAdvertising();
        if (m_onBack) m_onBack();
    };
    scaffoldOptions.headerExtra = ticket;
    scaffoldOptions.panels = panels;
    scaffoldOptions.footer = footer;
    auto* scaffold = new LobbyScaffold(scaffoldOptions);
    // Takes the direct child widget of the toast host, expected to be the holder from the
    // constructor, whose layout receives the scaffold.
    QWidget* box = m_errors->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    // The old scaffold is hidden at once so that two are never seen together, but deleted only
    // when control returns to the event loop, so a handler of its own that is still running keeps
    // a live object.
    if (m_current) {
        m_current->hide();
        m_current->deleteLater();
    }
    m_current = scaffold;
    box->layout()->addWidget(scaffold);

    if (const auto& error = host.error())
        m_errors->setMessage(QString::fromStdString(error->title), QString::fromStdString(error->detail));
}

void HostLobbyScreen::start()
{
    HostController& host = m_scope.host;
    // The button shows the state as of the last rebuild, and this method is public, so the
    // controller is asked again before the game starts.
    if (!host.canStart()) return;
    host.startGame();
    if (m_onStarted) m_onStarted();
}

// The reference may not outlive the call, as a rebuild can replace the panels while the dialog is
// open. The picture is therefore painted now, and the confirm action keeps its own copies of the
// id and the name.
void HostLobbyScreen::openKickDialog(const Player& player)
{
    GameDialogOptions options;
    options.title = zilofa::tr(text(kKickTitle), {player.name});
    options.body = text(kKickBody);
    options.confirmLabel = text(kKickOk);
    options.cancelLabel = text(kCancel);
    options.confirmTone = GameButtonTone::danger;
    options.picture = avatarPicture(player);
    options.confirmKey = QStringLiteral("kick-ok");
    options.cancelKey = QStringLiteral("kick-cancel");
    options.onConfirm = [this, id = player.id, name = player.name] {
        m_scope.host.kickPlayer(id);
        m_toast->flash(zilofa::tr(text(kKicked), {name}), QStringLiteral("kick-%1").arg(++m_toastCount), true);
    };
    GameDialog::open(this, std::move(options));
}

// Only a local player, one without a phone of his own, can be edited here. Moving works for both
// kinds, while removal takes a different controller call for each. The whole player is copied into
// the callback because the menu closes long after this method returns.
void HostLobbyScreen::openLocalActions(const Player& player)
{
    enum class Action { edit, move, remove };
    std::vector<Choice<Action>> choices;
    const bool local = HostController::isLocalPlayerId(player.id);
    if (local) choices.push_back({text(kEdit), QStringLiteral("local-edit"), GameButtonTone::primary, Action::edit});
    choices.push_back({text(kMoveToOtherTeam), QStringLiteral("local-move"), GameButtonTone::secondary, Action::move});
    choices.push_back({text(kRemove), QStringLiteral("local-remove"), GameButtonTone::danger, Action::remove});
    showChoices<Action>(this, avatarPicture(player), std::move(choices), QString::fromStdString(player.name),
                        [this, player, local](std::optional<Action> action) {
                            // No value means the menu was closed without a choice.
                            if (!action) return;
                            HostController& host = m_scope.host;
                            switch (*action) {
                            // No team is passed because the player's own is used. The pointer
                            // leads to the callback's copy, and editLocalPlayer takes what it
                            // needs from it before returning.
                            case Action::edit: editLocalPlayer(std::nullopt, &player); break;
                            case Action::move:
                                host.movePlayer(player.id,
                                                player.teamId == TeamId::team1 ? TeamId::team2 : TeamId::team1);
                                break;
                            case Action::remove:
                                if (local)
                                    host.removeLocalPlayer(player.id);
                                else
                                    host.kickPlayer(player.id);
                                break;
                            }
                        });
}

// Adds when player is null and edits otherwise; in the second case the team argument is ignored in
// favour of the player's own. Without a navigator around this widget nothing happens.
void HostLobbyScreen::editLocalPlayer(std::optional<TeamId> team, const Player* player)
{
    // A player who plays on the big screen's buttons gets the same name-and-look screen as a phone
    // player, with a chip saying which side he is for.
    Navigator* navigator = Navigator::of(this);
    if (!navigator) return;
    const TeamId side = player ? player->teamId : team.value_or(TeamId::team1);
    const GameState& state = m_scope.host.state();
    const auto found = state.teams.find(side);
    PlayerJoinOptions options;
    options.initialName = player ? QString::fromStdString(player->name) : QString();
    options.initialAvatar = player ? player->avatar : Avatar{0, 0, 0};
    options.chipLabel = found != state.teams.end() ? QString::fromStdString(found->second.name) : QString();
    options.chipColour = side == TeamId::team1 ? QColor(0xFF37C46B) : QColor(0xFF2D9CFF);
    // The callbacks run later, when the navigator may be gone; the QPointer then reads null and
    // the pop is skipped.
    QPointer<Navigator> nav(navigator);
    options.onBack = [nav] {
        if (nav) nav->pop();
    };
    std::optional<std::string> editing = player ? std::optional(player->id) : std::nullopt;
    // The id kept in editing decides between updating and adding. The page is popped afterwards in
    // both cases, so the lobby behind it shows again.
    options.onJoin = [this, nav, side, editing](const std::string& name, const Avatar& avatar) {
        if (editing)
            m_scope.host.updateLocalPlayer(*editing, avatar, name);
        else
            m_scope.host.addLocalPlayer(name, side, avatar);
        if (nav) nav->pop();
    };
    navigator->push(gamePageRoute(new PlayerJoinScreen(std::move(options)),
                                  {.name = QStringLiteral("localPlayer"), .arguments = {}}));
}

void HostLobbyScreen::openQrSheet()
{
    // The URL is worked out again at the tap, because the address or the hosting may have changed
    // since the ticket was drawn; without one no sheet opens.
    const std::optional<std::string> url = joinUrl();
    if (!url) return;
    JoinQrSheet* sheet = JoinQrSheet::open(this, *url);
    sheet->setObjectName(QStringLiteral("lobby-qr-sheet"));
}

} // namespace zilofa
