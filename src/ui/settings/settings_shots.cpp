/*
 * Registers the settings area's screenshots: the settings screen in seven account and file states,
 * the how-to-play guide in three, and the about page. Each settings shot builds a ShotWorld, real
 * repository, sync and controller objects over a fake account gateway and a fake remote, so the
 * screen runs its normal code without a network. settingsShot prepares the fakes, starts the
 * controller, optionally performs one more action, and returns the screen with the world tied to
 * its lifetime. The guide and about shots need no world, since their screens take just callbacks
 * and plain values.
 */
#include "ui/settings/settings_shots.h"

#include <QTemporaryDir>
#include <deque>
#include <memory>

#include "account/account_controller.h"
#include "account/sync_service.h"
#include "app/settings_repository.h"
#include "core/asset_source.h"
#include "core/manual_scheduler.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/bank_settings_screen.h"
#include "ui/settings/how_to_play_screen.h"
#include "ui/shot_registry.h"

namespace zilofa {

namespace {

// Default size of the shots made through phoneShot, so they all share one portrait format.
const QSize phone(430, 932);

// An account service that answers as the shot wants: a kept session or none, and a delete that
// fails or never answers.
class ShotGateway final : public AuthGateway {
public:
    // Must be filled before the controller starts, because restoreSession hands out whatever is
    // here at the moment it is called.
    std::optional<Account> kept;
    // Both flags are read when deleteAccount is called, so set them before the call; if both are
    // set, hanging wins.
    bool deleteFails = false;
    bool deleteHangs = false;

    void restoreSession(std::function<void(Outcome<std::optional<Account>>)> done) override { done(kept); }
    void signIn(const std::string&, const std::string&, std::function<void(Outcome<Account>)> done) override
    {
        // The sign-in form is only drawn in these shots, not submitted, so a fixed failure is
        // enough to satisfy the interface.
        done(AccountFailure{"shot"});
    }
    void signUp(const std::string&, const std::string&,
                std::function<void(Outcome<std::optional<Account>>)> done) override
    {
        // A successful outcome that carries no account, which is different from a failure.
        done(std::optional<Account>());
    }
    void signOut(Done done) override { done(std::nullopt); }
    void deleteAccount(Done done) override
    {
        // Keeping the callback without calling it leaves the request open, which is what holds the
        // account in its busy state for the picture. Otherwise the answer comes at once, inside
        // the call: a failure or, with nullopt, success.
        if (deleteHangs)
            m_held = std::move(done);
        else
            done(deleteFails ? std::optional(AccountFailure{"offline"}) : std::nullopt);
    }

private:
    Done m_held;
};

enum class RemoteMood { answers, hangs, fails };

class ShotRemote final : public SyncRemote {
public:
    // Affects pulls only; a push succeeds in every mood.
    RemoteMood mood = RemoteMood::answers;
    void pull(const std::string&, std::function<void(Outcome<SyncSnapshot>)> done) override
    {
        // The callback is wrapped and stored but nothing runs the queue, so the pull stays
        // unanswered for as long as the remote lives.
        if (mood == RemoteMood::hangs)
            m_held.push_back([done] { done(SyncSnapshot{}); });
        else if (mood == RemoteMood::fails)
            done(AccountFailure{"HTTP 500"});
        else
            done(SyncSnapshot{});
    }
    void push(const std::string&, const RemoteWrites&, Done done) override { done(std::nullopt); }

private:
    std::deque<std::function<void()>> m_held;
};

// Everything a settings shot draws from, owned by the shot's widget.
struct ShotWorld {
    // Member order matters here. The store and the asset source both take their path from dir, the
    // repository takes the three objects above it, and the sync service takes the repository,
    // remote and scheduler. Destruction runs in reverse, so the controller goes before the sync
    // service it points to, and the folder is removed last.
    QTemporaryDir dir;
    MemoryPreferences preferences;
    BankStore store{dir.path().toStdString()};
    FolderAssetSource assets{dir.path().toStdString()};
    QuestionBank questions{assets, 1};
    SettingsRepository repository{preferences, store, questions};
    ManualScheduler scheduler;
    ShotGateway gateway;
    ShotRemote remote;
    std::unique_ptr<SyncService> sync;
    std::unique_ptr<AccountController> controller;

