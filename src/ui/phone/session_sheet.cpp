/*
 * Two pieces of phone UI that put a question to the host around a session: a sheet offering the
 * two session modes, and a dialog about the big screen. The sheet covers its whole host window and
 * follows that window's size through an event filter, while one ticker drives both its entrance
 * and the moment it begins to accept taps. Each way out of the sheet goes through close(), which
 * queues the callback on the application object. The dialog reports its tick box on confirm and on
 * cancel alike.
 */
#include "ui/phone/session_sheet.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_kit.h"
#include "avatar/avatar_view.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_header.h"
#include "ui/kit/kit_widgets.h"
#include "ui/phone/phone_texts.h"
#include "ui/theme.h"

namespace zilofa {

using namespace phone_texts;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A plain layer that only paints a colour at an opacity.
class TintLayer : public QWidget {
public:
    TintLayer(QColor colour, QWidget* parent)
        : QWidget(parent)
        , m_colour(colour)
    {}
    void setOpacity(double opacity)
    {
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor colour = m_colour;
        // Scales the alpha of a copy, so m_colour keeps its full value from frame to frame: an
        // alpha of 128 at opacity 0.5 is painted as about 64.
        colour.setAlphaF(colour.alphaF() * m_opacity);
        painter.fillRect(rect(), colour);
    }

private:
    QColor m_colour;
    double m_opacity = 0;
};

// The card comes back without a parent; the caller gives it one by adding it to a layout.
GameCard* modeCard(const char* key, const char* title, const char* subtitle, QRgb colour,
                   std::function<void()> action)
{
    auto* content = new QWidget;
    auto* lines = new QVBoxLayout(content);
    lines->setContentsMargins(4, 6, 4, 6);
    lines->setSpacing(4);
    auto* heading = new KitOneLine(text(title), KitText::heading);
    heading->setColour(QColor(kit::ink));
    auto* line = new KitOneLine(text(subtitle), KitText::body);
    line->setColour(QColor(kit::ink));
    lines->addWidget(heading);
    lines->addWidget(line);
    auto* card = new GameCard(content);
    card->setObjectName(QString::fromUtf8(key));
    card->setColour(QColor(colour));
    card->setPatterned(true);
    card->setAction(std::move(action));
    return card;
}

} // namespace

SessionModeSheet* SessionModeSheet::open(QWidget* context,
                                         std::function<void(std::optional<SessionMode>)> onClosed)
{
    // The parent is the top-level window rather than `context`, so the sheet covers the whole
    // window whichever part of it asked. Focus is needed for Escape and Back to reach
    // keyPressEvent().
    auto* sheet = new SessionModeSheet(context->window(), std::move(onClosed));
    sheet->show();
    sheet->raise();
    sheet->setFocus();
    return sheet;
}

SessionModeSheet::SessionModeSheet(QWidget* host, std::function<void(std::optional<SessionMode>)> onClosed)
    : QWidget(host)
    , m_onClosed(std::move(onClosed))
    , m_ticker([this](double elapsed) {
        // The tints fade in over 0.3 s while the content rises for 0.6 s on a cubic ease-out.
        // After 0.3 s in a window 800 high, `rise` is 0.875 and the content stands 30 px below its
        // final place. The casts hold because the constructor makes both layers TintLayers, and
        // the ticker starts only after they exist.
        const double x = std::min(1.0, elapsed / kFadeSeconds);
        static_cast<TintLayer*>(m_blur)->setOpacity(x);
        static_cast<TintLayer*>(m_dim)->setOpacity(x);
        const double rise = 1 - std::pow(1 - std::min(1.0, elapsed / 0.6), 3);
        m_content->move(m_content->x(), static_cast<int>((1 - rise) * height() * 0.3));
        // takesTouches() reads this ticker's time, so it must not stop before the 1.4 s threshold
        // has passed; both animations are over by then.
        if (elapsed >= kIgnoreTouchesSeconds + 0.05) m_ticker.stop();
    })
{
    setObjectName(QStringLiteral("session-mode-sheet"));
    setFocusPolicy(Qt::StrongFocus);
    // The tint that stands for the blur behind, and the dark veil that takes the taps outside the cards.
    m_blur = new TintLayer(QColor(40, 20, 80, 110), this);
    m_blur->setObjectName(QStringLiteral("mode-blur"));
    m_blur->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dim = new TintLayer(QColor(0, 0, 0, 128), this);
    m_dim->setObjectName(QStringLiteral("mode-dim"));
    m_dim->installEventFilter(this);

    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(24, 20, 24, 40);
    column->setSpacing(14);
    auto* back = new GameBackButton([this] { close(std::nullopt); });
    back->setObjectName(QStringLiteral("mode-back"));
    column->addWidget(back, 0, Qt::AlignLeading);
    column->addStretch(1);
    auto* bubble = new SpeechBubble(text(kHowDoYouPlay));
    column->addWidget(bubble, 0, Qt::AlignHCenter);
    auto* character = new AvatarView(sessionModeHost());
    character->setFixedSize(170, 190);
    // A tap on the character lands on the content instead, where the event filter counts it as a
    // tap on the dim area.
    character->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(character, 0, Qt::AlignHCenter);
    column->addWidget(modeCard("mode-phones", kModePhones, kModePhonesSub, kit::team1,
                               [this] { close(SessionMode::phones); }));
    column->addWidget(modeCard("mode-big-screen", kModeBigScreen, kModeBigScreenSub, kit::team2,
                               [this] { close(SessionMode::bigScreen); }));
    column->addStretch(1);
    // The cards' own taps must wait for the entrance too.
    for (auto* child : m_content->findChildren<QWidget*>()) child->installEventFilter(this);
    // Between the cards the content is part of the dim area.
    m_content->installEventFilter(this);

    // No layout manages the sheet, so it watches the host and copies its size on each resize.
    host->installEventFilter(this);
    setGeometry(host->rect());
    place();
    m_ticker.start();
}

