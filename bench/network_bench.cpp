// Fan-out of the host's game server and the clients' scheduled apply, on loopback.
//
// For N = 8, 32 and 64 real PlayerClients (QtClientSocket, QtScheduler) connected to a
// NetworkHostTransport on 127.0.0.1, it measures:
//   fan-out       time from broadcast() of a masked six-question state to the moment the last
//                 client's socket delivered the frame (encoding included);
//   apply spread  for one state scheduled with "at", the time between the first and the last client
//                 showing it (their clock offsets come from real pings and pongs).
// Everything runs on one thread, as in the program, so N clients in one process also serialise their
// work; on real devices each client works in parallel. Prints medians and 99th percentiles.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "network/host_server.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using Clock = std::chrono::steady_clock;

namespace {

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

bool spinUntil(const std::function<bool()>& done, int limitMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < limitMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return done();
}

// The program's socket, noting when each frame arrives before the client decodes it. While `hold`
// is set it keeps frames back instead of handing them to the client: the clients of this program
// share one thread, and one client's decoding would otherwise delay the next one's receipt, which on
// real devices happens in parallel.
class TimedSocket final : public ClientSocket {
public:
    TimedSocket(Clock::time_point* arrival, const bool* hold)
        : m_arrival(arrival)
        , m_hold(hold)
    {}
    void open(const std::string& url, Millis timeout, Opened done) override
    {
        m_inner.setOnText([this](const std::string& text) {
            *m_arrival = Clock::now();
            if (*m_hold)
                m_held.push_back(text);
            else
                textReceived(text);
        });
        m_inner.setOnClosed([this] { closedByPeer(); });
        m_inner.open(url, timeout, std::move(done));
    }
    void sendText(const std::string& text) override { m_inner.sendText(text); }
    void close() override { m_inner.close(); }

    void release()
    {
        for (const auto& text : std::exchange(m_held, {})) textReceived(text);
    }

private:
    QtClientSocket m_inner;
    Clock::time_point* m_arrival;
    const bool* m_hold;
    std::vector<std::string> m_held;
};

struct Figures {
    double median = 0;
    double p99 = 0;
};

Figures figures(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) {
        const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(samples.size()))) - 1;
        return samples[std::min(index, samples.size() - 1)];
    };
    return {samples[samples.size() / 2], at(0.99)};
}

struct Client {
    Clock::time_point arrival;
    Clock::time_point applied;
    TimedSocket* socket = nullptr;
    std::unique_ptr<PlayerClient> player;
    Subscription shown;
};

