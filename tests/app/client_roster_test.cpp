/*
 * Checks which connection may act for which player and which one is the big screen. The roster
 * keeps a two-way tie between clients and players and a secret for each seat, while names and the
 * connected flag come from the game state passed in. A client asks for a seat first and is then
 * bound to it; binding again moves the player to the newer client. The big screen is admitted
 * separately, by its token.
 */
#include <gtest/gtest.h>

#include "app/client_roster.h"
#include "support/game_fixtures.h"

using namespace zilofa;

TEST(ClientRoster, AJoiningClientFindsItsSeat)
{
    // sami drives "p1"; "p2" (laila) lost its connection; "p3" (omar) is driven by "c3".
    GameState s =
        fixtures::withPlayers(fixtures::lobby(fixtures::sixQuestions()),
                              {{"p1", TeamId::team1}, {"p2", TeamId::team1}, {"p3", TeamId::team2}});
    s.players[0].name = "sami";
    s.players[1].name = "laila";
    // The flag in the game state is what makes this seat free, both by id and by name.
    s.players[1].connected = false;
    s.players[2].name = "omar";
    ClientRoster roster;
    roster.bind("c1", "p1");
    roster.bind("c3", "p3");
    const std::string omars = roster.secretOf("p3");
    EXPECT_EQ(roster.secretOf("p3"), omars) << "a seat keeps its secret";
    EXPECT_NE(roster.secretOf("p1"), omars);

    struct Case {
        const char* name;
        std::string clientId;
        std::string playerName;
        std::optional<std::string> requestedId;
        std::optional<std::string> secret;
        std::optional<std::string> expected;
    };
    // The client's existing tie is looked at first: "c1" asks for "p3" and still gets "p1". A held
    // seat opens only with its own secret, and a name alone finds only a disconnected player. The
    // last row passes a valid secret with an unknown id, which must not lead to the seat the
    // secret belongs to.
    const Case cases[] = {
        {"the client's own player", "c1", "anything", "p3", std::nullopt, "p1"},
        {"a free seat by id", "new", "whoever", "p2", std::nullopt, "p2"},
        {"a held seat by id and its secret", "new", "omar", "p3", omars, "p3"},
        {"a held seat by id and name without the secret", "new", "omar", "p3", std::nullopt, std::nullopt},
        {"a held seat by id with a wrong secret", "new", "omar", "p3", std::string(32, '0'), std::nullopt},
        {"a disconnected seat by name", "new", "laila", std::nullopt, std::nullopt, "p2"},
        {"a connected player's name is not enough", "new", "omar", std::nullopt, std::nullopt, std::nullopt},
        {"an unknown id", "new", "nobody", "p9", omars, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roster.seatFor(s, c.clientId, c.playerName, c.requestedId, c.secret), c.expected) << c.name;
}

TEST(ClientRoster, ANewConnectionTakesOverAndTheOldOneIsForgotten)
{
    ClientRoster roster;
    EXPECT_EQ(roster.bind("c1", "p1"), std::nullopt);
    // bind returns the client it pushed out, so the caller knows which connection to close.
    EXPECT_EQ(roster.bind("c2", "p1"), "c1") << "the older connection is to be turned away";
    EXPECT_EQ(roster.playerOf("c1"), std::nullopt);
    EXPECT_EQ(roster.clientOf("p1"), "c2");
    // The old connection's close often comes after the new one is bound. It must return no player
    // then, or someone who is playing on "c2" would be taken for gone.
    EXPECT_EQ(roster.release("c1"), std::nullopt) << "the player plays on the newer connection";
    EXPECT_EQ(roster.release("c2"), "p1");
    EXPECT_EQ(roster.clientOf("p1"), std::nullopt);

    roster.bind("c3", "p3");
    // The same tie undone from the player's side; both directions must be cleared, as the next
    // check shows.
    EXPECT_EQ(roster.releasePlayer("p3"), "c3");
    EXPECT_EQ(roster.playerOf("c3"), std::nullopt);
}

TEST(ClientRoster, OnlyTheSameTokenReplacesTheBigScreen)
{
    using A = ClientRoster::DisplayAdmission;
    ClientRoster roster;
    EXPECT_EQ(roster.admitDisplay("tv1", "t"), A::admitted);
    // While a screen is admitted, a missing token counts as a different one.
    EXPECT_EQ(roster.admitDisplay("tv2", std::nullopt), A::refused);
    EXPECT_EQ(roster.admitDisplay("tv2", "other"), A::refused);
    EXPECT_EQ(roster.displayClient(), "tv1");
    EXPECT_EQ(roster.admitDisplay("tv2", "t"), A::replacesOlder);
    EXPECT_TRUE(roster.isDisplay("tv2"));
    roster.dropDisplay();
    // Dropping the display also forgets its token, so a screen without any can take the free
    // place.
    EXPECT_EQ(roster.admitDisplay("tv3", std::nullopt), A::admitted);
}
