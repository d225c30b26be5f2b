// The host's game server and the player client over real sockets on 127.0.0.1.
#include <QTcpSocket>
#include <QtEndian>
#include <QWebSocket>

#include <gtest/gtest.h>

#include "network/host_server.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "platform/qt_scheduler.h"
#include "support/event_loop.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using namespace zilofa::fixtures;

namespace {

// Drives a host transport with player clients, bare WebSockets and raw TCP sockets, and judges it
// by the events it reports and the bytes it answers. Both fixtures start their host on port 0, so
// that the system picks a free port, and record client events in order; helpers then filter that
// record by event, message type or client. Tests wait by spinning the event loop, and spin a
// little longer where something must not happen. The tests at the end build their own hosts with
// limits for ping timing and id memory. This function gives the announcement that the room probe
// must return.
Json announcement()
{
    return Json{{"room", "غرفة سامي"}, {"port", 47215},    {"version", 1},      {"id", "0123456789abcdef"},
                {"players", 3},        {"started", false}, {"bigScreen", false}};
}

class HostServerTest : public ::testing::Test {
protected:
    HostServerTest() { qtApplication(); }

    // Starting waits until here so that the application object exists and a failure can end the
    // test: a failed ASSERT in SetUp skips the test body.
    void SetUp() override
    {
        ASSERT_EQ(host.start(), std::nullopt);
        ASSERT_GT(host.port(), 0);
    }

    // The client is given the fixture's scheduler and frames, so it must not outlive the fixture.
    // Tests keep it in a local, which goes first.
    std::unique_ptr<PlayerClient> newClient()
    {
        return std::make_unique<PlayerClient>(scheduler, frames, QtClientSocket::factory());
    }

    // Connects and waits for the outcome.
    std::optional<ConnectFailure> connect(PlayerClient& client, const std::string& name, int port = 0)
    {
        // The outer optional says whether the callback came, the inner one whether it reports a
        // failure. A successful connection therefore sets the outer one to an empty inner value.
        std::optional<std::optional<ConnectFailure>> outcome;
        client.connect("127.0.0.1", name, port ? port : host.port(), {},
                       [&](const std::optional<ConnectFailure>& failure) { outcome = failure; });
        // Six seconds is longer than the five a failing connection may take, so that its outcome
        // is still seen here.
        EXPECT_TRUE(spinUntil([&] { return outcome.has_value(); }, 6000));
        // If no outcome came, a failure is returned in its place, so that a test expecting nullopt
        // fails instead of passing by accident.
        return outcome.value_or(ConnectFailure{ConnectFailure::Kind::superseded, {}});
    }

    // Keeps the order of arrival within one kind of event. For the order between kinds, such as a
    // disconnection after the last message, tests look at events itself.
    template <typename T>
    std::vector<T> eventsOf() const
    {
        std::vector<T> out;
        for (const auto& e : events)
            if (const T* kind = std::get_if<T>(&e)) out.push_back(*kind);
        return out;
    }

    // Filters twice, first by client and then by message type, and copies what is left in order of
    // arrival.
    template <typename M>
    std::vector<M> messagesFrom(const std::string& clientId) const
    {
        std::vector<M> out;
        for (const auto& received : eventsOf<ClientMessageReceived>())
            if (received.clientId == clientId)
                if (const M* m = std::get_if<M>(&received.message)) out.push_back(*m);
        return out;
    }

    // Non-ping messages of a client, in order; pings interleave at their own pace.
    std::vector<ClientMessage> saidBy(const std::string& clientId) const
    {
        std::vector<ClientMessage> out;
        for (const auto& received : eventsOf<ClientMessageReceived>())
            if (received.clientId == clientId && !std::holds_alternative<ClockPing>(received.message))
                out.push_back(received.message);
        return out;
    }

    // The host reads this through a callback, so a test that resets it changes the next answer to
    // the room probe without restarting the host.
    std::optional<Json> advertised = announcement();
    NetworkHostTransport host{[this] { return advertised; }, 0, "127.0.0.1"};
    std::vector<ClientEvent> events;
    // Declared after events, which its handler fills, and so destroyed before it: no event can
    // reach a vector that is gone.
    Subscription watch = host.events().listen([this](const ClientEvent& e) { events.push_back(e); });
    QtScheduler scheduler;
    FrameLag frames;
};

// Sends a raw HTTP request and returns everything the server answered before closing.
QByteArray httpExchange(int port, const QByteArray& request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(port));
    // This text starts with no HTTP status line, so a check of the answer fails and shows the
    // cause.
    if (!socket.waitForConnected(2000)) return "no connection";
    socket.write(request);
    QByteArray answer;
    // The end of the answer is recognised by the server closing the connection, not by
    // Content-Length. If that does not happen in time, whatever has arrived is returned.
    spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
    // Picks up bytes that came in together with the close, after the last read in the loop.
    answer += socket.readAll();
    return answer;
}

