// The host's session: joining, reconnecting, the display, the lobby, hosting and advertising.
#include <algorithm>
#include <cctype>
#include <cerrno>

#include "app/host_controller_fixture.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

// The tests play the clients through transport and the person running the room through host, then
// read the result from state(), from the messages recorded for each client and from closeRequests.
// The host comes from make(), so each test starts with an empty lobby that is not hosting yet.
class HostSession : public HostFixture {
protected:
    void SetUp() override { make(); }

    int playerCount() const { return static_cast<int>(state().players.size()); }
    // Gives null when no player has this id, which the tests use as the sign that a player was
    // removed. A player who is merely disconnected is still found, with connected set to false.
    const Player* player(const std::string& id) const { return state().player(id); }
};

// ---- joining --------------------------------------------------------------------------------------

TEST_F(HostSession, NewPhoneInTheLobbyIsToldItsIdThenSeesTheBroadcastThenItsOwnSnapshot)
{
    host->startHosting();
    join("c1", "سامي");

    const auto& got = transport.deliveries;
    // Deliveries are kept in sending order, so the indexes below check the order as well as the
    // content. Assigned comes first, so the phone already knows its id when the first state
    // arrives.
    ASSERT_EQ(got.size(), 3u);
    const auto* assigned = std::get_if<Assigned>(&got[0].message);
    ASSERT_NE(assigned, nullptr);
    EXPECT_EQ(assigned->playerId, "c1");
    EXPECT_EQ(assigned->teamId, TeamId::team1);
    EXPECT_EQ(assigned->room, host->roomToken());
    EXPECT_FALSE(got[0].broadcast);

    // The broadcast already includes the newcomer, so the phone gets the state twice: once as one
    // of all clients and once addressed to it alone. The two differ here only in the broadcast
    // flag.
    for (int i : {1, 2}) {
        const auto* update = asState(got[i].message);
        ASSERT_NE(update, nullptr) << i;
        EXPECT_EQ(got[i].clientId, "c1");
        ASSERT_NE(update->state.player("c1"), nullptr) << i;
        EXPECT_EQ(update->state.player("c1")->name, "سامي");
        EXPECT_EQ(update->at, std::nullopt) << "the match has not started";
        EXPECT_EQ(update->s, std::nullopt);
    }
    EXPECT_TRUE(got[1].broadcast);
    EXPECT_FALSE(got[2].broadcast);
}

TEST_F(HostSession, NewPlayersFillTheSmallerTeamUnlessTheyAskForOne)
{
    // Counts as team1-team2: c1 meets 0-0 and the tie goes to team1, c2 meets 1-0 and goes to
    // team2, c3 asks for team2 and makes it 1-2, so c4 goes to team1.
    join("c1", "one");
    join("c2", "two");
    join("c3", "three", TeamId::team2);
    join("c4", "four");
    EXPECT_EQ(player("c1")->teamId, TeamId::team1);
    EXPECT_EQ(player("c2")->teamId, TeamId::team2);
    EXPECT_EQ(player("c3")->teamId, TeamId::team2);
    EXPECT_EQ(player("c4")->teamId, TeamId::team1);
}

TEST_F(HostSession, RepeatedJoinOnOneConnectionRenamesItsPlayer)
{
    join("c1", "سامي");
    // The same connection joins again, so no second player appears. The name is tidied as on a
    // first join, and the wish for team2 is ignored because the player already has a team.
    join("c1", "  سامي   الجديد ", TeamId::team2);

    EXPECT_EQ(playerCount(), 1);
    EXPECT_EQ(player("c1")->name, "سامي الجديد");
    EXPECT_EQ(player("c1")->teamId, TeamId::team1) << "a returning player keeps its team";
    EXPECT_TRUE(transport.receivedOf<Rejected>("c1").empty());
    EXPECT_TRUE(transport.closeRequests.empty());
    EXPECT_EQ(transport.receivedOf<Assigned>("c1").back().teamId, TeamId::team1)
        << "the phone is told the team its player really has";
}

TEST_F(HostSession, PhoneReconnectingWithItsIdGetsItsPlayerAndTheOldConnectionIsTurnedAway)
{
    join("c1", "سامي");
    const auto secret = secretSentTo("c1");
    ASSERT_TRUE(secret.has_value());
    EXPECT_EQ(secret->size(), 32u);
    // The arguments after the name are the wished team, the claimed player id, the room and the
    // seat's secret. From here the connection c2 drives the player c1, so connection ids and
    // player ids no longer match.
    join("c2", "سامي", std::nullopt, "c1", host->roomToken(), secret);

    EXPECT_EQ(playerCount(), 1);
    EXPECT_EQ(host->playerOf("c2"), "c1");
    EXPECT_EQ(transport.receivedOf<Assigned>("c2").back().playerId, "c1");
    ASSERT_EQ(transport.receivedOf<Rejected>("c1").size(), 1u);
    EXPECT_EQ(transport.receivedOf<Rejected>("c1").front().reason, rejection::playingElsewhere);
    EXPECT_EQ(transport.closeRequests, std::vector<std::string>{"c1"});

    // The seat moved to c2 during the join, so the late disconnect of c1 no longer belongs to any
    // player. If the host dropped a player by connection id instead of by this mapping, the
    // reconnected phone would lose its seat here.
    transport.disconnect("c1");
    ASSERT_NE(player("c1"), nullptr) << "the old connection going away does not take the player with it";
    EXPECT_TRUE(player("c1")->connected);
    EXPECT_EQ(host->playerOf("c2"), "c1");

    // In the lobby a player is removed as soon as its driving connection goes. During a game it
    // stays in the list and is only marked as disconnected.
    transport.disconnect("c2");
    EXPECT_EQ(player("c1"), nullptr) << "the connection that drives the player does";
}

