/*
 * Drives the bank settings, account, how-to-play and about screens with simulated clicks and key
 * presses, then checks the texts, widgets and callbacks that result. Each test puts its screens
 * into the fixture's right-to-left window, looks widgets up by object name and usually calls
 * advance() before reading what changed. Behind the screens a fake device store, an in-memory
 * remote, a sync service and an account controller are wired together, with HeldGateway answering
 * the controller's requests. Tests steer outcomes by setting state first: the kept session, the
 * remote's failure text or the path the file picker returns.
 */
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "account/account_fakes.h"
#include "core/log.h"
#include "questions/bank_texts.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_dialog.h"
#include "ui/settings/about_screen.h"
#include "ui/settings/bank_settings_screen.h"
#include "ui/settings/how_to_play_screen.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/settings_widgets.h"
#include "ui_test_support.h"

using namespace zilofa;
namespace texts = zilofa::settings_texts;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

void tap(QWidget* widget)
{
    // A fatal assertion in a void helper returns only from tap(), so a missing widget fails the
    // test but its remaining lines still run.
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

// A gateway that answers at once, except a delete the test holds.
class HeldGateway final : public AuthGateway {
public:
    // What restoreSession() hands back. Set it before controller.start() to begin a test already
    // signed in.
    std::optional<Account> kept;
    // The callback of the pending delete. The controller stays busy until the test calls it, which
    // is how the waiting state can be inspected.
    Done heldDelete;
    int deletes = 0;
    // Email and password exactly as they reach the gateway, so a test can see what the form did to
    // the typed text.
    std::vector<std::pair<std::string, std::string>> signIns;

    void restoreSession(std::function<void(Outcome<std::optional<Account>>)> done) override { done(kept); }
    void signIn(const std::string& email, const std::string& password,
                std::function<void(Outcome<Account>)> done) override
    {
        signIns.emplace_back(email, password);
        // Answers inside the call itself, with a fixed user id and the given email echoed back for
        // the card to show.
        done(Account{"u2", email});
    }
    void signUp(const std::string&, const std::string&,
                std::function<void(Outcome<std::optional<Account>>)> done) override
    {
        done(std::optional<Account>());
    }
    void signOut(Done done) override { done(std::nullopt); }
    void deleteAccount(Done done) override
    {
        ++deletes;
        heldDelete = std::move(done);
    }
};

class SettingsScreens : public test::UiTest {
protected:
    SettingsScreens()
    {
        window.resize(430, 932);
        window.setLayoutDirection(Qt::RightToLeft);
        // Constructed with the window as parent, the layout installs itself there; show() depends
        // on window.layout() being set.
        new QVBoxLayout(&window);
    }
    // Adding the screen to the layout makes the window its parent, so the window deletes it and
    // callers pass a plain new.
    template <typename T>
    T* show(T* screen)
    {
        window.layout()->addWidget(screen);
        window.show();
        advance(100);
        return screen;
    }
    // Gives null both when no descendant has this object name and when the one that has it is not
    // a T, so the absence checks use the plain QWidget default.
    template <typename T = QWidget>
    T* find(const QString& key) const
    {
        return window.findChild<T*>(key);
    }
    // Leaves out labels hidden inside the window, so contains() on the result speaks of text that
    // is actually displayed.
    QStringList labels() const
    {
        QStringList out;
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (label->isVisibleTo(&window)) out << label->text();
        return out;
    }

    // Discards log messages. As the first member it is built before the services below and
    // destroyed after them.
    ScopedLogSink quiet{[](LogLevel, std::string_view) {}};
    fakes::Device device{"settings-ui"};
    fakes::MemoryRemote remote;
    HeldGateway gateway;
    // Breaks a cycle: the controller needs the sync service at construction, while the service
    // asks for the controller's account. While this is null the service sees nobody signed in, so
    // tests that involve an account set it first.
    AccountController* controllerPtr = nullptr;
    SyncService sync{device.repository, remote, clock, [this]() -> std::optional<std::string> {
                         if (!controllerPtr || !controllerPtr->account()) return std::nullopt;
                         return controllerPtr->account()->userId;
                     }};
    AccountController controller{&gateway, &sync};
    // Declared after the controller and services, so it is destroyed before them, along with the
    // screens that use them.
    QWidget window;
    QTemporaryDir files;
};

// Adjacent literals join into one JSON array of two valid questions; the file card's count of ٢
// comes from here.
const std::string goodBank =
    R"([{"id":"q1","text":"سؤال","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]},)"
    R"({"id":"q2","text":"سؤال تاني","answers":[{"text":"أ","points":30},{"text":"ب","points":20}]}])";

