/*
 * Draws dialogs as a child widget that covers the host window, with one card in the middle.
 * DialogOverlay owns the veil, the card's placement, the entrance and closing; GameDialog and
 * ChoiceDialog build a column of widgets first and hand it to setCard last, because the card is
 * measured there. Buttons, keys and veil taps all end in closeOverlay, which succeeds once, so a
 * dialog reports one outcome at most. The result callback runs after the overlay is hidden.
 */
#include "ui/kit/game_dialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>

#include "core/text.h"
#include "ui/kit/game_card.h"
#include "ui/kit/kit_widgets.h"
#include "ui/show/css_motion.h"

namespace zilofa {

namespace {

constexpr int kDialogMaxWidth = 420;
constexpr int kSideMargin = 24;

// Invalid makes QLineEdit refuse the whole edit, so pasting "12a" changes nothing. Empty text
// passes, since all_of is true for no characters, which lets the user clear the field.
class DigitValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        return std::all_of(input.begin(), input.end(), isDialogDigit) ? Acceptable : Invalid;
    }
};

QLabel* wrappedLabel(const QString& text, const TextStyle& style, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Wrapping makes the label's height depend on its width, which is why placeCard asks for
    // heightForWidth first.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(kit::ink));
    label->setPalette(palette);
    return label;
}

// A host 1000 wide gives 420, one 360 wide gives 312. Below 248 the floor of 200 wins and the side
// margins shrink.
int cardWidthFor(const QWidget* host)
{
    return std::min(kDialogMaxWidth, std::max(200, host->width() - 2 * kSideMargin));
}

// The card's column: the picture first when there is one.
QVBoxLayout* cardColumn(QWidget* content, const QPixmap& picture)
{
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    if (!picture.isNull()) {
        auto* label = new QLabel(content);
        label->setPixmap(picture);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    return column;
}

} // namespace

// Both labels must fit. A card 312 wide leaves room for 156 - 56 = 100, so a label measuring 120
// (96 after scaling) fits and one of 125 (exactly 100) doesn't.
bool dialogButtonsSideBySide(double cardWidth, double confirmLabelWidth, double cancelLabelWidth)
{
    const double room = cardWidth / 2 - 12 - 44;
    return confirmLabelWidth * 0.8 < room && cancelLabelWidth * 0.8 < room;
}

// Narrower than QChar::isDigit, which also accepts the decimal digits of other scripts.
bool isDialogDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= 0x0660 && u <= 0x0669) || (u >= 0x06F0 && u <= 0x06F9);
}

// The ticker is only set up here; it must not run before setCard, as its callback uses m_card.
DialogOverlay::DialogOverlay(QWidget* host, const QString& key, double entranceSeconds, Entrance entrance)
    : QWidget(host)
    , m_entranceSeconds(entranceSeconds)
    , m_entranceAt(std::move(entrance))
    , m_entrance([this](double elapsed) {
        // A late frame is held at 1, so the last tick applies the exact final look before the
        // ticker stops. With 0.3 seconds, 0.15 elapsed gives 0.5.
        const double x = std::min(1.0, elapsed / m_entranceSeconds);
        m_entranceAt(x).apply(m_card);
        if (x >= 1) m_entrance.stop();
    })
{
    setObjectName(key);
    setGeometry(host->rect());
    // No layout manages the overlay, so it has to watch the host's resizes itself.
    host->installEventFilter(this);
    setFocusPolicy(Qt::StrongFocus);
}

// Call with finished content: the card is styled and measured here. The look at progress 0 is
// applied before the first tick, or the card could show at full size or opacity for a moment.
void DialogOverlay::setCard(QWidget* content, const QString& key, std::optional<double> shadow)
{
    m_card = new GameCard(content, this);
    m_card->setObjectName(key);
    m_card->setColour(QColor(kit::cream));
    m_card->setPadding(20);
    m_card->setRadius(26);
    if (shadow) m_card->setShadow(*shadow);
    placeCard();
    m_entranceAt(0).apply(m_card);
    m_entrance.start();
}

void DialogOverlay::placeCard()
{
    if (!m_card || !parentWidget()) return;
    const int w = cardWidthFor(parentWidget());
    // A negative or zero answer means the height doesn't depend on the width, so the size hint is
    // used. Either way the card keeps 24 above and below: in a host 600 high it gets at most 552.
    const int hint = m_card->heightForWidth(w);
    const int h = std::min(hint > 0 ? hint : m_card->sizeHint().height(), height() - 2 * kSideMargin);
    m_card->setGeometry((width() - w) / 2, (height() - h) / 2, w, h);
}

