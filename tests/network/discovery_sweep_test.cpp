// The HTTP sweep against small servers of our own on 127.0.0.x, one per made-up subnet host, all on
// the same port. Timers run on virtual time, so every time-out is checked exactly.
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <stdexcept>

#include <gtest/gtest.h>

#include "core/manual_scheduler.h"
#include "discovery_support.h"
#include "network/room_beacon.h"
#include "network/room_discovery.h"

using namespace zilofa;
using namespace zilofa::testing;

namespace {

enum class Behaviour {
    answer,            // 200 with the announcement, Content-Length framing
    chunked,           // 200 with the announcement in chunks
    notFound,          // 404 with the announcement as its body
    tooLong,           // 200 declaring a 600-byte body
    tooLongUndeclared, // 200 with 600 bytes and no length, on an open connection
    silent,            // accepts and never answers
    stallInBody,       // sends the head and part of the body, then waits for the test
    absent,            // nothing listens: the connection is refused
};

// The id follows the name, so differently named hosts announce different ids. The announced port
// is 47215, not the one the fake server listens on, which is why the expected endpoints end in
// 47215.
std::string announcementOf(const std::string& name)
{
    return RoomBeacon::announcement(false, "id-" + name, name, 2, 47215, false).dump();
}

std::string paddedAnnouncement()
{
    std::string body = announcementOf("Long");
    // Puts a pad field before the closing brace so that the body stays valid JSON and only its
    // size can disqualify it. The 9 is the 8 bytes that open the field plus its closing quote: a
    // 101-byte announcement gets 490 spaces, and 101 + 8 + 490 + 1 = 600.
    body.insert(body.size() - 1, R"(,"pad":")" + std::string(600 - body.size() - 9, ' ') + "\"");
    return body;
}

// One made-up host: a server on its own loopback address. It never closes a connection itself, so
// every disconnection it sees is the sweep hanging up.
class FakeHost {
public:
    FakeHost(const Ipv4& address, Behaviour behaviour, std::string name = {})
        : m_address(address)
        , m_behaviour(behaviour)
        , m_name(std::move(name))
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }
    // The signal handlers capture this, so a host must stay where it was built.
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;
    ~FakeHost()
    {
        // Connections still open would report their end to a half-destroyed host.
        for (QTcpSocket* socket : m_open) {
            // The disconnected handler also erases from m_open, which would invalidate this loop
            // if it ran during the delete.
            QObject::disconnect(socket, nullptr, nullptr, nullptr);
            delete socket;
        }
    }

    bool listens() const { return m_behaviour != Behaviour::absent; }
    // Port 0 lets the system choose a free one, which port() then reports.
    bool listen(int port) { return m_server.listen(toQt(m_address), static_cast<quint16>(port)); }
    void close() { m_server.close(); }
    int port() const { return m_server.serverPort(); }
    const Ipv4& address() const { return m_address; }

    int accepted = 0;
    int hungUp = 0;
    // One entry per complete request head, without the blank line that ends it.
    std::vector<std::string> requests;

    // Writes raw bytes to each open connection, which lets a test continue a body that stallInBody
    // left unfinished.
    void sendMore(const std::string& bytes)
    {
        for (QTcpSocket* socket : m_open) socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    }

private:
    void accept()
    {
        // One newConnection signal may stand for several waiting connections, so take them until
        // none is left.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            ++accepted;
            m_open.push_back(socket);
            // A request head can arrive in pieces. The handler shares ownership of this buffer,
            // which lives as long as the connection to the signal does.
            auto request = std::make_shared<std::string>();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                request->append(socket->readAll().toStdString());
                const auto end = request->find("\r\n\r\n");
                // Answers only once the blank line that ends the head has arrived.
                if (end == std::string::npos) return;
                requests.push_back(request->substr(0, end));
                request->clear();
                const std::string answer = answerFor();
                socket->write(answer.data(), static_cast<qint64>(answer.size()));
            });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                ++hungUp;
                std::erase(m_open, socket);
                // Deleted later and not here, because the socket is still emitting the signal that
                // runs this handler.
                socket->deleteLater();
            });
        }
    }

    std::string answerFor() const
    {
        const std::string body = announcementOf(m_name);
        const auto withLength = [](const std::string& status, const std::string& content) {
            return "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                   + std::to_string(content.size()) + "\r\n\r\n" + content;
        };
        switch (m_behaviour) {
        case Behaviour::answer: return withLength("200 OK", body);
        case Behaviour::notFound: return withLength("404 Not Found", body);
        case Behaviour::tooLong: return withLength("200 OK", paddedAnnouncement());
        case Behaviour::tooLongUndeclared: return "HTTP/1.1 200 OK\r\n\r\n" + paddedAnnouncement();
        // The first chunk is 10 bytes, written as the hex size a, and the second holds the rest.
        // For Chunky the body is 105 bytes, so the second size is 95, written as 5f. The
        // zero-sized chunk ends the body.
        case Behaviour::chunked: {
            char size[16];
            std::snprintf(size, sizeof size, "%zx", body.size() - 10);
            return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\na\r\n" + body.substr(0, 10) + "\r\n"
                   + size + "\r\n" + body.substr(10) + "\r\n0\r\n\r\n";
        }
        // An empty answer writes nothing and leaves the connection open.
        case Behaviour::silent:
        case Behaviour::absent: return {};
        // Declares 100 bytes and sends 10, so the client keeps waiting for the other 90.
        case Behaviour::stallInBody:
            return "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n" + body.substr(0, 10);
        }
        return {};
    }

    Ipv4 m_address;
    Behaviour m_behaviour;
    std::string m_name;
    QTcpServer m_server;
    // The sockets still connected. The disconnected handler takes them out, and the destructor
    // deletes those that remain.
    std::vector<QTcpSocket*> m_open;
};

