// How fair the face-off race is: the real host and two real phones on virtual time.
//
// A HostController and two PlayerControllers (each with its PlayerClient) talk over the in-memory
// transport, every frame delayed like on a living-room Wi-Fi: 2 ms plus, per frame, an exponential
// delay with mean 5 ms (80 %), with mean 30 ms (15 %) or a uniform one of 50-150 ms (5 %), frames in
// order on each link; the host times each link with a ping of its own every second (a new link more
// often, until it is known). Every device has its own clocks: the phones' wall clocks are seconds off
// the host's, and in the drift conditions one phone's crystal runs 20 ppm fast and the other's 20 ppm
// slow.
// A game lasts 20 minutes and each starts afresh (new connections); in the step conditions one clock
// is set once in the middle of every game.
//
// Race fairness: both players press after the face-off is on their screens, the second a fixed gap
// after the first (2, 5, 10, 20 ms); the figure is the share of races won by the later presser, next
// to the share that ordering by arrival at the host would get wrong.
//
// Restarts: when both players miss, the face-off opens again. Both players press at the same true
// moment, reacting to the host's spoken verdict before the screens show the restart, and press again
// together once it is shown. The figure is who wins: a fair host gives neither a head start.
//
// A race also goes wrong when the earlier press arrives after the race was settled (150 ms after the
// first arrival), which only a longer window could help; the bench tells those apart from the presses
// that the host's reckoning misordered.
//
// Usage: fairness_bench [races per gap and condition, default 2500] [restarts, default 1000]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/host_controller.h"
#include "app/player_controller.h"
#include "support/device_clock.h"
#include "support/fake_discovery.h"
#include "support/game_fixtures.h"
#include "support/memory_transport.h"
#include "support/recording_advertiser.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

constexpr Millis gameLength = 20 * 60'000;
constexpr Millis gaps[] = {2, 5, 10, 20};

// Who sets a clock in the middle of a game, and by how much.
enum class Stepper { none, phone, host };

struct Condition {
    const char* name;
    double driftPpm = 0; // the first phone runs this fast, the second as slow
    Stepper stepper = Stepper::none;
    Millis step = 0;
};

const Condition conditions[] = {
    {"offsets of seconds", 0, Stepper::none, 0},
    {"drift +-20 ppm", 20, Stepper::none, 0},
    {"drift, phone clock -50 ms", 20, Stepper::phone, -50},
    {"drift, phone clock +2 s", 20, Stepper::phone, 2000},
    {"drift, host clock -50 ms", 20, Stepper::host, -50},
    {"drift, host clock +2 s", 20, Stepper::host, 2000},
};

// One frame's delay on the air.
class WifiDelay {
public:
    explicit WifiDelay(std::mt19937_64& random)
        : m_random(random)
    {}
    Millis operator()()
    {
        const double pick = m_unit(m_random);
        double extra = 0;
        if (pick < 0.80)
            extra = std::exponential_distribution<double>(1.0 / 5)(m_random);
        else if (pick < 0.95)
            extra = std::exponential_distribution<double>(1.0 / 30)(m_random);
        else
            extra = std::uniform_real_distribution<double>(50, 150)(m_random);
        return 2 + std::llround(extra);
    }

private:
    std::mt19937_64& m_random;
    std::uniform_real_distribution<double> m_unit{0, 1};
};

// A fresh question for every restart: the host asks for one when both players miss.
Question freshQuestion(int n)
{
    return question("q" + std::to_string(n), {40, 30, 20, 10});
}

// One phone: its clocks, its client and its controller.
struct Phone {
    Phone(ManualScheduler& truth, MemoryTransport& transport, double wallAhead, double driftPpm,
          std::mt19937_64& random)
        : clock(truth, wallAhead, driftPpm)
        , client(clock, frames, transport.sockets({WifiDelay(random), WifiDelay(random)}))
        , controller(clock, client, search,
                     PlayerControllerOptions{
                         {}, [] { return Ipv4::parse("10.0.0.9"); }, [this] { return clock.now(); }})
    {}

