#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <functional>

namespace zilofa::fixtures {

// One application object per test program: Qt sockets and timers need it. A widget test program has
// made its own QApplication already; that one is used.
inline QCoreApplication& qtApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance()) return *existing;
    static int argc = 1;
    static char name[] = "zilofa_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication instance(argc, argv);
    return instance;
}

// Runs the event loop until `done` holds or `limitMs` of real time have passed; true when it held.
// The limit only matters when a test is about to fail, so it is generous.
inline bool spinUntil(const std::function<bool()>& done, int limitMs = 8000)
{
    qtApplication();
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done()) {
        if (elapsed.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Runs the event loop for a while, so that anything that would arrive has had its chance, and lets
// objects handed to deleteLater go.
inline void spinFor(int ms)
{
    spinUntil([] { return false; }, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A TCP port on 127.0.0.1 that nothing listens on right now.
inline int freeTcpPort()
{
    qtApplication();
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace zilofa::fixtures