// The true result is the caller's permission to report an outcome. Deletion is deferred because
// this often runs inside a click handler of one of the overlay's own buttons, and callers still
// read their members afterwards.
bool DialogOverlay::closeOverlay()
{
    if (m_closed) return false;
    m_closed = true;
    m_entrance.stop();
    hide();
    deleteLater();
    return true;
}

void DialogOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor veil(kit::ink);
    veil.setAlphaF(0.82f);
    painter.fillRect(rect(), veil);
}

void DialogOverlay::mousePressEvent(QMouseEvent* event)
{
    // Presses that the card's children ignore travel up to here, so the position check keeps a tap
    // on the card's padding from dismissing. The base handler isn't called, which leaves the event
    // accepted and keeps it from the host below.
    if (!m_card || !m_card->geometry().contains(event->position().toPoint())) dismissed();
}

void DialogOverlay::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DialogOverlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        // The overlay's size must change first, since placeCard centres the card by it. Returning
        // false lets the host handle its own resize too.
        setGeometry(parentWidget()->rect());
        placeCard();
    }
    return false;
}

// The host owns the returned dialog, which deletes itself after closing, so callers must not
// delete it or keep the pointer beyond that. A child added to a visible window stays hidden until
// show().
GameDialog* GameDialog::open(QWidget* context, GameDialogOptions options)
{
    QWidget* host = context->window();
    auto* dialog = new GameDialog(host, std::move(options));
    dialog->show();
    dialog->raise();
    return dialog;
}

GameDialog::GameDialog(QWidget* host, GameDialogOptions options)
    : DialogOverlay(host, QStringLiteral("dialog"), kPopSeconds, cssPop)
    , m_options(std::move(options))
{
    auto* content = new QWidget;
    QVBoxLayout* column = cardColumn(content, m_options.picture);
    if (!m_options.title.isEmpty()) {
        auto* title = wrappedLabel(m_options.title, KitText::heading.withSize(26), content);
        title->setObjectName(QStringLiteral("dialog-title"));
        column->addWidget(title);
    }
    if (!m_options.body.isEmpty()) column->addWidget(wrappedLabel(m_options.body, KitText::body, content));
    if (m_options.input) {
        m_field = new QLineEdit(m_options.initialText, content);
        m_field->setObjectName(QStringLiteral("dialog-field"));
        m_field->setFont(KitText::label.font());
        m_field->setAlignment(Qt::AlignCenter);
        m_field->setMinimumHeight(48);
        m_field->setStyleSheet(
            QStringLiteral("QLineEdit { background: #FFFFFF; color: #140626; border: 3px solid "
                           "#140626; border-radius: 14px; padding: 4px 10px; }"));
        // Set after the initial text, which QLineEdit cuts to the limit.
        if (m_options.maxLength > 0) m_field->setMaxLength(m_options.maxLength);
        if (m_options.digitsOnly) {
            m_field->setValidator(new DigitValidator(m_field));
            m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        }
        // Strips the initial text before the signal is connected. The confirm button doesn't exist
        // yet, hence the null check in refreshConfirm.
        fieldEdited(m_field->text());
        connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) { fieldEdited(text); });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { confirm(); });
        column->addWidget(m_field);
    }
    if (m_options.extra) column->addWidget(m_options.extra);

    m_confirm = new GameButton(
        m_options.confirmLabel, [this] { confirm(); }, content);
    m_confirm->setObjectName(m_options.confirmKey);
    m_confirm->setTone(m_options.confirmTone);
    m_confirm->setFullWidth(true);
    if (!m_options.singleButton) {
        m_cancel = new GameButton(
            m_options.cancelLabel, [this] { cancel(); }, content);
        m_cancel->setObjectName(m_options.cancelKey);
        m_cancel->setTone(GameButtonTone::secondary);
        m_cancel->setFullWidth(true);
        const QFontMetricsF metrics(buttonTextStyle(GameButtonSize::medium).font());
        const int cardWidth = cardWidthFor(host);
        // The casts give both branches one type; the two layout classes don't convert to each
        // other.
        QBoxLayout* buttons =
            dialogButtonsSideBySide(cardWidth, metrics.horizontalAdvance(m_options.confirmLabel),
                                    metrics.horizontalAdvance(m_options.cancelLabel))
                ? static_cast<QBoxLayout*>(new QHBoxLayout)
                : static_cast<QBoxLayout*>(new QVBoxLayout);
        buttons->setSpacing(12);
        buttons->addWidget(m_confirm);
        buttons->addWidget(m_cancel);
        column->addLayout(buttons);
    } else {
        column->addWidget(m_confirm);
    }
    // First point at which the button can take its state from the initial text.
    refreshConfirm();

    setCard(content, QStringLiteral("dialog-card"), 6);
    // open() shows the dialog only after this constructor, so focusing the field waits for the
    // event loop. Without a field the overlay takes the focus itself, so that Escape reaches it.
    if (m_field)
        m_focus = uiScheduler().after(0, [this] { m_field->setFocus(Qt::OtherFocusReason); });
    else
        setFocus(Qt::OtherFocusReason);
}

