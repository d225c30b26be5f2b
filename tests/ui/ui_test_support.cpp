/*
 * Gives UI tests one shared QApplication, virtual time and a trap for Qt's messages. The fixture
 * creates the application before handing its clock to the scheduler, and drains pending events
 * before taking the clock away.
 */
#include "ui_test_support.h"

#include "ui/motion/frame_ticker.h"
#include "ui/theme.h"

namespace zilofa::test {

QApplication& uiApp()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        installTheme(*created);
        return created;
    }();
    return *app;
}

UiTest::UiTest()
{
    uiApp();
    setUiScheduler(&clock);
}

UiTest::~UiTest()
{
    QApplication::processEvents();
    setUiScheduler(nullptr);
}

void UiTest::advance(Millis ms)
{
    // The last step may be shorter: with a period of 16, advance(40) steps 16, 16 and 8.
    for (Millis done = 0; done < ms; done += kFramePeriodMs) {
        clock.advance(std::min(kFramePeriodMs, ms - done));
        QApplication::processEvents();
    }
    // processEvents leaves deferred deletions pending here, so deleteLater objects need this
    // explicit pass.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

namespace {
std::vector<std::string>* g_trapped = nullptr;
} // namespace

QtWarningTrap::QtWarningTrap()
{
    g_trapped = &m_messages;
    m_previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type != QtDebugMsg && type != QtInfoMsg && g_trapped) g_trapped->push_back(text.toStdString());
    });
}

QtWarningTrap::~QtWarningTrap()
{
    qInstallMessageHandler(m_previous);
    g_trapped = nullptr;
}

} // namespace zilofa::test
