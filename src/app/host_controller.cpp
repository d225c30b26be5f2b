/*
 * Runs a room on the host: it takes client messages and the host's own commands, turns them into
 * game events for the engine, and sends the outcome to the clients. Most changes pass through
 * applyAndBroadcast(), which compares the state before and after, and publishChange(), which sends
 * the difference on and informs the listeners. The roster says which connection is which player,
 * the podium orders the seats, and the pacer sets the moment a change is shown. Lobby commands are
 * ignored while m_running is set, and rebuilding the game goes around the comparison with a full
 * snapshot.
 */
#include "app/host_controller.h"

#include <algorithm>

#include "core/secure_random.h"
#include "core/text.h"

namespace zilofa {

namespace {

constexpr const char* startHostingContext = "بدء الاستضافة";
constexpr const char* advertiseContext = "بثّ الغرفة";
constexpr const char* defaultPlayerName = "لاعب";
// isLocalPlayerId() recognises players added on the host by this prefix, so ids made in
// addLocalPlayer() must begin with it.
constexpr const char* localPrefix = "local-";
constexpr std::size_t localIdDigits = 12;
constexpr const char* base36 = "0123456789abcdefghijklmnopqrstuvwxyz";

std::string newRoomToken()
{
    return secureRandomString(HostController::roomTokenLength, base36);
}

} // namespace

HostController::HostController(Scheduler& scheduler, HostTransport& transport, RoomAdvertiser& advertiser,
                               NewGame newGame, RoomName roomName, ReplacementFor replacementFor,
                               HostOptions options)
    : m_scheduler(scheduler)
    , m_transport(transport)
    , m_advertiser(advertiser)
    , m_newGame(std::move(newGame))
    , m_roomName(std::move(roomName))
    , m_replacementFor(std::move(replacementFor))
    , m_options(std::move(options))
    , m_engine(m_newGame())
    , m_pacer(scheduler, m_options.showDelay, m_options.frames, [this] { notify(); })
    , m_roomToken(newRoomToken())
{
    subscribe();
}

HostController::~HostController()
{
    dispose();
}

void HostController::subscribe()
{
    m_events = m_transport.events().listen([this](const ClientEvent& event) { handleEvent(event); });
}

// ---- clients --------------------------------------------------------------------------------------

void HostController::handleEvent(const ClientEvent& event)
{
    if (m_disposed) return;
    if (const auto* connected = std::get_if<ClientConnected>(&event)) {
        heardFrom(connected->clientId);
    } else if (const auto* received = std::get_if<ClientMessageReceived>(&event)) {
        heardFrom(received->clientId);
        handleClientMessage(received->clientId, received->message);
    } else if (const auto* gone = std::get_if<ClientDisconnected>(&event)) {
        clientDisconnected(gone->clientId);
    }
}

void HostController::handleClientMessage(const std::string& clientId, const ClientMessage& message)
{
    const std::optional<std::string> player = playerOf(clientId);
    const GameState& s = state();

    if (const auto* join = std::get_if<JoinMessage>(&message)) {
        if (join->role == ClientRole::display) {
            addDisplay(clientId, join->playerId);
            return;
        }
        // An id remembered from another room (an earlier session of this host) names nobody here.
        const bool otherRoom = join->room && *join->room != m_roomToken;
        // A join that names no room keeps its requested id; one that names another room goes on as
        // if it had asked for no seat.
        addPlayer(clientId, join->playerName, join->teamId, otherRoom ? std::nullopt : join->playerId,
                  join->secret, join->avatar);
    } else if (const auto* change = std::get_if<ChangeTeamMessage>(&message)) {
        if (!player || m_running) return;
        applyAndBroadcast(PlayerMoved{*player, change->teamId});
        // Sent after the change is applied, so the phone learns its new team together with the
        // room token and secret it needs to come back.
        m_transport.send(clientId,
                         Assigned{*player, change->teamId, m_roomToken, m_roster.secretOf(*player)});
    } else if (const auto* press = std::get_if<BuzzMessage>(&message)) {
        if (player) buzz(*player, press->hostAt);
    } else if (const auto* teamPress = std::get_if<TeamBuzzMessage>(&message)) {
        if (!m_roster.isDisplay(clientId)) return;
        // A display knows teams and not players, so its press is credited to the first armed
        // member in the team's order. With nobody armed, the press is dropped.
        for (const Player* p : s.playersOf(teamPress->teamId)) {
            if (s.isArmed(p->id)) {
                buzz(p->id, teamPress->hostAt);
                return;
            }
        }
    } else if (const auto* choice = std::get_if<ChooseMessage>(&message)) {
        // ChooseControl names no player, so the right to choose has to be checked here, before the
        // event is applied.
        if (player && s.isArmed(*player)) applyAndBroadcast(ChooseControl{choice->play});
    } else if (const auto* teamChoice = std::get_if<TeamChooseMessage>(&message)) {
        if (!m_roster.isDisplay(clientId) || s.phase != RoundPhase::playOrPass) return;
        const auto members = s.playersOf(teamChoice->teamId);
        const bool armed =
            std::any_of(members.begin(), members.end(), [&](const Player* p) { return s.isArmed(p->id); });
        if (armed) applyAndBroadcast(ChooseControl{teamChoice->play});
    } else if (const auto* ping = std::get_if<ClockPing>(&message)) {
        // The reply returns the client's own stamp beside the host's time, which lets the client
        // work out how far the two clocks are apart.
        m_transport.send(clientId, ClockPong{ping->t, m_scheduler.now()});
    } else if (const auto* need = std::get_if<ShowNeedReport>(&message)) {
        if (player || m_roster.isDisplay(clientId)) m_pacer.reportNeed(clientId, need->ms);
    }
}

void HostController::clientDisconnected(const std::string& clientId)
{
    m_lastHeard.erase(clientId);
    m_pacer.forget(clientId);
    if (m_roster.isDisplay(clientId)) {
        // A display is no player, so its leaving makes no game event and just the listeners are
        // told.
        m_roster.dropDisplay();
        notify();
        return;
    }
    // For a connection that a newer one has replaced, release() returns nothing, and the player
    // stays in the game.
    if (const auto player = m_roster.release(clientId)) applyAndBroadcast(PlayerLeft{*player});
}

void HostController::reject(const std::string& clientId, std::string_view reason)
{
    // The reason has to go out before the connection is closed, or the client could not be told
    // why.
    m_transport.send(clientId, Rejected{std::string(reason)});
    m_transport.close(clientId);
}

void HostController::addPlayer(const std::string& clientId, const std::string& givenName,
                               std::optional<TeamId> requestedTeam, std::optional<std::string> requestedId,
                               const std::optional<std::string>& secret, Avatar avatar)
{
    const std::string name = sanitizePlayerName(givenName);
    const GameState& s = state();

    const std::optional<std::string> id = m_roster.seatFor(s, clientId, name, requestedId, secret);
    // Once the game runs, newcomers are turned away, while a client that seatFor() matched to a
    // seat may still return.
    if (!id && m_running) {
        reject(clientId, rejection::gameStarted);
        return;
    }
    // A new player takes its connection's id as player id and keeps it when it later returns on
    // another connection.
    const std::string playerId = id.value_or(clientId);

    // A known player keeps the team it has (the engine does not move a returning player), so that is
    // the team the client is told.
    TeamId team = TeamId::team1;
    // Without a known player or a requested team, the smaller team is taken: 3 against 2 gives
    // team2, and 2 against 2 gives team1.
    if (const Player* existing = s.player(playerId))
        team = existing->teamId;
    else if (requestedTeam)
        team = *requestedTeam;
    else
        team = s.playersOf(TeamId::team2).size() < s.playersOf(TeamId::team1).size() ? TeamId::team2
                                                                                     : TeamId::team1;

    // bind() comes before the rejection, so that the older connection no longer stands for the
    // player when it closes.
    if (const auto older = m_roster.bind(clientId, playerId)) reject(*older, rejection::playingElsewhere);

    // The client learns who it is before the first state from this join reaches it.
    m_transport.send(clientId, Assigned{playerId, team, m_roomToken, m_roster.secretOf(playerId)});
    applyAndBroadcast(PlayerJoined{playerId, name, team, avatar});
    // A return that changes nothing in the game broadcasts nothing, so the joining client is sent
    // the state on its own.
    sendSnapshot(clientId);
}

void HostController::addDisplay(const std::string& clientId, const std::optional<std::string>& token)
{
    if (m_mode != SessionMode::bigScreen) {
        reject(clientId, rejection::roomForBigScreen);
        return;
    }
    // Copied before admitDisplay() stores the new client, since the older id would otherwise be
    // lost and could not be rejected.
    const std::optional<std::string> older = m_roster.displayClient();
    switch (m_roster.admitDisplay(clientId, token)) {
    case ClientRoster::DisplayAdmission::refused: reject(clientId, rejection::otherDisplay); return;
    case ClientRoster::DisplayAdmission::replacesOlder: reject(*older, rejection::playingElsewhere); break;
    case ClientRoster::DisplayAdmission::admitted: break;
    }
    sendSnapshot(clientId);
    notify();
}

// Trims the name and turns each inner run of white space into one space, so "  Sam   Lee " becomes
// "Sam Lee". A name with nothing left gets the default.
std::string HostController::sanitizePlayerName(const std::string& name)
{
    std::string out;
    bool inSpace = false;
    for (char32_t c : toCodePoints(trimmed(name))) {
        if (isWhiteSpace(c)) {
            inSpace = true;
            continue;
        }
        // The space is written when the next visible character arrives, so a run of white space
        // yields one space however long it is.
        if (inSpace) out += ' ';
        inSpace = false;
        appendUtf8(out, c);
    }
    if (out.empty()) return defaultPlayerName;
    // The limit counts UTF-16 units and not bytes, so Arabic names are not cut shorter for their
    // longer UTF-8 form.
    return utf16Left(out, maxNameUnits);
}

bool HostController::isLocalPlayerId(const std::string& playerId)
{
    return playerId.starts_with(localPrefix);
}

// ---- applying and sending -------------------------------------------------------------------------

GameState HostController::forPlayers(const GameState& s)
{
    // Works on a masked copy; the engine's state keeps the bank ids, which the search for
    // replacement questions depends on.
    GameState masked = s.maskedForPlayers();
    masked.bigScreen = m_mode == SessionMode::bigScreen;
    // Every copy of the program carries the same sealed banks, so a bank id would let a modified
    // phone look up the answers of the current and every coming round. Clients get ids of their own
    // for this game's questions instead; nothing they send back names a question.
    for (Question& q : masked.questions) q.id = publicIdOf(q.id);
    return masked;
}

const std::string& HostController::publicIdOf(const std::string& bankId)
{
    // The id is made at first use and then reused, so a question keeps the same public id from one
    // update to the next until the map is cleared.
    auto& id = m_publicIds[bankId];
    if (id.empty()) id = "g-" + secureRandomHex(16);
    return id;
}

void HostController::sendSnapshot(const std::string& clientId)
{
    m_transport.send(clientId, StateUpdate{forPlayers(state()), std::nullopt, std::nullopt});
}

void HostController::broadcastSnapshot()
{
    m_transport.broadcast(StateUpdate{forPlayers(state()), std::nullopt, std::nullopt});
}

void HostController::applyAndBroadcast(const GameEvent& event)
{
    // This must be a copy, because applying the event changes the engine's state and the
    // comparison needs the old one.
    const GameState before = state();
    m_engine.apply(event);
    // Reseating happens before the comparison, so a join or move and the new seat order reach the
    // clients as one update.
    if (!m_running
        && (std::holds_alternative<PlayerJoined>(event) || std::holds_alternative<PlayerMoved>(event)))
        reseatByPodium();
    const GameChanges changes = changesBetween(before, state());
    // An event that changed nothing sends no message and does not notify the listeners.
    if (changes.empty()) return;
    // When the turn moves under a running clock, the clock is started anew, so the old turn's
    // timer does not carry on into the next turn.
    if (isClockRunning() && hasChange<AnswerTurnMoved>(changes)) {
        stopClock();
        startClock();
    }
    publishChange(before, changes);
}

void HostController::publishChange(const GameState& before, const GameChanges& changes)
{
    const GameState& after = state();
    noteQuestionShown(after);
    m_podium.note(after, changes);
    // One moment is used for both the message and the host's own display, so that clients and host
    // can show the change together.
    const ShowPacer::Moment moment = m_pacer.momentFor(after);
    // A change of nothing but the countdown goes out as a small clock message, which spares
    // masking and sending the whole state.
    if (onlyCountdownChanged(changes))
        m_transport.broadcast(
            ClockUpdate{after.answerSecondsLeft, after.choiceSecondsLeft, moment.at, moment.s});
    else
        m_transport.broadcast(StateUpdate{forPlayers(after), moment.at, moment.s});
    m_pacer.show(before, after, moment);
    notify();
}

void HostController::reseatByPodium()
{
    // Applied straight to the engine, because applyAndBroadcast() itself calls this method; the
    // callers see to it that the result is sent.
    m_engine.apply(ReseatPlayers{m_podium.seatOrder(state())});
}

void HostController::rebuildWithPlayers()
{
    // Copies the players, since setState() below replaces the state they live in.
    std::vector<Player> kept;
    for (const Player& p : state().players)
        if (p.connected) kept.push_back(p);
    m_engine.setState(m_newGame());
    // The new game gets fresh public ids, so a question that turns up again cannot be matched with
    // its earlier appearance.
    m_publicIds.clear();
    // Players rejoin under their old ids, so the roster's links to their connections stay valid
    // and no new assignment is needed.
    for (const Player& p : kept) m_engine.apply(PlayerJoined{p.id, p.name, p.teamId, p.avatar});
    reseatByPodium();
    // Players dropped with the old game have no seat to come back to.
    m_roster.keepPlayersOf(state());
    broadcastSnapshot();
}

// ---- advertising ----------------------------------------------------------------------------------

void HostController::notify()
{
    // The facts are updated before the listeners run, so a listener that looks at the advertised
    // room finds it current.
    pushAdvertisedFacts();
    notifyListeners();
}

void HostController::pushAdvertisedFacts()
{
    const GameState& s = state();
    const auto players =
        std::count_if(s.players.begin(), s.players.end(), [](const Player& p) { return p.connected; });
    m_advertiser.setFacts(static_cast<int>(players), m_running, m_mode == SessionMode::bigScreen);
    if (m_advertiser.isRunning()) {
        const std::string name = m_roomName();
        // An empty name is not passed on, so the room keeps the name it is advertised under.
        if (!name.empty()) m_advertiser.setName(name);
    }
}

void HostController::startAdvertising(const char* context)
{
    pushAdvertisedFacts(); // the first announcement already tells the truth
    if (const auto failure = m_advertiser.start(m_transport.port(), m_roomName()))
        m_error = describeError(socketFailure(*failure), context);
}

// ---- session --------------------------------------------------------------------------------------

void HostController::startHosting()
{
    // Covers three cases: a host that is not hosting starts the transport and then the
    // advertising, a paused one resumes advertising, and one already doing both returns without
    // notifying.
    if (m_disposed) return;
    if (!m_hosting) {
        m_hosting = true;
        m_advertisingPaused = false;
        if (const auto failure = m_transport.start()) {
            m_error = describeError(socketFailure(*failure), startHostingContext);
            m_hosting = false;
        } else {
            // The old subscription ends before the new one is made, so no event is handled twice.
            m_events.reset();
            subscribe();
            pushAdvertisedFacts();
            if (const auto advertiseError = m_advertiser.start(m_transport.port(), m_roomName())) {
                m_error = describeError(socketFailure(*advertiseError), startHostingContext);
                m_hosting = false;
            }
        }
    } else if (m_advertisingPaused) {
        m_advertisingPaused = false;
        startAdvertising(advertiseContext);
    } else {
        return;
    }
    notify();
}

void HostController::pauseAdvertising()
{
    // Stops just the announcement; the transport goes on, so clients already connected stay in the
    // room.
    if (!m_hosting || m_running || m_advertisingPaused) return;
    m_advertisingPaused = true;
    m_advertiser.stop();
    notify();
}

bool HostController::canStart() const
{
    if (m_running) return false;
    if (m_mode == SessionMode::bigScreen && !isDisplayConnected()) return false;
    return teamsCanPlay(state());
}

void HostController::startGame()
{
    if (!canStart()) return;
    m_podium.beginGame();
    reseatByPodium();
    // Set before StartGame is applied, so the advertised facts sent with that first update already
    // say that the game is running.
    m_running = true;
    applyAndBroadcast(StartGame{});
    startClock();
    notify();
}

void HostController::applySettings()
{
    if (m_running || m_disposed) return;
    // Settings take effect through the game that m_newGame builds, so the lobby's game is replaced
    // and its connected players are carried over.
    rebuildWithPlayers();
    notify();
}

void HostController::backToLobby()
{
    if (m_disposed) return;
    // The clock and pending work stop before the game is replaced, so that nothing left from the
    // old game acts on the new one.
    stopClock();
    m_running = false;
    clearPending();
    rebuildWithPlayers();
    if (m_hosting) startAdvertising(advertiseContext);
    notify();
}

void HostController::setMode(SessionMode mode)
{
    if (m_running || mode == m_mode) return;
    m_mode = mode;
    // The mode lives here and not in the engine, so a comparison of states would miss it and a
    // full snapshot is sent.
    if (m_hosting) broadcastSnapshot();
    notify();
}

void HostController::resetSession()
{
    if (m_disposed) return;
    stopClock();
    clearPending();
    m_pacer.forgetNeeds();
    m_running = false;
    m_roster.clear();
    m_publicIds.clear();
    m_lastHeard.clear();
    m_silenceWatch.cancel();
    // With a new token, a seat a phone remembers from the old session counts as one from another
    // room and is not matched by its id.
    m_roomToken = newRoomToken();
    m_mode = SessionMode::phones;
    m_transport.stop();
    m_advertiser.stop();
    m_hosting = false;
    m_engine.setState(m_newGame());
    notify();
}

void HostController::dismissError()
{
    m_error.reset();
    notify();
}

void HostController::dispose()
{
    if (m_disposed) return;
    // Set first, so that events raised while the transport stops are ignored. It also lets the
    // destructor call this again after an explicit dispose().
    m_disposed = true;
    stopClock();
    clearPending();
    m_silenceWatch.cancel();
    m_events.reset();
    m_transport.stop();
    m_advertiser.stop();
}

// ---- lobby ----------------------------------------------------------------------------------------

void HostController::movePlayer(const std::string& playerId, TeamId team)
{
    if (m_running) return;
    applyAndBroadcast(PlayerMoved{playerId, team});
    // A player added on the host has no connection and needs no message.
    if (const auto client = m_roster.clientOf(playerId))
        m_transport.send(*client, Assigned{playerId, team, m_roomToken, m_roster.secretOf(playerId)});
}

void HostController::kickPlayer(const std::string& playerId)
{
    if (m_running) return;
    // The player is unlinked before the connection closes, so the later disconnect does not make
    // it leave a second time. The event below also covers players without a connection.
    if (const auto client = m_roster.releasePlayer(playerId)) reject(*client, rejection::kicked);
    applyAndBroadcast(PlayerLeft{playerId});
}

// Builds an order for both teams, and the other team keeps its own. With a, b, c on the team and
// c, a, c given, the result is c, a, b: repeats and outsiders are skipped, and members left out
// follow in their present order.
void HostController::reorderTeam(TeamId team, const std::vector<std::string>& orderedIds)
{
    if (m_running) return;
    const GameState& s = state();
    std::vector<std::string> order;
    std::set<std::string> placed;
    for (TeamId t : allTeams) {
        if (t == team) {
            for (const std::string& id : orderedIds) {
                const Player* p = s.player(id);
                if (p && p->teamId == team && placed.insert(id).second) order.push_back(id);
            }
        }
        for (const Player* p : s.playersOf(t))
            if (placed.insert(p->id).second) order.push_back(p->id);
    }
    // The podium has to let go of this team, or the next reseating, on a join or at the start,
    // could undo the order set by hand.
    m_podium.forget(s.playersOf(team));
    applyAndBroadcast(ReseatPlayers{order});
}

std::optional<std::string> HostController::addLocalPlayer(const std::string& name, TeamId team, Avatar avatar)
{
    if (m_running) return std::nullopt;
    std::string id = localPrefix + secureRandomHex(localIdDigits);
    applyAndBroadcast(PlayerJoined{id, sanitizePlayerName(name), team, avatar});
    return id;
}

void HostController::updateLocalPlayer(const std::string& playerId, Avatar avatar, const std::string& name)
{
    if (m_running || !isLocalPlayerId(playerId)) return;
    const Player* p = state().player(playerId);
    if (!p) return;
    // Joining again under the same id serves as the update; the present team is passed along so
    // that the player does not change sides.
    applyAndBroadcast(PlayerJoined{playerId, sanitizePlayerName(name), p->teamId, avatar});
}

void HostController::removeLocalPlayer(const std::string& playerId)
{
    if (m_running || !isLocalPlayerId(playerId)) return;
    applyAndBroadcast(PlayerLeft{playerId});
}

// ---- game -----------------------------------------------------------------------------------------

void HostController::choosePlay(bool play)
{
    if (state().phase != RoundPhase::playOrPass) return;
    applyAndBroadcast(ChooseControl{play});
}

void HostController::judgeCorrect(int answerIndex, int answerTurn)
{
    judge(JudgeCorrect{answerIndex, answerTurn}, answerIndex);
}

void HostController::judgeWrong(std::optional<int> answerTurn)
{
    const GameState& s = state();
    std::optional<Question> replacement;
    // The second team is answering and the first attempt gave no leader, so another miss may leave
    // the face-off undecided. The replacement is fetched beforehand and travels with the event.
    if (s.phase == RoundPhase::faceOffSecond && !s.faceOffLeader && m_replacementFor) {
        std::set<std::string> exclude;
        // Excluding the questions already in this game keeps the replacement from being one of
        // them.
        for (const Question& q : s.questions) exclude.insert(q.id);
        const Question* current = s.currentQuestion();
        replacement = m_replacementFor(exclude, current ? std::optional(current->id) : std::nullopt);
    }
    judge(JudgeWrong{answerTurn, std::move(replacement)}, std::nullopt);
}

void HostController::nextRound()
{
    applyAndBroadcast(NextRound{});
}

void HostController::endGame()
{
    // With the clock stopped first, applying the event cannot restart it.
    stopClock();
    applyAndBroadcast(EndGame{});
}

void HostController::changeQuestion()
{
    const GameState& s = state();
    // Presses still being gathered were made for the present question, so it must not change under
    // them.
    if (!s.canChangeQuestion() || isRacePending() || !m_replacementFor) return;
    std::set<std::string> exclude;
    for (const Question& q : s.questions) exclude.insert(q.id);
    const Question* current = s.currentQuestion();
    // When no replacement is found, the present question stays.
    if (auto replacement = m_replacementFor(exclude, current ? std::optional(current->id) : std::nullopt))
        applyAndBroadcast(ReplaceQuestion{std::move(*replacement)});
}

} // namespace zilofa