TEST_F(HostSession, AClaimedIdIsNotHandedOverToSomebodyElse)
{
    // Every state lists every player's id and name, so only the seat's secret proves a phone held it.
    enum class Secret { right, wrong, none };
    struct Case {
        const char* name;
        std::string claimerName;
        std::optional<std::string> room;
        Secret secret;
        bool handedOver;
    };
    // With the right secret the name does not matter, and neither does a room that is left out. A
    // room that is given has to match, so the last case fails even with the right secret.
    const Case cases[] = {
        {"the seat's own secret", "سامي", std::nullopt, Secret::right, true},
        {"the secret under another name", "لقب جديد", std::nullopt, Secret::right, true},
        {"same name but no secret while the owner is connected", "سامي", std::nullopt, Secret::none, false},
        {"same name and a made-up secret", "سامي", std::nullopt, Secret::wrong, false},
        {"other name while the owner is connected", "غريب", std::nullopt, Secret::none, false},
        {"the secret with another room's id", "سامي", "0123456789ab", Secret::right, false},
    };
    for (const Case& c : cases) {
        make();
        join("c1", "سامي");
        std::optional<std::string> secret;
        if (c.secret == Secret::right) secret = secretSentTo("c1");
        // As long as a real secret, which has 32 characters, so the claim is refused for its
        // content and not for its length.
        if (c.secret == Secret::wrong) secret = std::string(32, 'a');
        join("c2", c.claimerName, std::nullopt, "c1", c.room, secret);
        // The seat moves exactly when the old connection is turned away, so both checks hang on
        // the same flag. A refused claim must leave c1 undisturbed, without any Rejected.
        EXPECT_EQ(host->playerOf("c2") == "c1", c.handedOver) << c.name;
        EXPECT_EQ(transport.receivedOf<Rejected>("c1").empty(), !c.handedOver) << c.name;
        transport.disconnect("c1");
        transport.disconnect("c2");
        // The next case checks that c1 got no Rejected, so one left over from this case would
        // spoil it.
        transport.clearReceived();
        transport.closeRequests.clear();
    }
}

TEST_F(HostSession, DuringTheGameAPhoneTakesOverTheDisconnectedPlayerOfItsName)
{
    startWithFour();
    // The seat can be taken by name only because its owner is gone. While the owner is connected
    // the same claim without a secret is refused, as the table of claims above shows.
    transport.disconnect("b1");
    ASSERT_FALSE(player("b1")->connected);

    // It asks for the other team; the player it takes over stays where it was.
    join("new", "b1", TeamId::team1);
    EXPECT_EQ(host->playerOf("new"), "b1");
    EXPECT_TRUE(player("b1")->connected);
    EXPECT_EQ(playerCount(), 4);
    const auto assigned = transport.receivedOf<Assigned>("new");
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned.front().playerId, "b1");
    // The phone asked for team1 but is told team2, the team of the player it took over. Sending
    // back the wish instead would leave the phone and the state disagreeing.
    EXPECT_EQ(assigned.front().teamId, TeamId::team2);
    EXPECT_TRUE(transport.receivedOf<Rejected>("new").empty());
}

TEST_F(HostSession, DuringTheGameANewNameIsTurnedAway)
{
    startWithFour();
    join("late", "غريب");

    const auto got = receivedBy("late");
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<Rejected>(got[0]));
    EXPECT_EQ(std::get<Rejected>(got[0]).reason, rejection::gameStarted);
    EXPECT_EQ(transport.closeRequests, std::vector<std::string>{"late"});
    EXPECT_EQ(playerCount(), 4);
    EXPECT_EQ(host->playerOf("late"), std::nullopt);
    // A refused join changes no state, so nothing is broadcast to the seated players. The check
    // relies on startWithFour leaving no recorded messages behind.
    for (const std::string id : {"a1", "b1", "a2", "b2"}) EXPECT_TRUE(receivedBy(id).empty()) << id;
}

TEST_F(HostSession, DuringTheGameALeavingPlayerStaysDisconnected)
{
    startWithFour();
    transport.disconnect("a2");
    ASSERT_NE(player("a2"), nullptr);
    EXPECT_FALSE(player("a2")->connected);
    EXPECT_EQ(host->playerOf("a2"), std::nullopt);
}