TEST_F(SettingsScreens, WithoutAFileTheScreenStartsWithTheAccountCard)
{
    show(new BankSettingsScreen(
        device.repository, {}, [] {}, [] {}, &controller));
    EXPECT_EQ(find("settings-file-card"), nullptr);
    QWidget* card = find("account-card");
    QWidget* import = find("settings-import");
    ASSERT_NE(card, nullptr);
    ASSERT_NE(import, nullptr);
    // Both positions are mapped to the window because the two widgets need not share a parent; the
    // smaller y is the higher one.
    EXPECT_LT(card->mapTo(&window, QPoint()).y(), import->mapTo(&window, QPoint()).y());
}

TEST_F(SettingsScreens, ImportingShowsEveryParseMessageAndClearingRemovesTheCard)
{
    // The picker passed below captures this by reference, so assigning a path before tapping
    // import decides which file is read.
    QString chosen;
    show(new BankSettingsScreen(
        device.repository, {}, [] {}, {}, nullptr,
        [&](QWidget*, std::function<void(const QString&)> done) { done(chosen); }));
    EXPECT_EQ(find("settings-how-to-play"), nullptr) << "no action, no button";

    // Each text breaks a single rule. The messages are built from two halves around the
    // Arabic-Indic digit ١, so the faulty item is named by position and not by its id "a". A text
    // of one space counts as no text.
    const struct {
        const char* name;
        std::string text;
        QString message; // the whole message, or its start when it names the parser's own words
        bool prefix;
    } cases[] = {
        {"empty list", "[]", q(bank_texts::empty), false},
        {"not JSON", "{ nope", q(bank_texts::notJson), true},
        {"question without text",
         R"([{"id":"a","text":" ","answers":[{"text":"أ","points":3},{"text":"ب","points":2}]}])",
         q(bank_texts::noTextA) + "١" + q(bank_texts::noTextB), false},
        {"one answer", R"([{"id":"a","text":"س","answers":[{"text":"أ","points":3}]}])",
         q(bank_texts::fewA) + "١" + q(bank_texts::fewB), true},
        {"answer without text",
         R"([{"id":"a","text":"س","answers":[{"text":"","points":3},{"text":"ب","points":2}]}])",
         q(bank_texts::answerNoTextA) + "١" + q(bank_texts::answerNoTextB), false},
        {"zero points",
         R"([{"id":"a","text":"س","answers":[{"text":"أ","points":0},{"text":"ب","points":2}]}])",
         q(bank_texts::answerZeroA) + "١" + q(bank_texts::answerZeroB), false},
    };
    for (const auto& c : cases) {
        chosen = files.filePath(QString::fromUtf8(c.name) + ".json");
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(c.text));
        // Closing flushes the bytes to disk before the import reads the file.
        file.close();
        tap(find("settings-import"));
        advance(50);
        auto* message = find<QLabel>("settings-import-message");
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisibleTo(&window)) << c.name;
        if (c.prefix)
            EXPECT_TRUE(message->text().startsWith(c.message))
                << c.name << ": " << message->text().toStdString();
        else
            EXPECT_EQ(message->text(), c.message) << c.name;
        // A rejected file must leave nothing imported, so no file card may appear.
        EXPECT_EQ(find("settings-file-card"), nullptr) << c.name;
    }

    // This path is never written, which exercises the failure to read rather than a parse error;
    // only the presence of a message is checked.
    chosen = files.filePath("missing.json");
    tap(find("settings-import"));
    EXPECT_FALSE(find<QLabel>("settings-import-message")->text().isEmpty());

    chosen = files.filePath("سهرة.json");
    QFile good(chosen);
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write(QByteArray::fromStdString(goodBank));
    good.close();
    tap(find("settings-import"));
    advance(50);
    EXPECT_FALSE(find("settings-import-message")->isVisibleTo(&window));
    ASSERT_NE(find("settings-file-card"), nullptr);
    // The card shows the file name without its .json ending, then the number of questions in
    // Arabic-Indic digits.
    EXPECT_EQ(find<QLabel>("settings-file-name")->text(), QStringLiteral("سهرة — ٢ سؤال"));

    tap(find("settings-clear-bank"));
    advance(50);
    EXPECT_EQ(find("settings-file-card"), nullptr);
    // Clearing has to empty the device store too, not just hide the card.
    EXPECT_FALSE(device.store.importedBank());
}

