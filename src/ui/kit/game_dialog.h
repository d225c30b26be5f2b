#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/kit/game_button.h"
#include "ui/motion/frame_ticker.h"
#include "ui/show/css_motion.h"

class QLineEdit;

namespace zilofa {

class GameCard;

struct GameDialogOptions {
    QString title;
    QString body;
    QString confirmLabel;
    QString cancelLabel;
    std::function<void()> onConfirm;
    std::function<void(const QString& text)> onSubmit; // input mode: the trimmed text
    std::function<void()> onCancel;
    GameButtonTone confirmTone = GameButtonTone::primary;
    QPixmap picture;
    QWidget* extra = nullptr;
    bool singleButton = false;
    bool input = false;
    QString initialText;
    int maxLength = 0; // in UTF-16 code units; 0 for no limit
    bool digitsOnly = false;
    QString confirmKey = QStringLiteral("dialog-confirm");
    QString cancelKey = QStringLiteral("dialog-cancel");
};

// Whether the two buttons fit side by side in a card of this width.
bool dialogButtonsSideBySide(double cardWidth, double confirmLabelWidth, double cancelLabelWidth);

// Only the digits a phone keyboard may type: ASCII, Arabic-Indic and Extended Arabic-Indic.
bool isDialogDigit(QChar c);

// What every kit dialog is: an ink veil over its host window with one cream card in the middle, at most
// 420 wide, that follows the window's size and makes an entrance. Tapping the veil or pressing Escape
// (the back gesture) dismisses it. It deletes itself once closed.
class DialogOverlay : public QWidget {
    Q_OBJECT
public:
    bool isClosed() const { return m_closed; }

protected:
    // The card's look at progress x (0..1) of its entrance.
    using Entrance = std::function<CssTf(double x)>;

    DialogOverlay(QWidget* host, const QString& key, double entranceSeconds, Entrance entrance);

    // Puts `content` on the card, places it and starts the entrance. `shadow` is the card's drop, or
    // none for the card's own.
    void setCard(QWidget* content, const QString& key, std::optional<double> shadow = std::nullopt);

    // A tap on the veil or Escape.
    virtual void dismissed() = 0;
    // Stops the entrance, hides the overlay and deletes it later. False when it was closed already.
    bool closeOverlay();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeCard();

    GameCard* m_card = nullptr;
    double m_entranceSeconds;
    Entrance m_entranceAt;
    Ticker m_entrance;
    bool m_closed = false;
};

// A dialog that pops in over 300 ms: picture, title, body, optional text field, extra content, then
// the confirm and cancel buttons.
class GameDialog : public DialogOverlay {
    Q_OBJECT
public:
    static constexpr double kPopSeconds = 0.3;

    // Shows a dialog over the window of the context widget.
    static GameDialog* open(QWidget* context, GameDialogOptions options);

    GameButton* confirmButton() const { return m_confirm; }
    GameButton* cancelButton() const { return m_cancel; }
    QLineEdit* field() const { return m_field; }

    void cancel();
    void confirm();

protected:
    void dismissed() override { cancel(); }

private:
    GameDialog(QWidget* host, GameDialogOptions options);
    void fieldEdited(const QString& text);
    void refreshConfirm();
    void close(const std::function<void()>& then);

    GameDialogOptions m_options;
    GameButton* m_confirm = nullptr;
    GameButton* m_cancel = nullptr;
    QLineEdit* m_field = nullptr;
    Timer m_focus;
};

// One choice of a choice sheet.
struct ChoiceItem {
    QString label;
    QString key;
    GameButtonTone tone = GameButtonTone::primary;
};

// A card with a picture, a title and one full-width button per choice; a button closes the sheet with
// its index, the veil or Escape closes it with none. Fades in over 150 ms.
class ChoiceDialog : public DialogOverlay {
    Q_OBJECT
public:
    static constexpr double kFadeSeconds = 0.15;

    static ChoiceDialog* open(QWidget* context, const QPixmap& picture,
                              const std::vector<ChoiceItem>& choices, const QString& title,
                              std::function<void(std::optional<std::size_t>)> onClosed);

    void dismiss();

protected:
    void dismissed() override { dismiss(); }

private:
    ChoiceDialog(QWidget* host, const QPixmap& picture, const std::vector<ChoiceItem>& choices,
                 const QString& title, std::function<void(std::optional<std::size_t>)> onClosed);
    void finish(std::optional<std::size_t> choice);

    std::function<void(std::optional<std::size_t>)> m_onClosed;
};

// A choice with the value it stands for.
template <typename T>
struct Choice {
    QString label;
    QString key;
    GameButtonTone tone = GameButtonTone::primary;
    T value{};
};

// Shows the choices; onClosed receives the chosen value, or none when dismissed.
template <typename T>
ChoiceDialog* showChoices(QWidget* context, const QPixmap& picture, std::vector<Choice<T>> choices,
                          const QString& title, std::function<void(std::optional<T>)> onClosed)
{
    std::vector<ChoiceItem> items;
    items.reserve(choices.size());
    for (const Choice<T>& choice : choices) items.push_back({choice.label, choice.key, choice.tone});
    return ChoiceDialog::open(
        context, picture, items, title,
        [choices = std::move(choices), onClosed = std::move(onClosed)](std::optional<std::size_t> at) {
            if (!onClosed) return;
            if (at && *at < choices.size())
                onClosed(choices[*at].value);
            else
                onClosed(std::nullopt);
        });
}

} // namespace zilofa