// Reports at most once: m_closed turns away a second tap or key. deleteLater() lets the child
// whose tap led here finish its handler first.
void SessionModeSheet::close(std::optional<SessionMode> mode)
{
    if (m_closed) return;
    m_closed = true;
    hide();
    deleteLater();
    // Whatever follows (a dialog, a new route) runs after this tap has finished.
    auto done = m_onClosed;
    // With qApp as the receiver and a copied callback, the call still arrives after the sheet
    // itself has been deleted.
    QMetaObject::invokeMethod(
        qApp, [done, mode] {
            if (done) done(mode);
        },
        Qt::QueuedConnection);
}

void SessionModeSheet::paintEvent(QPaintEvent*) {}

void SessionModeSheet::resizeEvent(QResizeEvent*)
{
    place();
}

void SessionModeSheet::place()
{
    const QRect all(QPoint(0, 0), size());
    m_blur->setGeometry(all);
    m_dim->setGeometry(all);
    // A window 800 wide gives a column of 460 at x = 170; one narrower than 460 is filled. The y
    // is left as it is because the ticker moves it during the entrance.
    const int w = std::min(width(), 460);
    m_content->setGeometry((width() - w) / 2, m_content->y(), w, height());
}

void SessionModeSheet::keyPressEvent(QKeyEvent* event)
{
    // The key is consumed even while it does nothing, so that during the entrance it cannot travel
    // on to the host behind the sheet.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        if (takesTouches()) close(std::nullopt);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SessionModeSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent()) {
        if (event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
        return false;
    }
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                       || event->type() == QEvent::MouseButtonDblClick;
    if (!press) return false;
    // Returning true swallows the event before the card or back button sees it.
    if (!takesTouches()) return true;
    // Only the dim layer and the bare content close the sheet here; an event on a card or the back
    // button goes on to that widget.
    if ((watched == m_dim || watched == m_content) && event->type() == QEvent::MouseButtonRelease)
        close(std::nullopt);
    return false;
}

void BigScreenAppHint::open(QWidget* context, std::function<void(bool hide)> onClosed)
{
    auto* extra = new QWidget;
    auto* column = new QVBoxLayout(extra);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* caption = new KitOneLine(text(kHintCopy), KitText::caption);
    caption->setColour(QColor(kit::muted3));
    caption->setTextAlignment(Qt::AlignCenter);
    auto* link = new GameButton(QString::fromLatin1(kSiteAddress));
    link->setObjectName(QStringLiteral("big-screen-app-link"));
    link->setTone(GameButtonTone::secondary);
    link->setSize(GameButtonSize::small);
    link->setLayoutDirection(Qt::LeftToRight);
    // The caption shares the parent of the button, so it is there whenever the button can be
    // tapped.
    link->setAction([caption] {
        QGuiApplication::clipboard()->setText(QString::fromLatin1(kSiteAddress));
        caption->setText(text(kHintCopied));
    });
    // The ticked value must outlive this function, so the box's callback and both dialog callbacks
    // share ownership of it.
    auto hide = std::make_shared<bool>(false);
    auto* check = new KitCheck(text(kHintHide), false, [hide](bool value) { *hide = value; });
    check->setObjectName(QStringLiteral("big-screen-app-hide"));
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addWidget(caption);
    // The check's words are light: it sits on a dark strip inside the cream card.
    auto* strip = new GameCard(check);
    strip->setColour(QColor(kit::surface));
    strip->setPadding(8);
    strip->setRadius(14);
    strip->setShadow(2);
    column->addWidget(strip);

    GameDialogOptions options;
    options.title = text(kHintTitle);
    options.body = text(kHintBody);
    options.confirmLabel = text(kHintOk);
    options.singleButton = true;
    options.extra = extra;
    options.confirmKey = QStringLiteral("big-screen-app-ok");
    options.onConfirm = [hide, onClosed] {
        if (onClosed) onClosed(*hide);
    };
    options.onCancel = [hide, onClosed] {
        if (onClosed) onClosed(*hide);
    };
    GameDialog* dialog = GameDialog::open(context, std::move(options));
    dialog->setObjectName(QStringLiteral("big-screen-app-hint"));
}

} // namespace zilofa