TEST_F(HostSession, NamesAreTidiedAndCut)
{
    struct Case {
        const char* name;
        std::string given;
        std::string expected;
    };
    // Runs of white space, no-break spaces included, shrink to one space and vanish at both ends;
    // if nothing is left, a default name is used. The limit counts characters, not bytes: the
    // Arabic name repeats a word of 9 letters, so 20 keeps two whole words and 2 letters, which
    // take 40 bytes in UTF-8.
    const Case cases[] = {
        {"inner and outer spaces", "  سامي \t\n الحلو  ", "سامي الحلو"},
        {"blank", " \t ", "لاعب"},
        {"empty", "", "لاعب"},
        {"no-break spaces", "\u00a0a\u00a0\u00a0b\u00a0", "a b"},
        {"long name cut at 20 units", "abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrst"},
        {"long Arabic name", "عبدالرحمنعبدالرحمنعبدالرحمن", "عبدالرحمنعبدالرحمنعب"},
    };
    for (const Case& c : cases) EXPECT_EQ(HostController::sanitizePlayerName(c.given), c.expected) << c.name;
}

// ---- the display ----------------------------------------------------------------------------------

TEST_F(HostSession, DisplayRules)
{
    joinDisplay("d0", "token-a");
    EXPECT_EQ(transport.receivedOf<Rejected>("d0").at(0).reason, rejection::roomForBigScreen);
    EXPECT_FALSE(host->isDisplayConnected());

    host->setMode(SessionMode::bigScreen);
    // The first display let in binds the screen to its token. While it is connected, another token
    // or none is refused, and only the same token may replace it.
    joinDisplay("d1", "token-a");
    ASSERT_TRUE(host->isDisplayConnected());
    const auto first = transport.receivedOf<StateUpdate>("d1");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(first.front().state.bigScreen);
    EXPECT_EQ(first.front().at, std::nullopt);

    joinDisplay("d2", "token-b");
    joinDisplay("d3", std::nullopt);
    for (const std::string id : {"d2", "d3"})
        EXPECT_EQ(transport.receivedOf<Rejected>(id).at(0).reason, rejection::otherDisplay) << id;
    EXPECT_TRUE(transport.receivedOf<Rejected>("d1").empty());

    joinDisplay("d4", "token-a");
    EXPECT_EQ(transport.receivedOf<Rejected>("d1").at(0).reason, rejection::playingElsewhere);
    EXPECT_EQ(transport.receivedOf<StateUpdate>("d4").size(), 1u);
    // The order shows when each one was closed: d0, d2 and d3 on being refused, and d1 last, only
    // when d4 came with its token.
    EXPECT_EQ(transport.closeRequests, (std::vector<std::string>{"d0", "d2", "d3", "d1"}));

    // As with a replaced phone, the late disconnect of the old connection must not free the place
    // that d4 now holds.
    transport.disconnect("d1");
    EXPECT_TRUE(host->isDisplayConnected()) << "the replaced display's going leaves the new one";
    transport.disconnect("d4");
    EXPECT_FALSE(host->isDisplayConnected());

    joinDisplay("d5", "token-a");
    EXPECT_TRUE(host->isDisplayConnected());
}

TEST_F(HostSession, DisplayPressesBuzzTheFirstArmedPlayerOfTheTeamAndChooseForIt)
{
    host->setMode(SessionMode::bigScreen);
    host->startHosting();
    fillLobby();
    joinDisplay("tv", "token");
    host->startGame();

    // A press only opens a race, and buzzedPlayerId is set once the race has settled. Without
    // settleRace() the check below would pass even if the host had accepted the phone's press.
    transport.say("a1", TeamBuzzMessage{TeamId::team2, scheduler.now(), std::nullopt});
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, std::nullopt) << "only the display presses for a team";

    transport.say("tv", TeamBuzzMessage{TeamId::team2, scheduler.now(), std::nullopt});
    settleRace();
    EXPECT_EQ(state().buzzedPlayerId, "b1");

    // This correct answer wins the face-off at once, so b1 stays the only armed player and the
    // choice falls to team2.
    host->judgeCorrect(0, state().answerTurn);
    ASSERT_EQ(state().phase, RoundPhase::playOrPass);
    transport.say("tv", TeamChooseMessage{TeamId::team1, true});
    EXPECT_EQ(state().phase, RoundPhase::playOrPass) << "team1 has nobody armed";
    transport.say("a1", TeamChooseMessage{TeamId::team2, true});
    EXPECT_EQ(state().phase, RoundPhase::playOrPass) << "a phone cannot choose for a team";
    // False means pass: team2 has the choice and gives it away, so team1 controls the round. True
    // would keep control with the choosing team.
    transport.say("tv", TeamChooseMessage{TeamId::team2, false});
    EXPECT_EQ(state().phase, RoundPhase::play);
    EXPECT_EQ(state().controllingTeam, TeamId::team1);
}

TEST_F(HostSession, OnlyTheArmedPlayerChooses)
{
    startWithFour();
    press("a1");
    settleRace();
    host->judgeCorrect(0, state().answerTurn);
    ASSERT_EQ(state().phase, RoundPhase::playOrPass);

    // Three wrong senders: a teammate of the armed player, an opponent, and a connection without a
    // player that names a1 in its message. The last one shows that the sender's connection
    // decides, not the id it writes.
    transport.say("a2", ChooseMessage{"a2", true});
    transport.say("b1", ChooseMessage{"b1", false});
    transport.say("stranger", ChooseMessage{"a1", false});
    EXPECT_EQ(state().phase, RoundPhase::playOrPass);
    transport.say("a1", ChooseMessage{"a1", false});
    EXPECT_EQ(state().controllingTeam, TeamId::team2);
}

