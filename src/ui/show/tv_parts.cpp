/*
 * Draws the show's television-style parts: outlined words, sunbursts, striped panels, pills and
 * confetti. Text goes through textOutline(), which turns a line into glyph paths and measures;
 * InkWord adds a stroke and a shadow, and CssPill fits the glyphs into a box. Paths, word pictures
 * and confetti pictures are kept in bounded caches that live as long as the program and are looked
 * up by text keys. The functions return references into those caches, and an insert into the same
 * cache may end them. Motion comes from the time passed in, so nothing here has to be advanced
 * between frames.
 */
#include "ui/show/tv_parts.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QStyle>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ui/show/patterns.h"

namespace zilofa {

namespace {

QString fontKey(const QFont& font)
{
    return font.key();
}

// A map that empties itself when full. find() gives a null pointer on a miss, and both find() and
// insert() hand out the stored value itself. A later insert into the same cache may clear or
// rearrange the map, so a result must not be held across one.
template <typename Value>
class BoundedCache {
public:
    explicit BoundedCache(int limit)
        : m_limit(limit)
    {}
    const Value* find(const QString& key) const
    {
        auto found = m_items.constFind(key);
        return found == m_items.constEnd() ? nullptr : &*found;
    }
    const Value& insert(const QString& key, Value value)
    {
        // Words change with the game; dropping everything now and then is simpler than an LRU and
        // the busiest words are back in the cache within a frame.
        if (m_items.size() >= m_limit) m_items.clear();
        return *m_items.insert(key, std::move(value));
    }

private:
    int m_limit;
    QHash<QString, Value> m_items;
};

// Turns the part of a piece's life that has passed into the progress that drives its distance,
// rotation and size together.
constexpr Curve kConfettiCurve = cubic(0.2, 0.7, 0.3, 1.0);

} // namespace

// Gives a line's glyphs as one path with its origin at the left end of the baseline, whatever the
// direction of the text. Asking again for the same text and font finds the stored entry and
// inserts nothing, which is why callers can hold this reference while strokeOutline() or
// textScale() looks up the same line.
const TextOutline& textOutline(const QString& text, const QFont& font)
{
    static BoundedCache<TextOutline> cache(512);
    // The control character keeps the font key and the text apart, so two different pairs do not
    // run together into one key.
    const QString key = fontKey(font) + QChar(0x1F) + text;
    if (const TextOutline* hit = cache.find(key)) return *hit;

    TextOutline outline;
    // Joined letters can overlap. Under the default odd-even rule the overlaps would turn into
    // holes; the winding rule keeps them filled.
    outline.glyphs.setFillRule(Qt::WindingFill);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The direction comes from the text itself, so an Arabic line is laid out the same way
    // whatever the application's direction is.
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    // One line is laid out, without wrapping. InkWord splits its text at line breaks before it
    // calls this.
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(1e6);
    layout.endLayout();
    if (line.isValid()) {
        // The line is laid out in a very wide box; its glyphs sit at the box's end for right-to-left
        // text, so measure from where the text really starts.
        const double left = line.naturalTextRect().left();
        const double baseline = line.ascent();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            // Glyph indexes have meaning only within their own font, and a line may be split over
            // several runs when a fallback font supplies some letters. Each run therefore uses its
            // own raw font.
            const QRawFont raw = run.rawFont();
            const QList<quint32> indexes = run.glyphIndexes();
            const QList<QPointF> positions = run.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                QPainterPath glyph = raw.pathForGlyph(indexes[i]);
                glyph.translate(positions[i].x() - left, positions[i].y() - baseline);
                outline.glyphs.addPath(glyph);
            }
        }
        outline.advance = line.naturalTextWidth();
    }
    // Ascent and descent come from the font, not from the letters present, so lines in the same
    // font get the same baseline and an empty line still has its height.
    const QFontMetricsF metrics(font);
    outline.ascent = metrics.ascent();
    outline.descent = metrics.descent();
    return cache.insert(key, std::move(outline));
}

