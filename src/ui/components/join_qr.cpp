/*
 * Turns a text into a QR matrix, fits it to the device's pixel grid and paints it. qrMatrix
 * encodes through a small cache, qrPlacement does the geometry, and paintQr draws with both. The
 * JoinQr widget stores the text and looks its matrix up again for each paint or measurement, so
 * changing the text needs no more than a repaint.
 */
#include "ui/components/join_qr.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <deque>
#include <qrcodegen.hpp>
#include <utility>

#include "ui/theme.h"

namespace zilofa {

namespace {

QrMatrix encode(const std::string& text)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    QrMatrix matrix;
    try {
        // Level M exactly: the encoder would otherwise raise the level when the version has room.
        const QrCode code = QrCode::encodeSegments(QrSegment::makeSegments(text.c_str()), QrCode::Ecc::MEDIUM,
                                                   QrCode::MIN_VERSION, QrCode::MAX_VERSION, -1, false);
        matrix.size = code.getSize();
        matrix.version = code.getVersion();
        matrix.dark.resize(static_cast<std::size_t>(matrix.size * matrix.size));
        for (int y = 0; y < matrix.size; ++y)
            for (int x = 0; x < matrix.size; ++x)
                matrix.dark[static_cast<std::size_t>(y * matrix.size + x)] = code.getModule(x, y);
    } catch (const qrcodegen::data_too_long&) {
        // Text too long for the largest version gives a matrix of size 0, which paintQr and
        // symbolRect treat as nothing to draw.
        return {};
    }
    return matrix;
}

} // namespace

// The reference points into the cache and dies when its entry is pushed out by later texts, so use
// it at once or copy it. The list is changed without a lock, so calls belong on one thread.
const QrMatrix& qrMatrix(const std::string& text)
{
    // A screen shows one or two codes; a few remembered texts spare re-encoding every frame.
    static std::deque<std::pair<std::string, QrMatrix>> recent;
    for (const auto& [key, matrix] : recent)
        if (key == text) return matrix;
    // Adding at the front of a deque leaves references to the other entries valid. Text that does
    // not fit is remembered too, as an empty matrix, and is not encoded again while it stays in
    // the list.
    recent.emplace_front(text, text.empty() ? QrMatrix{} : encode(text));
    // Entries leave in the order they were added; finding one again does not move it forward.
    if (recent.size() > 4) recent.pop_back();
    return recent.front().second;
}

std::string shortJoinUrl(const std::string& url)
{
    std::string result = url;
    if (const auto scheme = result.find("://"); scheme != std::string::npos) result = result.substr(scheme + 3);
    // The empty check must come first, since back() on an empty string is undefined.
    if (!result.empty() && result.back() == '/') result.pop_back();
    return result;
}

// A 160 x 160 box with 29 modules at ratio 2 has 320 pixels a side: floor(320 / 29) = 11 pixels
// per module, so a module is 5.5 units, the symbol 159.5, and its corner rounds to 0.5, 0.5.
QrPlacement qrPlacement(const QRectF& box, int modulesWithQuietZone, double devicePixelRatio)
{
    const double side = std::min(box.width(), box.height());
    if (modulesWithQuietZone <= 0 || side <= 0) return {};
    const double ratio = devicePixelRatio > 0 ? devicePixelRatio : 1;
    const double pixelsPerModule = std::floor(side * ratio / modulesWithQuietZone);
    // With less than one pixel per module the floor would be 0, so the symbol fills the side with
    // fractional modules instead.
    const double module =
        pixelsPerModule >= 1 ? pixelsPerModule / ratio : side / modulesWithQuietZone;
    const double symbol = module * modulesWithQuietZone;
    // Whole pixels for the corner too.
    const double left = std::round((box.center().x() - symbol / 2) * ratio) / ratio;
    const double top = std::round((box.center().y() - symbol / 2) * ratio) / ratio;
    return {QRectF(left, top, symbol, symbol), module};
}

void paintQr(QPainter& painter, const QRectF& box, const QrMatrix& matrix, int quietZone, const QColor& background)
{
    if (matrix.isEmpty()) return;
    const int n = matrix.size + 2 * quietZone;
    // Pixels per unit where the painter draws (device pixel ratio and any scaling included).
    const QTransform device = painter.deviceTransform();
    // The length of the transformed horizontal unit vector, which stays right even when the
    // painter is rotated.
    const double ratio = std::hypot(device.m11(), device.m12());
    const QrPlacement place = qrPlacement(box, n, ratio);
    painter.save();
    // Hard edges: each module is a whole number of pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(place.symbol, background);
    const QColor ink(kit::ink);
    const double m = place.module;
    const QPointF origin = place.symbol.topLeft() + QPointF(quietZone * m, quietZone * m);
    for (int y = 0; y < matrix.size; ++y) {
        int x = 0;
        // Neighbouring dark modules in a row are filled as one rectangle, which saves calls and
        // leaves no seams between them: seven in a row become one rectangle 7 * m wide.
        while (x < matrix.size) {
            if (!matrix.at(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < matrix.size && matrix.at(end, y)) ++end;
            painter.fillRect(QRectF(origin.x() + x * m, origin.y() + y * m, (end - x) * m, m), ink);
            x = end;
        }
    }
    painter.restore();
}

JoinQr::JoinQr(const std::string& text, int quietZone, const QColor& background, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_quietZone(quietZone)
    , m_background(background)
{
    setObjectName(QStringLiteral("join-qr"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth, and the widget would not be kept
    // square.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void JoinQr::setText(const std::string& text)
{
    m_text = text;
    update();
}

QRectF JoinQr::symbolRect() const
{
    const QrMatrix& code = matrix();
    if (code.isEmpty()) return {};
    return qrPlacement(QRectF(rect()), code.size + 2 * m_quietZone, devicePixelRatioF()).symbol;
}

void JoinQr::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintQr(painter, QRectF(rect()), matrix(), m_quietZone, m_background);
}

} // namespace zilofa