// ---- starting -------------------------------------------------------------------------------------

TEST_F(HostSession, CanStartNeedsAConnectedPlayerInEachTeamAndTheDisplayOnTheBigScreen)
{
    // The steps add one condition at a time, so each change of the result has a single cause:
    // first a player in each team, then the display once the mode is bigScreen, and last that no
    // game is running.
    EXPECT_FALSE(host->canStart()) << "empty";
    join("a1", "a1", TeamId::team1);
    join("a2", "a2", TeamId::team1);
    EXPECT_FALSE(host->canStart()) << "players in team1 only";
    join("b1", "b1", TeamId::team2);
    EXPECT_TRUE(host->canStart());

    host->setMode(SessionMode::bigScreen);
    EXPECT_FALSE(host->canStart()) << "big screen without a display";
    joinDisplay("tv", "token");
    EXPECT_TRUE(host->canStart());
    transport.disconnect("tv");
    EXPECT_FALSE(host->canStart());
    joinDisplay("tv2", "token");

    host->startGame();
    EXPECT_TRUE(host->isRunning());
    EXPECT_FALSE(host->canStart()) << "already running";
}

TEST_F(HostSession, StartGameIsRefusedWhenItCannotStart)
{
    join("a1", "a1", TeamId::team1);
    // startGame checks the conditions itself and leaves the state alone when they fail, so a
    // caller that did not ask canStart first does no harm.
    host->startGame();
    EXPECT_FALSE(host->isRunning());
    EXPECT_FALSE(state().matchStarted);
}

TEST_F(HostSession, EventThatChangesNothingSendsNothing)
{
    startWithFour();
    press("a1");
    settleRace();
    ASSERT_EQ(state().buzzedPlayerId, "a1");
    transport.clearReceived();
    // This has to be a copy: a reference would follow the live state, and the comparison at the
    // end would hold whatever happened.
    const GameState before = state();

    press("b1"); // the face-off is locked
    // Lets any race opened by b1 run out, so that a wrongly accepted press would show in the state
    // instead of staying pending.
    settleRace();
    press("stranger");                                           // drives no player
    host->choosePlay(true);                                      // not the play-or-pass phase
    host->judgeCorrect(0, state().answerTurn - 1);               // a stale turn
    host->judgeCorrect(99, state().answerTurn);                  // no such answer
    transport.say("a1", ChangeTeamMessage{"a1", TeamId::team2}); // a lobby move during the game
    host->movePlayer("a1", TeamId::team2);
    host->kickPlayer("b1");
    host->reorderTeam(TeamId::team1, {"a2", "a1"});

    EXPECT_EQ(state(), before);
    EXPECT_TRUE(transport.deliveries.empty());
}

// ---- the lobby ------------------------------------------------------------------------------------

TEST_F(HostSession, PhoneChangesItsTeamInTheLobby)
{
    join("c1", "سامي");
    transport.clearReceived();
    // The id in the message is ignored, and the player comes from the connection that sent it. A
    // phone therefore cannot move another player by naming it.
    transport.say("c1", ChangeTeamMessage{"somebody-else", TeamId::team2});

    EXPECT_EQ(player("c1")->teamId, TeamId::team2);
    const auto got = receivedBy("c1");
    // Here the new state comes before Assigned, the reverse of a first join. The phone already
    // knows its id and is only told its new team.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(std::holds_alternative<StateUpdate>(got[0]));
    ASSERT_TRUE(std::holds_alternative<Assigned>(got[1]));
    EXPECT_EQ(std::get<Assigned>(got[1]), (Assigned{"c1", TeamId::team2, {}}));

    transport.say("unknown", ChangeTeamMessage{"c1", TeamId::team1});
    EXPECT_EQ(player("c1")->teamId, TeamId::team2) << "an unmapped client moves nobody";
}

TEST_F(HostSession, HostMovesKicksAndReorders)
{
    fillLobby();
    join("a3", "a3", TeamId::team1);
    transport.clearReceived();

    host->movePlayer("a2", TeamId::team2);
    EXPECT_EQ(player("a2")->teamId, TeamId::team2);
    EXPECT_EQ(transport.receivedOf<Assigned>("a2").back(), (Assigned{"a2", TeamId::team2, {}}));

    host->kickPlayer("b1");
    EXPECT_EQ(player("b1"), nullptr);
    EXPECT_EQ(transport.receivedOf<Rejected>("b1").at(0).reason, rejection::kicked);
    EXPECT_EQ(transport.closeRequests, std::vector<std::string>{"b1"});
    EXPECT_EQ(host->playerOf("b1"), std::nullopt);
    // The kick already removed the player and the mapping, so the disconnect that follows the
    // close finds nothing left to do.
    transport.disconnect("b1"); // changes nothing more

    // The lobby keeps team1 before team2: a1, a3, then a2, b2.
    host->reorderTeam(TeamId::team2, {"b2", "a1", "b2", "ghost"});
    // Of the list given for team2, the second b2, a1 of the other team and the unknown ghost are
    // skipped, and a2, which is not named, follows the named ones. Seats count from 1 within each
    // team, so b2 gets 1 and a2 gets 2.
    std::vector<std::string> order;
    for (const Player& p : state().players) order.push_back(p.id);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a3", "b2", "a2"}));
    EXPECT_EQ(player("b2")->seat, 1);
    EXPECT_EQ(player("a2")->seat, 2);
}

