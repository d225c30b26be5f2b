/*
 * Paints the brand's logo, badge and striped background, and bumps a wrapped widget when its key
 * changes. The logo and the badge are drawn by static functions that take any painter; their paint
 * events only hand over the widget's own size and settings. Logo pictures come from a cache shared
 * by the whole program, while the badge and the stripes are painted from shapes. AvatarPop paints
 * nothing itself: a ticker moves its child until the motion ends.
 */
#include "ui/kit/brand.h"

#include <QImageReader>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "ui/show/css_motion.h"
#include "ui/show/patterns.h"
#include "ui/show/tv_parts.h"

namespace zilofa {

namespace {

// Pictures decode at the width they are drawn at, rounded up to a power of two from 256 px (at most
// 1400, the logo's full-screen size on a TV), so a drawing is never shrunk by more than half and a
// small logo does not hold a full-screen picture for the whole program. Each width decodes once.
const QImage& brandPicture(const QString& path, double pixelWidth)
{
    int width = 256;
    while (width < pixelWidth && width < 1400) width *= 2;
    width = std::min(width, 1400);
    // The returned reference points into this hash, so it must be used before the next call, whose
    // insert may move the entries.
    static QHash<QString, QImage> pictures;
    const QString key = path + QLatin1Char('@') + QString::number(width);
    auto found = pictures.find(key);
    if (found != pictures.end()) return *found;
    QImageReader reader(path);
    const QSize size = reader.size();
    // Multiplying before dividing keeps the integer height in proportion. An unreadable file
    // reports an invalid size, skips this step and yields a null picture, which is kept too and
    // which paintLogo() passes over.
    if (size.width() > width) reader.setScaledSize(QSize(width, size.height() * width / size.width()));
    return *pictures.insert(key, reader.read());
}

} // namespace

GameLogo::GameLogo(std::optional<double> width, bool shadow, QWidget* parent)
    : QWidget(parent)
    , m_width(width)
    , m_shadow(shadow)
{
    setObjectName(QStringLiteral("logo"));
    QSizePolicy policy(width ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(!width);
    setSizePolicy(policy);
}

void GameLogo::setShadowDrop(double ratio)
{
    m_shadowDrop = ratio;
    update();
}

double GameLogo::logoWidth() const
{
    return m_width.value_or(width());
}

QSize GameLogo::sizeHint() const
{
    // Without a set width the hint assumes 320, which gives a height of 237.856, rounded up to
    // 238.
    const double w = m_width.value_or(320);
    return QSize(static_cast<int>(std::ceil(w)), static_cast<int>(std::ceil(w * kHeightRatio)));
}

// A set width wins over the one the layout offers.
int GameLogo::heightForWidth(int width) const
{
    return static_cast<int>(std::ceil(m_width.value_or(width) * kHeightRatio));
}

void GameLogo::paintLogo(QPainter& painter, const QPointF& topCentre, double width, bool shadow,
                         double shadowDrop)
{
    const double drawnWidth = width * kDrawnWidthRatio;
    const auto draw = [&](const QImage& picture, double dy) {
        if (picture.isNull()) return;
        const double drawnHeight = drawnWidth * picture.height() / picture.width();
        const double boxHeight = width * kHeightRatio;
        const QRectF target(topCentre.x() - drawnWidth / 2,
                            topCentre.y() + (boxHeight - drawnHeight) / 2 + dy, drawnWidth, drawnHeight);
        painter.drawImage(target, picture);
    };
    // The square root of the determinant is the painter's mean scale: at a scale of 2 the
    // determinant is 4, so a logo of width 320 is drawn 377.6 wide and asks for 755.2 pixels.
    const double pixelWidth = drawnWidth * std::sqrt(std::abs(painter.deviceTransform().determinant()));
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (shadow)
        draw(brandPicture(QStringLiteral(":/assets/brand/logo_vertical_shadow.png"), pixelWidth),
             shadowDrop * width);
    draw(brandPicture(QStringLiteral(":/assets/brand/logo_vertical.png"), pixelWidth), 0);
    painter.restore();
}

void GameLogo::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    paintLogo(painter, QPointF(width() / 2.0, 0), logoWidth(), m_shadow, m_shadowDrop);
}

BrandBadge::BrandBadge(double size, QWidget* parent)
    : QWidget(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("brand-badge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrandBadge::sizeHint() const
{
    // The extra 6 % is room for the shadow: a size of 96 gives 101.76, rounded up to 102.
    const int side = static_cast<int>(std::ceil(m_size * 1.06));
    return QSize(side, side);
}

void BrandBadge::paintBadge(QPainter& painter, const QRectF& box)
{
    // Undoes the factor of sizeHint(), so disc and shadow together span exactly the shorter side.
    // The disc sits at the top right and its shadow reaches left and down.
    const double size = std::min(box.width(), box.height()) / 1.06;
    const double shadow = 0.06 * size;
    const QRectF disc(box.right() - size, box.top(), size, size);
    const double ring = 0.093 * size;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kit::ink));
    painter.drawEllipse(disc.translated(-shadow, shadow));
    painter.drawEllipse(disc);
    painter.setBrush(QColor(kit::yellow));
    painter.drawEllipse(disc.adjusted(ring, ring, -ring, -ring));
    InkWord mark;
    mark.text = QStringLiteral("؟");
    mark.size = 0.62 * size;
    mark.outlineWidth = std::max(2.0, 0.07 * size);
    mark.fill = QColor(kit::cream);
    mark.shadowOffset = QPointF(-0.035 * size, 0.04 * size);
    mark.lineHeight = 1.0;
    mark.paint(painter, disc.center() + QPointF(0, 0.04 * size));
    painter.restore();
}

void BrandBadge::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    paintBadge(painter, QRectF(rect()));
}

PatternFill::PatternFill(const QColor& colour, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_colour(colour)
{
    if (child) {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
    }
}

void PatternFill::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void PatternFill::paintEvent(QPaintEvent*)
{
    KitPainter painter(this);
    StripesPainter stripes;
    stripes.colour = m_colour;
    stripes.angle = -66;
    stripes.shift = 0;
    stripes.dotOpacity = 0.16;
    stripes.stripeOpacity = 0.11;
    stripes.paint(painter, QRectF(rect()));
}

AvatarPop::AvatarPop(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

void AvatarPop::setKey(const QString& key)
{
    // m_hasKey tells "no key yet" from an empty key, so even an empty first key counts as the
    // first and starts no motion.
    if (m_hasKey && key == m_key) return;
    const bool first = !m_hasKey;
    m_hasKey = true;
    m_key = key;
    if (first) return; // the first picture simply appears
    m_ticker.start();
}

void AvatarPop::tick(double elapsed)
{
    // Clamping lets a late last tick still apply the exact end pose before the ticker stops.
    const double x = std::min(1.0, elapsed / avatarPopSeconds);
    avatarPop(x).apply(m_child);
    if (x >= 1) m_ticker.stop();
}

} // namespace zilofa
