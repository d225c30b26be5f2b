#pragma once

#include <QStringList>
#include <optional>

#include "game/settings.h"

class QWidget;

namespace zilofa {

class ShotRegistry;

// The phone app over services of its own that serve nothing outside this machine, deleted with the
// returned page: the splash wall over home, or home settled with `routes` pushed on it. Given
// `settings`, the host's saved settings are those before the first route opens.
QWidget* phoneAppShot(bool splash, const QStringList& routes, const std::optional<GameSettings>& settings = {});

// The phone app's screens and sheets in their states: home, the session sheet, the settings, the
// lobby (empty and full), the board at each phase and the result.
void registerPhoneShots(ShotRegistry& registry);

} // namespace zilofa