TEST_F(HostSession, LocalPlayersHaveSecretIdsAndOnlyChangeInTheLobby)
{
    const auto id = host->addLocalPlayer("  جدو  ", TeamId::team2, Avatar{1, 2, 3});
    ASSERT_TRUE(id.has_value());
    // The prefix has 6 characters and is followed by 12 lower-case hexadecimal digits, which the
    // check below tests one by one.
    ASSERT_EQ(id->size(), 6u + 12u);
    EXPECT_TRUE(id->starts_with("local-"));
    EXPECT_TRUE(
        std::all_of(id->begin() + 6, id->end(), [](char c) { return std::isxdigit(c) && !std::isupper(c); }));
    // The same name and team still give another id, so the id does not come from the name. It also
    // leaves two local players in team2, so the phone that joins next goes to team1.
    EXPECT_NE(host->addLocalPlayer("جدو", TeamId::team2, {}), id);
    EXPECT_EQ(player(*id)->name, "جدو");
    EXPECT_EQ(player(*id)->teamId, TeamId::team2);

    host->updateLocalPlayer(*id, Avatar{4, 5, 6}, "ستو");
    EXPECT_EQ(player(*id)->name, "ستو");
    EXPECT_EQ(player(*id)->avatar, (Avatar{4, 5, 6}));
    EXPECT_EQ(player(*id)->teamId, TeamId::team2);

    join("c1", "phone");
    host->updateLocalPlayer("c1", Avatar{9, 9, 9}, "renamed");
    host->removeLocalPlayer("c1");
    EXPECT_EQ(player("c1")->name, "phone") << "phone players are not local";

    join("t1", "t1", TeamId::team1);
    // Team2 holds only local players at this point, so the start also shows that they count as
    // connected although no phone drives them.
    host->startGame();
    ASSERT_TRUE(host->isRunning());
    // During a game the team lists are fixed: adding gives no id and removing does nothing. The
    // same removal works after backToLobby.
    EXPECT_EQ(host->addLocalPlayer("late", TeamId::team1, {}), std::nullopt);
    host->removeLocalPlayer(*id);
    EXPECT_NE(player(*id), nullptr);

    host->backToLobby();
    host->removeLocalPlayer(*id);
    EXPECT_EQ(player(*id), nullptr);
}

TEST_F(HostSession, PlayersWhoFacedOffLastGoToTheBackOfTheirTeam)
{
    host->startHosting();
    for (const std::string id : {"a1", "a2", "a3"}) join(id, id, TeamId::team1);
    for (const std::string id : {"b1", "b2", "b3"}) join(id, id, TeamId::team2);
    host->startGame();
    // Round 1 on seat 1 (a1, b1), round 2 on seat 2 (a2, b2).
    host->nextRound();
    ASSERT_EQ(state().podiumPlayer(TeamId::team1)->id, "a2");
    host->backToLobby();

    const auto team = [this](TeamId t) {
        std::vector<std::string> ids;
        for (const Player* p : state().playersOf(t)) ids.push_back(p->id);
        return ids;
    };
    // Each podium player goes to the back in the order of the rounds: a1 after round 1, then a2
    // after round 2. a3 has not faced off and moves to the front, so the next game starts with it.
    EXPECT_EQ(team(TeamId::team1), (std::vector<std::string>{"a3", "a1", "a2"}));
    EXPECT_EQ(team(TeamId::team2), (std::vector<std::string>{"b3", "b1", "b2"}));

    // The host's own order wins over the podium record of that team.
    host->reorderTeam(TeamId::team1, {"a2", "a1"});
    // The join makes the host settle the order again. If the podium record still counted for
    // team1, a3 would come first. Instead the host's a2, a1 stay in front, the unnamed a3 follows
    // and the newcomer goes last, while team2 keeps its podium order.
    join("a4", "a4", TeamId::team1);
    EXPECT_EQ(team(TeamId::team1), (std::vector<std::string>{"a2", "a1", "a3", "a4"}));
    EXPECT_EQ(team(TeamId::team2), (std::vector<std::string>{"b3", "b1", "b2"}));
}

TEST_F(HostSession, SettingsRebuildTheLobbyWithTheConnectedPlayers)
{
    host->startHosting();
    fillLobby();
    // The question set has to change before applySettings(), which rebuilds the lobby from it.
    // Players and their connections survive the rebuild, and each phone gets one new state.
    questions = {question("new", {10, 5})};
    transport.clearReceived();
    host->applySettings();

    EXPECT_EQ(state().questions.size(), 1u);
    EXPECT_EQ(state().players.size(), 4u);
    const auto updates = transport.receivedOf<StateUpdate>("a1");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates.front().at, std::nullopt);
    EXPECT_NE(updates.front().state.questions.at(0).id, "new") << "clients never see a bank id";
    // Masking hides the id and text of a question but keeps the number of its answers, so clients
    // can still see how many there are.
    EXPECT_EQ(updates.front().state.questions.at(0).answers.size(), 2u);
    EXPECT_EQ(updates.front().state.questions.at(0).text, "") << "masked";
}