// The stroke is centred on the glyph edges, so half of its width lies outside them: a width of 8
// shows 4 units round the letters once the fill is painted over the inner half. The width is part
// of the key because each width gives another path.
const QPainterPath& strokeOutline(const QString& text, const QFont& font, double width)
{
    static BoundedCache<QPainterPath> cache(512);
    const QString key = fontKey(font) + QChar(0x1F) + QString::number(width) + QChar(0x1F) + text;
    if (const QPainterPath* hit = cache.find(key)) return *hit;
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    QPainterPath stroke = stroker.createStroke(textOutline(text, font).glyphs);
    stroke.setFillRule(Qt::WindingFill);
    return cache.insert(key, std::move(stroke));
}

namespace {

// A rendered line of an ink word (shadow, outline and fill), for painters that only move and scale
// it: blitting a picture is many times cheaper than filling the outline paths every frame.
struct WordSprite {
    QImage image;
    QPointF offset; // of the picture's top-left from the line's baseline origin, in world units
};

// Makes the picture for one line at one scale, in pixels of the target device. The scale must be
// above zero, since the margin is divided by it. The key holds what changes the pixels: font,
// line, outline, colours, shadow and scale. A word that grows on screen thus uses a new entry for
// each scale step.
const WordSprite& wordSprite(const QString& line, const QFont& font, const InkWord& word, double scale)
{
    static BoundedCache<WordSprite> cache(48);
    const QString key = fontKey(font) + QChar(0x1F) + line
                        + QStringLiteral("|%1|%2|%3|%4|%5|%6")
                              .arg(word.outlineWidth)
                              .arg(word.fill.rgba())
                              .arg(word.shadowOffset.x())
                              .arg(word.shadowOffset.y())
                              .arg(word.shadowColour.rgba())
                              .arg(scale);
    if (const WordSprite* hit = cache.find(key)) return *hit;

    const TextOutline& outline = textOutline(line, font);
    const QPainterPath& stroke = strokeOutline(line, font, word.outlineWidth);
    QRectF bounds = stroke.boundingRect().united(outline.glyphs.boundingRect());
    // The shadow is a moved copy of the word, so the picture has to hold both places or the shadow
    // would be cut off.
    if (!word.shadowOffset.isNull()) bounds = bounds.united(bounds.translated(word.shadowOffset));
    const double margin = 1.0 / scale; // one pixel of room for antialiasing
    bounds.adjust(-margin, -margin, margin, margin);

    WordSprite sprite;
    // Rounded up to whole pixels, and at least one, because an image without size cannot be
    // painted on. Bounds 200.4 wide at scale 1.5 need 300.6, so 301 pixels.
    sprite.image = QImage(std::max(1, static_cast<int>(std::ceil(bounds.width() * scale))),
                          std::max(1, static_cast<int>(std::ceil(bounds.height() * scale))),
                          QImage::Format_ARGB32_Premultiplied);
    sprite.image.fill(Qt::transparent);
    sprite.offset = bounds.topLeft();
    QPainter painter(&sprite.image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    // After the scaling this still counts in world units: it puts the top left of the bounds at
    // pixel (0, 0).
    painter.translate(-bounds.topLeft());
    if (!word.shadowOffset.isNull()) {
        painter.translate(word.shadowOffset);
        painter.fillPath(stroke, word.shadowColour);
        painter.fillPath(outline.glyphs, word.shadowColour);
        // Undoes the shadow's shift, so that ink and fill land on the line's own origin.
        painter.translate(-word.shadowOffset);
    }
    if (word.outlineWidth > 0) painter.fillPath(stroke, QColor(kit::ink));
    painter.fillPath(outline.glyphs, word.fill);
    // The painter has to let go of the image before the sprite is moved into the cache.
    painter.end();
    return cache.insert(key, std::move(sprite));
}

// The scale at which a painter shows world units in device pixels, when it only moves and scales
// uniformly; none otherwise (rotations and shears draw the paths directly).
std::optional<double> uniformDeviceScale(const QPainter& painter)
{
    const QTransform m = painter.deviceTransform();
    if (m.type() > QTransform::TxScale || m.m11() <= 0 || std::abs(m.m11() - m.m22()) > 1e-9)
        return std::nullopt;
    // Sprites are made at a handful of scales; in between they are scaled slightly when drawn.
    return std::round(m.m11() * 32) / 32;
}

} // namespace

QFont InkWord::font() const
{
    return kitFont(FontRole::display, size, weight);
}

// The width is that of the widest line, and the height counts line boxes, not glyphs. Empty text
// still splits into one empty line, so it keeps one line's height. The outline and shadow are not
// included and may reach beyond the box.
QSizeF InkWord::boxSize() const
{
    const QFont f = font();
    double width = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) width = std::max(width, textOutline(line, f).advance);
    return {width, size * lineHeight * static_cast<double>(lines.size())};
}

