#pragma once

namespace zilofa {

class AccountController;
class GameFeedbackScope;
class HostController;
class PlayerController;
class SettingsRepository;

// What every screen of the phone app reaches: the host's session, the phone player's session, the
// host's settings and question sources, the account (none while the app has no account: screens then
// behave as signed out) and the feedback. The objects belong to the program, which keeps them alive
// while any screen is shown.
struct AppScope {
    HostController& host;
    PlayerController& player;
    SettingsRepository& settings;
    AccountController* account = nullptr;
    GameFeedbackScope* feedback = nullptr;
};

} // namespace zilofa