    DeviceClock clock;
    FrameLag frames{[this] { return clock.monotonicNow(); }};
    FakeRoomSearch search;
    PlayerClient client;
    PlayerController controller;
};

// The host and two phones, connected and playing the first face-off.
struct Party {
    Party(ManualScheduler& time, const Condition& condition, std::mt19937_64& random)
        : truth(time)
        , hostClock(time, 0.23)
        , transport(&time)
        , host(
              hostClock, transport, advertiser,
              [] {
                  return lobby({freshQuestion(0), freshQuestion(1), freshQuestion(2)}, sixRoundRules());
              },
              [] { return std::string("bench"); },
              [this](const auto&, const auto&) { return std::optional(freshQuestion(++questions)); })
    {
        phones.push_back(std::make_unique<Phone>(time, transport, 3'700.37, condition.driftPpm, random));
        phones.push_back(std::make_unique<Phone>(time, transport, -2'400.81, -condition.driftPpm, random));
        // The host times each link with pings of its own every second, as its game server does.
        transport.pingEvery(1000);
        host.startHosting();
        for (std::size_t i = 0; i < phones.size(); ++i) {
            Phone& phone = *phones[i];
            phone.controller.join(i == 0 ? "sami" : "laila", Avatar{});
            phone.controller.enterAddress("10.0.0.1", 47215);
            truth.advance(1000);
        }
        truth.advance(3000); // the quick clock exchanges
        host.startGame();
        arrivals = transport.events().listen([this](const ClientEvent& event) {
            const auto* received = std::get_if<ClientMessageReceived>(&event);
            const auto* press = received ? std::get_if<BuzzMessage>(&received->message) : nullptr;
            if (!press) return;
            const Millis hostNow = hostClock.now() - hostClock.wallSet();
            arrived.emplace(received->clientId,
                            Arrival{truth.now(), hostNow, press->hostAt,
                                    BuzzRace::allowanceFor(transport.recentRoundTrips(received->clientId))});
        });
    }

    std::string idOf(std::size_t phone) const { return *phones[phone]->controller.playerId(); }
    std::size_t phoneOf(const std::string& id) const { return idOf(0) == id ? 0 : 1; }

    // Waits until the host's board shows the live state (the screens show it at the same moment).
    void waitUntilShown()
    {
        for (int i = 0; i < 2000 && host.shownState() != host.state(); ++i) truth.advance(1);
        truth.advance(20);
    }

    // The phone's estimate of the host's clock minus the truth of it, now. The host writes its times
    // on a clock that setting its wall clock does not move.
    std::optional<Millis> syncError(std::size_t phone) const
    {
        const auto offset = phones[phone]->client.clockOffset();
        if (!offset) return std::nullopt;
        return *offset - (hostClock.now() - hostClock.wallSet() - phones[phone]->clock.now());
    }

    void stepClock(const Condition& condition)
    {
        if (condition.stepper == Stepper::phone) phones[0]->clock.stepWallClock(condition.step);
        if (condition.stepper == Stepper::host) hostClock.stepWallClock(condition.step);
    }

    ManualScheduler& truth;
    DeviceClock hostClock;
    MemoryTransport transport;
    RecordingAdvertiser advertiser;
    int questions = 2;
    HostController host;
    std::vector<std::unique_ptr<Phone>> phones;
    // The first buzz of each client in this race: when it arrived (true time and the host's clock),
    // the press time it claimed and how early the host let it claim to be.
    struct Arrival {
        Millis at = 0;
        Millis onHost = 0;
        std::optional<Millis> claimed;
        Millis allowance = 0;
    };
    std::map<std::string, Arrival> arrived;
    Subscription arrivals;
};

struct Tally {
    int races = 0;
    int laterWon = 0;
    double arrivalWrong = 0; // ties count half
    int undecided = 0;
    // Why the later presser won: the earlier press arrived after the race was settled; the host's
    // bound for its link held it back; or the two claimed times were misordered (clocks).
    int lateForTheWindow = 0;
    int heldBack = 0;
    int clocks = 0;
};

double percent(double part, int whole)
{
    return whole ? 100.0 * part / whole : 0;
}

// Ends a decided race so that the face-off opens again: both players miss.
void restart(Party& room)
{
    HostController& host = room.host;
    host.judgeWrong(host.state().answerTurn);
    room.waitUntilShown();
    room.truth.advance(300);
    host.judgeWrong(host.state().answerTurn);
}

void raceFairness(const Condition& condition, int racesPerGap, std::mt19937_64& random)
{
    std::map<Millis, Tally> tallies;
    std::vector<Millis> syncErrors;
    std::uniform_int_distribution<Millis> reaction(200, 500);
    std::bernoulli_distribution coin(0.5);

    int race = 0;
    const int total = racesPerGap * static_cast<int>(std::size(gaps));
    while (race < total) {
        ManualScheduler truth;
        Party room(truth, condition, random);
        const Millis start = truth.now();
        bool stepped = condition.stepper == Stepper::none;
        while (race < total && truth.now() - start < gameLength) {
            if (!stepped && truth.now() - start >= gameLength / 2) {
                room.stepClock(condition);
                stepped = true;
            }
            const Millis gap = gaps[race % std::size(gaps)];
            ++race;
            room.waitUntilShown();
            room.arrived.clear();
            const std::size_t first = coin(random) ? 0 : 1;
            const std::size_t second = 1 - first;
            truth.advance(reaction(random));
            for (std::size_t p = 0; p < 2; ++p)
                if (const auto e = room.syncError(p)) syncErrors.push_back(std::abs(*e));
            room.phones[first]->controller.onBuzzTapped();
            truth.advance(gap);
            room.phones[second]->controller.onBuzzTapped();
            truth.advance(800);

            Tally& tally = tallies[gap];
            const auto& winner = room.host.state().buzzedPlayerId;
            const auto firstArrival = room.arrived.find(room.idOf(first));
            const auto secondArrival = room.arrived.find(room.idOf(second));
            if (!winner || firstArrival == room.arrived.end() || secondArrival == room.arrived.end()) {
                ++tally.undecided;
                truth.advance(PressGate::pendingWindow);
                if (room.host.state().buzzedPlayerId) restart(room);
                continue;
            }
            ++tally.races;
            const Party::Arrival& early = firstArrival->second;
            const Party::Arrival& late = secondArrival->second;
            if (*winner == room.idOf(second)) {
                ++tally.laterWon;
                if (early.at > late.at + BuzzRace::window)
                    ++tally.lateForTheWindow;
                else if (early.claimed && *early.claimed < early.onHost - early.allowance)
                    ++tally.heldBack;
                else
                    ++tally.clocks;
            }
            if (late.at < early.at)
                tally.arrivalWrong += 1;
            else if (late.at == early.at)
                tally.arrivalWrong += 0.5;
            restart(room);
        }
    }

    std::sort(syncErrors.begin(), syncErrors.end());
    const Millis p99 = syncErrors.empty() ? 0 : syncErrors[syncErrors.size() * 99 / 100];
    double mean = 0;
    for (const Millis e : syncErrors) mean += static_cast<double>(e);
    mean = syncErrors.empty() ? 0 : mean / static_cast<double>(syncErrors.size());
    Tally causes; // every race at 5 ms and more
    for (const Millis gap : gaps) {
        const Tally& t = tallies[gap];
        std::printf("  %-28s %4lld ms  %8.2f %%  %10.2f %%  %6d  %5d  %5.2f / %lld ms\n", condition.name,
                    static_cast<long long>(gap), percent(t.laterWon, t.races),
                    percent(t.arrivalWrong, t.races), t.races, t.undecided, mean,
                    static_cast<long long>(p99));
        if (gap < 5) continue;
        causes.races += t.races;
        causes.laterWon += t.laterWon;
        causes.lateForTheWindow += t.lateForTheWindow;
        causes.heldBack += t.heldBack;
        causes.clocks += t.clocks;
    }
    // A press that arrives more than the window after the first one is too late for any host that
    // keeps the race open that long; the rest is what the host's reckoning got wrong.
    std::printf("  %-28s at 5 ms and more: %.3f %% wrong of %d: %d after the race was settled (%.3f %%), "
                "%d held back by the link's bound, %d misordered by the clocks (%.3f %%)\n",
                "", percent(causes.laterWon, causes.races), causes.races, causes.lateForTheWindow,
                percent(causes.lateForTheWindow, causes.races), causes.heldBack, causes.clocks,
                percent(causes.heldBack + causes.clocks, causes.races));
}

// Both players miss; both react to the spoken verdict at the same moment, and again once the
// restarted face-off is on their screens.
void restartHeadStart(int restarts, std::mt19937_64& random)
{
    const Condition& condition = conditions[1];
    std::uniform_int_distribution<Millis> verdictReaction(150, 350);
    std::uniform_int_distribution<Millis> screenReaction(200, 400);
    int secondTryWon = 0;
    int otherWon = 0;
    int nobody = 0;
    int done = 0;
    while (done < restarts) {
        ManualScheduler truth;
        Party room(truth, condition, random);
        const Millis start = truth.now();
        while (done < restarts && truth.now() - start < gameLength) {
            HostController& host = room.host;
            room.waitUntilShown();
            // Someone wins the face-off and misses; the other player has the second try.
            truth.advance(screenReaction(random));
            room.phones[done % 2]->controller.onBuzzTapped();
            truth.advance(800);
            if (!host.state().buzzedPlayerId) {
                truth.advance(PressGate::pendingWindow);
                continue;
            }
            const std::size_t secondTry = 1 - room.phoneOf(*host.state().buzzedPlayerId);
            host.judgeWrong(host.state().answerTurn);
            room.waitUntilShown();
            truth.advance(300);
            host.judgeWrong(host.state().answerTurn); // both missed: the face-off opens again
            ++done;

            truth.advance(verdictReaction(random));
            for (auto& phone : room.phones) phone->controller.onBuzzTapped();
            room.waitUntilShown();
            truth.advance(screenReaction(random));
            for (auto& phone : room.phones) phone->controller.onBuzzTapped();
            truth.advance(800);

            const auto& winner = host.state().buzzedPlayerId;
            if (!winner) {
                ++nobody;
                truth.advance(PressGate::pendingWindow);
            } else if (room.phoneOf(*winner) == secondTry) {
                ++secondTryWon;
            } else {
                ++otherWon;
            }
            if (host.state().buzzedPlayerId) restart(room);
        }
    }
    std::printf(
        "  second-try player won %.1f %%, the other player %.1f %%, nobody %.1f %% (of %d restarts)\n",
        percent(secondTryWon, restarts), percent(otherWon, restarts), percent(nobody, restarts), restarts);
}

} // namespace

int main(int argc, char** argv)
{
    const int racesPerGap = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2500;
    const int restarts = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
    std::mt19937_64 random(20240607);

    std::printf("Face-off races on Wi-Fi-like links, %d per gap and condition\n", racesPerGap);
    std::printf("  %-28s %7s  %10s  %12s  %6s  %5s  %s\n", "condition", "gap", "later won", "arrival wrong",
                "races", "lost", "sync error mean / p99");
    for (const Condition& condition : conditions) raceFairness(condition, racesPerGap, random);

    std::printf("Restarted face-offs, drift +-20 ppm\n");
    restartHeadStart(restarts, random);
    return 0;
}
