/*
 * Builds the settings area's shared paragraph label, a helper that empties a layout, and the
 * account card. The card keeps no copy of the account state: whenever the controller or its sync
 * service reports a change, it throws its content away and builds it again from what they say now.
 * Button taps go the other way, to the controller or to the delete callback, and their effect
 * comes back as another rebuild. Since fields are replaced each time, the typed address is carried
 * over by hand.
 */
#include "ui/settings/settings_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_widgets.h"
#include "ui/settings/settings_texts.h"

namespace zilofa {

namespace texts = settings_texts;

namespace {

// The literals are UTF-8, so they are decoded explicitly here.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Our own words for signing in and up; the service's address and password rules are the deployment's.
const char* const emailPlaceholder = "البريد الإلكتروني";
const char* const passwordPlaceholder = "كلمة السر";
const char* const signInLabel = "تسجيل الدخول";
const char* const signUpLabel = "حساب جديد";

// The key becomes the object name, by which the field can be found in the widget tree. Colours are
// fixed in the style sheet, so the field looks the same under any system palette.
QLineEdit* accountField(const QString& placeholder, const QString& key, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(key);
    field->setPlaceholderText(placeholder);
    field->setFont(KitText::body.font());
    field->setMinimumHeight(46);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFFF; color: #140626; border: 3px solid "
                                        "#140626; border-radius: 14px; padding: 4px 12px; }"));
    return field;
}

} // namespace

// Colour is set through a copy of the label's own palette, changing the text role alone and
// leaving the rest inherited.
QLabel* settingsParagraph(const QString& text, const TextStyle& style, const QColor& colour,
                          Qt::Alignment alignment, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(alignment);
    label->setFont(style.font());
    // Addresses and error messages pass through here too; with plain text, a "<" in them is shown
    // as typed instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// Takes items from the front until none is left, so it needs no index that would shift as items
// go. The layout itself stays and can be filled again.
void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of the tree at once (so nothing finds it), deleted later: the tap that started the
            // rebuild may still be running in one of these widgets.
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        // The buttons of a nested row are children of the surrounding widget, not of the row, so
        // dropping the row alone would leave them on the card. Hence the recursion.
        if (QLayout* inner = item->layout()) {
            clearLayout(inner);
            inner->deleteLater();
        }
        delete item;
    }
}

// The layout is constructed on m_content, so m_content has to be declared before m_layout in the
// class. The controller is held by reference and must outlive the card.
AccountCard::AccountCard(AccountController& controller, std::function<void()> deleteRequest, QWidget* parent)
    : GameCard(nullptr, parent)
    , m_controller(controller)
    , m_deleteRequest(std::move(deleteRequest))
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("account-card"));
    setColour(QColor(kit::cream));
    setTitle(q(texts::accountTitle));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(10);
    setChild(m_content);
    // Renews the sync watch before rebuilding, because a change in the controller may also mean a
    // different sync service.
    m_controllerWatch = m_controller.listen([this] {
        watchSync();
        rebuild();
    });
    watchSync();
    rebuild();
}

// Called at construction and on every controller change. Without a sync service nothing is
// subscribed and m_syncWatch stays as it was.
void AccountCard::watchSync()
{
    if (SyncService* sync = m_controller.syncService()) m_syncWatch = sync->listen([this] { rebuild(); });
}

// Lists the card's own paragraphs. The parent check leaves out labels nested deeper, such as any
// inside a button, and isHidden is used because isVisible would be false for all of them until the
// card is on screen.
QStringList AccountCard::texts() const
{
    QStringList out;
    for (const QLabel* label : m_content->findChildren<QLabel*>())
        if (!label->isHidden() && label->parent() == m_content) out << label->text();
    return out;
}

