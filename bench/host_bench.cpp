// From a phone's press to the resulting state on every screen, through the real host, on loopback.
//
// A HostController with its NetworkHostTransport on 127.0.0.1 and N real PlayerClients (QtClientSocket,
// QtScheduler), all in this one process. The game cycles through face-offs that fail on both sides:
//   second-try press  a press in the face-off's second try, applied by the host at once;
//   face-off buzz     the opening race, which the host settles 150 ms after the first press.
// For each press it measures, from the moment the press leaves the phone's PlayerClient:
//   latency  until the last client shows the resulting state;
//   spread   between the first and the last client showing it.
// With a show delay every client shows the change at its due time, so the latency is about the delay
// and the spread is the figure that matters. Everything runs on one thread, as in the program, so N
// clients in one process also serialise their work; on real devices each works in parallel. Prints
// medians and 99th percentiles.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/host_controller.h"
#include "network/host_server.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using Clock = std::chrono::steady_clock;

namespace {

bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

double millis(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figures(std::vector<double> samples)
{
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    const auto index = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
    return {samples[samples.size() / 2], samples[std::min(index, samples.size() - 1)]};
}

struct Phone {
    std::unique_ptr<PlayerClient> client;
    Subscription shown;
    Clock::time_point applied;
    bool seen = false;
};

struct Samples {
    std::vector<double> latency;
    std::vector<double> spread;
};

bool measure(int n, Millis showDelay, int cycles)
{
    QtScheduler scheduler;
    SilentAdvertiser beacon;
    NetworkHostTransport transport({}, 0, "127.0.0.1");
    HostOptions options;
    options.showDelay = showDelay;
    HostController host(
        scheduler, transport, beacon,
        [] { return fixtures::lobby(fixtures::sixQuestions(), fixtures::sixRoundRules()); },
        [] { return std::string("bench"); },
        [](const std::set<std::string>&, const std::optional<std::string>&) {
            return std::optional<Question>();
        },
        options);
    host.startHosting();
    if (host.error()) {
        std::fprintf(stderr, "cannot host: %s\n", host.error()->text().c_str());
        return false;
    }

    FrameLag frames; // no screen: no frame lead
    std::vector<std::unique_ptr<Phone>> phones;
    // What the phones wait for: a state in which `presser` has pressed, from `turn` on.
    std::string presser;
    int turn = -1;
    for (int i = 0; i < n; ++i) {
        auto phone = std::make_unique<Phone>();
        Phone* raw = phone.get();
        raw->client = std::make_unique<PlayerClient>(scheduler, frames, QtClientSocket::factory());
        raw->shown = raw->client->state().listen([raw, &presser, &turn] {
            const auto& s = raw->client->state().value();
            if (raw->seen || !s || s->buzzedPlayerId != presser || s->answerTurn < turn) return;
            raw->applied = Clock::now();
            raw->seen = true;
        });
        raw->client->connect("127.0.0.1", "p" + std::to_string(i), host.port(),
                             ConnectOptions{}.withTeamId(i % 2 == 0 ? TeamId::team1 : TeamId::team2));
        phones.push_back(std::move(phone));
    }
    const auto everyPhone = [&](auto predicate) {
        return std::all_of(phones.begin(), phones.end(), [&](const auto& p) { return predicate(*p); });
    };
    if (!spinUntil(
            [&] {
                return host.state().players.size() == static_cast<std::size_t>(n)
                       && everyPhone([](const Phone& p) { return p.client->clockOffset().has_value(); });
            },
            15'000)) {
        std::fprintf(stderr, "N=%d: the phones did not join\n", n);
        return false;
    }
    spinUntil([] { return false; }, 2200); // the quick pings finish: offsets from the best of ten

    const auto phoneOf = [&](const std::string& playerId) -> PlayerClient* {
        for (const auto& p : phones)
            if (p->client->playerId().value() == playerId) return p->client.get();
        return nullptr;
    };
    const auto everyPhoneShowsTheHost = [&] {
        GameState expected = host.state().maskedForPlayers();
        return everyPhone([&](const Phone& p) {
            const auto& s = p.client->state().value();
            return s && s->answerTurn == expected.answerTurn && s->phase == expected.phase
                   && s->buzzedPlayerId == expected.buzzedPlayerId;
        });
    };

    host.startGame();
    Samples second;
    Samples race;
    // One press by the armed player of `team`; false when the state did not reach every phone.
    const auto pressAndMeasure = [&](TeamId team, Samples& into) {
        const GameState& s = host.state();
        const Player* podium = s.podiumPlayer(team);
        PlayerClient* phone = podium ? phoneOf(podium->id) : nullptr;
        if (!phone) return false;
        presser = podium->id;
        turn = s.answerTurn;
        for (auto& p : phones) p->seen = false;
        const Clock::time_point start = Clock::now();
        phone->send(BuzzMessage{presser, scheduler.now(), std::nullopt});
        if (!spinUntil([&] { return everyPhone([](const Phone& p) { return p.seen; }); }, 5000)) return false;
        Clock::time_point first = phones.front()->applied;
        Clock::time_point last = first;
        for (const auto& p : phones) {
            first = std::min(first, p->applied);
            last = std::max(last, p->applied);
        }
        into.latency.push_back(millis(last - start));
        into.spread.push_back(millis(last - first));
        return true;
    };
    const auto judgeWrong = [&] {
        host.judgeWrong(host.state().answerTurn);
        return spinUntil(everyPhoneShowsTheHost, 5000);
    };

    for (int cycle = 0; cycle < cycles; ++cycle) {
        if (!spinUntil(everyPhoneShowsTheHost, 5000) || host.state().phase != RoundPhase::faceOff) {
            std::fprintf(stderr, "N=%d: the face-off did not reach every phone\n", n);
            return false;
        }
        const TeamId first = cycle % 2 == 0 ? TeamId::team1 : TeamId::team2;
        if (!pressAndMeasure(first, race) || !judgeWrong() || !pressAndMeasure(otherTeam(first), second)
            || !judgeWrong()) {
            std::fprintf(stderr, "N=%d delay %lld: a press did not reach every phone\n", n,
                         static_cast<long long>(showDelay));
            return false;
        }
    }

    const Figures secondLatency = figures(second.latency);
    const Figures secondSpread = figures(second.spread);
    const Figures raceLatency = figures(race.latency);
    const Figures raceSpread = figures(race.spread);
    std::printf(
        "N=%-3d delay %3lld ms  second-try press: latency median %6.1f ms p99 %6.1f ms, spread median %5.2f "
        "ms p99 %5.2f ms   face-off buzz: latency median %6.1f ms p99 %6.1f ms, spread median %5.2f ms "
        "p99 %5.2f ms\n",
        n, static_cast<long long>(showDelay), secondLatency.median, secondLatency.p99, secondSpread.median,
        secondSpread.p99, raceLatency.median, raceLatency.p99, raceSpread.median, raceSpread.p99);
    std::fflush(stdout);
    for (auto& p : phones) p->client->disconnect();
    spinUntil([] { return false; }, 100);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int cycles = argc > 1 ? std::atoi(argv[1]) : 40;
    std::printf(
        "host_bench: %d presses of each kind per configuration, from the press leaving the phone's client "
        "to the state shown on every phone\n",
        cycles);
    bool ok = true;
    for (const Millis delay : {Millis{0}, Millis{400}})
        for (const int n : {8, 32}) ok = measure(n, delay, cycles) && ok;
    return ok ? 0 : 1;
}
