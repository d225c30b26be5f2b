#include "network/room_discovery.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <algorithm>

#include "network/broadcast_targets.h"
#include "network/multicast_lock.h"
#include "network/room_sweep.h"
#include "network/socket_util.h"

namespace zilofa {

namespace {

constexpr Millis tickPeriod = 1000;
constexpr Millis expiry = 10'000;
constexpr Millis sweepInterval = 3000;

QHostAddress toQt(const Ipv4& address)
{
    return QHostAddress(address.toUint32());
}

struct UdpCloser {
    void operator()(QUdpSocket* socket) const { closeLater(socket); }
};

} // namespace

// Everything that belongs to one start: stopping destroys it, which closes the socket, cancels the
// timers and abandons the sweep in flight. Callbacks carry the run's number and do nothing once their
// run is no longer the current one.
struct RoomDiscovery::Run {
    std::uint64_t id = 0;
    std::unique_ptr<QUdpSocket, UdpCloser> socket;
    Timer tick;
    Timer sweepWait;
    Millis sweepBegan = 0;
    std::unique_ptr<RoomSweep> sweep;
};

void RoomList::replace(std::vector<Room> rooms)
{
    m_value = std::move(rooms);
    notifyListeners();
}

RoomDiscovery::RoomDiscovery(Scheduler& scheduler, DiscoveryOptions options)
    : m_scheduler(scheduler)
    , m_options(std::move(options))
{}

RoomDiscovery::~RoomDiscovery()
{
    stop();
}

bool RoomDiscovery::isCurrent(std::uint64_t run) const
{
    return m_run && m_run->id == run;
}

std::optional<SocketError> RoomDiscovery::start()
{
    if (m_run) return std::nullopt;
    acquireMulticastLock();
    std::unique_ptr<QUdpSocket, UdpCloser> socket(new QUdpSocket);
    if (!socket->bind(toQt(m_options.bindAddress), static_cast<quint16>(m_options.listenPort))) {
        const SocketError error = socketErrorOf(*socket);
        releaseMulticastLock();
        return error;
    }

    auto run = std::make_unique<Run>();
    run->id = ++m_runs;
    const std::uint64_t id = run->id;
    QObject::connect(socket.get(), &QUdpSocket::readyRead, [this, id] { readDatagrams(id); });
    run->socket = std::move(socket);
    m_run = std::move(run);

    probe();
    m_run->tick = m_scheduler.every(tickPeriod, [this] {
        publish(); // drops the rooms that went quiet
        probe();
    });
    if (m_options.subnetHosts || !isLoopback()) startSweep(id);
    return std::nullopt;
}

void RoomDiscovery::stop()
{
    if (!m_run) return;
    m_run.reset();
    m_heard.clear();
    if (!m_rooms.value().empty()) m_rooms.replace({});
    releaseMulticastLock();
}

std::vector<Ipv4> RoomDiscovery::subnetHostsNow() const
{
    if (m_options.subnetHosts) return m_options.subnetHosts();
    if (isLoopback()) return {};
    return subnetHosts();
}

void RoomDiscovery::probe()
{
    if (!m_run) return;
    std::vector<Ipv4> targets{m_options.broadcastTarget};
    if (!isLoopback()) {
        const auto directed =
            m_options.directedBroadcasts ? m_options.directedBroadcasts() : directedBroadcasts();
        targets.insert(targets.end(), directed.begin(), directed.end());
    }
    // Unicast probes to every subnet host reach beacons on networks that drop broadcasts; every other
    // probe is enough for that and halves the traffic.
    if (m_probes++ % 2 == 0) {
        const auto hosts = subnetHostsNow();
        targets.insert(targets.end(), hosts.begin(), hosts.end());
    }
    const std::string bytes = probeDatagram();
    for (const Ipv4& target : targets)
        m_run->socket->writeDatagram(bytes.data(), static_cast<qint64>(bytes.size()), toQt(target),
                                     static_cast<quint16>(m_options.probePort));
}

void RoomDiscovery::readDatagrams(std::uint64_t run)
{
    while (isCurrent(run) && m_run->socket->hasPendingDatagrams()) {
        // One byte more than an announcement may have, so that a longer datagram shows as too long.
        const QNetworkDatagram datagram = m_run->socket->receiveDatagram(maxRoomPacketBytes + 1);
        bool isIpv4 = false;
        const quint32 sender = datagram.senderAddress().toIPv4Address(&isIpv4);
        if (!isIpv4) continue;
        const QByteArray data = datagram.data();
        handlePacket(Ipv4::fromUint32(sender),
                     std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
    }
}

void RoomDiscovery::handlePacket(const Ipv4& address, std::string_view bytes)
{
    auto heard = readAnnouncement(address, bytes);
    if (!heard) return;
    const Millis now = m_scheduler.monotonicNow();

    // A room that says again what it said before is only refreshed: the list (and its order) stays.
    if (const auto known = m_heard.find(heard->id);
        known != m_heard.end() && known->second.room.sameAs(heard->room)) {
        known->second.at = now;
        const bool someExpired = std::any_of(m_heard.begin(), m_heard.end(), [now](const auto& entry) {
            return now - entry.second.at > expiry;
        });
        if (someExpired) publish();
        return;
    }

    const std::string endpoint = heard->room.endpointId();
    std::erase_if(m_heard, [&](const auto& entry) {
        return entry.first != heard->id && entry.second.room.endpointId() == endpoint;
    });
    if (!m_heard.contains(heard->id)) {
        // Anybody on the network can send announcements with ever new ids. One sender gets a few
        // rooms (its oldest give way), and the whole list has a ceiling far above any real street.
        std::vector<std::map<std::string, Heard>::iterator> fromSender;
        for (auto it = m_heard.begin(); it != m_heard.end(); ++it)
            if (it->second.room.address == heard->room.address) fromSender.push_back(it);
        if (fromSender.size() >= maxRoomsPerSender) {
            const auto oldest =
                std::min_element(fromSender.begin(), fromSender.end(),
                                 [](const auto& a, const auto& b) { return a->second.at < b->second.at; });
            m_heard.erase(*oldest);
        }
        std::erase_if(m_heard, [now](const auto& entry) { return now - entry.second.at > expiry; });
        if (m_heard.size() >= maxRooms) return;
    }
    m_heard[heard->id] = Heard{.room = std::move(heard->room), .at = now};
    publish();
}

void RoomDiscovery::publish()
{
    const Millis now = m_scheduler.monotonicNow();
    std::erase_if(m_heard, [now](const auto& entry) { return now - entry.second.at > expiry; });

    std::vector<Room> rooms;
    rooms.reserve(m_heard.size());
    for (const auto& [id, heard] : m_heard) rooms.push_back(heard.room);
    // By name; rooms of the same name keep a fixed order so that they do not swap places (and notify)
    // from one publication to the next.
    std::sort(rooms.begin(), rooms.end(), [](const Room& a, const Room& b) {
        if (a.name != b.name) return a.name < b.name;
        return a.endpointId() < b.endpointId();
    });

    const auto& current = m_rooms.value();
    const bool unchanged = rooms.size() == current.size()
                           && std::equal(rooms.begin(), rooms.end(), current.begin(),
                                         [](const Room& a, const Room& b) { return a.sameAs(b); });
    if (!unchanged) m_rooms.replace(std::move(rooms));
}

void RoomDiscovery::startSweep(std::uint64_t run)
{
    if (!isCurrent(run)) return;
    m_run->sweepBegan = m_scheduler.monotonicNow();
    m_run->sweep.reset();
    const auto hosts = subnetHostsNow();
    if (hosts.empty()) return sweepFinished(run);

    RoomSweep::Settings settings;
    settings.port = m_options.serverPort;
    m_run->sweep = std::make_unique<RoomSweep>(
        m_scheduler, hosts, settings,
        [this, run](const Ipv4& host, const std::string& body) {
            if (isCurrent(run)) handlePacket(host, body);
        },
        [this, run] { sweepFinished(run); });
    m_run->sweep->start();
}

void RoomDiscovery::sweepFinished(std::uint64_t run)
{
    if (!isCurrent(run)) return;
    const Millis wait = std::max<Millis>(0, m_run->sweepBegan + sweepInterval - m_scheduler.monotonicNow());
    m_run->sweepWait = m_scheduler.after(wait, [this, run] { startSweep(run); });
}

} // namespace zilofa
