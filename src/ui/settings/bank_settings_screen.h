#pragma once

#include <QWidget>
#include <functional>

#include "core/notifier.h"
#include "ui/kit/game_button.h"

class QVBoxLayout;
class QLabel;

namespace zilofa {

class AccountController;
class SettingsRepository;

// The settings screen: the imported question file (import, its card, back to the ready questions), the
// account card, and the ways to the how-to-play guide and the about page.
class BankSettingsScreen : public QWidget {
    Q_OBJECT
public:
    // Asks the user for a question file and hands over its path, or nothing when they cancel.
    using FileChooser = std::function<void(QWidget* parent, std::function<void(const QString& path)> chosen)>;

    // `howToPlay` may be empty (no button then); `account` may be null (no card then). `chooseFile`
    // defaults to the platform's file dialog.
    BankSettingsScreen(SettingsRepository& repository, std::function<void()> back,
                       std::function<void()> about, std::function<void()> howToPlay,
                       AccountController* account, FileChooser chooseFile = {}, QWidget* parent = nullptr);

    // Reads the file at `path` and imports it; a file that cannot be read or parsed leaves the current
    // one and shows why.
    void importFile(const QString& path);
    QString importMessage() const;

private:
    void rebuildFileSection();
    void confirmDelete();
    GameButton* importButton(const QString& label, GameButtonSize size);

    SettingsRepository& m_repository;
    AccountController* m_account;
    FileChooser m_chooseFile;
    QVBoxLayout* m_fileSection;
    QVBoxLayout* m_importSlot;
    QLabel* m_message;
    Subscription m_revision;
};

} // namespace zilofa
