#pragma once

#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace zilofa {

enum class HowToPlayRole { host, player };

// The small drawings of the guide, one per step and one per role card.
enum class StepArtKind {
    phones,
    avatars,
    roomCard,
    teams,
    buzzer,
    playOrPass,
    yourTurn,
    strikes,
    star,
    television,
    modes,
    multipliers,
    ticket,
    reorder,
    startPill,
    versus,
    judge,
    endPills,
};

// A 104-high panel with a step's picture, built from the kit's shapes and the step's own words.
class StepArt : public QWidget {
    Q_OBJECT
public:
    StepArt(StepArtKind kind, QStringList words, QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(300, 104); }
    QSize minimumSizeHint() const override { return QSize(160, 104); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    StepArtKind m_kind;
    QStringList m_words;
};

// The how-to-play guide: a role picker, then the chosen role's steps. Back (and the back gesture) on
// the steps returns to the picker; back on the picker leaves.
class HowToPlayScreen : public QWidget {
    Q_OBJECT
public:
    explicit HowToPlayScreen(std::function<void()> back, QWidget* parent = nullptr);

    std::optional<HowToPlayRole> role() const { return m_role; }
    void chooseRole(std::optional<HowToPlayRole> role);
    void goBack();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    QWidget* picker();
    QWidget* steps(HowToPlayRole role);

    std::function<void()> m_back;
    std::optional<HowToPlayRole> m_role;
    QVBoxLayout* m_layout;
    QWidget* m_page = nullptr;
};

} // namespace zilofa
