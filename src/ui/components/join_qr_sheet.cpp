/*
 * Shows a modal-like bottom sheet with a join code and moves it in and out on a ticker. The
 * constructor builds the veil, panel and contents and starts the opening; each tick asks
 * qrSheetLook for the look at the elapsed time, and place() turns that look into geometry, veil
 * opacity and the block's transform. The veil, the buttons and the keys all lead to
 * runCloseAction, which calls the supplied action or dismiss(). Dismissing switches the phase and
 * restarts the ticker, and the tick that reaches the end hides the sheet and schedules its
 * deletion.
 */
#include "ui/components/join_qr_sheet.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "ui/components/board_parts.h"
#include "ui/components/component_texts.h"
#include "ui/components/join_qr.h"
#include "ui/kit/game_button.h"
#include "ui/kit/kit_block.h"
#include "ui/kit/kit_widgets.h"
#include "ui/theme.h"

namespace zilofa {

namespace {

constexpr double kSheetRadius = 28;
// The sheet reaches this far below the window so that its overshoot never shows a gap.
constexpr int kSheetSkirt = 40;
constexpr int kBlockBorder = 4;
constexpr int kBlockShadow = 5;
constexpr int kBlockPadding = 6;

double clamp01(double x)
{
    return std::clamp(x, 0.0, 1.0);
}

// The veil behind the sheet; a tap on it closes the sheet.
class SheetDim : public QWidget {
public:
    SheetDim(QWidget* parent, std::function<void()> tapped)
        : QWidget(parent)
        , m_tapped(std::move(tapped))
    {
        setObjectName(QStringLiteral("qr-sheet-dim"));
    }
    void setOpacity(double opacity)
    {
        // place() calls this on each tick, so an unchanged opacity must not cost a repaint of the
        // whole window.
        if (opacity == m_opacity) return;
        m_opacity = opacity;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor veil(kit::ink);
        // At full opacity the veil is 72 percent ink, so the page behind stays faintly visible.
        veil.setAlphaF(static_cast<float>(0.72 * clamp01(m_opacity)));
        painter.fillRect(rect(), veil);
    }
    // Accepting the press makes Qt send the matching release here and keeps the press from
    // reaching the parent widgets.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The tap counts on release and only inside the veil, so sliding off before letting go
        // cancels it.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tapped)
            m_tapped();
    }

private:
    std::function<void()> m_tapped;
    double m_opacity = 0;
};

// The cream sheet with its grab bar, rounded at the top.
class SheetPanel : public QWidget {
public:
    explicit SheetPanel(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("qr-sheet-panel"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The box runs one radius past the bottom edge, so the lower rounded corners are clipped
        // away and just the top ones show.
        const QRectF box = QRectF(rect()).adjusted(0, 0, 0, kSheetRadius);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(kit::ink));
        painter.drawRoundedRect(box, kSheetRadius, kSheetRadius);
        painter.setBrush(QColor(kit::cream));
        // Inset by 4 on the left, top and right, which leaves the ink shape visible as a border
        // there; the radius shrinks by the same 4 to keep the border even round the corners.
        painter.drawRoundedRect(box.adjusted(4, 4, -4, 0), kSheetRadius - 4, kSheetRadius - 4);
        QColor bar(kit::ink);
        bar.setAlphaF(0.25f);
        painter.setBrush(bar);
        painter.drawRoundedRect(QRectF(width() / 2.0 - 26, 12, 52, 6), 3, 3);
    }
    // Stops a press on the panel's bare areas from passing up to the sheet and the window behind
    // it.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};

// A round cream button with a cross.
class SheetCloseButton : public KitPressable {
public:
    SheetCloseButton(QWidget* parent, std::function<void()> action)
        : KitPressable(parent)
        , m_action(std::move(action))
    {
        setObjectName(QStringLiteral("qr-sheet-close"));
        setFixedSize(48, 48);
    }

protected:
    bool acceptsPress() const override { return true; }
    void tapped() override
    {
        if (m_action) m_action();
    }
    void paintEvent(QPaintEvent*) override
    {
        KitPainter painter(this);
        const QRectF box = kitBlockBox(QRectF(rect()), 4, isPressed());
        kitBlock(painter, box, QColor(kit::yellow), 999, {4, isPressed() ? 1.0 : 4.0});
        paintCross(painter, box.center(), box.width() * 0.3, 4, QColor(kit::ink));
    }

private:
    std::function<void()> m_action;
};

// The white block the code sits on.
class QrBlock : public QWidget {
public:
    QrBlock(QWidget* parent, const std::string& url)
        : QWidget(parent)
        , m_code(new JoinQr(url, 2, Qt::white, this))
    {
        setObjectName(QStringLiteral("qr-sheet-block"));
    }
    JoinQr* code() const { return m_code; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int inset = kBlockBorder + kBlockPadding;
        // The shadow's 5 come off the left and the bottom, and border plus padding (4 + 6) off all
        // four sides. A 233 x 233 block thus leaves a square of 208 x 208 for the code.
        m_code->setGeometry(rect().adjusted(kBlockShadow + inset, inset, -inset, -kBlockShadow - inset));
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        kitBlock(painter, kitBlockBox(QRectF(rect()), kBlockShadow, false), Qt::white, 18,
                 {kBlockBorder, kBlockShadow});
    }

private:
    JoinQr* m_code;
};

// "Or open the link in the browser" between two short bars.
class OrLine : public QWidget {
public:
    explicit OrLine(QWidget* parent)
        : QWidget(parent)
    {
        setFixedHeight(26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        KitPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QString text = QString::fromUtf8(component_texts::kOrOpenLink);
        const QFont font = KitText::body.withSize(14).font();
        // The bars are placed from the measured text, 12 away from either end. With a text of 200
        // in a width of 400 they run from 52 to 88 and from 312 to 348.
        const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
        const double bar = 36;
        const double y = height() / 2.0;
        QColor colour(kit::ink);
        colour.setAlphaF(0.35f);
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        const double cx = width() / 2.0;
        painter.drawLine(QPointF(cx - textWidth / 2 - 12 - bar, y), QPointF(cx - textWidth / 2 - 12, y));
        painter.drawLine(QPointF(cx + textWidth / 2 + 12, y), QPointF(cx + textWidth / 2 + 12 + bar, y));
        painter.setFont(font);
        painter.setPen(QColor(kit::muted3));
        painter.drawText(QRectF(0, 0, width(), height()), Qt::AlignCenter, text);
    }
};

// The short address on a yellow pill, read left to right, after a link icon.
class UrlPill : public QWidget {
public:
    UrlPill(QWidget* parent, const QString& url)
        : QWidget(parent)
        , m_url(url)
    {
        setObjectName(QStringLiteral("qr-sheet-url"));
        setFixedHeight(50);
    }
    QString url() const { return m_url; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QFont font = kitFont(FontRole::display, 19, 800);
        const double textWidth = QFontMetricsF(font).horizontalAdvance(m_url);
        const double icon = 20;
        const double natural = icon + 10 + textWidth;
        // The pill hugs its content with 20 to spare on each side, but stops at the widget's width
        // less 4.
        const double pillWidth = std::min(width() - 4.0, natural + 40);
        const QRectF pill((width() - pillWidth) / 2 + 2, 0, pillWidth, height() - 4);
        kitBlock(painter, pill, QColor(kit::yellow), 999, {3, 4});
        // Shrinks icon and address together when the pill had to stop short. In a width of 436, a
        // text of 470 gives a natural width of 500 and a pill of 432, so the scale is 400 / 500 =
        // 0.8; a text of 170 fits and keeps scale 1.
        const double scale = std::min(1.0, (pill.width() - 32) / natural);
        // The origin moves to the pill's centre so that scaling shrinks towards the middle; the
        // coordinates below are relative to it.
        painter.translate(pill.center());
        painter.scale(scale, scale);
        // Left to right whatever the screen's direction: the icon, then the address.
        const double left = -natural / 2;
        paintLinkIcon(painter, QPointF(left + icon / 2, 0), icon);
        painter.setFont(font);
        painter.setPen(QColor(kit::ink));
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setTextDirection(Qt::LeftToRight);
        // A long address must stay on one line, because the scale above has already made room for
        // it.
        option.setWrapMode(QTextOption::NoWrap);
        painter.drawText(QRectF(left + icon + 10, -pill.height() / 2 + 2, textWidth + 2, pill.height()), m_url,
                         option);
    }

private:
    static void paintLinkIcon(QPainter& painter, const QPointF& centre, double side)
    {
        // The caller goes on to draw the address in its own coordinates, so the shift and rotation
        // here must be undone.
        painter.save();
        painter.translate(centre);
        painter.rotate(-45);
        painter.setPen(QPen(QColor(kit::ink), side * 0.16, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const double w = side * 0.62;
        const double h = side * 0.36;
        // Two capsules overlap in the middle to form the chain. For a side of 20 they are 12.4
        // long and run from -10.24 to 2.16 and from -2.16 to 10.24.
        painter.drawRoundedRect(QRectF(-w + h * 0.3, -h / 2, w, h), h / 2, h / 2);
        painter.drawRoundedRect(QRectF(-h * 0.3, -h / 2, w, h), h / 2, h / 2);
        painter.restore();
    }

    QString m_url;
};

} // namespace

// A pure function of phase and time, so any moment can be shown without playing the ones before
// it. Each part has its own clamped window, which holds it at its first value before the window
// and at its last value after it.
QrSheetLook qrSheetLook(QrSheetPhase phase, double s)
{
    QrSheetLook look;
    if (phase == QrSheetPhase::opening) {
        look.veil = curves::easeOut(clamp01(s / 0.25));
        // The curve's 1.18 control value carries it past 1, which makes drop negative for a
        // moment: that is the overshoot.
        look.drop = 1 - cubic(0.25, 1.18, 0.5, 1.0)(clamp01(s / 0.55));
        static constexpr std::array<double, 3> positions{0, 0.6, 1};
        static constexpr std::array<CssTf, 3> pop{{{0, 0, -6, 0.5, 0.5, 0}, {0, 0, 1, 1.05, 1.05, 1}, {0, 0, 0, 1, 1, 1}}};
        // Until 0.3 s the clamp holds the first frame, whose opacity is 0, so the block stays
        // hidden while the sheet is rising.
        look.block = CssTf::frames(positions, pop, curves::easeOut, clamp01((s - 0.3) / 0.5));
        return look;
    }
    // Closing starts from the fully open look: at 0 s the veil is 1, the drop 0 and the block full
    // size. At 0.25 s the block has reached 0.6 of its size and opacity 0, while the sheet is 0.17
    // s into its 0.45 s fall.
    const double shrink = curves::easeIn(clamp01(s / 0.25));
    look.block = CssTf{0, 0, 0, 1 - 0.4 * shrink, 1 - 0.4 * shrink, 1 - shrink};
    look.drop = curves::easeIn(clamp01((s - 0.08) / 0.45));
    look.veil = 1 - curves::ease(clamp01((s - 0.2) / 0.3));
    return look;
}

double qrBlockSide(double screenHeight)
{
    // A height of 600 gives 204; 800 would give 272 and is held at 228.
    return std::min(0.34 * screenHeight, 228.0);
}

// The empty close action makes runCloseAction fall back to dismiss(). The window owns the sheet,
// and the sheet deletes itself after closing, so the returned pointer must not be used after that.
JoinQrSheet* JoinQrSheet::open(QWidget* context, const std::string& joinUrl, std::function<void()> onClosed)
{
    QWidget* host = context->window();
    auto* sheet = new JoinQrSheet(host, joinUrl, {});
    // Setting this after construction is early enough, because tick() calls it only at the end of
    // the closing motion.
    sheet->m_onClosed = std::move(onClosed);
    return sheet;
}

// A non-empty closeAction replaces the built-in closing: the sheet then stays open until someone
// calls dismiss() or deletes it.
JoinQrSheet::JoinQrSheet(QWidget* host, const std::string& joinUrl, std::function<void()> closeAction)
    : QWidget(host)
    , m_url(joinUrl)
    , m_closeAction(std::move(closeAction))
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    setObjectName(QStringLiteral("qr-sheet"));
    setFocusPolicy(Qt::StrongFocus);
    m_dim = new SheetDim(this, [this] { runCloseAction(); });
    m_panel = new SheetPanel(this);

