#pragma once

#include <QColor>
#include <QString>
#include <functional>

#include "account/account_controller.h"
#include "core/notifier.h"
#include "ui/kit/game_card.h"
#include "ui/theme.h"

class QLabel;
class QLayout;
class QLineEdit;
class QVBoxLayout;

namespace zilofa {

class GameButton;

// A wrapped paragraph in a kit text style, aligned to the start of the line unless told.
QLabel* settingsParagraph(const QString& text, const TextStyle& style, const QColor& colour,
                          Qt::Alignment alignment = Qt::AlignLeading | Qt::AlignVCenter,
                          QWidget* parent = nullptr);

// Removes and deletes every item of a layout, so a card or a section can be built again.
void clearLayout(QLayout* layout);

// The account card: what the account is doing and what the user can do with it. Rebuilt whenever the
// controller or its sync service changes. Signing in and up take an e-mail address and a password;
// when the build has no account service, the card only says that signing in is not available.
class AccountCard : public GameCard {
    Q_OBJECT
public:
    AccountCard(AccountController& controller, std::function<void()> deleteRequest,
                QWidget* parent = nullptr);

    // The texts on the card now, top to bottom (for tests).
    QStringList texts() const;

private:
    void rebuild();
    void watchSync();

    AccountController& m_controller;
    std::function<void()> m_deleteRequest;
    QWidget* m_content;
    QVBoxLayout* m_layout;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QString m_typedEmail;
    Subscription m_controllerWatch;
    Subscription m_syncWatch;
};

} // namespace zilofa
