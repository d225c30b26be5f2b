// Beacon and discovery over real UDP sockets on 127.0.0.1, with ports that nothing else uses. Timers
// run on virtual time except where a test measures the real path end to end.
#include <QNetworkDatagram>
#include <cerrno>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "discovery_support.h"
#include "network/multicast_lock.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"
#include "platform/qt_scheduler.h"

using namespace zilofa;
using namespace zilofa::testing;

namespace {

// Sets a beacon and a discovery against each other, or one of them against a plain socket that
// plays the other side. The fixture gives each test two ports and a manual clock, so datagrams are
// awaited by spinning the event loop, while announcement and probe periods pass only when a test
// advances the scheduler. The first test hands both objects a real-time scheduler instead. An
// empty result from start means success, which is why ASSERT_FALSE on it asserts that starting
// worked.
const Ipv4 loopback = ip("127.0.0.1");

// The two discovery ports of one test, on loopback.
struct Ports {
    // Must stay above the two ports: members are initialised in declaration order, and both read
    // from it.
    std::vector<int> free = freeUdpPorts(2);
    int discovery = free[0];
    int probe = free[1];

    // Mirrors client(): the beacon announces to the port the discovery listens on and takes probes
    // on the port the discovery sends them to. Change one side and the two no longer hear each
    // other.
    BeaconOptions beacon() const
    {
        return BeaconOptions{.broadcastTarget = loopback,
                             .bindAddress = loopback,
                             .announcePort = discovery,
                             .probePort = probe,
                             .directedBroadcasts = {}};
    }
    // subnetHosts stays empty here; the subnet test fills it in on its own copy.
    DiscoveryOptions client() const
    {
        return DiscoveryOptions{.bindAddress = loopback,
                                .broadcastTarget = loopback,
                                .listenPort = discovery,
                                .probePort = probe,
                                .serverPort = gameServerPort,
                                .directedBroadcasts = {},
                                .subnetHosts = {}};
    }
};

// A plain socket that collects what arrives at one address and port.
struct Receiver {
    QUdpSocket socket;
    std::vector<std::string> received;

    // Binding in the constructor lets a Receiver serve as an occupant too, when a test needs a
    // port to be taken. A failed bind is recorded with EXPECT because ASSERT cannot be used in a
    // constructor.
    Receiver(const Ipv4& address, int port)
    {
        qtApplication();
        EXPECT_TRUE(socket.bind(toQt(address), static_cast<quint16>(port)))
            << address.toString() << ":" << port;
        QObject::connect(&socket, &QUdpSocket::readyRead, [this] {
            // One readyRead can stand for several queued datagrams, so the queue is drained in
            // full.
            while (socket.hasPendingDatagrams())
                received.push_back(socket.receiveDatagram().data().toStdString());
        });
    }
};

// The sender is gone when this returns and its source port is whatever the system picked. A
// beacon's answer to a probe sent this way is therefore seen at the announce port, not here.
void send(const std::string& bytes, int port)
{
    QUdpSocket sender;
    sender.writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), QHostAddress::LocalHost,
                         static_cast<quint16>(port));
}

class DiscoveryOverUdp : public ::testing::Test {
protected:
    void SetUp() override { qtApplication(); }
    // The beacon and discovery are locals of the test body and already destroyed. One turn of the
    // event loop runs what they left queued before the next test begins.
    void TearDown() override { spinFor(0); }

    Ports ports;
    ManualScheduler scheduler;
};

} // namespace

TEST_F(DiscoveryOverUdp, ADiscoveryStartedAfterABeaconListsTheRoomWithinASecond)
{
    QtScheduler realTime;
    RoomBeacon beacon(realTime, ports.beacon());
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    beacon.setPlayers(3);
    RoomDiscovery discovery(realTime, ports.client());
    ASSERT_FALSE(discovery.start());

    // The beacon announced itself before the discovery existed, so the room is found by the probe
    // or by the next announcement a second later. 1200 ms covers that second with a small margin.
    ASSERT_TRUE(spinUntil([&] { return !discovery.rooms().value().empty(); }, 1200));
    const Room& room = discovery.rooms().value().front();
    EXPECT_TRUE(room.sameAs(Room{.name = "Salon", .address = loopback, .port = 47215, .players = 3}));
}