TEST_F(HostServerTest, AClientsJoinArrivesDecodedAfterItsConnection)
{
    auto client = newClient();
    ASSERT_EQ(connect(*client, "سامي"), std::nullopt);
    EXPECT_EQ(client->status().value(), ConnectionStatus::connected);
    // The two messages are the join and at least one clock ping, both of which are checked below.
    ASSERT_TRUE(spinUntil([&] { return eventsOf<ClientMessageReceived>().size() >= 2; }));

    const auto connected = eventsOf<ClientConnected>();
    ASSERT_EQ(connected.size(), 1u);
    const std::string id = connected[0].clientId;
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    // Looks at the unfiltered record, because the order across kinds matters: the connection comes
    // first and the join directly after it, ahead of any ping.
    ASSERT_TRUE(std::holds_alternative<ClientConnected>(events.front()));
    const auto& join = std::get<ClientMessageReceived>(events.at(1));
    EXPECT_EQ(join.clientId, id);
    EXPECT_EQ(join.message, ClientMessage(JoinMessage{"سامي", {}, {}, {}, ClientRole::player, {}}));
    EXPECT_FALSE(messagesFrom<ClockPing>(id).empty());
}

TEST_F(HostServerTest, EveryConnectionGetsItsOwnId)
{
    std::vector<std::unique_ptr<PlayerClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(newClient());
        ASSERT_EQ(connect(*clients.back(), "p" + std::to_string(i)), std::nullopt);
    }
    // The same client object connects a second time, so three first connections and one repeat
    // must give four ids.
    clients[0]->disconnect();
    ASSERT_EQ(connect(*clients[0], "again"), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return eventsOf<ClientConnected>().size() == 4; }));

    std::set<std::string> ids;
    for (const auto& c : eventsOf<ClientConnected>()) ids.insert(c.clientId);
    EXPECT_EQ(ids.size(), 4u) << "a reconnection is a new client, never an old id";
}

TEST_F(HostServerTest, ABroadcastReachesEveryClientAndASendOnlyItsTarget)
{
    std::vector<std::unique_ptr<PlayerClient>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(newClient());
        ASSERT_EQ(connect(*clients.back(), "p" + std::to_string(i)), std::nullopt);
    }
    // Each client already knows that it is connected, but a broadcast can reach only those the
    // host has taken in, so its three events are awaited too.
    ASSERT_TRUE(spinUntil([&] { return eventsOf<ClientConnected>().size() == 3; }));

    const GameState state =
        fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()).maskedForPlayers();
    // Comparing each client's state with this one shows that encoding and decoding lost nothing on
    // the way.
    host.broadcast(StateUpdate{state, {}, {}});
    ASSERT_TRUE(spinUntil([&] {
        return std::all_of(clients.begin(), clients.end(),
                           [&](const auto& c) { return c->state().value() == state; });
    }));

    // Find which client is which by its join name.
    std::string second;
    for (const auto& received : eventsOf<ClientMessageReceived>())
        if (const auto* join = std::get_if<JoinMessage>(&received.message); join && join->playerName == "p1")
            second = received.clientId;
    ASSERT_FALSE(second.empty());
    host.send(second, Assigned{"you", TeamId::team2, "room"});
    ASSERT_TRUE(spinUntil([&] { return clients[1]->playerId().value() == "you"; }));
    // The target having its message says nothing about the others, so a stray copy is given 50 ms
    // to arrive before they are checked.
    spinFor(50);
    EXPECT_EQ(clients[0]->playerId().value(), std::nullopt);
    EXPECT_EQ(clients[2]->playerId().value(), std::nullopt);
}

TEST_F(HostServerTest, APongRoundTripSetsTheClientsOffset)
{
    constexpr Millis hostAhead = 7000;
    // The test plays the part of the game here: it echoes the ping's own time and adds a host time
    // set 7 seconds ahead. Both ends read the same real clock, so the offset to be found is known.
    Subscription answer = host.events().listen([&](const ClientEvent& e) {
        if (const auto* received = std::get_if<ClientMessageReceived>(&e))
            if (const auto* ping = std::get_if<ClockPing>(&received->message))
                host.send(received->clientId, ClockPong{ping->t, wallMillis() + hostAhead});
    });
    auto client = newClient();
    ASSERT_EQ(connect(*client, "p"), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return client->clockOffset().has_value(); }));
    // The estimate depends on how long the messages travelled, hence a tolerance of 10 ms and not
    // an exact match.
    EXPECT_NEAR(static_cast<double>(*client->clockOffset()), static_cast<double>(hostAhead), 10.0);

    // Presses now travel with host time, by the offset the client holds when it sends (its quick
    // pings go on meanwhile, and a later exchange may move the offset by a millisecond).
    const std::string id = eventsOf<ClientConnected>().at(0).clientId;
    const Millis offset = *client->clockOffset();
    client->send(BuzzMessage{"p", 1000, {}});
    ASSERT_TRUE(spinUntil([&] { return !messagesFrom<BuzzMessage>(id).empty(); }));
    // The press was sent without a host time and the client filled it in: with an offset of 7001
    // the host would read 8001.
    EXPECT_EQ(messagesFrom<BuzzMessage>(id)[0].hostAt, 1000 + offset);
}

