#pragma once

#include <QColor>
#include <QRectF>
#include <QWidget>
#include <string>
#include <vector>

class QPainter;

namespace zilofa {

// A QR code's modules: error correction level M, the smallest version that holds the text.
struct QrMatrix {
    int size = 0; // modules per side, without the quiet zone
    int version = 0;
    std::vector<bool> dark; // row by row

    bool at(int x, int y) const { return dark[static_cast<std::size_t>(y * size + x)]; }
    bool isEmpty() const { return size == 0; }
    bool operator==(const QrMatrix&) const = default;
};

// The code of the text (remembered for the last few texts); empty when the text does not fit a code.
const QrMatrix& qrMatrix(const std::string& text);

// The join address as people type it: the scheme's "://" gone from the front and one trailing "/"
// dropped ("http://192.168.1.20:47215/" reads "192.168.1.20:47215").
std::string shortJoinUrl(const std::string& url);

// Where the symbol (quiet zone included) lands in a box: a centred square whose modules are whole
// device pixels when the box has at least one pixel per module, so the picture stays sharp enough
// for a camera.
struct QrPlacement {
    QRectF symbol;
    double module = 0;
};
QrPlacement qrPlacement(const QRectF& box, int modulesWithQuietZone, double devicePixelRatio);

// The code as ink squares on the background, the quiet zone `quietZone` modules wide all round.
void paintQr(QPainter& painter, const QRectF& box, const QrMatrix& matrix, int quietZone, const QColor& background);

// The QR code of a text on its background (key "join-qr"), as large as its square allows.
class JoinQr : public QWidget {
    Q_OBJECT
public:
    explicit JoinQr(const std::string& text = {}, int quietZone = 2, const QColor& background = Qt::white,
                    QWidget* parent = nullptr);

    void setText(const std::string& text);
    const std::string& text() const { return m_text; }
    int quietZone() const { return m_quietZone; }
    const QrMatrix& matrix() const { return qrMatrix(m_text); }
    // The symbol's square in the widget, quiet zone included.
    QRectF symbolRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return QSize(160, 160); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::string m_text;
    int m_quietZone;
    QColor m_background;
};

} // namespace zilofa