TEST_F(DiscoveryOverUdp, TheProbeAnswerListsTheRoomBeforeAnyTimerFires)
{
    RoomBeacon beacon(scheduler, ports.beacon());
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    // A beacon also starts without its probe port, so this is checked before relying on a probe
    // answer.
    ASSERT_TRUE(beacon.answersProbes());
    RoomDiscovery discovery(scheduler, ports.client());
    ASSERT_FALSE(discovery.start());

    // The clock stands still: only the probe sent at start can have found the room.
    EXPECT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));
}

TEST_F(DiscoveryOverUdp, ABeaconWithoutItsProbePortIsFoundByItsNextAnnouncement)
{
    // Must bind before the beacon starts, so that the beacon finds the port taken and the
    // discovery's probe ends up here.
    Receiver probeThief(loopback, ports.probe);
    RoomBeacon beacon(scheduler, ports.beacon());
    ASSERT_FALSE(beacon.start(47215, "Salon")) << "a taken probe port does not stop the beacon";
    EXPECT_FALSE(beacon.answersProbes());
    RoomDiscovery discovery(scheduler, ports.client());
    ASSERT_FALSE(discovery.start());

    // Once the probe has reached the thief it has surely been sent, and an empty list then means
    // that nobody answered it.
    ASSERT_TRUE(spinUntil([&] { return !probeThief.received.empty(); }));
    EXPECT_TRUE(discovery.rooms().value().empty());

    scheduler.advance(1000);
    EXPECT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));
}

TEST_F(DiscoveryOverUdp, TheBeaconAnswersProbesWithItsCurrentFacts)
{
    Receiver client(loopback, ports.discovery);
    RoomBeacon beacon(scheduler, ports.beacon());
    ASSERT_FALSE(beacon.start(5000, "Salon"));
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 1; })) << "the announcement at start";

    // Not probes: other JSON, a null probe, an over-long probe.
    send(R"({"hello":1})", ports.probe);
    send(R"({"probe":null})", ports.probe);
    send(R"({"probe":1,"pad":")" + std::string(600, ' ') + R"("})", ports.probe);
    send("\xFF\xFE", ports.probe);
    // The real probe goes last: if the second datagram is its answer, the four sent before it were
    // passed over.
    send(probeDatagram(), ports.probe);
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 2; }));
    EXPECT_EQ(Json::parse(client.received[1]), *beacon.info());

    // The clock stands still and the expected count grows by one only, so the setters themselves
    // must send nothing and the new values must appear in the next answer.
    beacon.setPlayers(4);
    beacon.setStarted(true);
    beacon.setBigScreen(true);
    beacon.setName("Television");
    send(probeDatagram(), ports.probe);
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 3; }));
    // A count that must not grow cannot be awaited, so the loop runs a little longer before it is
    // checked again.
    spinFor(30);
    ASSERT_EQ(client.received.size(), 3u) << "only the two real probes were answered";
    EXPECT_EQ(client.received[2],
              RoomBeacon::announcement(true, beacon.sessionId(), "Television", 4, 5000, true).dump());
}

TEST_F(DiscoveryOverUdp, TheBeaconAnnouncesEverySecondUntilStopped)
{
    Receiver client(loopback, ports.discovery);
    RoomBeacon beacon(scheduler, ports.beacon());
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    // A copy, because the restart below gives the beacon another id.
    const std::string firstId = beacon.sessionId();
    EXPECT_EQ(firstId.size(), 16u);
    EXPECT_EQ(firstId.find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 1; }));

    // One millisecond short of the period must bring nothing; the next one completes 1000 ms and
    // brings the second announcement.
    scheduler.advance(999);
    spinFor(20);
    EXPECT_EQ(client.received.size(), 1u);
    scheduler.advance(1);
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 2; }));
    scheduler.advance(1000);
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 3; }));

    beacon.stop();
    EXPECT_FALSE(beacon.info());
    // Three periods would bring three more announcements if stop left the timer running.
    scheduler.advance(3000);
    spinFor(20);
    EXPECT_EQ(client.received.size(), 3u);

    ASSERT_FALSE(beacon.start(47215, "Salon"));
    EXPECT_NE(beacon.sessionId(), firstId) << "each start makes a new session id";
    ASSERT_TRUE(spinUntil([&] { return client.received.size() == 4; }));
    EXPECT_EQ(Json::parse(client.received[3])["id"], beacon.sessionId());
}