TEST_F(HostSession, BackToLobbyDropsThePlayersWhoLeft)
{
    startWithFour();
    transport.disconnect("b2");
    host->backToLobby();
    EXPECT_FALSE(host->isRunning());
    EXPECT_FALSE(state().matchStarted);
    EXPECT_EQ(player("b2"), nullptr);
    EXPECT_EQ(state().players.size(), 3u);

    // During the game this name would have taken over the seat of b2. The return to the lobby
    // removed that player, so the phone gets a player under its own connection id.
    join("b2x", "b2");
    EXPECT_EQ(host->playerOf("b2x"), "b2x") << "a new player now";
}

TEST_F(HostSession, ModeChangeIsBroadcastWithTheBigScreenFlag)
{
    join("c1", "سامي");
    transport.clearReceived();
    host->setMode(SessionMode::bigScreen);
    EXPECT_TRUE(receivedBy("c1").empty()) << "not hosting yet";

    // Going back to phones makes the later switch a real change, since setting the mode it already
    // has sends nothing. Neither this call nor startHosting adds a state, so the single update
    // below belongs to the switch made while hosting.
    host->setMode(SessionMode::phones);
    host->startHosting();
    host->setMode(SessionMode::bigScreen);
    const auto updates = transport.receivedOf<StateUpdate>("c1");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates.front().state.bigScreen);
    EXPECT_EQ(updates.front().at, std::nullopt);
    host->setMode(SessionMode::bigScreen);
    EXPECT_EQ(transport.receivedOf<StateUpdate>("c1").size(), 1u) << "unchanged";
}

TEST_F(HostSession, EverySnapshotLeavesTheHostMasked)
{
    startWithFour();
    press("a1");
    settleRace();
    host->judgeCorrect(2, state().answerTurn);
    const auto updates = transport.receivedOf<StateUpdate>("b2");
    // One state comes from the settled buzz and one from the judgement. The first has no answer
    // revealed yet and the second has exactly one, so the loop checks the masking in both
    // situations.
    ASSERT_EQ(updates.size(), 2u);
    for (const auto& update : updates) {
        const GameState& s = update.state;
        for (const Question& q : s.questions) EXPECT_EQ(q.text, "");
        // The question of a later round does not even show how many answers it has, while the
        // current one keeps its five places.
        EXPECT_TRUE(s.questions.at(1).answers.empty());
        for (const Answer& a : s.questions.at(0).answers) {
            if (a.revealed) continue;
            EXPECT_EQ(a.text, "");
            EXPECT_EQ(a.points, 0);
        }
    }
    const auto& answers = updates.back().state.questions.at(0).answers;
    ASSERT_EQ(answers.size(), 5u);
    // Only the revealed answer passes with its text and 15 points. Its index is the one given to
    // judgeCorrect, counted from 0.
    EXPECT_EQ(answers[2], (Answer{"q1-a2", "answer 2", 15, true}));
}

TEST_F(HostSession, ClockPingsAreAnsweredForAnyClient)
{
    // Moves the clock on so that the host time in the reply differs from the client's 42. The
    // reply returns t untouched and adds the host's own time as h, and the client needs no join
    // for it.
    scheduler.advance(1234);
    transport.connect("anyone");
    transport.say("anyone", ClockPing{42});
    const auto pongs = transport.receivedOf<ClockPong>("anyone");
    ASSERT_EQ(pongs.size(), 1u);
    EXPECT_EQ(pongs.front().t, 42);
    EXPECT_EQ(pongs.front().h, scheduler.now());
}

TEST_F(HostSession, ChangeQuestionAsksForAnotherOfTheSameKind)
{
    startWithFour();
    replacement = question("r1", {70, 20});
    host->changeQuestion();
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].sameCategoryAs, "q1");
    // All questions of the match are excluded, the current one too, so the replacement cannot
    // repeat one already played or still to come.
    EXPECT_EQ(asks[0].exclude, (std::set<std::string>{"q1", "q2", "q3", "q4", "q5", "q6"}));
    EXPECT_EQ(state().currentQuestion()->id, "r1");

    press("a1"); // a race is pending
    // A question can be changed only until somebody presses. Both this call, during the race, and
    // the one after the buzz leave the count at 1.
    host->changeQuestion();
    EXPECT_EQ(asks.size(), 1u);
    settleRace();
    host->changeQuestion(); // somebody buzzed
    EXPECT_EQ(asks.size(), 1u);
}

