// Measures how long a display or a phone waits, from starting the discovery to seeing a room whose
// beacon is already running, on loopback with real UDP sockets and the program's Qt scheduler.
// Two paths: the normal one, where the probe sent at start is answered at once, and the fallback
// where probes go unanswered and the room is found by the beacon's next announcement (each run
// starts at a random point of the beacon's one-second cycle). Prints the median of 20 runs of each.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"

using namespace zilofa;

namespace {

constexpr int runs = 20;
const Ipv4 loopback{{127, 0, 0, 1}};

void spinFor(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    double median = 0;
    double low = 0;
    double high = 0;
    int missed = 0;
};

Figures measure(bool probesAnswered)
{
    QUdpSocket listen;
    QUdpSocket probe;
    listen.bind(QHostAddress::LocalHost, 0);
    probe.bind(QHostAddress::LocalHost, 0);
    const int listenPort = listen.localPort();
    const int probePort = probe.localPort();
    listen.close();
    if (probesAnswered) probe.close(); // else it stays taken, and the beacon cannot answer probes

    QtScheduler scheduler;
    RoomBeacon beacon(scheduler, BeaconOptions{.broadcastTarget = loopback,
                                               .bindAddress = loopback,
                                               .announcePort = listenPort,
                                               .probePort = probePort,
                                               .directedBroadcasts = {}});
    if (beacon.start(gameServerPort, "Bench")) return {.missed = runs};

    std::mt19937 random(7);
    std::uniform_int_distribution<int> phase(0, 999);
    std::vector<double> times;
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        spinFor(phase(random));
        RoomDiscovery discovery(scheduler, DiscoveryOptions{.bindAddress = loopback,
                                                            .broadcastTarget = loopback,
                                                            .listenPort = listenPort,
                                                            .probePort = probePort,
                                                            .serverPort = gameServerPort,
                                                            .directedBroadcasts = {},
                                                            .subnetHosts = {}});
        QElapsedTimer elapsed;
        elapsed.start();
        if (discovery.start()) {
            ++figures.missed;
            continue;
        }
        while (discovery.rooms().value().empty() && elapsed.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (discovery.rooms().value().empty())
            ++figures.missed;
        else
            times.push_back(static_cast<double>(elapsed.nsecsElapsed()) / 1e6);
        discovery.stop();
    }
    if (times.empty()) return figures;
    std::sort(times.begin(), times.end());
    const std::size_t mid = times.size() / 2;
    figures.median = times.size() % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
    figures.low = times.front();
    figures.high = times.back();
    return figures;
}

void print(const char* path, const Figures& figures)
{
    std::printf("%-34s median %8.2f ms   min %8.2f ms   max %8.2f ms   not found %d of %d\n", path,
                figures.median, figures.low, figures.high, figures.missed, runs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::printf("Discovery start to room listed, beacon already running, loopback, %d runs (goal: median <= "
                "1200 ms)\n",
                runs);
    const Figures probed = measure(true);
    print("probe answered", probed);
    const Figures announced = measure(false);
    print("announcements only (fallback)", announced);
    return probed.missed == 0 && probed.median <= 1200 ? 0 : 1;
}