TEST_F(HostServerTest, TheRoomProbeAnswersWithTheAnnouncementAndOtherPathsWith404)
{
    const QByteArray ok = httpExchange(host.port(), "GET /zilo-room HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(ok.startsWith("HTTP/1.1 200 OK\r\n")) << ok.toStdString();
    // Skips the four bytes of the blank line that ends the head.
    const QByteArray body = ok.mid(ok.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(body.toStdString(), announcement().dump());
    // The size counts bytes. The Arabic room name takes more bytes than it has letters in UTF-8,
    // so a length counted in characters would be caught here.
    EXPECT_TRUE(ok.contains("Content-Length: " + QByteArray::number(body.size()) + "\r\n"));

    // Path and method both matter: the page and the probe answer to GET but not to POST, and an
    // upgrade request on a path other than the root gets no WebSocket.
    const struct {
        const char* name;
        QByteArray request;
    } others[] = {
        {"unknown path", "GET /index.html HTTP/1.1\r\n\r\n"},
        {"the page by POST", "POST / HTTP/1.1\r\nContent-Length: 0\r\n\r\n"},
        {"probe by POST", "POST /zilo-room HTTP/1.1\r\nContent-Length: 0\r\n\r\n"},
        {"upgrade elsewhere", "GET /chat HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n"},
    };
    for (const auto& other : others)
        EXPECT_TRUE(httpExchange(host.port(), other.request).startsWith("HTTP/1.1 404 Not Found\r\n"))
            << other.name;

    advertised.reset(); // the room stopped advertising
    EXPECT_TRUE(httpExchange(host.port(), "GET /zilo-room HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 404"));
}

// The head and body of an HTTP answer.
std::pair<QByteArray, QByteArray> splitAnswer(const QByteArray& answer)
{
    // The head is cut before the line break of its last header. A check that includes the closing
    // break therefore finds a header only if another one follows it.
    const qsizetype end = answer.indexOf("\r\n\r\n");
    return {answer.left(end), answer.mid(end + 4)};
}

TEST_F(HostServerTest, ServesTheBrowserClientsPageAndItsFilesButNothingElse)
{
    const auto [pageHead, page] = splitAnswer(httpExchange(host.port(), "GET / HTTP/1.1\r\nHost: x\r\n\r\n"));
    ASSERT_TRUE(pageHead.startsWith("HTTP/1.1 200 OK\r\n")) << pageHead.toStdString();
    EXPECT_TRUE(pageHead.contains("Content-Type: text/html; charset=utf-8\r\n"));
    EXPECT_TRUE(pageHead.contains("Cache-Control: no-cache\r\n"));
    EXPECT_TRUE(pageHead.contains("Content-Security-Policy: "));
    EXPECT_TRUE(pageHead.contains("Content-Length: " + QByteArray::number(page.size()) + "\r\n"));
    // The version is part of each file's path, so the files can be cached for a year as immutable.
    // The page that names the folder is sent with no-cache, and a new version is picked up through
    // it.
    const QByteArray folder = "/play/" + QByteArray::fromStdString(host.webVersion()) + "/";
    EXPECT_TRUE(page.contains(folder + "app.js")) << "the page loads the client from its versioned folder";

    // The query after the question mark must play no part in finding the file.
    const auto [scriptHead, script] =
        splitAnswer(httpExchange(host.port(), "GET " + folder + "app.js?x=1 HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(scriptHead.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(scriptHead.contains("Content-Type: text/javascript; charset=utf-8\r\n"));
    EXPECT_TRUE(scriptHead.contains("Cache-Control: public, max-age=31536000, immutable\r\n"));
    EXPECT_TRUE(scriptHead.contains("X-Content-Type-Options: nosniff\r\n"));
    EXPECT_FALSE(script.isEmpty());

    // Of the three encodings offered the host uses deflate. The same file was fetched plain above,
    // which gives the text to compare with.
    const auto [packedHead, packed] = splitAnswer(httpExchange(
        host.port(), "GET " + folder + "app.js HTTP/1.1\r\nAccept-Encoding: gzip, deflate, br\r\n\r\n"));
    EXPECT_TRUE(packedHead.contains("Content-Encoding: deflate\r\n")) << "to a browser that takes it";
    EXPECT_TRUE(packedHead.contains("Content-Length: " + QByteArray::number(packed.size()) + "\r\n"));
    // qUncompress expects the unpacked size as four big-endian bytes in front of the zlib data,
    // and the HTTP body does not carry them. A script of 1000 bytes would need 00 00 03 E8.
    QByteArray withLength(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(script.size()), withLength.data());
    EXPECT_EQ(qUncompress(withLength + packed), script);
    EXPECT_LT(packed.size(), script.size());

    const auto [fontHead, font] =
        splitAnswer(httpExchange(host.port(), "HEAD " + folder + "fonts/Tajawal-Bold.woff2 HTTP/1.1\r\n\r\n"));
    EXPECT_TRUE(fontHead.startsWith("HTTP/1.1 200 OK\r\n"));
    EXPECT_TRUE(fontHead.contains("Content-Type: font/woff2\r\n"));
    // An answer to HEAD states the length that GET would send, so it must not be zero although no
    // body follows.
    EXPECT_FALSE(fontHead.contains("Content-Length: 0\r\n"));
    EXPECT_TRUE(font.isEmpty()) << "HEAD answers the head only";

    // Ways to step out of the folder or to spell a path differently: dots plain and
    // percent-encoded, encoded slashes, backslashes, doubled slashes, a full URL, an encoded NUL
    // and a name of 5000 letters. Several of them point at files that are served under their plain
    // path, so the 404 shows that the exact spelling is required.
    const QByteArray traversals[] = {
        "/play/../CMakeLists.txt",
        folder + "../index.html",
        folder + "..%2findex.html",
        folder + "%2e%2e/%2e%2e/etc/passwd",
        "/play/%2e%2e/x",
        folder + "fonts%2fTajawal-Bold.woff2",
        folder + "..\\..\\etc\\passwd",
        "/%2e%2e/%2e%2e/etc/passwd",
        "//etc/passwd",
        "/etc/passwd",
        ":/web/app.js",
        "http://127.0.0.1" + folder + "app.js",
        folder + "app.js%00.png",
        folder + QByteArray(5000, 'a'),
    };
    for (const QByteArray& path : traversals) {
        const QByteArray answer = httpExchange(host.port(), "GET " + path + " HTTP/1.1\r\n\r\n");
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 404 Not Found\r\n")) << path.toStdString();
    }
    // The NUL is appended as a single character, because a string literal passed as a C string
    // would end at it.
    QByteArray withNul = "GET " + folder + "app.js";
    withNul += '\0';
    withNul += ".svg HTTP/1.1\r\n\r\n";
    EXPECT_TRUE(httpExchange(host.port(), withNul).startsWith("HTTP/1.1 404 Not Found\r\n"));

    // The game still answers at the same address.
    auto client = newClient();
    EXPECT_EQ(connect(*client, "سامي"), std::nullopt);
}

TEST_F(HostServerTest, ARequestHeadOver64KiBClosesTheConnection)
{
    // 70 KiB is past the limit of 64 KiB, and no blank line ever ends the head. The server has to
    // give up by size alone, and it closes without sending any answer.
    QByteArray huge = "GET /zilo-room HTTP/1.1\r\nX-Filler: " + QByteArray(70 * 1024, 'a');
    EXPECT_EQ(httpExchange(host.port(), huge), QByteArray());
    // The server still serves others.
    EXPECT_TRUE(httpExchange(host.port(), "GET /zilo-room HTTP/1.1\r\n\r\n").startsWith("HTTP/1.1 200"));
}

// A bare WebSocket, to send exactly the frames a test needs.
struct RawClient {
    QWebSocket socket;
    // Set by the signal because the state alone is not enough: a socket that has not opened yet is
    // unconnected as well.
    bool disconnected = false;

    explicit RawClient(int port)
    {
        QObject::connect(&socket, &QWebSocket::disconnected, [this] { disconnected = true; });
        socket.open(QUrl(QString("ws://127.0.0.1:%1/").arg(port)));
    }
    bool waitOpen()
    {
        return spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    // Sends a well-formed message as a text frame. Malformed and binary frames go through socket
    // directly.
    void say(const ClientMessage& message)
    {
        socket.sendTextMessage(QString::fromStdString(encodeClientMessage(message)));
    }
};

TEST_F(HostServerTest, DeliversEachClientsMessagesInOrderAndItsCloseAfterTheLast)
{
    RawClient raw(host.port());
    ASSERT_TRUE(raw.waitOpen());
    const std::vector<ClientMessage> said = {
        JoinMessage{"A", TeamId::team1, {}, {}, ClientRole::player, {}},
        ChooseMessage{"x", true},
        BuzzMessage{"x", 5, 9},
        ShowNeedReport{120},
    };
    // The messages and the close leave without a turn of the event loop between them, so the host
    // may find them all waiting at once and must still report the messages first and in order.
    for (const auto& m : said) raw.say(m);
    raw.socket.close();
    ASSERT_TRUE(spinUntil([&] { return !eventsOf<ClientDisconnected>().empty(); }));

    const std::string id = eventsOf<ClientConnected>().at(0).clientId;
    EXPECT_EQ(saidBy(id), said);
    EXPECT_EQ(events.back(), ClientEvent(ClientDisconnected{id}));
    EXPECT_EQ(host.clientCount(), 0u);
}

TEST_F(HostServerTest, DropsFramesThatAreNotMessagesButKeepsTheConnection)
{
    RawClient raw(host.port());
    ASSERT_TRUE(raw.waitOpen());
    // The first frame is not JSON, the second is a buzz with nothing but a player id, and the
    // third is a valid message in a binary frame.
    raw.socket.sendTextMessage("not json");
    raw.socket.sendTextMessage(R"({"type":"buzz","playerId":"x"})");
    raw.socket.sendBinaryMessage(QByteArray::fromStdString(encodeClientMessage(ClockPing{1})));
    // Frames of one connection arrive in order, so once this ping is reported the three before it
    // have been dealt with.
    raw.say(ClockPing{2});
    ASSERT_TRUE(spinUntil([&] { return !eventsOf<ClientMessageReceived>().empty(); }));
    spinFor(50);

    const auto received = eventsOf<ClientMessageReceived>();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, ClientMessage(ClockPing{2}));
    EXPECT_TRUE(eventsOf<ClientDisconnected>().empty());
    EXPECT_FALSE(raw.disconnected);
}

TEST_F(HostServerTest, AFrameOver64KiBClosesThatConnectionOnly)
{
    RawClient big(host.port());
    RawClient small(host.port());
    ASSERT_TRUE(big.waitOpen());
    ASSERT_TRUE(small.waitOpen());
    // The name alone is 70 KiB, which takes the encoded frame over the limit.
    big.say(JoinMessage{std::string(70 * 1024, 'n'), {}, {}, {}, ClientRole::player, {}});
    ASSERT_TRUE(spinUntil([&] { return big.disconnected; }));
    spinFor(50);
    EXPECT_EQ(eventsOf<ClientDisconnected>().size(), 1u);
    EXPECT_TRUE(eventsOf<ClientMessageReceived>().empty());
    EXPECT_FALSE(small.disconnected);
    // A message that gets through shows that the small client's connection still works, which its
    // state alone would not prove.
    small.say(ClockPing{3});
    EXPECT_TRUE(spinUntil([&] { return eventsOf<ClientMessageReceived>().size() == 1; }));
}

TEST_F(HostServerTest, ClosingAClientDeliversWhatWasSentFirstAndReportsTheDisconnection)
{
    auto client = newClient();
    ASSERT_EQ(connect(*client, "p"), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return !eventsOf<ClientConnected>().empty(); }));
    const std::string id = eventsOf<ClientConnected>()[0].clientId;

    // The close follows at once, so the rejection is still on its way out when the host is told to
    // end the connection. The client must receive it all the same, or it would not know why it was
    // dropped.
    host.send(id, Rejected{std::string(rejection::kicked)});
    host.close(id);
    ASSERT_TRUE(spinUntil([&] { return client->status().value() == ConnectionStatus::disconnected; }));
    EXPECT_EQ(client->rejection().value(), std::string(rejection::kicked));
    // The two ends learn of the close separately, so the host's own event is awaited as well.
    ASSERT_TRUE(spinUntil([&] { return !eventsOf<ClientDisconnected>().empty(); }));
    EXPECT_EQ(eventsOf<ClientDisconnected>()[0].clientId, id);
}

TEST_F(HostServerTest, StopDropsEveryClientAndFreesThePort)
{
    auto first = newClient();
    auto second = newClient();
    ASSERT_EQ(connect(*first, "a"), std::nullopt);
    ASSERT_EQ(connect(*second, "b"), std::nullopt);
    ASSERT_TRUE(spinUntil([&] { return eventsOf<ClientConnected>().size() == 2; }));
    const int port = host.port();

    host.stop();
    // Checked without spinning in between: stop must have reported both disconnections by the time
    // it returns. The clients learn of it over the network and are waited for.
    EXPECT_EQ(eventsOf<ClientDisconnected>().size(), 2u);
    EXPECT_TRUE(spinUntil([&] {
        return first->status().value() == ConnectionStatus::disconnected
               && second->status().value() == ConnectionStatus::disconnected;
    }));

    // Asks for the old port by number. Its start succeeds only if stop released the port, and it
    // then holds the port so that the next host must fail.
    NetworkHostTransport again({}, port, "127.0.0.1");
    EXPECT_EQ(again.start(), std::nullopt);
    NetworkHostTransport clash({}, port, "127.0.0.1");
    EXPECT_TRUE(clash.start().has_value()) << "the port is taken";
}

TEST_F(HostServerTest, ConnectingWhereNothingListensFailsWithinFiveSeconds)
{
    auto client = newClient();
    QElapsedTimer elapsed;
    elapsed.start();
    // Nothing listens on this port, so the connection is either refused at once or given up when
    // its time is over.
    const auto failure = connect(*client, "p", freeTcpPort());
    EXPECT_TRUE(failure.has_value());
    // Half a second of slack over the five seconds. The helper waits six, so a failure that came
    // late would be caught by this line.
    EXPECT_LT(elapsed.elapsed(), 5500);
    EXPECT_EQ(client->status().value(), ConnectionStatus::disconnected);
}

} // namespace

namespace {

// A server with small limits, so that tests reach them quickly.
class LimitedServerTest : public ::testing::Test {
protected:
    LimitedServerTest() { qtApplication(); }
    void SetUp() override { ASSERT_EQ(host.start(), std::nullopt); }

    // A raw connection that sends the given bytes and then nothing more, from the given local address
    // (any 127.x.y.z reaches the loopback listener).
    std::unique_ptr<QTcpSocket> rawConnection(const QByteArray& bytes = {},
                                              const QHostAddress& from = QHostAddress::LocalHost)
    {
        auto socket = std::make_unique<QTcpSocket>();
        // The source address has to be fixed before connecting, as the system chooses one
        // otherwise.
        if (from != QHostAddress::LocalHost) {
            EXPECT_TRUE(socket->bind(from));
        }
        socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host.port()));
        EXPECT_TRUE(socket->waitForConnected(2000));
        // With no bytes given the connection stays silent, which the host counts as an unfinished
        // request.
        if (!bytes.isEmpty()) socket->write(bytes);
        // Hands the bytes to the system now and not at the next turn of the event loop.
        socket->flush();
        return socket;
    }

    // This side does not close, so an unconnected state is the host's doing. The 3000 ms are ten
    // times the fixture's head timeout.
    static bool closedByPeer(QTcpSocket& socket)
    {
        return spinUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }, 3000);
    }

    // The share per address equals the total here, so three idle connections reach both limits at
    // once; the test of the shares raises the total to eight to tell them apart. A client may send
    // 20 messages in one go and earns 10 more a second.
    NetworkHostTransport::Limits limits{.headTimeout = 300,
                                        .maxPendingHeads = 3,
                                        .maxPendingHeadsPerAddress = 3,
                                        .maxClients = 2,
                                        .maxUnsentBytes = 256 * 1024,
                                        .rememberedIds = 8,
                                        .acceptPause = 100,
                                        .messageBurst = 20,
                                        .messagesPerSecond = 10};
    NetworkHostTransport host{{}, 0, "127.0.0.1", limits};
    std::vector<ClientEvent> events;
    Subscription watch = host.events().listen([this](const ClientEvent& e) { events.push_back(e); });
};

} // namespace

