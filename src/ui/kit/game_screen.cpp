#include "ui/kit/game_screen.h"

#include "ui/kit/cached_paint.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "ui/kit/cached_paint.h"
#include "ui/kit/game_header.h"
#include "ui/kit/large_picture.h"
#include "ui/show/patterns.h"
#include "ui/theme.h"

namespace zilofa {

MaxWidthBox::MaxWidthBox(QWidget* child, int maxWidth, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_maxWidth(maxWidth)
{
    m_child->setParent(this);
    setSizePolicy(QSizePolicy::Expanding, child->sizePolicy().verticalPolicy());
}

QSize MaxWidthBox::sizeHint() const
{
    return m_child->sizeHint().boundedTo(QSize(m_maxWidth, QWIDGETSIZE_MAX));
}
QSize MaxWidthBox::minimumSizeHint() const
{
    return m_child->minimumSizeHint();
}
bool MaxWidthBox::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}
int MaxWidthBox::heightForWidth(int width) const
{
    return m_child->heightForWidth(std::min(width, m_maxWidth));
}

void MaxWidthBox::resizeEvent(QResizeEvent* event)
{
    const int w = std::min(event->size().width(), m_maxWidth);
    m_child->setGeometry((event->size().width() - w) / 2, 0, w, event->size().height());
}

GameBackground::GameBackground(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
    m_preferences = motionPreferences().listen([this] { refreshDrift(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this] { refreshDrift(); });
}

void GameBackground::refreshDrift()
{
    const MotionPreferences& preferences = motionPreferences().value();
    // A desktop window that merely lost the focus is still on screen (the television usually is), so
    // only a hidden or suspended application counts as not being in front.
    const Qt::ApplicationState state = QGuiApplication::applicationState();
    const bool inFront = state != Qt::ApplicationHidden && state != Qt::ApplicationSuspended;
    if (isVisible() && inFront && !preferences.reducedMotion && !preferences.animationsMuted)
        startClock();
    else
        stopClock();
}

void GameBackground::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshDrift();
}

void GameBackground::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    stopClock();
}

void GameBackground::paintBackground(QPainter& painter, const QRectF& box, double t)
{
    // The gradient and one pitch more of dots are drawn once per size into a picture; a frame is one
    // copy of it, moved one pitch down and to the left per period, which reads as endless drift. The
    // gradient moves with it by less than a pitch, which no eye can tell on a full-screen gradient.
    // Backgrounds of more than one size or pixel ratio are often painted in the same frame (a window
    // and a picture taken of it at another scale, a page and a sheet over it), so a few pictures are
    // kept: with one, each would redraw the other's every frame.
    struct Picture {
        QString key;
        QImage image;
    };
    static std::vector<Picture> pictures;
    constexpr std::size_t kKeptPictures = 4;
    const double resolution = PatternCache::resolutionOf(painter);
    const QString key = QStringLiteral("%1x%2@%3").arg(box.width()).arg(box.height()).arg(resolution);
    auto found = std::find_if(pictures.begin(), pictures.end(), [&](const Picture& p) { return p.key == key; });
    if (found == pictures.end()) {
        const QSizeF logical(box.width() + kDotPitch, box.height() + kDotPitch);
        QImage made = largePicture((logical * resolution).toSize(), QImage::Format_RGB32);
        QPainter picture(&made);
        picture.scale(resolution, resolution);
        QLinearGradient gradient(QPointF(0, kDotPitch), QPointF(0, logical.height()));
        gradient.setColorAt(0, QColor(kit::plum));
        gradient.setColorAt(0.45, QColor(kit::surface));
        gradient.setColorAt(1, QColor(kit::night));
        picture.fillRect(QRectF(QPointF(0, 0), logical), gradient);
        QColor dot(255, 255, 255);
        dot.setAlphaF(0.07f);
        QPainterPath area;
        area.addRect(QRectF(QPointF(0, 0), logical));
        PatternCache::instance().fillDots(picture, area, dot, kDotPitch, 1.8, kDotPitch / 2, 0);
        picture.end();
        made.setDevicePixelRatio(resolution);
        // The least recently used picture makes room: the front is the newest.
        if (pictures.size() >= kKeptPictures) pictures.pop_back();
        pictures.insert(pictures.begin(), Picture{key, std::move(made)});
        found = pictures.begin();
    } else if (found != pictures.begin()) {
        std::rotate(pictures.begin(), found, found + 1);
        found = pictures.begin();
    }
    const QImage& cached = found->image;
    const double d = driftPixels(t, resolution) / resolution;
    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    const QPointF at(box.left() - d, box.top() - kDotPitch + d);
    if (!copyToDevice(painter, at, cached)) painter.drawImage(at, cached);
    painter.restore();
}

int GameBackground::driftPixels(double t, double resolution)
{
    const double phase = t / kDriftPeriodSeconds - std::floor(t / kDriftPeriodSeconds);
    return static_cast<int>(std::lround(phase * kDotPitch * resolution));
}

void GameBackground::clockTicked()
{
    const int drift = driftPixels(t(), devicePixelRatioF());
    if (drift == m_drawnDrift) return;
    m_drawnDrift = drift;
    update();
}

void GameBackground::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    paintBackground(painter, QRectF(rect()), t());
}

GameActionBar::GameActionBar(QWidget* child, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("action-bar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14 + 4, 18, 16);
    layout->addWidget(new MaxWidthBox(child, 560, this));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GameActionBar::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    painter.fillRect(rect(), QColor(kit::night));
    painter.fillRect(QRect(0, 0, width(), 4), QColor(kit::ink));
}

GameScreen::GameScreen(GameScreenOptions options, QWidget* parent)
    : GameBackground(nullptr, parent)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(0);
    if (!options.title.isEmpty() || options.onBack || options.headerControl)
        columnLayout->addWidget(new GameHeader(options.title, options.onBack, options.headerControl));

    auto* padded = new QWidget;
    padded->setObjectName(QStringLiteral("screen-body"));
    auto* bodyLayout = new QVBoxLayout(padded);
    bodyLayout->setContentsMargins(20, 18, 20, 28);
    if (options.body) bodyLayout->addWidget(options.body);
    bodyLayout->addStretch(1);

    if (options.scrollable) {
        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("screen-scroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // A scroll bar as a phone draws it: a thin, faint thumb over the page rather than a bright
        // trough beside it.
        scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 6px; margin: 4px 1px; }"
            "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 2px;"
            " min-height: 32px; }"
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
            "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
        // The background shows through the scrolling body.
        QPalette clear = scroll->palette();
        clear.setColor(QPalette::Window, Qt::transparent);
        clear.setColor(QPalette::Base, Qt::transparent);
        scroll->setPalette(clear);
        scroll->setAutoFillBackground(false);
        scroll->viewport()->setPalette(clear);
        scroll->viewport()->setAutoFillBackground(false);
        padded->setAutoFillBackground(false);
        scroll->setWidget(padded);
        columnLayout->addWidget(scroll, 1);
    } else {
        columnLayout->addWidget(padded, 1);
    }
    outer->addWidget(new MaxWidthBox(column, 560), 1);
    if (options.bottomButton) outer->addWidget(new GameActionBar(options.bottomButton));
}

} // namespace zilofa