class DiscoverySweep : public ::testing::Test {
protected:
    void SetUp() override { qtApplication(); }
    void TearDown() override
    {
        // The discovery goes first, while the fake hosts and the scheduler still exist; the turn
        // of the event loop then handles what its end left queued.
        discovery.reset();
        spinFor(0);
    }

    FakeHost& host(const char* address, Behaviour behaviour, std::string name = {})
    {
        // Held by pointer so that the references handed to tests stay valid when the vector grows.
        m_hosts.push_back(std::make_unique<FakeHost>(ip(address), behaviour, std::move(name)));
        return *m_hosts.back();
    }

    // Every host listens on one shared port; the discovery sweeps exactly these hosts, in this order.
    void startDiscovery()
    {
        // The first listening host binds port 0 and gets a port from the system, and the others
        // must bind that same port on their own addresses. If one of them finds it taken, all are
        // closed and the search starts again, up to 20 times.
        for (int attempt = 0; attempt < 20; ++attempt) {
            int port = 0;
            bool all = true;
            for (auto& fake : m_hosts) {
                if (!fake->listens()) continue;
                if (!fake->listen(port)) {
                    all = false;
                    break;
                }
                port = fake->port();
            }
            if (all) {
                m_port = port;
                break;
            }
            for (auto& fake : m_hosts) fake->close();
        }
        ASSERT_NE(m_port, 0) << "no shared port for the fake hosts";

        std::vector<Ipv4> sweepList;
        // Absent hosts are swept too, since a refused connection is the case they stand for.
        for (const auto& fake : m_hosts) sweepList.push_back(fake->address());
        const std::vector<int> udp = freeUdpPorts(2);
        // Broadcasts and probes stay on loopback with two free ports of their own, and no fake
        // host speaks UDP, so the rooms in these tests come from the HTTP answers.
        DiscoveryOptions options{.bindAddress = ip("127.0.0.1"),
                                 .broadcastTarget = ip("127.0.0.1"),
                                 .listenPort = udp[0],
                                 .probePort = udp[1],
                                 .serverPort = m_port,
                                 .directedBroadcasts = {},
                                 .subnetHosts = [sweepList] { return sweepList; }};
        discovery = std::make_unique<RoomDiscovery>(scheduler, options);
        subscription = discovery->rooms().listen([this] { ++notifications; });
        // A start that succeeds returns a value that tests as false.
        ASSERT_FALSE(discovery->start());
    }

    FakeHost& hostAt(const char* address)
    {
        for (auto& fake : m_hosts)
            if (fake->address() == ip(address)) return *fake;
        // A mistyped address fails the test here instead of yielding some other host.
        throw std::logic_error("no such host");
    }

    std::vector<std::string> roomNames() const
    {
        std::vector<std::string> names;
        for (const Room& room : discovery->rooms().value())
            names.push_back(room.name + "@" + room.endpointId());
        return names;
    }

    ManualScheduler scheduler;
    std::unique_ptr<RoomDiscovery> discovery;
    Subscription subscription;
    int notifications = 0;

private:
    std::vector<std::unique_ptr<FakeHost>> m_hosts;
    int m_port = 0;
};

} // namespace

TEST_F(DiscoverySweep, OnlyA200AnswerOfAtMost512BytesBecomesARoom)
{
    host("127.0.0.2", Behaviour::answer, "Salon");
    host("127.0.0.3", Behaviour::notFound, "Missing");
    host("127.0.0.4", Behaviour::tooLong);
    host("127.0.0.5", Behaviour::tooLongUndeclared);
    host("127.0.0.6", Behaviour::chunked, "Chunky");
    host("127.0.0.7", Behaviour::absent);
    startDiscovery();

    std::vector<FakeHost*> answering;
    for (const char* address : {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5", "127.0.0.6"})
        answering.push_back(&hostAt(address));
    // Virtual time stands still here, so the hang-ups come from the answers themselves and not
    // from a time-out.
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(answering.begin(), answering.end(),
                           [](FakeHost* fake) { return fake->hungUp == 1; });
    })) << "the sweep hangs up on every host once it has its answer";

    EXPECT_EQ(roomNames(), (std::vector<std::string>{"Chunky@127.0.0.6:47215", "Salon@127.0.0.2:47215"}));
    // One notification for each accepted room, none for the answers turned down.
    EXPECT_EQ(notifications, 2);
    ASSERT_EQ(hostAt("127.0.0.2").requests.size(), 1u);
    EXPECT_TRUE(hostAt("127.0.0.2").requests[0].starts_with("GET /zilo-room HTTP/1.1\r\n"));
}