TEST_F(LimitedServerTest, AnUnfinishedRequestIsClosedAfterItsTime)
{
    // One connection sends nothing and the next sends headers without the blank line that would
    // end them. Both count as unfinished and both must go after 300 ms.
    auto silent = rawConnection();
    auto halfHead = rawConnection("GET / HTTP/1.1\r\nHost: x\r\n");
    ASSERT_TRUE(spinUntil([&] { return host.pendingHeadCount() == 2; }));
    EXPECT_TRUE(closedByPeer(*silent));
    EXPECT_TRUE(closedByPeer(*halfHead));
    EXPECT_EQ(host.pendingHeadCount(), 0u);
}

TEST_F(LimitedServerTest, ADeviceHoldingIdleConnectionsFillsOnlyItsOwnShare)
{
    // Room for eight unfinished requests in all, three from any one address.
    NetworkHostTransport roomy{{}, 0, "127.0.0.1", [&] {
        // Works on a copy so that the fixture's own host keeps its limits. The head timeout of a
        // minute keeps the idle connections from expiring while the test runs, which would free
        // their places.
        NetworkHostTransport::Limits wide = limits;
        wide.maxPendingHeads = 8;
        wide.headTimeout = 60000;
        return wide;
    }()};
    ASSERT_EQ(roomy.start(), std::nullopt);
    const auto connect = [&](const QHostAddress& from) {
        auto socket = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(socket->bind(from));
        socket->connectToHost(QHostAddress::LocalHost, static_cast<quint16>(roomy.port()));
        EXPECT_TRUE(socket->waitForConnected(2000));
        return socket;
    };
    const QHostAddress hog(QStringLiteral("127.0.0.2"));
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(connect(hog));
    ASSERT_TRUE(spinUntil([&] { return roomy.pendingHeadCount() == 3; }));
    // Three of the eight places are taken, so five are free in total and only the share of this
    // address can turn the fourth away.
    auto fourth = connect(hog);
    EXPECT_TRUE(closedByPeer(*fourth)) << "one address holds at most three unfinished requests";

    // A phone on another address still gets its room's answer.
    auto probe = connect(QHostAddress(QStringLiteral("127.0.0.3")));
    probe->write("GET /nothing-here HTTP/1.1\r\nHost: x\r\n\r\n");
    // Also ends when the connection is closed, so that a refusal shows up as a wrong answer below
    // and not as a wait that runs out.
    ASSERT_TRUE(spinUntil([&] { return probe->bytesAvailable() > 0 || probe->state() != QAbstractSocket::ConnectedState; }));
    EXPECT_TRUE(probe->readAll().startsWith("HTTP/1.1 404"));
    // The answered request no longer counts, which leaves the three idle ones.
    EXPECT_EQ(roomy.pendingHeadCount(), 3u);
}