TEST_F(SettingsScreens, TheAccountCardInEachState)
{
    // With no gateway the controller cannot sign anyone in, so the card offers two lines of text
    // and no form.
    AccountController unavailable(nullptr, nullptr);
    auto* offline = show(new AccountCard(unavailable, {}));
    EXPECT_EQ(offline->texts(), (QStringList{q(texts::accountOptional), q(texts::signInUnavailable)}));
    EXPECT_EQ(find("account-email"), nullptr);
    // Takes the first card out of the window before the next is shown, so lookups by name can only
    // meet the new one, and before the local controller it was built on goes away.
    delete offline;

    controllerPtr = &controller;
    show(new AccountCard(controller, {}));
    auto* email = find<QLineEdit>("account-email");
    auto* password = find<QLineEdit>("account-password");
    ASSERT_NE(email, nullptr);
    ASSERT_NE(password, nullptr);
    // The surrounding spaces are deliberate: the gateway must receive the address trimmed.
    email->setText(QStringLiteral(" huda@example.com "));
    password->setText(QStringLiteral("secret-1"));
    tap(find("account-sign-in"));
    advance(50);
    ASSERT_EQ(gateway.signIns.size(), 1u);
    EXPECT_EQ(gateway.signIns[0], (std::pair<std::string, std::string>{"huda@example.com", "secret-1"}));
    EXPECT_TRUE(labels().contains(QStringLiteral("داخل بحساب: huda@example.com")));
    EXPECT_TRUE(labels().contains(q(texts::statusSynced)));
    EXPECT_EQ(find("account-password"), nullptr) << "no password field once signed in";

    // From here the remote fails, and the card must follow the service's status without being
    // rebuilt by the test.
    remote.failWith = "HTTP 500";
    sync.syncNow();
    advance(50);
    EXPECT_TRUE(labels().contains(q(texts::statusFailed)));
}

TEST_F(SettingsScreens, WhileBusyTheButtonsAreOffAndTheWaitShows)
{
    controllerPtr = &controller;
    // An account without an email makes the card fall back to the general signed-in text instead
    // of naming an address.
    gateway.kept = Account{"u1", std::nullopt};
    controller.start();
    show(new BankSettingsScreen(
        device.repository, {}, [] {}, [] {}, &controller));
    EXPECT_TRUE(labels().contains(q(texts::signedIn)));

    tap(find("account-delete"));
    advance(400);
    auto* confirm = find<GameButton>("dialog-confirm");
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(confirm->label(), q(texts::deleteConfirm));
    EXPECT_EQ(confirm->tone(), GameButtonTone::danger);
    tap(confirm);
    advance(400);
    EXPECT_EQ(gateway.deletes, 1);
    EXPECT_TRUE(controller.busy());
    EXPECT_TRUE(labels().contains(q(texts::wait)));
    EXPECT_FALSE(find<GameButton>("account-sign-out")->isButtonEnabled());
    EXPECT_FALSE(find<GameButton>("account-delete")->isButtonEnabled());

    // Ends the held delete with a failure: the wait text goes, the buttons work again and the card
    // explains what happened.
    gateway.heldDelete(AccountFailure{"offline"});
    advance(50);
    EXPECT_FALSE(labels().contains(q(texts::wait)));
    EXPECT_TRUE(find<GameButton>("account-delete")->isButtonEnabled());
    EXPECT_TRUE(labels().contains(q(AccountController::deleteFailedText)));
}

TEST_F(SettingsScreens, HowToPlayBackGoesFromStepsToThePickerThenLeaves)
{
    int left = 0;
    auto* screen = show(new HowToPlayScreen([&] { ++left; }));
    tap(find("how-role-host"));
    advance(50);
    EXPECT_EQ(screen->role(), HowToPlayRole::host);
    ASSERT_NE(find("how-host"), nullptr);
    // Steps are numbered from 0, so finding 0 to 9 and no 10 means exactly ten.
    for (int i = 0; i < 10; ++i) EXPECT_NE(find("how-host-step-" + QString::number(i)), nullptr) << i;
    EXPECT_EQ(find("how-host-step-10"), nullptr);

    QTest::keyClick(screen, Qt::Key_Escape);
    advance(50);
    EXPECT_EQ(screen->role(), std::nullopt);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(find("how-host"), nullptr);

    tap(find("how-role-player"));
    advance(50);
    EXPECT_NE(find("how-player-step-9"), nullptr);
    // The first call returns from the steps to the picker and the second leaves, so the callback
    // runs once, not twice.
    screen->goBack();
    screen->goBack();
    EXPECT_EQ(left, 1);
}

TEST_F(SettingsScreens, AboutOpensTheMakersAddressesAndShowsTheVersion)
{
    std::vector<QUrl> opened;
    const MakerInfo maker = zilofaMaker();
    auto* about = show(new AboutScreen({}, [&](const QUrl& url) { opened.push_back(url); }));
    EXPECT_EQ(about->versionLine(), q(texts::aboutVersionUnknown));
    // The tapping order must match the expected list below, since opened records addresses in the
    // order they arrive.
    for (const char* key : {"about-email", "about-website", "about-instagram", "about-youtube"})
        tap(find(key));
    EXPECT_EQ(opened, (std::vector<QUrl>{QUrl("mailto:" + maker.email), QUrl(maker.website),
                                         QUrl(maker.instagram), QUrl(maker.youtube)}));

    // Digits become Arabic-Indic while the dots and brackets stay, so 1.4.0 (27) reads ١.٤.٠ (٢٧).
    AboutScreen known({}, {}, QStringLiteral("1.4.0 (27)"));
    EXPECT_EQ(known.versionLine(), QStringLiteral("الإصدار ١.٤.٠ (٢٧)"));
}

} // namespace