TEST_F(HostSession, FailedFaceOffRestartsOnAReplacementQuestion)
{
    startWithFour();
    replacement = question("r1", {70, 20});
    press("a1");
    settleRace();
    host->judgeWrong(state().answerTurn);
    EXPECT_TRUE(asks.empty()) << "only the second try of a face-off without a leader asks";
    // The turn is read again for each judgement, because the host ignores a judgement that carries
    // a stale turn. The first wrong answer leaves one more try, and only the second one ends the
    // face-off without a leader.
    host->judgeWrong(state().answerTurn);
    ASSERT_EQ(asks.size(), 1u);
    EXPECT_EQ(asks[0].sameCategoryAs, "q1");
    EXPECT_EQ(state().phase, RoundPhase::faceOff);
    EXPECT_EQ(state().currentQuestion()->id, "r1");
    // The match began on seat 1, so the restarted face-off goes to the next pair, not to the two
    // who just failed.
    EXPECT_EQ(state().faceOffSeat, 2);
}

// ---- hosting and advertising ----------------------------------------------------------------------

TEST_F(HostSession, HostingStartsTheTransportAndAdvertisesTheRoom)
{
    host->startHosting();
    EXPECT_TRUE(host->isHosting());
    EXPECT_EQ(transport.starts, 1);
    EXPECT_TRUE(beacon.isRunning());
    EXPECT_EQ(beacon.name(), "غرفة سامي");
    EXPECT_EQ(beacon.port(), transport.port());
    EXPECT_EQ(host->error(), std::nullopt);

    host->startHosting();
    EXPECT_EQ(transport.starts, 1) << "already hosting";

    fillLobby();
    EXPECT_EQ(beacon.players(), 4);
    roomName = "غرفة جديدة";
    // The new room name alone changes nothing in the advertisement. The mode change refreshes it,
    // and the name is read again along with it.
    host->setMode(SessionMode::bigScreen);
    EXPECT_TRUE(beacon.bigScreen());
    EXPECT_EQ(beacon.name(), "غرفة جديدة");
    joinDisplay("tv", "t");
    host->startGame();
    EXPECT_TRUE(beacon.started());
    transport.disconnect("b2");
    // The advertisement counts connected players: b2 keeps its seat during the game, yet only 3
    // are announced. The beacon also keeps running after the start and marks the room as started.
    EXPECT_EQ(beacon.players(), 3);
}

TEST_F(HostSession, PausedAdvertisingResumesWithTheNextStart)
{
    host->pauseAdvertising();
    EXPECT_FALSE(host->isAdvertisingPaused()) << "not hosting";
    host->startHosting();
    host->pauseAdvertising();
    EXPECT_TRUE(host->isAdvertisingPaused());
    EXPECT_FALSE(beacon.isRunning());
    EXPECT_TRUE(host->isHosting());

    // While the host is hosting but paused, startHosting only starts the advertising again. If
    // that fails, the pause still ends and the failure shows as an error.
    beacon.failure = SocketError{SocketErrorKind::unreachable, 0, "Network unreachable"};
    host->startHosting();
    EXPECT_FALSE(host->isAdvertisingPaused());
    ASSERT_TRUE(host->error().has_value());
    EXPECT_EQ(host->error()->title, "ما في طريق للمضيف");
    host->dismissError();
    EXPECT_EQ(host->error(), std::nullopt);

    beacon.failure.reset();
    host->pauseAdvertising();
    host->startHosting();
    EXPECT_TRUE(beacon.isRunning());
    // Of the four startHosting calls that could have started it, only the first reached the
    // transport; resuming never restarts it, so connected phones are not cut off.
    EXPECT_EQ(transport.starts, 1);
}

TEST_F(HostSession, HostingFailuresBecomeErrorsForTheUser)
{
    struct Case {
        const char* name;
        std::optional<SocketError> transportFailure;
        std::optional<SocketError> beaconFailure;
        UserError expected;
    };
    // Only a port in use has a message of its own; the other transport failure and the beacon
    // failure share the general one. A beacon that fails at the first start ends the hosting as a
    // whole, although the transport itself did not fail.
    const Case cases[] = {
        {"port in use",
         SocketError{SocketErrorKind::addressInUse, 0, "The bound address is already in use"},
         {},
         {"المنفذ مشغول من تطبيق تاني", "سكّر التطبيق وافتحه من جديد"}},
        {"other transport failure",
         SocketError{SocketErrorKind::other, 0, "Unknown error"},
         {},
         {"فشل بدء الاستضافة", "تأكد إنكم على نفس الواي فاي"}},
        {"beacon failure",
         {},
         SocketError::fromOsCode(EADDRNOTAVAIL, "The address is not available"),
         {"فشل بدء الاستضافة", "تأكد إنكم على نفس الواي فاي"}},
    };
    for (const Case& c : cases) {
        make();
        transport.startFailure = c.transportFailure;
        beacon.failure = c.beaconFailure;
        // Taken after make(), so only notifications caused by startHosting count. At least one is
        // needed for the error to reach whoever watches the host.
        const int before = notifications;
        host->startHosting();
        EXPECT_FALSE(host->isHosting()) << c.name;
        EXPECT_EQ(host->error(), c.expected) << c.name;
        EXPECT_GT(notifications, before) << c.name;
    }
}

TEST_F(HostSession, BackToLobbyAdvertisesAgainAndReportsAFailure)
{
    startWithFour();
    // The stopped beacon forces backToLobby to advertise anew. The second call, made when already
    // in the lobby, tries again and succeeds, so it also serves as a retry.
    beacon.stop();
    beacon.failure = SocketError{SocketErrorKind::other, 0, "boom"};
    host->backToLobby();
    ASSERT_TRUE(host->error().has_value());
    EXPECT_EQ(host->error()->title, "فشل بثّ الغرفة");
    beacon.failure.reset();
    host->backToLobby();
    EXPECT_TRUE(beacon.isRunning());
}