    auto* column = new QVBoxLayout(m_panel);
    // The bottom margin includes the skirt, so the OK button rests above the window's edge and not
    // in the hidden strip.
    column->setContentsMargins(22, 30, 22, 22 + kSheetSkirt);
    column->setSpacing(14);

    auto* header = new QHBoxLayout;
    header->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new KitOneLine(QString::fromUtf8(component_texts::kScanAndJoin), KitText::heading.withSize(24));
    title->setColour(QColor(kit::ink));
    auto* hint = new KitOneLine(QString::fromUtf8(component_texts::kOpenCamera), KitText::body.withSize(14));
    hint->setColour(QColor(kit::muted3));
    texts->addWidget(title);
    texts->addWidget(hint);
    header->addLayout(texts, 1);
    header->addWidget(new SheetCloseButton(m_panel, [this] { runCloseAction(); }), 0, Qt::AlignTop);
    column->addLayout(header);

    auto* block = new QrBlock(m_panel, joinUrl);
    m_block = block;
    m_code = block->code();
    // The block's size comes from the window's height at this moment; later resizes move the sheet
    // but leave the block as it is.
    const int side = static_cast<int>(std::round(qrBlockSide(host->height())));
    block->setFixedSize(side + kBlockShadow, side + kBlockShadow);
    column->addWidget(block, 0, Qt::AlignHCenter);