void InkWord::paint(QPainter& painter, const QPointF& centre) const
{
    const QSizeF box = boxSize();
    paint(painter, QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box), Qt::AlignCenter);
}

// Places the block of lines in the box by the vertical flags and each line by the horizontal ones.
// A line is drawn from a sprite when the painter only moves and scales evenly, and from its paths
// otherwise. Both ways use the order shadow, ink, fill, so a change to one needs the same change
// in wordSprite() or here.
void InkWord::paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment) const
{
    const QFont f = font();
    const QStringList lines = text.split(QLatin1Char('\n'));
    const double lineBox = size * lineHeight;
    const double blockHeight = lineBox * static_cast<double>(lines.size());
    // A painter not begun on a widget has no direction of its own; the application's is the one meant.
    const Qt::LayoutDirection direction = painter.layoutDirection() == Qt::LayoutDirectionAuto
                                              ? QGuiApplication::layoutDirection()
                                              : painter.layoutDirection();
    // Swaps left and right in a right-to-left layout, so AlignLeft means the leading edge and puts
    // Arabic at the right of the box. With AlignAbsolute the sides stay as given.
    const Qt::Alignment visual = QStyle::visualAlignment(direction, alignment);
    double top = box.top();
    if (visual & Qt::AlignBottom)
        top = box.bottom() - blockHeight;
    else if (visual & Qt::AlignVCenter)
        top = box.top() + (box.height() - blockHeight) / 2;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const bool shadow = !shadowOffset.isNull();
    for (const QString& line : lines) {
        const TextOutline& outline = textOutline(line, f);
        double x = box.left() + (box.width() - outline.advance) / 2;
        if (visual & Qt::AlignLeft)
            x = box.left();
        else if (visual & Qt::AlignRight)
            x = box.right() - outline.advance;
        // Shares the spare height equally above and below the text. With a line box of 125, an
        // ascent of 90 and a descent of 30, the baseline is 2.5 + 90 = 92.5 below the top.
        const double baseline = top + (lineBox - (outline.ascent + outline.descent)) / 2 + outline.ascent;
        const QPointF origin(x, baseline);
        if (const auto scale = uniformDeviceScale(painter); scale && *scale > 0) {
            const WordSprite& sprite = wordSprite(line, f, *this, *scale);
            // The picture is made for the device's pixels: drawn at its natural size it lands 1:1.
            const QRectF target(origin + sprite.offset,
                                QSizeF(sprite.image.width(), sprite.image.height()) / *scale);
            painter.drawImage(target, sprite.image);
            // The loop is left early here, so this branch has to move on to the next line itself;
            // without it the lines would be drawn on top of each other.
            top += lineBox;
            continue;
        }
        const QPainterPath& stroke = strokeOutline(line, f, outlineWidth);
        if (shadow) {
            painter.translate(origin + shadowOffset);
            painter.fillPath(stroke, shadowColour);
            painter.fillPath(outline.glyphs, shadowColour);
            painter.translate(-(origin + shadowOffset));
        }
        painter.translate(origin);
        if (outlineWidth > 0) painter.fillPath(stroke, QColor(kit::ink));
        painter.fillPath(outline.glyphs, fill);
        painter.translate(-origin);
        top += lineBox;
    }
    painter.restore();
}

// Sets the outline and shadow in proportion to the size, rounded to whole units. At size 60 the
// outline is 8 and the shadow lies 4 to the left and 4 down.
InkWord tvStroked(const QString& text, const QColor& colour, double size)
{
    InkWord word;
    word.text = text;
    word.size = size;
    word.fill = colour;
    word.outlineWidth = std::round(0.13 * size);
    word.shadowOffset = QPointF(-std::round(0.06 * size), std::round(0.07 * size));
    word.shadowColour = QColor(kit::ink);
    word.lineHeight = 1.25;
    return word;
}