TEST_F(DiscoveryOverUdp, ARestartedBeaconReplacesItsOldEntry)
{
    RoomBeacon beacon(scheduler, ports.beacon());
    RoomDiscovery discovery(scheduler, ports.client());
    ASSERT_FALSE(beacon.start(47215, "Before"));
    ASSERT_FALSE(discovery.start());
    ASSERT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));

    beacon.stop();
    // Address and port stay the same while name and session id change, so neither of the latter
    // can be what ties the new announcement to the old entry.
    ASSERT_FALSE(beacon.start(47215, "After"));
    ASSERT_TRUE(spinUntil([&] { return discovery.rooms().value().front().name == "After"; }));
    // The new entry could stand in front of a leftover old one, hence the check of the size as
    // well.
    spinFor(20);
    EXPECT_EQ(discovery.rooms().value().size(), 1u);
}

TEST_F(DiscoveryOverUdp, AStoppedBeaconsRoomGoesAtTheFirstPublicationAfterTenSeconds)
{
    RoomBeacon beacon(scheduler, ports.beacon());
    RoomDiscovery discovery(scheduler, ports.client());
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    ASSERT_FALSE(discovery.start());
    ASSERT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));
    beacon.stop();

    // The room was last heard at 0 ms. At 10000 ms it is exactly ten seconds old and still listed;
    // the step to 11000 ms takes it out.
    for (int second = 1; second <= 10; ++second) {
        scheduler.advance(1000);
        spinFor(5);
        ASSERT_EQ(discovery.rooms().value().size(), 1u) << "after " << second << " s";
    }
    scheduler.advance(1000);
    EXPECT_TRUE(discovery.rooms().value().empty());
}

TEST_F(DiscoveryOverUdp, DatagramsThatAreNotAnnouncementsAreDropped)
{
    RoomDiscovery discovery(scheduler, ports.client());
    ASSERT_FALSE(discovery.start());
    // Apart from its length this names a room and a port, so the length is what is put to the
    // test.
    const std::string tooLong = R"({"room":"Long","port":47215,"pad":")" + std::string(600, ' ') + R"("})";
    // An empty datagram, bytes that are not UTF-8, an array instead of an object, the over-long
    // one and a probe. The real announcement follows them, so its listing shows that they had
    // their turn.
    for (const std::string& junk :
         {std::string(), std::string("\xC3\x28"), std::string("[]"), tooLong, probeDatagram()})
        send(junk, ports.discovery);
    send(RoomBeacon::announcement(false, "id", "Real", 1, 47215, false).dump(), ports.discovery);

    ASSERT_TRUE(spinUntil([&] { return !discovery.rooms().value().empty(); }));
    spinFor(20);
    ASSERT_EQ(discovery.rooms().value().size(), 1u);
    EXPECT_EQ(discovery.rooms().value().front().name, "Real");
}