TEST_F(HostSession, ASilentAdvertiserStillHosts)
{
    SilentAdvertiser silent;
    make(400, &silent);
    host->startHosting();
    fillLobby();
    EXPECT_FALSE(silent.isRunning());
    EXPECT_TRUE(host->isHosting());
    EXPECT_EQ(state().players.size(), 4u);
    // The advertiser is a local variable, while host belongs to the fixture and would outlive it.
    // Destroying the host here keeps it from touching an advertiser that no longer exists.
    host.reset();
}

TEST_F(HostSession, ResetStartsAFreshSession)
{
    startWithFour();
    host->backToLobby();
    host->setMode(SessionMode::bigScreen);
    // Copied because resetSession replaces the token, and the old value is needed both for the
    // comparison and for the join at the end.
    const std::string oldToken = host->roomToken();
    host->resetSession();

    EXPECT_FALSE(host->isHosting());
    EXPECT_FALSE(host->isRunning());
    EXPECT_EQ(host->mode(), SessionMode::phones);
    EXPECT_FALSE(beacon.isRunning());
    EXPECT_EQ(transport.stops, 1);
    EXPECT_TRUE(state().players.empty());
    EXPECT_FALSE(state().matchStarted);
    EXPECT_NE(host->roomToken(), oldToken);
    EXPECT_EQ(host->roomToken().size(), 12u);
    EXPECT_TRUE(std::all_of(host->roomToken().begin(), host->roomToken().end(),
                            [](char c) { return std::isdigit(c) || std::islower(c); }));

    // A phone of the old session presents its id with the old room: it is a new player now.
    host->startHosting();
    join("x", "a1", std::nullopt, "a1", oldToken);
    EXPECT_EQ(host->playerOf("x"), "x");
}

TEST_F(HostSession, DisposeStopsEverything)
{
    startWithFour();
    host->dispose();
    EXPECT_FALSE(beacon.isRunning());
    // At least once, because dispose may stop the transport more than once on its way down.
    EXPECT_GE(transport.stops, 1);
    // A ping is answered for any client, joined or not, so silence here shows that the host no
    // longer listens at all. The pending count then shows that no timer is left to call into it
    // later.
    transport.connect("late");
    transport.say("late", ClockPing{1});
    EXPECT_TRUE(transport.received("late").empty());
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

} // namespace

namespace {

// These tests move the scheduler's clock in steps of 5 s and let a phone fall silent simply by
// leaving it out of the pings.
class HostSilence : public HostFixture {
protected:
    void SetUp() override { make(); }
};

TEST_F(HostSilence, APhoneThatFallsSilentIsDroppedAfterFifteenSeconds)
{
    host->startHosting();
    fillLobby();
    ASSERT_TRUE(host->canStart());
    // b1's Wi-Fi dies; the others keep pinging every 5 s as phones do.
    for (int i = 0; i < 3; ++i) {
        scheduler.advance(5000);
        for (const char* id : {"a1", "a2", "b2"}) transport.say(id, ClockPing{scheduler.now()});
    }
    // b1 was last heard when it joined, so three steps make exactly 15 s and the limit is not yet
    // passed. The next step makes 20 s and drops it, while the others are never silent for more
    // than 5 s.
    EXPECT_TRUE(state().player("b1")) << "15 s of silence is not yet too long";
    scheduler.advance(5000);
    for (const char* id : {"a1", "a2", "b2"}) transport.say(id, ClockPing{scheduler.now()});
    EXPECT_EQ(state().player("b1"), nullptr) << "left the lobby as if it had disconnected";
    EXPECT_NE(std::find(transport.closeRequests.begin(), transport.closeRequests.end(), "b1"),
              transport.closeRequests.end());
    EXPECT_EQ(host->playerOf("b1"), std::nullopt);
    EXPECT_TRUE(state().player("a1") && state().player("a2") && state().player("b2"));
}

TEST_F(HostSilence, MidGameASilentPhoneKeepsItsSeatButIsNoLongerConnected)
{
    startWithFour();
    // Four steps make 20 s of silence for b2, the first step beyond the 15 s limit. In a game the
    // drop only marks the player as disconnected, just as a closed connection would.
    for (int i = 0; i < 4; ++i) {
        scheduler.advance(5000);
        for (const char* id : {"a1", "a2", "b1"}) transport.say(id, ClockPing{scheduler.now()});
    }
    ASSERT_NE(state().player("b2"), nullptr);
    EXPECT_FALSE(state().player("b2")->connected);
    // The phone comes back with its secret and takes its seat again.
    const auto secret = secretSentTo("b2");
    transport.connect("b2-again");
    transport.say("b2-again",
                  JoinMessage{"b2", std::nullopt, "b2", {}, ClientRole::player, std::nullopt, secret});
    EXPECT_EQ(host->playerOf("b2-again"), "b2");
    EXPECT_TRUE(state().player("b2")->connected);
}

} // namespace
