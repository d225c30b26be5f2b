// The client's reading of a host's text frame (a phone or the display joined to someone's room).
#include "fuzz_check.h"
#include "game/changes.h"
#include "game/play_moment.h"
#include "network/messages.h"

using namespace zilofa;

namespace {

// A room anyone on the network announces may send any state it likes; the screens and the client
// read it through these views, so none of them may fail on a state our own host would never make.
void readLikeAScreen(const GameState& state)
{
    (void)state.currentQuestion();
    (void)state.answerWindowSeconds();
    (void)state.hiddenAnswers();
    (void)state.multiplier();
    (void)state.multiplierChanged();
    (void)state.maxSeat();
    (void)state.isLastRound();
    (void)state.activeTeam();
    (void)state.buzzedTeam();
    (void)state.leadingTeam();
    (void)state.canChangeQuestion();
    for (const TeamId team : {TeamId::team1, TeamId::team2}) {
        (void)state.podiumPlayer(team);
        (void)state.starOf(team);
    }
    for (const Player& p : state.players) {
        (void)state.markFor(p.id);
        (void)state.statsOf(p.id);
    }
    (void)state.markFor(state.buzzedPlayerId);
    (void)PlayMoment::of(state);
    (void)state.maskedForPlayers();
    (void)changesBetween(GameState{}, state);
    (void)changesBetween(state, GameState{});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HostMessage message;
    try {
        message = decodeHostMessage(fuzz::asText(data, size));
    } catch (const FormatError&) {
        // The one failure the decoder may report; anything else escaping is a fault.
        return 0;
    }
    // Whatever was accepted is written back by our own encoder and read again as the same message.
    HostMessage again;
    try {
        again = decodeHostMessage(encodeHostMessage(message));
    } catch (const FormatError& e) {
        std::fprintf(stderr, "re-reading an accepted message failed: %s\n", e.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(again == message);
    if (const auto* update = std::get_if<StateUpdate>(&message)) readLikeAScreen(update->state);
    return 0;
}
