/*
 * Asks many hosts at once over HTTP and hands each accepted body to the caller. start() fills the
 * free slots; an ask that ends calls askDone(), which disposes of it and gives its slot to the
 * next pending host until none is left. Asks have no QObject parent: m_active holds them and
 * dispose() frees them. A callback may destroy the sweep, which a weak pointer to m_alive reveals
 * to the code that called it.
 */
#include "network/room_sweep.h"

#include <QTcpSocket>
#include <algorithm>

#include "network/http_response_reader.h"
#include "network/socket_util.h"

namespace zilofa {

// One HTTP GET of the room-probe path, bounded in time at every step: connecting, waiting for the
// answer's head, and each piece of the body.
class RoomAsk : public QObject {
public:
    using Done = std::function<void(RoomAsk*, const std::optional<std::string>&)>;

    RoomAsk(Scheduler& scheduler, const Ipv4& host, const RoomSweep::Settings& settings, Done done)
        : m_scheduler(scheduler)
        , m_host(host)
        , m_settings(settings)
        , m_reader(settings.maxBody)
        , m_done(std::move(done))
    {}

    const Ipv4& host() const { return m_host; }

    void start()
    {
        m_socket = new QTcpSocket(this);
        connect(m_socket, &QTcpSocket::connected, this, [this] { sendRequest(); });
        connect(m_socket, &QTcpSocket::readyRead, this, [this] { readAnswer(); });
        connect(m_socket, &QTcpSocket::disconnected, this, [this] { peerClosed(); });
        connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
            if (error == QAbstractSocket::RemoteHostClosedError)
                peerClosed();
            else
                end(std::nullopt);
        });
        // Armed before connecting, so that an ask ending inside connectToHost() already has its
        // timer to cancel.
        armTimeout(m_settings.connectTimeout);
        m_socket->connectToHost(QHostAddress(m_host.toUint32()), static_cast<quint16>(m_settings.port));
    }

    // Abandons the ask without reporting; the object goes on the event loop.
    void dispose()
    {
        // Cleared first: from here on end() returns at once, so nothing is reported any more.
        m_done = nullptr;
        m_timeout.cancel();
        closeLater(m_socket);
        m_socket = nullptr;
        deleteLater();
    }

private:
    void armTimeout(Millis delay)
    {
        m_timeout = m_scheduler.after(delay, [this] { end(std::nullopt); });
    }

    void sendRequest()
    {
        // "Connection: close" asks the server to hang up after its answer, which makes
        // peerClosed() an ordinary way to end.
        const std::string request =
            "GET " + std::string(roomProbePath) + " HTTP/1.1\r\nHost: " + m_host.toString() + ":"
            + std::to_string(m_settings.port) + "\r\nAccept: application/json\r\nConnection: close\r\n\r\n";
        m_socket->write(request.data(), static_cast<qint64>(request.size()));
        // One limit for the whole head: readAnswer() rearms only while the body is read, so a head
        // arriving in pieces still has 900 ms in all by default.
        armTimeout(m_settings.stepTimeout);
    }

    void readAnswer()
    {
        const QByteArray bytes = m_socket->readAll();
        const auto state =
            m_reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (state == HttpResponseReader::State::complete) return end(m_reader.body());
        if (state == HttpResponseReader::State::rejected) return end(std::nullopt);
        // Once the head is in, every piece of the body has its own time limit.
        if (state == HttpResponseReader::State::readingBody) armTimeout(m_settings.stepTimeout);
    }

    void peerClosed()
    {
        // A remote close can raise both errorOccurred and disconnected; the first one led to
        // dispose(), which left m_socket null.
        if (!m_socket) return;
        // Bytes may still be buffered when the peer closes, and they have to reach the reader
        // before finish() decides.
        const QByteArray rest = m_socket->readAll();
        m_reader.feed(std::string_view(rest.constData(), static_cast<std::size_t>(rest.size())));
        const auto state = m_reader.finish();
        end(state == HttpResponseReader::State::complete ? std::optional(m_reader.body()) : std::nullopt);
    }

    void end(const std::optional<std::string>& body)
    {
        if (!m_done) return;
        // Moved to a local because askDone() calls dispose(), which clears m_done while this
        // function is still running.
        Done done = std::move(m_done);
        m_done = nullptr;
        m_timeout.cancel();
        done(this, body);
    }

    Scheduler& m_scheduler;
    Ipv4 m_host;
    RoomSweep::Settings m_settings;
    HttpResponseReader m_reader;
    Done m_done;
    QTcpSocket* m_socket = nullptr;
    Timer m_timeout;
};

RoomSweep::RoomSweep(Scheduler& scheduler, std::vector<Ipv4> hosts, Settings settings, BodyHandler onBody,
                     std::function<void()> onFinished)
    : m_scheduler(scheduler)
    , m_pending(std::move(hosts))
    , m_settings(settings)
    , m_onBody(std::move(onBody))
    , m_onFinished(std::move(onFinished))
{}

RoomSweep::~RoomSweep()
{
    // dispose() does not report, so askDone() cannot change m_active during this loop.
    for (RoomAsk* ask : m_active) ask->dispose();
}

void RoomSweep::start()
{
    if (m_started) return;
    m_started = true;
    const std::weak_ptr<bool> alive = m_alive;
    // At least one worker, or nothing would start and `onFinished` would never come. With 254
    // hosts and 48 workers, 48 asks start here and 206 hosts wait.
    const int workers = std::max(1, m_settings.workers);
    while (!alive.expired() && static_cast<int>(m_active.size()) < workers && !m_pending.empty()) startNext();
    // An empty host list is reported from here, since no ask will end.
    if (!alive.expired()) reportIfFinished();
}

void RoomSweep::reportIfFinished()
{
    // An ask ending inside start() may already have reported; m_reported keeps start() from doing
    // it again.
    if (!isFinished() || m_reported) return;
    m_reported = true;
    if (!m_onFinished) return;
    // A copy, so that the function outlives the sweep if it destroys it.
    const auto onFinished = m_onFinished;
    onFinished();
}

void RoomSweep::startNext()
{
    const Ipv4 host = m_pending.back();
    m_pending.pop_back();
    auto* ask = new RoomAsk(
        m_scheduler, host, m_settings,
        [this](RoomAsk* finished, const std::optional<std::string>& body) { askDone(finished, body); });
    // Listed before it starts: an ask that ends at once must be found and erased by askDone(), not
    // added afterwards.
    m_active.push_back(ask);
    ask->start();
}

void RoomSweep::askDone(RoomAsk* ask, const std::optional<std::string>& body)
{
    const Ipv4 host = ask->host();
    std::erase(m_active, ask);
    ask->dispose();
    if (!m_pending.empty()) startNext();

    // Handing over the body may end the discovery, and this sweep with it.
    const std::weak_ptr<bool> alive = m_alive;
    if (body && m_onBody) {
        const BodyHandler onBody = m_onBody;
        onBody(host, *body);
    }
    if (!alive.expired()) reportIfFinished();
}

} // namespace zilofa
