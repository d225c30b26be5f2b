#pragma once

#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "network/frame_lag.h"
#include "platform/asset_store.h"
#include "support/host_bots.h"
#include "ui/page_route.h"
#include "ui/phone/phone_app.h"
#include "ui/phone/phone_services.h"
#include "ui_test_support.h"

namespace zilofa::test {

// The phone app as a user sees it, on virtual time: the real services with the game server on a free
// loopback port and the beacon and discovery on free loopback UDP ports, the preferences in memory,
// the data in a temporary folder, and the navigator in a phone-sized window.
class PhoneTest : public UiTest {
protected:
    explicit PhoneTest(int port = 0);
    ~PhoneTest() override;

    HostController& host() { return m_services->host(); }
    SettingsRepository& settings() { return m_services->settings(); }
    Navigator& navigator() { return *m_navigator; }
    QString topRoute() const;

    // Runs virtual time in frames while letting the real sockets deliver.
    void run(Millis ms);
    // Runs until `done` holds (virtual time in frames, real sockets), at most `limitMs` of virtual time.
    bool runUntil(const std::function<bool()>& done, Millis limitMs = 20'000);

    template <typename T = QWidget>
    T* find(const QString& key = QString()) const
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                if (auto* found = window->findChild<T*>(key))
                    if (found->isVisible()) return found;
        return nullptr;
    }
    // A left click in the middle of the widget found by key; false when there is none.
    bool tap(const QString& key);
    static void tapWidget(QWidget* widget, QPoint at = {});

    // A phone that joins the room over loopback.
    fixtures::Bot& addBot(const std::string& name, TeamId team);
    std::optional<std::string> idOf(const std::string& name) const;

    std::unique_ptr<QTemporaryDir> m_data;
    QtResourceAssetSource m_assets;
    std::unique_ptr<PhoneServices> m_services;
    std::unique_ptr<PhoneApp> m_app;
    Navigator* m_navigator = nullptr;
    FrameLag m_frames;
    std::vector<std::unique_ptr<fixtures::Bot>> m_bots;
    // The beacon's announcement and probe ports on loopback, for other phones' discovery.
    std::vector<int> m_udpPorts;
};

} // namespace zilofa::test
