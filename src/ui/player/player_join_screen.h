#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/scheduler.h"
#include "game/models.h"

class QLineEdit;
class QScrollArea;

namespace zilofa {

class GameButton;

// Which part of the avatar the picker's options change.
enum class AvatarTab { color, expression, outfit };

// The options of a tab and the wire-ish name used in keys ("tab-color", "option-outfit-3").
int avatarOptionCount(AvatarTab tab);
QString avatarTabName(AvatarTab tab);
// The avatar with only the tab's part replaced by `index`.
Avatar withAvatarOption(Avatar avatar, AvatarTab tab, int index);
int avatarOptionOf(const Avatar& avatar, AvatarTab tab);

// A random avatar as the shuffle button draws it: every colour and expression alike; no outfit one
// time in five, otherwise every outfit alike. `below(n)` gives a whole number from 0 to n - 1.
Avatar shuffledAvatar(const std::function<int(int n)>& below, const std::function<double()>& unit);

// What the name field keeps of a typed text: leading white space goes as it is typed, and the caret
// stays as far from the end as it was (clamped to the text).
struct NameEdit {
    QString text;
    int caret = 0;
};
NameEdit stripLeadingSpace(const QString& text, int caret);

// The carousel's tile side in portrait for the options panel's height, and the grid's columns and tile
// side for its width in landscape.
double carouselTileSide(double height);
int gridColumns(double width);
double gridTileSide(double width);

// The name and avatar screen ("go", "name", "shuffle", "tab-<tab>", "option-<tab>-<index>"). It starts
// from the name and avatar it is given (the last ones used) and hands the trimmed name and the avatar to
// onJoin. The host reuses it to add a local player, with a chip naming what the screen is for.
struct PlayerJoinOptions {
    std::function<void(const std::string& name, const Avatar& avatar)> onJoin;
    std::function<void()> onBack;
    QString initialName;
    Avatar initialAvatar;
    QString chipLabel;
    QColor chipColour = QColor(0xFF37C46B);
};

class PlayerJoinScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxNameLength = 14;
    static constexpr Millis kFirstWarmUpMs = 450;
    static constexpr Millis kWarmUpMs = 150;

    explicit PlayerJoinScreen(PlayerJoinOptions options, QWidget* parent = nullptr);
    ~PlayerJoinScreen() override;

    const Avatar& avatar() const { return m_avatar; }
    AvatarTab tab() const { return m_tab; }
    int popCount() const { return m_pops; }
    QLineEdit* nameField() const { return m_name; }
    GameButton* goButton() const { return m_go; }
    bool isPortrait() const { return height() > width(); }

    void setTab(AvatarTab tab);
    void pick(int index);
    void shuffle();
    // The random source of the shuffle (tests give a seeded one).
    void setRandomSource(std::function<int(int n)> below, std::function<double()> unit);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void buildOptions();
    void placeOptions();
    void avatarChanged();
    void scheduleWarmUp(Millis delay);
    void warmUp();
    void nameEdited(const QString& text);
    void refreshGo();
    void confirm();

    PlayerJoinOptions m_options;
    Avatar m_avatar;
    AvatarTab m_tab = AvatarTab::expression;
    int m_pops = 0;
    std::mt19937 m_random{std::random_device{}()};
    std::function<int(int)> m_below;
    std::function<double()> m_unit;
    Timer m_warmUp;

    QWidget* m_card = nullptr;
    QWidget* m_optionsPanel = nullptr;
    QWidget* m_preview = nullptr;
    QLineEdit* m_name = nullptr;
    GameButton* m_go = nullptr;
    std::vector<GameButton*> m_tabs;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_tiles = nullptr;
    std::vector<QWidget*> m_tileWidgets;
};

} // namespace zilofa