bool measure(int n, int fanOutRounds, int applyRounds, Millis lead)
{
    QtScheduler scheduler;
    FrameLag frames; // no screen: no frame lead
    NetworkHostTransport host({}, 0, "127.0.0.1");
    if (const auto failure = host.start()) {
        std::fprintf(stderr, "cannot start the host: %s\n", failure->message.c_str());
        return false;
    }
    Subscription pongs = host.events().listen([&](const ClientEvent& e) {
        if (const auto* received = std::get_if<ClientMessageReceived>(&e))
            if (const auto* ping = std::get_if<ClockPing>(&received->message))
                host.send(received->clientId, ClockPong{ping->t, wallMillis()});
    });

    bool hold = false;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < n; ++i) {
        auto client = std::make_unique<Client>();
        Client* raw = client.get();
        raw->player = std::make_unique<PlayerClient>(scheduler, frames, [raw, &hold] {
            auto socket = std::make_unique<TimedSocket>(&raw->arrival, &hold);
            raw->socket = socket.get();
            return socket;
        });
        raw->shown = raw->player->state().listen([raw] { raw->applied = Clock::now(); });
        raw->player->connect("127.0.0.1", "p" + std::to_string(i), host.port());
        clients.push_back(std::move(client));
    }
    const auto all = [&](auto predicate) {
        return std::all_of(clients.begin(), clients.end(), [&](const auto& c) { return predicate(*c); });
    };
    if (!spinUntil(
            [&] {
                return host.clientCount() == static_cast<std::size_t>(n)
                       && all([](const Client& c) { return c.player->clockOffset().has_value(); });
            },
            10'000)) {
        std::fprintf(stderr, "N=%d: clients did not connect and sync\n", n);
        return false;
    }
    // Let the quick pings finish so that every offset comes from the best of ten exchanges.
    spinUntil([] { return false; }, 2200);

    GameState state =
        fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()).maskedForPlayers();
    const std::size_t frameBytes = encodeHostMessage(StateUpdate{state, {}, {}}).size();

    std::vector<double> fanOut;
    std::vector<double> sending; // the host's own share: encoding and handing every frame to the system
    hold = true;
    for (int round = 0; round < fanOutRounds; ++round) {
        state.pot = round + 1;
        for (auto& c : clients) c->arrival = {};
        const Clock::time_point start = Clock::now();
        host.broadcast(StateUpdate{state, {}, {}});
        sending.push_back(micros(Clock::now() - start));
        if (!spinUntil([&] { return all([&](const Client& c) { return c.arrival >= start; }); }, 5000)) {
            std::fprintf(stderr, "N=%d: a broadcast was lost\n", n);
            return false;
        }
        Clock::time_point last = start;
        for (const auto& c : clients) last = std::max(last, c->arrival);
        fanOut.push_back(micros(last - start));
        for (auto& c : clients) c->socket->release();
    }
    hold = false;

    std::vector<double> spread;
    for (int round = 0; round < applyRounds; ++round) {
        state.pot = 1000 + round;
        const Clock::time_point start = Clock::now();
        const Millis now = wallMillis();
        host.broadcast(StateUpdate{state, now + lead, now});
        // Only the cheap check while waiting, so that the wait does not slow the clients it watches.
        if (!spinUntil([&] { return all([&](const Client& c) { return c.applied >= start; }); }, 5000)
            || !all([&](const Client& c) { return c.player->state().value() == state; })) {
            std::fprintf(stderr, "N=%d: a scheduled state was not shown\n", n);
            return false;
        }
        Clock::time_point first = clients.front()->applied;
        Clock::time_point last = first;
        for (const auto& c : clients) {
            first = std::min(first, c->applied);
            last = std::max(last, c->applied);
        }
        spread.push_back(micros(last - first));
    }

    Millis minOffset = *clients.front()->player->clockOffset();
    Millis maxOffset = minOffset;
    for (const auto& c : clients) {
        minOffset = std::min(minOffset, *c->player->clockOffset());
        maxOffset = std::max(maxOffset, *c->player->clockOffset());
    }

    const Figures f = figures(fanOut);
    const Figures b = figures(sending);
    const Figures s = figures(spread);
    std::printf("N=%-3d  fan-out median %6.0f us  p99 %6.0f us (broadcast call %5.0f / %5.0f us)   "
                "apply spread median %6.0f us  p99 %6.0f us   (frame %zu bytes, offsets %lld..%lld ms)\n",
                n, f.median, f.p99, b.median, b.p99, s.median, s.p99, frameBytes,
                static_cast<long long>(minOffset), static_cast<long long>(maxOffset));
    std::fflush(stdout);
    for (auto& c : clients) c->player->disconnect();
    spinUntil([] { return false; }, 100);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int fanOutRounds = argc > 1 ? std::atoi(argv[1]) : 300;
    const int applyRounds = argc > 2 ? std::atoi(argv[2]) : 150;
    std::printf("network_bench: %d fan-out rounds, %d scheduled applies per N (goals: fan-out p99 <= 3 ms at "
                "N=64, apply spread p99 <= 2 ms)\n",
                fanOutRounds, applyRounds);
    bool ok = true;
    for (int n : {8, 32, 64}) ok = measure(n, fanOutRounds, applyRounds, 60) && ok;
    return ok ? 0 : 1;
}