    column->addWidget(new OrLine(m_panel));
    column->addWidget(new UrlPill(m_panel, QString::fromStdString(shortJoinUrl(joinUrl))));

    m_ok = new GameButton(QString::fromUtf8(component_texts::kOk), [this] { runCloseAction(); }, m_panel);
    m_ok->setObjectName(QStringLiteral("qr-sheet-ok"));
    m_ok->setFullWidth(true);
    column->addWidget(m_ok);

    // A child widget does not follow its parent's size by itself, so the sheet watches the window
    // for resizes.
    host->installEventFilter(this);
    setGeometry(host->rect());
    // The first look is applied before show(), so the sheet first appears with a clear veil and
    // the panel below the edge, not in its final place.
    m_look = qrSheetLook(QrSheetPhase::opening, 0);
    place();
    show();
    raise();
    // The sheet needs the focus to receive the Escape and back keys.
    setFocus();
    m_ticker.start();
}

void JoinQrSheet::runCloseAction()
{
    // Once closing has begun, further taps and keys are ignored, so the close action does not run
    // again during the motion.
    if (m_phase == QrSheetPhase::closing) return;
    if (m_closeAction)
        m_closeAction();
    else
        dismiss();
}

void JoinQrSheet::dismiss()
{
    if (m_phase == QrSheetPhase::closing) return;
    // tick() picks its look and length by the phase, so the phase must change before the ticker
    // starts and before the direct tick(0), which applies the first closing frame at once.
    m_phase = QrSheetPhase::closing;
    m_ticker.start();
    tick(0);
}

void JoinQrSheet::tick(double elapsed)
{
    // deleteLater() leaves the object alive until control returns to the event loop; this keeps a
    // late tick from ending the sheet twice and calling m_onClosed again.
    if (m_done) return;
    m_look = qrSheetLook(m_phase, elapsed);
    place();
    const double length = m_phase == QrSheetPhase::opening ? kQrSheetOpenSeconds : kQrSheetCloseSeconds;
    // The look was applied above, so a late tick that jumps past the end still leaves the sheet in
    // its final position.
    if (elapsed < length) return;
    m_ticker.stop();
    if (m_phase == QrSheetPhase::closing) {
        m_done = true;
        hide();
        deleteLater();
        if (m_onClosed) m_onClosed();
    }
}

// Depends on nothing but the current size and m_look, so it serves both the ticks and a window
// resize in the middle of a motion.
void JoinQrSheet::place()
{
    m_dim->setGeometry(rect());
    static_cast<SheetDim*>(m_dim)->setOpacity(m_look.veil);
    const int w = std::min(kMaxWidth, width());
    const int hint = m_panel->layout()->heightForWidth(w);
    // A layout without height-for-width items answers -1, in which case the plain size hint is
    // used.
    const int h = hint > 0 ? hint : m_panel->sizeHint().height();
    const int restTop = height() - (h - kSheetSkirt);
    // In a window 800 high with a panel of 540, 500 are meant to show and the panel rests at 300.
    // A drop of 1 puts its top at 800, just out of view; a drop of -0.05 lifts it to 275, and its
    // bottom at 815 still covers the window's edge.
    const int top = restTop + static_cast<int>(std::round(m_look.drop * (h - kSheetSkirt)));
    m_panel->setGeometry((width() - w) / 2, top, w, h);
    m_look.block.apply(m_block);
}

void JoinQrSheet::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        // Returning without the base call leaves the event accepted, so the widgets behind do not
        // act on the same key.
        runCloseAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool JoinQrSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    // The resize is only observed, not consumed; the window still handles it itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace zilofa