TEST_F(DiscoverySweep, AHostThatNeverAnswersCostsAtMostTheTimeOut)
{
    FakeHost& silent = host("127.0.0.2", Behaviour::silent);
    FakeHost& stalling = host("127.0.0.3", Behaviour::stallInBody, "Slow");
    FakeHost& quick = host("127.0.0.4", Behaviour::answer, "Quick");
    startDiscovery();
    ASSERT_TRUE(spinUntil(
        [&] { return quick.hungUp == 1 && silent.accepted == 1 && stalling.requests.size() == 1; }));
    // Lets the stalled head reach the client before virtual time moves, so that its body deadline
    // counts from 0.
    spinFor(20);

    // The head came at once, so the stalled body has 900 ms per piece; a piece at 600 ms moves its
    // deadline to 1500 ms. The silent host has 900 ms for its answer.
    scheduler.advance(600);
    // Brings the body to 20 of its 100 bytes: enough to renew the deadline, not enough to finish.
    stalling.sendMore("0123456789");
    spinFor(20);
    // 600 + 299 = 899 ms, one short of the silent host's limit. The spin in real time gives a
    // hang-up that came too early the chance to show.
    scheduler.advance(299);
    spinFor(20);
    EXPECT_EQ(silent.hungUp, 0);
    scheduler.advance(1);
    EXPECT_TRUE(spinUntil([&] { return silent.hungUp == 1; }));
    // 900 + 599 = 1499 ms, one short of the deadline renewed at 600 ms.
    scheduler.advance(599);
    spinFor(20);
    EXPECT_EQ(stalling.hungUp, 0);
    scheduler.advance(1);
    EXPECT_TRUE(spinUntil([&] { return stalling.hungUp == 1; }));
    EXPECT_EQ(roomNames(), (std::vector<std::string>{"Quick@127.0.0.4:47215"}));

    // The sweep is over; the next one begins 3 s after this one began.
    scheduler.advance(1499);
    spinFor(20);
    EXPECT_EQ(quick.accepted, 1);
    scheduler.advance(1);
    EXPECT_TRUE(
        spinUntil([&] { return quick.accepted == 2 && silent.accepted == 2 && stalling.accepted == 2; }));
}

TEST_F(DiscoverySweep, FortyEightAsksAtOnceEachTakingTheLastAddressLeft)
{
    std::vector<FakeHost*> hosts;
    // Sixty hosts, .10 to .69, which is twelve more than may be asked at once.
    for (int last = 10; last < 70; ++last)
        hosts.push_back(&host(("127.0.0." + std::to_string(last)).c_str(), Behaviour::silent));
    startDiscovery();
    const auto accepted = [&] {
        int total = 0;
        for (FakeHost* fake : hosts) total += fake->accepted;
        return total;
    };

    ASSERT_TRUE(spinUntil([&] { return accepted() == 48; }));
    // Leaves time for a 49th connection to show up if the limit did not hold.
    spinFor(30);
    EXPECT_EQ(accepted(), 48);
    // Taking addresses from the end uses indices 59 down to 12 for the first 48 asks and leaves 0
    // to 11 waiting.
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(hosts[i]->accepted, i >= 12 ? 1 : 0) << hosts[i]->address().toString();

    // The silent hosts all time out at 900 ms, and the places they free go to the remaining 12.
    scheduler.advance(900);
    ASSERT_TRUE(spinUntil([&] { return accepted() == 60; }));
    for (FakeHost* fake : hosts) EXPECT_EQ(fake->accepted, 1);
}

TEST_F(DiscoverySweep, StoppingTheDiscoveryAbandonsTheAsksInFlight)
{
    FakeHost& silent = host("127.0.0.2", Behaviour::silent);
    FakeHost& stalling = host("127.0.0.3", Behaviour::stallInBody, "Late");
    startDiscovery();
    ASSERT_TRUE(spinUntil([&] { return silent.accepted == 1 && stalling.requests.size() == 1; }));

    discovery->stop();
    ASSERT_TRUE(spinUntil([&] { return silent.hungUp == 1 && stalling.hungUp == 1; }));
    // Goes past both the 900 ms time-out and the 3 s sweep interval, so a timer left running would
    // show itself.
    scheduler.advance(5000);
    spinFor(30);
    EXPECT_TRUE(discovery->rooms().value().empty());
    EXPECT_EQ(silent.accepted, 1) << "no new sweep after the stop";
}