TEST_F(LimitedServerTest, ConnectionsBeyondTheLimitsAreTurnedAwayAndTheRestStillServed)
{
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 3; ++i) idle.push_back(rawConnection());
    ASSERT_TRUE(spinUntil([&] { return host.pendingHeadCount() == 3; }));
    auto extra = rawConnection();
    EXPECT_TRUE(closedByPeer(*extra)) << "a fourth unfinished request is over the limit";
    // The newcomer is turned away and the earlier ones keep their places.
    EXPECT_EQ(host.pendingHeadCount(), 3u);

    // Once the idle ones time out, WebSocket clients get in, up to their own limit.
    ASSERT_TRUE(spinUntil([&] { return host.pendingHeadCount() == 0; }, 3000));
    std::vector<std::unique_ptr<QWebSocket>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<QWebSocket>());
        clients.back()->open(QUrl(QString("ws://127.0.0.1:%1/").arg(host.port())));
    }
    // The third client not getting in cannot be awaited, so a fixed time passes before counting.
    spinFor(500);
    EXPECT_EQ(host.clientCount(), 2u);
    // The record is counted too, because a client that is turned away must not be reported as
    // connected either.
    const auto connected = std::count_if(events.begin(), events.end(), [](const ClientEvent& e) {
        return std::holds_alternative<ClientConnected>(e);
    });
    EXPECT_EQ(connected, 2);
}