TEST_F(DiscoveryOverUdp, ProbesGoToTheSubnetHostsEveryOtherTime)
{
    // 127.0.0.2 stands for the broadcast target and 127.0.0.3 for the one subnet host.
    Receiver broadcast(ip("127.0.0.2"), ports.probe);
    Receiver subnetHost(ip("127.0.0.3"), ports.probe);
    DiscoveryOptions options = ports.client();
    options.broadcastTarget = ip("127.0.0.2");
    options.subnetHosts = [] { return std::vector<Ipv4>{ip("127.0.0.3")}; };
    options.serverPort = freeUdpPort(); // nothing answers the sweep there
    RoomDiscovery discovery(scheduler, options);
    ASSERT_FALSE(discovery.start());

    // Waits on the broadcast count, which grows in each round, then spins on so that a surplus
    // probe to either address has time to show up.
    const auto expectCounts = [&](std::size_t toBroadcast, std::size_t toHost) {
        ASSERT_TRUE(spinUntil([&] { return broadcast.received.size() == toBroadcast; }));
        spinFor(20);
        EXPECT_EQ(broadcast.received.size(), toBroadcast);
        EXPECT_EQ(subnetHost.received.size(), toHost);
    };
    // The round at start goes to both addresses, the one at 1 s to the broadcast target alone, and
    // the one at 2 s to both again.
    expectCounts(1, 1);
    scheduler.advance(1000);
    expectCounts(2, 1);
    scheduler.advance(1000);
    expectCounts(3, 2);
    EXPECT_EQ(broadcast.received.front(), probeDatagram());
    EXPECT_EQ(subnetHost.received.front(), probeDatagram());
}

TEST_F(DiscoveryOverUdp, ABindFailureFailsStartWithTheError)
{
    Receiver occupant(loopback, ports.discovery);
    // Taken as a base, since the count is not tied to this discovery; the checks compare against
    // it instead of zero.
    const int holders = multicastLockHolders();
    RoomDiscovery discovery(scheduler, ports.client());

    const auto error = discovery.start();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, EADDRINUSE);
    EXPECT_FALSE(error->message.empty());
    EXPECT_FALSE(discovery.isRunning());
    EXPECT_EQ(multicastLockHolders(), holders) << "the lock is let go again";

    // With the port free again, the same discovery object must be able to start after its failure.
    occupant.socket.close();
    EXPECT_FALSE(discovery.start());
    EXPECT_EQ(multicastLockHolders(), holders + 1);
    discovery.stop();
    EXPECT_EQ(multicastLockHolders(), holders);
}

TEST_F(DiscoveryOverUdp, StoppingEmptiesTheListAndStartingAgainFindsTheRoomAgain)
{
    RoomBeacon beacon(scheduler, ports.beacon());
    RoomDiscovery discovery(scheduler, ports.client());
    int notifications = 0;
    const Subscription subscription = discovery.rooms().listen([&] { ++notifications; });
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    ASSERT_FALSE(discovery.start());
    ASSERT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));

    discovery.stop();
    EXPECT_TRUE(discovery.rooms().value().empty());
    // One notification for the room appearing and one for stop emptying the list.
    EXPECT_EQ(notifications, 2);
    // A valid announcement, so only the stopped state can keep it off the list.
    send(beacon.info()->dump(), ports.discovery);
    spinFor(20);
    EXPECT_TRUE(discovery.rooms().value().empty()) << "a stopped discovery hears nothing";

    ASSERT_FALSE(discovery.start());
    EXPECT_TRUE(spinUntil([&] { return discovery.rooms().value().size() == 1; }));
}

TEST_F(DiscoveryOverUdp, AListenerMayStopTheDiscoveryWhileARoomArrives)
{
    RoomBeacon beacon(scheduler, ports.beacon());
    RoomDiscovery discovery(scheduler, ports.client());
    // What the display does when exactly one room shows up: it stops searching and connects.
    const Subscription subscription = discovery.rooms().listen([&] {
        // Stopping from inside the notification empties the list while a datagram is still being
        // handled. The check for a non-empty list keeps a notification of that emptying from
        // calling stop again.
        if (!discovery.rooms().value().empty()) discovery.stop();
    });
    ASSERT_FALSE(beacon.start(47215, "Salon"));
    ASSERT_FALSE(discovery.start());
    send(beacon.info()->dump(), ports.discovery); // a second datagram queued behind the probe answer
    ASSERT_TRUE(spinUntil([&] { return !discovery.isRunning(); }));
    // Gives the queued second datagram its chance to put the room back, which it must not do.
    spinFor(20);
    EXPECT_TRUE(discovery.rooms().value().empty());
}
