#pragma once

// A host on virtual time over the in-memory transport, with phones and a display played by the test
// directly through the transport's client face.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/host_controller.h"
#include "core/manual_scheduler.h"
#include "support/game_fixtures.h"
#include "support/memory_transport.h"
#include "support/recording_advertiser.h"

namespace zilofa::fixtures {

class HostFixture : public ::testing::Test {
protected:
    struct ReplacementAsk {
        std::set<std::string> exclude;
        std::optional<std::string> sameCategoryAs;
    };

    void make(Millis showDelay = 400, RoomAdvertiser* otherBeacon = nullptr)
    {
        host.reset();
        HostOptions options;
        options.showDelay = showDelay;
        options.onQuestionShown = [this](const std::string& id) { shownQuestions.push_back(id); };
        host = std::make_unique<HostController>(
            scheduler, transport, otherBeacon ? *otherBeacon : beacon,
            [this] { return lobby(questions, rules); }, [this] { return roomName; },
            [this](const std::set<std::string>& exclude, const std::optional<std::string>& same) {
                asks.push_back({exclude, same});
                return replacement;
            },
            options);
        notifications = 0;
        watch = host->listen([this] { ++notifications; });
    }

    // A phone connects and joins.
    void join(const std::string& clientId, const std::string& name, std::optional<TeamId> team = std::nullopt,
              std::optional<std::string> playerId = std::nullopt,
              std::optional<std::string> room = std::nullopt,
              std::optional<std::string> secret = std::nullopt)
    {
        if (!transport.isConnected(clientId)) transport.connect(clientId);
        transport.say(
            clientId,
            JoinMessage{
                name, team, std::move(playerId), {}, ClientRole::player, std::move(room), std::move(secret)});
    }

    // The seat secret the host last gave a client.
    std::optional<std::string> secretSentTo(const std::string& clientId) const
    {
        const auto assigned = transport.receivedOf<Assigned>(clientId);
        return assigned.empty() ? std::nullopt : assigned.back().secret;
    }

    void joinDisplay(const std::string& clientId, std::optional<std::string> token)
    {
        if (!transport.isConnected(clientId)) transport.connect(clientId);
        transport.say(clientId,
                      JoinMessage{"screen", std::nullopt, std::move(token), {}, ClientRole::display, {}});
    }

    // Four phones: a1 and a2 in team1, b1 and b2 in team2 (the client ids are the player ids).
    void fillLobby()
    {
        join("a1", "a1", TeamId::team1);
        join("b1", "b1", TeamId::team2);
        join("a2", "a2", TeamId::team1);
        join("b2", "b2", TeamId::team2);
    }

    // Hosting with four phones and the match started; what was received so far is forgotten.
    void startWithFour()
    {
        host->startHosting();
        fillLobby();
        host->startGame();
        ASSERT_TRUE(state().matchStarted);
        transport.clearReceived();
    }

    const GameState& state() const { return host->state(); }

    void press(const std::string& clientId, std::optional<Millis> hostAt = std::nullopt)
    {
        transport.say(clientId, BuzzMessage{clientId, scheduler.now(), hostAt});
    }
    // The face-off race settles 150 ms after its first press.
    void settleRace() { scheduler.advance(HostController::raceWindow); }

    // Lets every scheduled change reach the host's own board.
    void showAll() { scheduler.advance(HostController::maxShowDelay); }

    std::vector<HostMessage> receivedBy(const std::string& clientId) const
    {
        return transport.receivedWithoutPongs(clientId);
    }

    ManualScheduler scheduler;
    MemoryTransport transport;
    RecordingAdvertiser beacon;
    std::vector<Question> questions = sixQuestions();
    GameRules rules = sixRoundRules();
    std::string roomName = "غرفة سامي";
    std::optional<Question> replacement;
    std::vector<ReplacementAsk> asks;
    std::vector<std::string> shownQuestions;
    std::unique_ptr<HostController> host;
    int notifications = 0;
    Subscription watch;
};

inline const StateUpdate* asState(const HostMessage& m)
{
    return std::get_if<StateUpdate>(&m);
}

} // namespace zilofa::fixtures