void GameDialog::fieldEdited(const QString& text)
{
    // Leading spaces never count: they are removed as they are typed.
    qsizetype first = 0;
    while (first < text.size() && isWhiteSpace(text.at(first).unicode())) ++first;
    // setText moves the cursor to the end, so its place is read first and shifted back: with two
    // spaces removed, 3 becomes 1 and 1 becomes 0. Once connected, setText calls this method
    // again, and that call finds nothing to strip.
    if (first > 0) {
        const int cursor = m_field->cursorPosition();
        m_field->setText(text.mid(first));
        m_field->setCursorPosition(std::max(0, cursor - static_cast<int>(first)));
    }
    refreshConfirm();
}

void GameDialog::refreshConfirm()
{
    if (!m_confirm) return;
    m_confirm->setButtonEnabled(!m_field || !isBlank(m_field->text().toStdString()));
}

void GameDialog::confirm()
{
    if (isClosed()) return;
    if (m_field) {
        const std::string text = m_field->text().toStdString();
        // Return doesn't pass through the disabled button, so blank text is refused here as well
        // and the dialog stays open.
        if (isBlank(text)) return;
        const QString submitted = QString::fromStdString(trimmed(text));
        auto submit = m_options.onSubmit;
        // The callback and text are captured by value, so the closure doesn't rely on the dialog.
        close([submit, submitted] {
            if (submit) submit(submitted);
        });
        return;
    }
    close(m_options.onConfirm);
}

// Also the path for Escape and veil taps, so onCancel can run even in a dialog with a single
// button.
void GameDialog::cancel()
{
    close(m_options.onCancel);
}

// Closing comes before the callback, so a callback may open another dialog, and a second confirm
// or cancel does nothing. The pending focus timer is cancelled so it can't focus a field in a
// closed dialog.
void GameDialog::close(const std::function<void()>& then)
{
    if (!closeOverlay()) return;
    m_focus.cancel();
    if (then) then();
}

ChoiceDialog* ChoiceDialog::open(QWidget* context, const QPixmap& picture,
                                 const std::vector<ChoiceItem>& choices, const QString& title,
                                 std::function<void(std::optional<std::size_t>)> onClosed)
{
    auto* sheet = new ChoiceDialog(context->window(), picture, choices, title, std::move(onClosed));
    sheet->show();
    sheet->raise();
    sheet->setFocus(Qt::OtherFocusReason);
    return sheet;
}

ChoiceDialog::ChoiceDialog(QWidget* host, const QPixmap& picture, const std::vector<ChoiceItem>& choices,
                           const QString& title, std::function<void(std::optional<std::size_t>)> onClosed)
    : DialogOverlay(host, QStringLiteral("choices"), kFadeSeconds,
                    [](double x) { return CssTf{}.withOpacity(curves::easeOut(x)); })
    , m_onClosed(std::move(onClosed))
{
    auto* content = new QWidget;
    QVBoxLayout* column = cardColumn(content, picture);
    if (!title.isEmpty()) column->addWidget(wrappedLabel(title, KitText::heading, content));
    // Each button captures its own index by value. With no choices the sheet can only be
    // dismissed.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        auto* button = new GameButton(
            choices[i].label, [this, i] { finish(i); }, content);
        button->setObjectName(choices[i].key);
        button->setTone(choices[i].tone);
        button->setSize(GameButtonSize::medium);
        button->setFullWidth(true);
        column->addWidget(button);
    }
    setCard(content, QStringLiteral("choice-card"));
}

void ChoiceDialog::dismiss()
{
    finish(std::nullopt);
}

// The first outcome wins; an empty choice means the sheet was dismissed.
void ChoiceDialog::finish(std::optional<std::size_t> choice)
{
    if (!closeOverlay()) return;
    if (m_onClosed) m_onClosed(choice);
}

} // namespace zilofa