void BurstPainter::paint(QPainter& painter, const QPointF& centre, double radius, double turn) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawEllipse(centre, radius, radius);
    QColor ray = rayColour;
    // Replaces the alpha of the ray colour rather than multiplying it, so rayOpacity alone decides
    // how strong the rays are.
    ray.setAlphaF(static_cast<float>(rayOpacity));
    painter.setBrush(ray);
    const double step = 2 * std::numbers::pi / rays;
    const double start = 2 * std::numbers::pi * turn;
    QPainterPath wedges;
    for (int i = 0; i < rays; ++i) {
        const double a = start + i * step;
        wedges.moveTo(centre);
        wedges.lineTo(centre + QPointF(std::cos(a), std::sin(a)) * radius);
        // Half a step on: the ray takes the first half of its share of the circle and the disc
        // shows through the second. With 12 rays a step is 30 degrees and a ray 15.
        wedges.lineTo(centre + QPointF(std::cos(a + step / 2), std::sin(a + step / 2)) * radius);
        wedges.closeSubpath();
    }
    QPainterPath disc;
    disc.addEllipse(centre, radius, radius);
    painter.drawPath(wedges.intersected(disc));
    painter.restore();
}

void tvBurst(QPainter& painter, const QPointF& centre, const InkWord& word, double size, double t)
{
    // The burst makes one full turn in 7 seconds. It is drawn before the word, which would
    // otherwise be covered.
    BurstPainter().paint(painter, centre, size / 2, t / 7.0);
    word.paint(painter, centre + QPointF(0, 0.06 * size));
}

void tvPanel(QPainter& painter, const QSizeF& canvas, std::span<const QPointF> polygon, const QColor& colour,
             double t)
{
    QPolygonF shape;
    // Corners are fractions of the canvas: (0.5, 1) on 1920 by 1080 is (960, 1080). Values outside
    // 0 to 1 carry the panel past the edge.
    for (const QPointF& p : polygon) shape << QPointF(p.x() * canvas.width(), p.y() * canvas.height());
    QPainterPath area;
    area.addPolygon(shape);
    area.closeSubpath();
    StripesPainter stripes;
    stripes.colour = colour;
    stripes.angle = -24;
    stripes.shift = 160 * t; // 80 px every half second
    stripes.dotOpacity = 0.14;
    stripes.stripeOpacity = 0.13;
    stripes.paint(painter, area);
}

// Here tf.y is a fraction of the box height, like a percentage in a CSS translate: -0.5 with a box
// 200 high is a move of -100. The other values pass through as they are, and the bottom centre of
// the box is the point given to apply().
void tvApplyFractional(QPainter& painter, const CssTf& tf, const QRectF& box)
{
    CssTf scaled = tf;
    scaled.y = tf.y * box.height();
    scaled.apply(painter, QPointF(box.center().x(), box.bottom()));
}

// Shrinks text that is too wide and never enlarges it. With a maxWidth of 300, insets of 20 each
// and a border of 5, the room is 250, so text 500 wide gets 0.5. Text without width returns 1
// before the division, and the floor of 0.1 also covers a room of zero or less.
double CssPill::textScale() const
{
    if (!maxWidth) return 1;
    const double natural = textOutline(text, kitFont(FontRole::display, size, weight)).advance;
    const double room = *maxWidth - insetStart - insetEnd - 2 * borderWidth;
    if (natural <= room || natural <= 0) return 1;
    return std::max(0.1, room / natural);
}

QSizeF CssPill::boxSize() const
{
    const double natural = textOutline(text, kitFont(FontRole::display, size, weight)).advance;
    const double width = natural * textScale() + insetStart + insetEnd + 2 * borderWidth;
    const double height = size * lineHeight + insetTop + insetBottom + 2 * borderWidth;
    // The limit is needed because of the floor in textScale(): text 3000 wide at 0.1, with 50 for
    // insets and border, would make the box 350 wide where 300 is allowed. The height does not
    // depend on the scale, so shrunken text leaves it unchanged.
    return {maxWidth ? std::min(width, *maxWidth) : width, height};
}

