#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>

namespace zilofa {

// Who made the game and how to reach them.
struct MakerInfo {
    QString name;
    QString email;
    QString website;
    QString instagram; // profile address
    QString instagramHandle;
    QString youtube;
    QString youtubeHandle;
    QString rights;
    QString soundsCredit;
};
MakerInfo zilofaMaker();

// Opens a web or mail address in the platform's browser or mail app (QDesktopServices).
void openOutside(const QUrl& url);

// The about page: the logo and version, how the game works, the maker, the maker's channels and the
// rights. Opening a link that fails is ignored.
class AboutScreen : public QWidget {
    Q_OBJECT
public:
    using OpenOutside = std::function<void(const QUrl&)>;

    // `versionText` is the version and the build in parentheses ("1.2.0 (42)"), empty while unknown.
    // `licences` opens the platform's licence page; by default Qt's own about box.
    AboutScreen(std::function<void()> back, OpenOutside open, QString versionText = {},
                std::function<void()> licences = {}, MakerInfo maker = zilofaMaker(),
                QWidget* parent = nullptr);

    QString versionLine() const;

private:
    QString m_versionLine;
};

} // namespace zilofa
