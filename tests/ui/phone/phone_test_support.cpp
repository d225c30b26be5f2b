/*
 * Builds a phone app on loopback, shows its navigator at phone size and lets tests drive it. Taps
 * reach widgets as mouse events; run and runUntil then move the virtual clock and pump the Qt
 * event loop, so timers and real sockets both make progress. Bots share that clock and connect to
 * the host's port. Teardown goes from the bots back to the services.
 */
#include "phone_test_support.h"

#include <QMouseEvent>

#include "network/qt_client_socket.h"
#include "support/loopback_ports.h"

namespace zilofa::test {

namespace {
constexpr Ipv4 kLoopback{{127, 0, 0, 1}};
} // namespace

PhoneTest::PhoneTest(int port)
    : m_data(std::make_unique<QTemporaryDir>())
    , m_frames([this] { return clock.monotonicNow(); })
{
    const std::vector<int> udp = fixtures::freeUdpPorts(2);
    m_udpPorts = udp;
    PhoneServicesOptions options;
    options.dataDirectory = m_data->path().toStdString();
    options.port = port;
    options.listenAddress = "127.0.0.1";
    options.beacon.broadcastTarget = kLoopback;
    options.beacon.bindAddress = kLoopback;
    // Beacon and discovery share one pair of ports: announcements go to udp[0], where discovery
    // listens, and both name udp[1] for probes.
    options.beacon.announcePort = udp[0];
    options.beacon.probePort = udp[1];
    options.discovery.broadcastTarget = kLoopback;
    options.discovery.bindAddress = kLoopback;
    options.discovery.listenPort = udp[0];
    options.discovery.probePort = udp[1];
    options.localAddress = [] { return std::optional<Ipv4>(kLoopback); };
    options.memoryPreferences = true;
    m_services = std::make_unique<PhoneServices>(clock, m_assets, nullptr, options);
    m_app = std::make_unique<PhoneApp>(
        m_services->scope(), PhoneAppOptions{.splash = false, .localAddress = options.localAddress});
    m_navigator = m_app->navigator();
    m_navigator->resize(430, 932);
    m_navigator->show();
    run(50);
}

PhoneTest::~PhoneTest()
{
    // Bots go first, while the host they joined still exists. Deferred deletes are sent here by
    // hand so the windows are gone before the app, and the app goes before the services whose
    // scope it was built on.
    m_bots.clear();
    delete m_navigator;
    for (QWidget* window : QApplication::topLevelWidgets()) window->deleteLater();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_app.reset();
    m_services.reset();
}

QString PhoneTest::topRoute() const
{
    GamePage* page = m_navigator->currentPage();
    return page ? page->settings().name : QString();
}

void PhoneTest::run(Millis ms)
{
    advance(ms);
    QApplication::processEvents(QEventLoop::AllEvents, 5);
}

bool PhoneTest::runUntil(const std::function<bool()>& done, Millis limitMs)
{
    // The condition is tested before each frame and once after the last, so one that already holds
    // moves no time.
    for (Millis spent = 0; spent <= limitMs; spent += kFramePeriodMs) {
        if (done()) return true;
        // Real sockets need real moments to deliver; virtual time moves a frame at a time.
        QApplication::processEvents(QEventLoop::AllEvents, 2);
        advance(kFramePeriodMs);
    }
    return done();
}

void PhoneTest::tapWidget(QWidget* widget, QPoint at)
{
    // QPoint counts (0, 0) as null, so that corner also means the centre.
    if (at.isNull()) at = widget->rect().center();
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
    QApplication::processEvents();
}

bool PhoneTest::tap(const QString& key)
{
    QWidget* widget = find(key);
    if (!widget) return false;
    tapWidget(widget);
    return true;
}

fixtures::Bot& PhoneTest::addBot(const std::string& name, TeamId team)
{
    // Held by pointer, so the returned reference survives later growth of the vector.
    m_bots.push_back(std::make_unique<fixtures::Bot>(clock, m_frames, QtClientSocket::factory(), name));
    m_bots.back()->join("127.0.0.1", host().port(), team);
    return *m_bots.back();
}

std::optional<std::string> PhoneTest::idOf(const std::string& name) const
{
    for (const Player& player : m_services->host().state().players)
        if (player.name == name) return player.id;
    return std::nullopt;
}

} // namespace zilofa::test