void AccountCard::rebuild()
{
    // Must come before the layout is cleared, while the field is still there. Someone who types an
    // address and taps sign in keeps it through the busy rebuild, but the password field starts
    // empty again.
    if (m_email) m_typedEmail = m_email->text();
    // The old fields are about to be detached and deleted, and the signed-in view creates no new
    // ones, so the pointers must not keep their old values.
    m_email = nullptr;
    m_password = nullptr;
    clearLayout(m_layout);
    const QColor ink(kit::ink);
    const bool busy = m_controller.busy();

    if (const auto& account = m_controller.account()) {
        // The namespace is spelled out because plain tr inside a QObject class would find Qt's own
        // static tr.
        const QString who = account->email
                                ? zilofa::tr(q(texts::signedInAs), {QString::fromStdString(*account->email)})
                                : q(texts::signedIn);
        m_layout->addWidget(settingsParagraph(who, KitText::label, ink));
        QString status;
        if (const SyncService* sync = m_controller.syncService()) {
            switch (sync->status()) {
            case SyncStatus::idle: break;
            case SyncStatus::syncing: status = q(texts::statusSyncing); break;
            case SyncStatus::synced: status = q(texts::statusSynced); break;
            case SyncStatus::failed: status = q(texts::statusFailed); break;
            }
        }
        if (!status.isEmpty()) {
            auto* line = settingsParagraph(status, KitText::body, QColor(kit::muted3));
            line->setObjectName(QStringLiteral("account-sync-status"));
            m_layout->addWidget(line);
        }
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        auto* signOut = new GameButton(q(texts::signOut), [this] { m_controller.signOut(); });
        signOut->setObjectName(QStringLiteral("account-sign-out"));
        signOut->setTone(GameButtonTone::secondary);
        signOut->setSize(GameButtonSize::small);
        signOut->setButtonEnabled(!busy);
        // Unlike sign-out, delete does not go straight to the controller: the card only passes the
        // wish on, leaving its owner to ask for confirmation first.
        auto* remove = new GameButton(q(texts::deleteAccount), [this] {
            if (m_deleteRequest) m_deleteRequest();
        });
        remove->setObjectName(QStringLiteral("account-delete"));
        remove->setTone(GameButtonTone::danger);
        remove->setSize(GameButtonSize::small);
        remove->setButtonEnabled(!busy);
        row->addWidget(signOut, 1);
        row->addWidget(remove, 1);
        m_layout->addLayout(row);
    } else {
        m_layout->addWidget(settingsParagraph(q(texts::accountOptional), KitText::body, ink));
        if (!m_controller.isAvailable()) {
            auto* unavailable =
                settingsParagraph(q(texts::signInUnavailable), KitText::body, QColor(kit::muted3));
            unavailable->setObjectName(QStringLiteral("account-unavailable"));
            m_layout->addWidget(unavailable);
        } else {
            m_email = accountField(q(emailPlaceholder), QStringLiteral("account-email"), m_content);
            m_email->setText(m_typedEmail);
            // An address is Latin text, so it runs left to right even in a right-to-left
            // interface.
            m_email->setLayoutDirection(Qt::LeftToRight);
            m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
            m_password = accountField(q(passwordPlaceholder), QStringLiteral("account-password"), m_content);
            m_password->setEchoMode(QLineEdit::Password);
            m_email->setEnabled(!busy);
            m_password->setEnabled(!busy);
            m_layout->addWidget(m_email);
            m_layout->addWidget(m_password);
            const auto submit = [this](bool signUp) {
                if (!m_email || !m_password) return;
                const std::string email = m_email->text().trimmed().toStdString();
                const std::string password = m_password->text().toStdString();
                if (email.empty() || password.empty()) return;
                if (signUp)
                    m_controller.signUp(email, password);
                else
                    m_controller.signIn(email, password);
            };
            auto* row = new QHBoxLayout;
            row->setSpacing(10);
            auto* signIn = new GameButton(q(signInLabel), [submit] { submit(false); });
            signIn->setObjectName(QStringLiteral("account-sign-in"));
            signIn->setSize(GameButtonSize::small);
            signIn->setButtonEnabled(!busy);
            auto* signUp = new GameButton(q(signUpLabel), [submit] { submit(true); });
            signUp->setObjectName(QStringLiteral("account-sign-up"));
            signUp->setTone(GameButtonTone::secondary);
            signUp->setSize(GameButtonSize::small);
            signUp->setButtonEnabled(!busy);
            row->addWidget(signIn, 1);
            row->addWidget(signUp, 1);
            m_layout->addLayout(row);
            // Enter in the password field signs in; creating an account takes its own button.
            connect(m_password, &QLineEdit::returnPressed, this, [submit] { submit(false); });
        }
    }
    // The wait line and the error come after either view, so they show whether or not someone is
    // signed in.
    if (busy) {
        auto* wait = settingsParagraph(q(texts::wait), KitText::label, ink, Qt::AlignCenter);
        wait->setObjectName(QStringLiteral("account-busy"));
        m_layout->addWidget(wait);
    }
    if (const auto& error = m_controller.error()) {
        auto* message = settingsParagraph(QString::fromStdString(*error), KitText::body, QColor(kit::pink));
        message->setObjectName(QStringLiteral("account-message"));
        m_layout->addWidget(message);
    }
    // The new content may be taller or shorter, so the surrounding layout is told to ask for the
    // size again.
    updateGeometry();
}

} // namespace zilofa
