/*
 * Shows whether an imported question file is in use and lets the user import, replace or drop it,
 * next to the account card and the buttons for the guide and the about page. Two layouts sit above
 * and below the account card, and rebuildFileSection fills exactly one of them from the
 * repository's settings. Importing and clearing only change the repository; the screen redraws
 * when the repository's revision notifies it. The error line lies outside both layouts, so a
 * rebuild does not wipe it.
 */
#include "ui/settings/bank_settings_screen.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "account/account_controller.h"
#include "app/settings_repository.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_screen.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/settings_widgets.h"

namespace zilofa {

namespace texts = settings_texts;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Our own words around the file chooser; the messages about a bad file are the bank parser's.
const char* const importLabel = "جيب ملف أسئلة";
const char* const replaceLabel = "بدّل الملف";
const char* const unreadable = "ما قدرنا نفتح الملف";
const char* const fileFilter = "ملفات أسئلة (*.json)";

// The default file chooser. getOpenFileName returns an empty path when the user cancels, and then
// `chosen` is not called, so nothing on the screen changes.
void chooseWithDialog(QWidget* parent, std::function<void(const QString&)> chosen)
{
    const QString path = QFileDialog::getOpenFileName(parent, q(importLabel), QString(), q(fileFilter));
    if (!path.isEmpty()) chosen(path);
}

} // namespace

// Lays out the fixed parts once and leaves two empty slots for the part that changes. The order in
// the column is file card, error line, account, import button, guide and about.
BankSettingsScreen::BankSettingsScreen(SettingsRepository& repository, std::function<void()> back,
                                       std::function<void()> about, std::function<void()> howToPlay,
                                       AccountController* account, FileChooser chooseFile, QWidget* parent)
    : QWidget(parent)
    , m_repository(repository)
    , m_account(account)
    , m_chooseFile(chooseFile ? std::move(chooseFile) : FileChooser(chooseWithDialog))
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // Holds the card of the imported file, and stays empty while the ready questions are in use.
    auto* fileSection = new QWidget;
    m_fileSection = new QVBoxLayout(fileSection);
    m_fileSection->setContentsMargins(0, 0, 0, 0);
    m_fileSection->setSpacing(10);
    column->addWidget(fileSection);
    m_message = settingsParagraph(QString(), KitText::body, QColor(kit::warningPink));
    m_message->setObjectName(QStringLiteral("settings-import-message"));
    // Hidden rather than left empty: a hidden widget takes no space in the column, and
    // importMessage reads the hidden state as "no message".
    m_message->hide();
    column->addWidget(m_message);

    // The card only asks for the deletion; confirmDelete puts a dialog in between.
    if (m_account) column->addWidget(new AccountCard(*m_account, [this] { confirmDelete(); }));
    // Without a file the screen starts with the account; the way to import one comes after it.
    auto* importSlot = new QWidget;
    m_importSlot = new QVBoxLayout(importSlot);
    m_importSlot->setContentsMargins(0, 0, 0, 0);
    column->addWidget(importSlot);

    if (howToPlay) {
        auto* how = new GameButton(q(texts::howToPlay), std::move(howToPlay));
        how->setObjectName(QStringLiteral("settings-how-to-play"));
        how->setTone(GameButtonTone::accent);
        how->setFullWidth(true);
        column->addWidget(how);
    }
    auto* aboutButton = new GameButton(q(texts::about), std::move(about));
    aboutButton->setObjectName(QStringLiteral("settings-about"));
    aboutButton->setTone(GameButtonTone::info);
    aboutButton->setFullWidth(true);
    column->addWidget(aboutButton);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GameScreen({.title = q(texts::settingsTitle),
                                      .onBack = std::move(back),
                                      .headerControl = nullptr,
                                      .bottomButton = nullptr,
                                      .body = body,
                                      .scrollable = true}));

    // Both slots must exist before this, because the callback clears and refills them. The
    // subscription is a member, so it is destroyed before the base class deletes the child widgets
    // the callback works on.
    m_revision = m_repository.revision().listen([this] { rebuildFileSection(); });
    // The first fill is done directly, so the screen has its content without waiting for a change.
    rebuildFileSection();
}