void CssPill::paint(QPainter& painter, const QPointF& topLeft) const
{
    const QSizeF box = boxSize();
    const QRectF outer(topLeft, box);
    // A radius above half the height is cut to it, which gives round ends.
    const double r = std::min(radius, box.height() / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (shadow > 0) {
        // The shadow falls to the lower left and lies outside the size that boxSize() reports.
        painter.setBrush(QColor(kit::ink));
        painter.drawRoundedRect(outer.translated(-shadow, shadow), r, r);
    }
    painter.setBrush(QColor(kit::ink));
    painter.drawRoundedRect(outer, r, r);
    painter.setBrush(fill);
    const QRectF inner = outer.adjusted(borderWidth, borderWidth, -borderWidth, -borderWidth);
    // Taking the border off the radius keeps the inner corners parallel to the outer ones; a
    // border thicker than the radius leaves square corners.
    painter.drawRoundedRect(inner, std::max(0.0, r - borderWidth), std::max(0.0, r - borderWidth));

    const QFont font = kitFont(FontRole::display, size, weight);
    const TextOutline& outline = textOutline(text, font);
    const double scale = textScale();
    const QRectF textBox = inner.adjusted(insetStart, insetTop, -insetEnd, -insetBottom);
    const double lineBox = size * lineHeight;
    const double baseline =
        textBox.top() + (lineBox - (outline.ascent + outline.descent)) / 2 + outline.ascent;
    // Puts the origin on the baseline at the middle of the text box before scaling, so shrunken
    // text stays centred and on the same baseline. The shift by half the advance comes after the
    // scaling because it is in unscaled units: -250 at scale 0.5 moves by 125.
    painter.translate(textBox.center().x(), textBox.top() + (baseline - textBox.top()));
    painter.scale(scale, scale);
    painter.translate(-outline.advance / 2, 0);
    painter.fillPath(outline.glyphs, textColour);
    painter.restore();
}

void CssPill::paintCentred(QPainter& painter, const QPointF& centre) const
{
    const QSizeF box = boxSize();
    paint(painter, centre - QPointF(box.width() / 2, box.height() / 2));
}

// Measures follow the text size. Size 40 gives side insets of 22, 6 above and 1 below, a border of
// 4 and a shadow of 5. Sizes below 35 keep the border of 4.
CssPill TvPill(const QString& text, const QColor& fill, double size, const QColor& textColour, double radius)
{
    CssPill pill;
    pill.text = text;
    pill.size = size;
    pill.fill = fill;
    pill.textColour = textColour;
    pill.radius = radius;
    pill.insetStart = pill.insetEnd = std::round(0.55 * size);
    pill.insetTop = std::round(0.16 * size);
    pill.insetBottom = std::round(0.02 * size);
    pill.borderWidth = std::max(4.0, std::round(0.1 * size));
    pill.shadow = std::round(0.12 * size);
    pill.lineHeight = 1.25;
    return pill;
}

// Works out the pieces from t alone, so the same time gives the same burst. Pieces that have not
// started or have finished are left out, so the list can be shorter than count and the index
// field, not the place in the list, identifies a piece.
std::vector<ConfettiPiece> TvConfettiPainter::pieces() const
{
    std::vector<ConfettiPiece> out;
    if (count <= 0) return out;
    const double unit = canvasWidth / 1920.0;
    for (int i = 0; i < count; ++i) {
        // Pieces start in four waves, at 0, 0.04, 0.08 and 0.12 seconds.
        const double start = 0.04 * (i % 4);
        const double life = (t - start) / kLifeSeconds;
        if (life < 0 || life > 1) continue;
        const double p = kConfettiCurve(life);
        const double angle = 2 * std::numbers::pi * i / count;
        // Neighbouring pieces fly 0.6, 0.8 or 1.0 of the spread, so they do not form a single
        // ring. The height is cut to three quarters below, which flattens the burst.
        const double distance = (0.6 + 0.2 * (i % 3)) * spread * p * unit;
        ConfettiPiece piece;
        piece.index = i;
        piece.centre = origin + QPointF(std::cos(angle) * distance, std::sin(angle) * distance * 0.75);
        piece.rotation = (i % 2 == 0 ? -320.0 : 320.0) * p;
        piece.size = kPieceSize * unit * (0.2 + 0.8 * p);
        // Fades in over the first 12% of the life and then out in a straight line. Both parts give
        // 1 at 0.12, so there is no jump; at 0.56 the opacity is 0.44 / 0.88 = 0.5.
        piece.opacity = life < 0.12 ? life / 0.12 : std::max(0.0, (1 - life) / 0.88);
        piece.square = i % 3 == 0;
        piece.colour =
            colours.empty() ? QColor(kit::yellow) : colours[static_cast<std::size_t>(i) % colours.size()];
        out.push_back(piece);
    }
    return out;
}

namespace {

// One confetti piece at full size, outlined, as a picture. Translucent shape fills are slow on the
// raster painter while drawing a picture with an opacity is fast, so the burst is drawn from these.
const QImage& confettiSprite(bool square, const QColor& colour, double pixelSize, double outline)
{
    static BoundedCache<QImage> cache(64);
    const QString key =
        QStringLiteral("%1|%2|%3|%4").arg(square).arg(colour.rgba()).arg(pixelSize).arg(outline);
    if (const QImage* hit = cache.find(key)) return *hit;
    static const QPolygonF star = [] {
        QPolygonF polygon;
        const double inner = 0.16;
        polygon << QPointF(0, -0.5) << QPointF(inner, -inner) << QPointF(0.5, 0) << QPointF(inner, inner)
                << QPointF(0, 0.5) << QPointF(-inner, inner) << QPointF(-0.5, 0) << QPointF(-inner, -inner);
        return polygon;
    }();
    static const QPolygonF box = QPolygonF(QRectF(-0.4, -0.4, 0.8, 0.8));
    const QPolygonF& shape = square ? box : star;
    // Leaves room for the outline and for smooth edges: a piece of 30 with an outline of 2.5 needs
    // 30 + 5 + 2 = 37 pixels.
    const int side = static_cast<int>(std::ceil(pixelSize + 2 * outline + 2));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.setPen(QPen(QColor(kit::ink), outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    // The points are scaled here, not the painter, because a scaled painter would also thicken the
    // pen.
    painter.drawPolygon(QTransform::fromScale(pixelSize, pixelSize).map(shape));
    painter.end();
    return cache.insert(key, std::move(image));
}

} // namespace

void TvConfettiPainter::paint(QPainter& painter) const
{
    const double unit = canvasWidth / 1920.0;
    // Sprites are made at the device's resolution of a fully grown piece and shrunk while it grows.
    const QTransform device = painter.deviceTransform();
    // The root of the determinant gives the scale even when the painter is rotated. It is rounded
    // to eighths, so 0.67 becomes 0.625, and kept at 0.25 or more, since sizes are divided by it
    // below.
    const double deviceScale = std::max(0.25, std::round(std::sqrt(std::abs(device.determinant())) * 8) / 8);
    const double full = kPieceSize * unit * deviceScale;
    const double outline = 2.5 * unit * deviceScale;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double opacity = painter.opacity();
    for (const ConfettiPiece& piece : pieces()) {
        // This also skips pieces of size zero on a canvas without width, where the division for
        // the growth below would be by zero.
        if (piece.opacity <= 0 || piece.size <= 0) continue;
        const QImage& sprite =
            confettiSprite(piece.square, piece.colour, std::round(full), std::round(outline * 2) / 2);
        // Turns the picture's pixels back into world units, outline and margin included, so the
        // piece keeps its size at any device scale.
        const double side = sprite.width() / deviceScale;
        const double grow = piece.size / (kPieceSize * unit);
        painter.save();
        painter.translate(piece.centre);
        painter.rotate(piece.rotation);
        painter.scale(grow, grow);
        // setOpacity() replaces the current value, so the opacity the painter came with is
        // multiplied in; otherwise a fade set by the caller would be lost.
        painter.setOpacity(opacity * piece.opacity);
        painter.drawImage(QRectF(-side / 2, -side / 2, side, side), sprite);
        painter.restore();
    }
    painter.restore();
}

} // namespace zilofa
