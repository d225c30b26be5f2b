/*
 * Sends the host's room description over UDP, both on a repeating timer and in reply to probes.
 * m_name doubles as the running flag: start sets it once the send socket is bound, stop clears it,
 * and info gives nothing without it. Announcements and replies build their JSON from the current
 * members each time, so a changed fact goes out with the next datagram.
 */
#include "network/room_beacon.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include "core/secure_random.h"
#include "network/broadcast_targets.h"
#include "network/multicast_lock.h"
#include "network/socket_util.h"

namespace zilofa {

namespace {

constexpr Millis announcePeriod = 1000;

QHostAddress toQt(const Ipv4& address)
{
    return QHostAddress(address.toUint32());
}

} // namespace

void RoomBeacon::SocketCloser::operator()(QUdpSocket* socket) const
{
    closeLater(socket);
}

RoomBeacon::RoomBeacon(Scheduler& scheduler, BeaconOptions options)
    : m_scheduler(scheduler)
    , m_options(std::move(options))
{}

RoomBeacon::~RoomBeacon()
{
    // Also gives back the multicast lock if the beacon is still running.
    stop();
}

Json RoomBeacon::announcement(bool bigScreen, const std::string& id, const std::string& name, int players,
                              int port, bool started)
{
    return roomAnnouncement(bigScreen, id, name, players, port, started);
}

std::optional<Json> RoomBeacon::info() const
{
    if (!m_name) return std::nullopt;
    return announcement(m_bigScreen, m_sessionId, *m_name, m_players, m_port, m_started);
}

void RoomBeacon::setName(const std::string& name)
{
    // Storing a name while stopped would make isRunning true without any socket.
    if (m_name) m_name = name;
}

std::optional<SocketError> RoomBeacon::start(int port, const std::string& name)
{
    if (isRunning()) return std::nullopt;
    if (!isLoopback()) acquireMulticastLock();

    // Kept local until bind succeeds, so a failed start leaves the beacon stopped. Port 0 lets the
    // system pick a free port.
    Socket sendSocket(new QUdpSocket);
    if (!sendSocket->bind(toQt(m_options.bindAddress), 0)) {
        const SocketError error = socketErrorOf(*sendSocket);
        if (!isLoopback()) releaseMulticastLock();
        return error;
    }
    m_sendSocket = std::move(sendSocket);
    m_name = name;
    m_port = port;
    m_sessionId = secureRandomHex(16);

    Socket probeSocket(new QUdpSocket);
    // If this bind fails, the local socket is discarded and m_probeSocket stays null, which is
    // what answersProbes reports.
    if (probeSocket->bind(toQt(m_options.bindAddress), static_cast<quint16>(m_options.probePort))) {
        QObject::connect(probeSocket.get(), &QUdpSocket::readyRead, [this] { answerProbes(); });
        m_probeSocket = std::move(probeSocket);
    }

    m_timer = m_scheduler.every(announcePeriod, [this] { announce(); });
    // Called directly so that the first announcement does not depend on the timer.
    announce();
    return std::nullopt;
}

void RoomBeacon::stop()
{
    // Also keeps the lock balanced: one release for each successful start, however often stop is
    // called.
    if (!isRunning()) return;
    m_timer.cancel();
    m_sendSocket.reset();
    m_probeSocket.reset();
    m_name.reset();
    if (!isLoopback()) releaseMulticastLock();
}

void RoomBeacon::announce()
{
    const auto current = info();
    if (!current || !m_sendSocket) return;
    // The replace handler swaps invalid UTF-8, for example in the name, for U+FFFD; the default
    // handler would throw.
    const std::string bytes = current->dump(-1, ' ', false, Json::error_handler_t::replace);

    std::vector<Ipv4> targets{m_options.broadcastTarget};
    if (!isLoopback()) {
        const auto directed =
            m_options.directedBroadcasts ? m_options.directedBroadcasts() : directedBroadcasts();
        targets.insert(targets.end(), directed.begin(), directed.end());
    }
    // A target that cannot be reached (no route, a network going down) must not stop the others.
    for (const Ipv4& target : targets)
        m_sendSocket->writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), toQt(target),
                                    static_cast<quint16>(m_options.announcePort));
}

void RoomBeacon::answerProbes()
{
    // One readyRead may stand for several datagrams, so the loop reads until none is pending.
    while (m_probeSocket && m_probeSocket->hasPendingDatagrams()) {
        // One byte more than a probe may have, so that a longer datagram shows as too long.
        const QNetworkDatagram datagram = m_probeSocket->receiveDatagram(maxRoomPacketBytes + 1);
        // Held in a named variable because the string_view below points into its bytes.
        const QByteArray data = datagram.data();
        if (!isProbe(std::string_view(data.constData(), static_cast<std::size_t>(data.size())))) continue;
        const auto current = info();
        if (!current) continue;
        const std::string bytes = current->dump(-1, ' ', false, Json::error_handler_t::replace);
        // The reply goes to the sender's address but to the announce port, not the port the probe
        // came from, since that is where clients listen.
        m_probeSocket->writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()),
                                     datagram.senderAddress(), static_cast<quint16>(m_options.announcePort));
    }
}

} // namespace zilofa
