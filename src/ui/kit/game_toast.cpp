/*
 * Draws toasts and runs them through a timed life on screen. A GameToast is only the painted block
 * with its labels; a ToastPop wraps it and moves, scales and fades it on each tick until the exit
 * ends and its callback runs. GameToastHost and GameToastFlash keep their newest pop in m_current
 * and build it through endingPop(), whose callback clears m_current only if it still points at the
 * pop that ended. The host lets an old pop finish leaving beside its successor, while the flash
 * hides the old one at once.
 */
#include "ui/kit/game_toast.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_block.h"
#include "ui/show/css_motion.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

QLabel* toastLabel(const QString& text, const TextStyle& style, const QColor& colour, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Word wrap makes the toast's height depend on its width, which is why GameToastHost::place()
    // asks for heightForWidth().
    label->setWordWrap(true);
    label->setFont(style.font());
    label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

// A pop showing the toast for `seconds` in `parent`. When it has ended it stops being `current` (if
// it still is) and goes. `self` learns the pop, so the toast's own buttons can find it.
ToastPop* endingPop(GameToast* toast, double seconds, QWidget* parent, ToastPop*& current,
                    const std::shared_ptr<QPointer<ToastPop>>& self)
{
    // The ToastPop constructor runs tick(0), which is still in the entering phase, so the callback
    // cannot run before *self is set below. It writes to the caller's m_current by reference; both
    // callers also pass themselves as the parent, so the pop is deleted along with them.
    auto* pop = new ToastPop(
        toast, seconds,
        [&current, self] {
            ToastPop* ended = *self;
            if (current == ended) current = nullptr;
            // The callback runs inside the pop's own tick(), so the deletion waits for the event
            // loop.
            if (ended) ended->deleteLater();
        },
        parent);
    *self = pop;
    return pop;
}

class CheckMark : public QWidget {
public:
    explicit CheckMark(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        KitPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        kitBlock(painter, QRectF(1, 1, 28, 28), QColor(kit::lime), 999, {3, 0});
        painter.setPen(QPen(QColor(kit::ink), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath tick;
        tick.moveTo(9, 15.5);
        tick.lineTo(13.5, 20);
        tick.lineTo(21, 10.5);
        painter.drawPath(tick);
    }
};

} // namespace

GameToast::GameToast(const QString& title, const QString& detail, GameToastTone tone,
                     std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
    , m_tone(tone)
{
    setObjectName(QStringLiteral("toast"));
    const QColor text(kit::ink);
    auto* row = new QHBoxLayout(this);
    // Left and bottom carry 5 extra units, the strip paintEvent() leaves outside the block for its
    // shadow; keep the two in step.
    row->setContentsMargins(18 + 5, 14, 16, 14 + 5);
    row->setSpacing(12);
    if (tone == GameToastTone::success) row->addWidget(new CheckMark(this), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    if (!title.isEmpty()) texts->addWidget(toastLabel(title, KitText::label.withSize(17), text, this));
    if (!detail.isEmpty()) texts->addWidget(toastLabel(detail, KitText::caption, text, this));
    row->addLayout(texts, 1);
    if (onClose) {
        auto* ok = new GameButton(QStringLiteral("تمام"), std::move(onClose), this);
        ok->setObjectName(QStringLiteral("toast-ok"));
        ok->setSize(GameButtonSize::small);
        ok->setTone(GameButtonTone::dark);
        row->addWidget(ok, 0, Qt::AlignVCenter);
    }
}

void GameToast::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    const QColor fill(m_tone == GameToastTone::error ? kit::pink : kit::cream);
    kitBlock(painter, QRectF(rect()).adjusted(5, 0, 0, -5), fill, 18, {4, 5});
}

ToastPop::ToastPop(QWidget* child, double displaySeconds, std::function<void()> onClosed, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_displaySeconds(displaySeconds)
    , m_onClosed(std::move(onClosed))
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Puts the child in its starting pose before the first frame; otherwise it could flash up at
    // full size.
    tick(0);
    m_ticker.start();
}

QSize ToastPop::sizeHint() const
{
    return m_child->sizeHint();
}

void ToastPop::closeEarly()
{
    if (m_closeRequested || m_phase == Phase::closed) return;
    m_closeRequested = true;
    if (m_phase == Phase::leaving) return;
    m_phase = Phase::leaving;
    m_leaveStart = m_ticker.elapsed();
}

void ToastPop::tick(double elapsed)
{
    if (m_phase == Phase::entering || m_phase == Phase::showing) {
        if (elapsed >= kEnterSeconds + m_displaySeconds) {
            m_phase = Phase::leaving;
            // The exit is timed from when it was due, not from this frame, so a late frame does
            // not lengthen it. With 8 s on show it is due at 8.38, and a frame at 8.45 is already
            // a quarter of the way through the 0.28 s.
            m_leaveStart = kEnterSeconds + m_displaySeconds;
        } else if (elapsed >= kEnterSeconds) {
            m_phase = Phase::showing;
        }
    }
    CssTf tf;
    switch (m_phase) {
    case Phase::entering: {
        const double x = curves::easeOut(std::min(1.0, elapsed / kEnterSeconds));
        tf = {.y = 28 * (1 - x), .scaleX = 0.86 + 0.14 * x, .scaleY = 0.86 + 0.14 * x, .opacity = x};
        break;
    }
    case Phase::showing: break;
    case Phase::leaving: {
        const double x = curves::easeIn(std::min(1.0, (elapsed - m_leaveStart) / kLeaveSeconds));
        tf = {.y = 18 * x, .scaleX = 1 - 0.06 * x, .scaleY = 1 - 0.06 * x, .opacity = 1 - x};
        if (x >= 1) {
            // Phase and ticker are settled before the callback, since no member may be touched
            // after it; the return also skips tf.apply().
            m_phase = Phase::closed;
            m_ticker.stop();
            hide();
            if (m_onClosed) m_onClosed(); // may delete this
            return;
        }
        break;
    }
    case Phase::closed: return;
    }
    tf.apply(m_child);
}

GameToastHost::GameToastHost(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    if (child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
}

void GameToastHost::setMessage(const QString& title, const QString& detail, GameToastTone tone)
{
    if (title == m_title && detail == m_detail && tone == m_tone) return;
    m_title = title;
    m_detail = detail;
    m_tone = tone;
    // A cleared message is stored but shows nothing, so the same text counts as new when it is set
    // again.
    if (title.isEmpty() && detail.isEmpty()) return;
    // After the current frame: the source may still be in the middle of its own notification.
    m_pending = uiScheduler().after(0, [this] { showMessage(); });
}

void GameToastHost::showMessage()
{
    // The old pop stays a child and plays out its exit. With m_current replaced below, its ending
    // no longer matches and leaves the new pop alone.
    if (m_current) m_current->closeEarly();
    // The pop is only known once made; its callbacks find it through this holder.
    auto self = std::make_shared<QPointer<ToastPop>>();
    auto* toast = new GameToast(zilofa::tr(m_title), zilofa::tr(m_detail), m_tone, [self] {
        if (*self) (*self)->closeEarly();
    });
    ToastPop* pop = endingPop(toast, kDisplaySeconds, this, m_current, self);
    pop->setObjectName(QStringLiteral("toast-pop"));
    m_current = pop;
    place(pop);
    pop->show();
    pop->raise();
    // Comes last because the source may answer by clearing its message through setMessage(), which
    // changes the fields already read for this toast.
    if (m_onDismiss) m_onDismiss();
}

void GameToastHost::place(ToastPop* pop) const
{
    const int w = width() - 32;
    const int h =
        pop->child()->hasHeightForWidth() ? pop->child()->heightForWidth(w) : pop->sizeHint().height();
    pop->setGeometry(16, height() - 24 - h, w, h);
}

void GameToastHost::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // An outgoing pop may still be on screen beside the current one, so both are placed. Pops
    // inside a GameToastFlash lie one level deeper and are left to it.
    for (auto* pop : findChildren<ToastPop*>(Qt::FindDirectChildrenOnly)) place(pop);
}

GameToastFlash::GameToastFlash(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("toast-flash"));
    // Nothing here puts the flash in a layout, so it watches its parent's resizes to follow them.
    // The parent must not be null.
    parent->installEventFilter(this);
    place();
}

void GameToastFlash::flash(const QString& text, const QString& key, bool success)
{
    if (m_hasKey && key == m_key) return;
    m_hasKey = true;
    m_key = key;
    if (m_current) {
        // Hidden now because deleteLater() acts only back in the event loop, and the two toasts
        // would overlap until then.
        m_current->hide();
        m_current->deleteLater();
    }
    auto* toast = new GameToast(text, {}, success ? GameToastTone::success : GameToastTone::info);
    toast->setAttribute(Qt::WA_TransparentForMouseEvents);
    ToastPop* pop =
        endingPop(toast, kDisplaySeconds, this, m_current, std::make_shared<QPointer<ToastPop>>());
    m_current = pop;
    place();
    raise();
    show();
    pop->show();
}

void GameToastFlash::place()
{
    QWidget* host = parentWidget();
    if (!host) return;
    // A host 460 wide would give 428, which is capped to 420 and centred at x = 20; a host 400
    // wide gives 368 at x = 16.
    const int w = std::min(host->width() - 32, 420);
    const int h = m_current ? std::max(56, m_current->sizeHint().height()) : 56;
    setGeometry((host->width() - w) / 2, host->height() - 120 - h, w, h);
    if (m_current) m_current->setGeometry(0, 0, w, h);
}

bool GameToastFlash::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return false;
}

} // namespace zilofa
