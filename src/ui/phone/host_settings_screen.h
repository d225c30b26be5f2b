#pragma once

#include <QWidget>
#include <functional>

#include "core/notifier.h"
#include "app/settings_repository.h"
#include "game/settings.h"

namespace zilofa {

class GameToastFlash;
class HostController;
class KitOneLine;
class SettingsRepository;

// The host's settings before a lobby opens: names, rounds and their multipliers, the answer time and
// the question categories. Every change is saved at once; a refused category toggle raises a notice.
class HostSettingsScreen : public QWidget {
    Q_OBJECT
public:
    HostSettingsScreen(SettingsRepository& repository, HostController& host, std::function<void()> onBack,
                       std::function<void()> onContinue, QWidget* parent = nullptr);

    const GameSettings& settings() const { return m_settings; }
    // The last notice raised (its message; empty when none), and its serial.
    const std::string& noticeText() const { return m_notice.message; }
    int noticeSerial() const { return m_notice.serial; }

    void change(const GameSettings& settings);
    void toggleSource(const std::string& id);

private:
    void rebuild();
    void raiseNotice(const char* message);
    void openNameDialog(std::optional<TeamId> team);

    SettingsRepository& m_repository;
    HostController& m_host;
    std::function<void()> m_onBack;
    std::function<void()> m_onContinue;
    GameSettings m_settings;
    SettingsNotice m_notice;
    QWidget* m_body = nullptr;
    GameToastFlash* m_toast = nullptr;
    Subscription m_revision;
};

} // namespace zilofa