// Gives the error on show, or an empty string. isHidden looks at the label's own state, so the
// answer is right even before the screen itself is shown; a hidden label may still hold the text
// of an earlier failure.
QString BankSettingsScreen::importMessage() const
{
    return m_message->isHidden() ? QString() : m_message->text();
}

// Empties both slots and fills the one that fits the current settings. Clearing both first means a
// change between the two states leaves no widget of the old one behind.
void BankSettingsScreen::rebuildFileSection()
{
    clearLayout(m_fileSection);
    clearLayout(m_importSlot);
    const GameSettings& settings = m_repository.settings();
    // A stored bank name is the only sign that a file was imported; it also makes the dereference
    // below valid.
    const bool imported = settings.bankName.has_value();
    if (imported) {
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(10);
        const QString line = zilofa::tr(
            q(texts::fileCardLine), {QString::fromStdString(*settings.bankName), settings.bankQuestionCount});
        auto* name = settingsParagraph(line, KitText::label, QColor(kit::yellow));
        name->setObjectName(QStringLiteral("settings-file-name"));
        inner->addWidget(name);
        inner->addWidget(settingsParagraph(q(texts::fileCardNote), KitText::body, QColor(kit::softText)));
        auto* restore = new GameButton(q(texts::restoreDefault), [this] {
            // An error from an earlier import says nothing about the ready questions, so it goes
            // away with the file.
            m_message->hide();
            m_repository.clearBank();
        });
        restore->setObjectName(QStringLiteral("settings-clear-bank"));
        restore->setTone(GameButtonTone::danger);
        restore->setSize(GameButtonSize::small);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(10);
        buttons->addWidget(restore);
        buttons->addWidget(importButton(q(replaceLabel), GameButtonSize::small));
        // The stretch takes the spare width, so the two small buttons stay together at the start
        // of the row.
        buttons->addStretch(1);
        inner->addLayout(buttons);
        auto* card = new GameCard(content);
        card->setObjectName(QStringLiteral("settings-file-card"));
        card->setColour(QColor(kit::surface));
        card->setTitle(q(texts::fileCardTitle));
        m_fileSection->addWidget(card);
    } else {
        auto* import = importButton(q(importLabel), GameButtonSize::medium);
        import->setFullWidth(true);
        m_importSlot->addWidget(import);
    }
}

// Makes the import button for both states; only the label and size differ. The object name is the
// same in each, and since one slot is filled at a time there is one such button per rebuild.
GameButton* BankSettingsScreen::importButton(const QString& label, GameButtonSize size)
{
    // The chooser gets the screen as dialog parent and a callback for the path. Both lambdas hold
    // `this`, so the screen must still exist when the path arrives.
    auto* import = new GameButton(
        label, [this] { m_chooseFile(this, [this](const QString& path) { importFile(path); }); });
    import->setObjectName(QStringLiteral("settings-import"));
    import->setTone(GameButtonTone::secondary);
    import->setSize(size);
    return import;
}

void BankSettingsScreen::importFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_message->setText(q(unreadable));
        m_message->show();
        // Leaving here means the repository is not touched, so the questions in use stay as they
        // were.
        return;
    }
    const std::string text = file.readAll().toStdString();
    // The file's name without its last extension becomes the bank's name: "family.v2.json" is
    // imported as "family.v2".
    const BankResult result = m_repository.importBank(text, QFileInfo(path).completeBaseName().toStdString());
    if (const auto* failure = std::get_if<BankFailure>(&result)) {
        // The text is the parser's own; only its digits are converted for display.
        m_message->setText(arDigits(QString::fromStdString(failure->message)));
        m_message->show();
    } else {
        // A successful import removes the error of an earlier try. The new card is not built here
        // but by the revision callback.
        m_message->hide();
    }
}

// Asks before deleting the account. Nothing is deleted by opening the dialog; the call to the
// account controller sits in onConfirm.
void BankSettingsScreen::confirmDelete()
{
    GameDialogOptions options;
    options.title = q(texts::deleteTitle);
    options.body = q(texts::deleteBody);
    options.confirmLabel = q(texts::deleteConfirm);
    options.cancelLabel = q(texts::deleteCancel);
    options.confirmTone = GameButtonTone::danger;
    options.onConfirm = [this] {
        // The account is optional for this screen, so the pointer is checked before use.
        if (m_account) m_account->deleteAccount();
    };
    GameDialog::open(this, std::move(options));
}

} // namespace zilofa