    // Sets the mood before any service exists, so the first pull already sees it. When available
    // is false the controller gets neither gateway nor sync service, which gives the state of a
    // build without accounts.
    ShotWorld(bool available, RemoteMood mood)
    {
        remote.mood = mood;
        sync = std::make_unique<SyncService>(repository, remote, scheduler,
                                             [this]() -> std::optional<std::string> {
                                                 // The sync service is built before the controller,
                                                 // so this callback has to cope with a controller
                                                 // that is still null; it then reports no user, just
                                                 // as when signed out.
                                                 if (!controller || !controller->account())
                                                     return std::nullopt;
                                                 return controller->account()->userId;
                                             });
        controller = available ? std::make_unique<AccountController>(&gateway, sync.get())
                               : std::make_unique<AccountController>(nullptr, nullptr);
    }
    // Builds a JSON array of 24 questions with ids s0 to s23, each with two answers worth 30 and
    // 20 points, and imports it the way a user's own file would be.
    void importSampleBank()
    {
        std::string text = "[";
        for (int i = 0; i < 24; ++i) {
            // The comma goes before each question but the first, so the array has no trailing
            // comma: i = 0 adds {"id":"s0"...}, i = 1 adds ,{"id":"s1"...}.
            if (i) text += ",";
            text += R"({"id":"s)" + std::to_string(i) + R"(","text":"سؤال )" + std::to_string(i)
                    + R"(","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]})";
        }
        text += "]";
        repository.importBank(text, "أسئلة السهرة");
    }
};

// Hands the world to the widget: whoever deletes the widget also frees the world through the
// destroyed signal, so the caller has a single object to manage.
QWidget* own(QWidget* widget, ShotWorld* world)
{
    QObject::connect(widget, &QObject::destroyed, [world] { delete world; });
    return widget;
}

// The order of steps is part of the result: the file and the kept session are in place before
// start(), and the extra action runs after it, when a kept account can already have been restored.
// The screen is built last and so opens on the final state.
QWidget* settingsShot(bool available, std::optional<Account> account, RemoteMood mood, bool withFile,
                      std::function<void(ShotWorld&)> then = {})
{
    auto* world = new ShotWorld(available, mood);
    if (withFile) world->importSampleBank();
    world->gateway.kept = std::move(account);
    world->controller->start();
    if (then) then(*world);
    return own(new BankSettingsScreen(
                   world->repository, [] {}, [] {}, [] {}, world->controller.get()),
               world);
}

// The builder is stored, not run, so a shot's objects come into being only when its widget is
// asked for. The builders below ignore their double argument.
Shot phoneShot(const char* description, std::function<QWidget*(double)> build)
{
    Shot shot;
    shot.description = QString::fromUtf8(description);
    shot.defaultSize = phone;
    shot.widget = std::move(build);
    return shot;
}

} // namespace

void registerSettingsShots(ShotRegistry& registry)
{
    // The builders capture this by value, because they can run after this function has returned
    // and its locals are gone.
    const Account withEmail{"u1", "huda@example.com"};
    registry.add("settings-unavailable",
                 phoneShot("settings: no file, no account service on this build",
                           [](double) { return settingsShot(false, {}, RemoteMood::answers, false); }));
    registry.add("settings-file-sign-in",
                 phoneShot("settings: an imported file, signed out with the sign-in form",
                           [](double) { return settingsShot(true, {}, RemoteMood::answers, true); }));
    registry.add("settings-account-synced",
                 phoneShot("settings: signed in with an address, everything saved", [withEmail](double) {
                     return settingsShot(true, withEmail, RemoteMood::answers, true);
                 }));
    registry.add("settings-account-syncing",
                 phoneShot("settings: signed in without an address, saving", [](double) {
                     // No address makes the account card fall back to its general signed-in line,
                     // and the hanging pull keeps the status on saving.
                     return settingsShot(true, Account{"u1", std::nullopt}, RemoteMood::hangs, false);
                 }));
    registry.add("settings-account-failed",
                 phoneShot("settings: signed in, the last save failed", [withEmail](double) {
                     return settingsShot(true, withEmail, RemoteMood::fails, false);
                 }));
    registry.add("settings-account-busy",
                 phoneShot("settings: deleting the account, buttons off", [withEmail](double) {
                     return settingsShot(true, withEmail, RemoteMood::answers, false, [](ShotWorld& world) {
                         // The flag comes first: the gateway looks at it during deleteAccount, and
                         // a later change would not hold back an answer already given.
                         world.gateway.deleteHangs = true;
                         world.controller->deleteAccount();
                     });
                 }));
    registry.add("settings-account-error",
                 phoneShot("settings: deleting failed offline", [withEmail](double) {
                     return settingsShot(true, withEmail, RemoteMood::answers, false, [](ShotWorld& world) {
                         world.gateway.deleteFails = true;
                         world.controller->deleteAccount();
                     });
                 }));
    registry.add("settings-how-picker", phoneShot("how to play: the role picker",
                                                  [](double) { return new HowToPlayScreen([] {}); }));
    registry.add("settings-how-host", phoneShot("how to play: the host's steps", [](double) {
                     auto* screen = new HowToPlayScreen([] {});
                     // Without a chosen role the guide shows its picker, as in the shot above, so
                     // the role is set before the widget is handed over.
                     screen->chooseRole(HowToPlayRole::host);
                     return screen;
                 }));
    registry.add("settings-how-player", phoneShot("how to play: the player's steps", [](double) {
                     auto* screen = new HowToPlayScreen([] {});
                     screen->chooseRole(HowToPlayRole::player);
                     return screen;
                 }));
    registry.add("settings-about", phoneShot("about: version known", [](double) {
                     // The version is passed in as fixed text and the link opener does nothing, so
                     // the picture does not change with the build.
                     return new AboutScreen([] {}, [](const QUrl&) {}, QStringLiteral("1.4.0 (27)"));
                 }));
}

} // namespace zilofa