TEST_F(LimitedServerTest, AClientThatStopsReadingIsDroppedNotBufferedWithoutEnd)
{
    // A WebSocket handshake done by hand over a raw socket that then never reads.
    auto reader =
        rawConnection("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                      "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    // With room for one byte, Qt stops taking data from the system. TCP then holds the host back,
    // and what it sends piles up on its own side.
    reader->setReadBufferSize(1);
    ASSERT_TRUE(spinUntil([&] { return host.clientCount() == 1; }));
    const std::string id = std::get<ClientConnected>(events.front()).clientId;

    // Each x is one byte in UTF-8, so four such frames reach the limit of 256 KiB.
    const QString big(64 * 1024, QChar('x'));
    bool dropped = false;
    // The system's socket buffers swallow a good deal before the host's own limit is reached. 2000
    // rounds of 64 KiB are 125 MiB, an upper bound that ends the test if the client is not
    // dropped.
    for (int i = 0; i < 2000 && !dropped; ++i) {
        host.broadcast(ClockPong{i, i});
        host.send(id, ClockPong{i, i});
        // Sends of plain text are what piles up: large frames, as a flood of states would be.
        host.broadcast(Rejected{big.toStdString()});
        // One turn of the loop lets the host write, notice the backlog and drop the client.
        spinFor(1);
        dropped = host.clientCount() == 0;
    }
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(spinUntil([&] {
        return std::any_of(events.begin(), events.end(), [](const ClientEvent& e) {
            return std::holds_alternative<ClientDisconnected>(e);
        });
    }));
}

TEST_F(LimitedServerTest, AClientThatFloodsIsDroppedAndTheOthersKeepTheirTurn)
{
    const QString url = QString("ws://127.0.0.1:%1/").arg(host.port());
    QWebSocket steady;
    QWebSocket flooder;
    steady.open(QUrl(url));
    flooder.open(QUrl(url));
    ASSERT_TRUE(spinUntil([&] { return host.clientCount() == 2; }));
    const std::string steadyId = std::get<ClientConnected>(events[0]).clientId;
    const std::string flooderId = std::get<ClientConnected>(events[1]).clientId;
    const auto received = [&](const std::string& id) {
        return std::count_if(events.begin(), events.end(), [&](const ClientEvent& e) {
            const auto* m = std::get_if<ClientMessageReceived>(&e);
            return m && m->clientId == id;
        });
    };

    // A whole burst's worth in one go is still a client's right; ten times it is a flood.
    for (int i = 0; i < 10 * static_cast<int>(limits.messageBurst); ++i)
        flooder.sendTextMessage(QString(R"({"type":"ping","t":%1})").arg(i));
    // Pushes out the 200 pings, ten times the burst of 20, before the steady client begins.
    flooder.flush();
    // Five pings stay well below the burst of 20, so the steady client could lose one only through
    // the other client's flood.
    for (int i = 0; i < 5; ++i) {
        steady.sendTextMessage(QString(R"({"type":"ping","t":%1})").arg(i));
        spinFor(50);
    }
    ASSERT_TRUE(spinUntil([&] { return flooder.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(spinUntil([&] {
        return std::any_of(events.begin(), events.end(), [&](const ClientEvent& e) {
            const auto* gone = std::get_if<ClientDisconnected>(&e);
            return gone && gone->clientId == flooderId;
        });
    }));
    // The burst of 20, and one more for what may be earned while the flood is read: at 10 messages
    // a second that takes 100 ms.
    EXPECT_LE(received(flooderId), limits.messageBurst + 1) << "nothing of the flood after its allowance";
    EXPECT_EQ(received(steadyId), 5);
    EXPECT_EQ(steady.state(), QAbstractSocket::ConnectedState);
}

TEST(HostServerRoundTrips, TheServerTimesEachClientsLinkWithPingsOfItsOwn)
{
    qtApplication();
    NetworkHostTransport::Limits limits;
    // At 40 ms the five round trips awaited below need about 200 ms. The other limits keep their
    // defaults.
    limits.pingPeriod = 40;
    NetworkHostTransport host{{}, 0, "127.0.0.1", limits};
    std::vector<std::string> connected;
    Subscription watch = host.events().listen([&](const ClientEvent& e) {
        if (const auto* c = std::get_if<ClientConnected>(&e)) connected.push_back(c->clientId);
    });
    ASSERT_EQ(host.start(), std::nullopt);

    // A WebSocket client answers pings by itself.
    QWebSocket answering;
    answering.open(QUrl(QString("ws://127.0.0.1:%1/").arg(host.port())));
    // One that did its handshake by hand and reads nothing answers none.
    QTcpSocket silent;
    silent.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(host.port()));
    ASSERT_TRUE(silent.waitForConnected(2000));
    silent.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_TRUE(spinUntil([&] { return connected.size() == 2; }));

    const auto timed = [&](const std::string& id) {
        return host.recentRoundTrips(id).value_or(RoundTrips{});
    };
    // The events do not tell which id belongs to which socket, so the answering one is recognised
    // by having been timed. It is worked out anew on each call, since nothing is timed at first
    // and the second id is then returned.
    const auto answeringId = [&] { return timed(connected[0]).count > 0 ? connected[0] : connected[1]; };
    ASSERT_TRUE(spinUntil([&] { return timed(answeringId()).count >= 5; }, 3000));
    const std::string silentId = answeringId() == connected[0] ? connected[1] : connected[0];
    const RoundTrips trips = timed(answeringId());
    EXPECT_LE(trips.fastest, trips.slowest);
    EXPECT_LT(trips.slowest, 500) << "loopback";
    // The silent client finished its handshake, so the host does know it; what is missing is an
    // answer to its pings.
    EXPECT_EQ(timed(silentId), RoundTrips{}) << "nothing timed of a link that never answers";
    // For an unknown id the host gives an empty record and not an empty optional, which would fail
    // this comparison.
    EXPECT_EQ(host.recentRoundTrips("nobody"), RoundTrips{});
}

// A press soon after a phone joined is judged by what the host has timed of its link, so a new link is
// timed quickly until enough round trips are known, and only then at the ordinary pace.
TEST(HostServerRoundTrips, ANewLinkIsTimedQuicklyUntilItIsKnown)
{
    qtApplication();
    NetworkHostTransport host{{}, 0, "127.0.0.1", {}};
    std::string id;
    Subscription watch = host.events().listen([&](const ClientEvent& e) {
        if (const auto* c = std::get_if<ClientConnected>(&e)) id = c->clientId;
    });
    ASSERT_EQ(host.start(), std::nullopt);
    QWebSocket client;
    client.open(QUrl(QString("ws://127.0.0.1:%1/").arg(host.port())));
    // Until the client has connected the id is empty, and the count is then zero, as for any id
    // the host does not know.
    const auto timed = [&] { return host.recentRoundTrips(id).value_or(RoundTrips{}).count; };

    // At one ping a second this would take half a minute.
    ASSERT_TRUE(spinUntil([&] { return timed() >= RoundTripLog::learning; }, 8000));
    const std::size_t known = timed();
    // At one ping a second, at most one falls into 600 ms. A link still timed at the quick pace
    // would gain more and fail the check.
    spinFor(600);
    EXPECT_LE(timed(), known + 1) << "a link that is known is pinged once a second";
}

TEST(HostServerIds, IdsStayUniqueWhileOnlyRecentOnesAreRemembered)
{
    qtApplication();
    // Four remembered ids against twelve connections: the later ids are drawn when the first ones
    // are already forgotten.
    NetworkHostTransport host{{}, 0, "127.0.0.1", {.rememberedIds = 4}};
    ASSERT_EQ(host.start(), std::nullopt);
    std::set<std::string> ids;
    Subscription watch = host.events().listen([&](const ClientEvent& e) {
        if (const auto* c = std::get_if<ClientConnected>(&e)) ids.insert(c->clientId);
    });
    for (int i = 0; i < 12; ++i) {
        QWebSocket ws;
        ws.open(QUrl(QString("ws://127.0.0.1:%1/").arg(host.port())));
        ASSERT_TRUE(spinUntil([&] { return ws.state() == QAbstractSocket::ConnectedState; }));
        // Each client is closed and seen to leave before the next one comes, so the ids are given
        // out one after another and not held by clients still connected.
        ws.close();
        spinUntil([&] { return host.clientCount() == 0; });
    }
    // The set drops repeats, so twelve entries mean that no id was given out twice.
    EXPECT_EQ(ids.size(), 12u);
}
