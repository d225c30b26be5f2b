// QR codes are real: level M, the smallest version, and a reader gets the join address back from the
// pixels the widgets draw at the sizes the join sheet uses.

#include <QImage>
#include <QPainter>
#include <qrcodegen.hpp>

#include <ZXing/ReadBarcode.h>
#include <gtest/gtest.h>

#include "ui/components/join_qr.h"
#include "ui/components/join_qr_sheet.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

struct Read {
    std::string text;
    std::string level;
};

// Reads one QR code from a picture, as a phone's camera app would.
std::optional<Read> readQr(const QImage& picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                                static_cast<int>(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return std::nullopt;
    return Read{result.text(), result.ecLevel()};
}

const std::vector<std::string> kUrls{
    "http://10.0.0.2:47215/",
    "http://192.168.1.20:47215/",
    "http://192.168.100.200:47215/",
};

class QrTest : public test::UiTest {};

} // namespace

TEST_F(QrTest, LevelMInTheSmallestVersionThatHoldsTheText)
{
    using qrcodegen::QrCode;
    using qrcodegen::QrSegment;
    for (const std::string& url : kUrls) {
        const QrMatrix& matrix = qrMatrix(url);
        ASSERT_FALSE(matrix.isEmpty()) << url;
        EXPECT_EQ(matrix.size, 17 + 4 * matrix.version);
        // One version smaller does not hold it at level M.
        if (matrix.version > 1) {
            EXPECT_THROW(QrCode::encodeSegments(QrSegment::makeSegments(url.c_str()), QrCode::Ecc::MEDIUM, 1,
                                                matrix.version - 1, -1, false),
                         qrcodegen::data_too_long)
                << url;
        }
    }
    EXPECT_TRUE(qrMatrix("").isEmpty());
    EXPECT_TRUE(qrMatrix(std::string(5000, 'x')).isEmpty()) << "too long for any code";
}

TEST_F(QrTest, ShortJoinAddress)
{
    EXPECT_EQ(shortJoinUrl("http://192.168.1.20:47215/"), "192.168.1.20:47215");
    EXPECT_EQ(shortJoinUrl("http://10.0.0.2:47215"), "10.0.0.2:47215");
    EXPECT_EQ(shortJoinUrl("http://10.0.0.2:47215//"), "10.0.0.2:47215/") << "one trailing slash only";
    EXPECT_EQ(shortJoinUrl("192.168.1.20:47215/"), "192.168.1.20:47215");
}

TEST_F(QrTest, ModulesAreWholePixels)
{
    // 33 modules in a 228 box: 6 pixels each at ratio 1, 10 at ratio 1.5, the square centred.
    const QrPlacement one = qrPlacement(QRectF(0, 0, 228, 228), 33, 1);
    EXPECT_DOUBLE_EQ(one.module, 6);
    EXPECT_DOUBLE_EQ(one.symbol.width(), 198);
    EXPECT_DOUBLE_EQ(one.symbol.left(), 15);
    const QrPlacement sharp = qrPlacement(QRectF(0, 0, 228, 228), 33, 1.5);
    EXPECT_DOUBLE_EQ(sharp.module * 1.5, 10);
    // Fewer pixels than modules: the code fills the box.
    EXPECT_DOUBLE_EQ(qrPlacement(QRectF(0, 0, 20, 20), 33, 1).symbol.width(), 20);
}

TEST_F(QrTest, TheSheetsCodeReadsBackToTheJoinAddress)
{
    // The sheet sizes its block to a third of the screen's height, at most 228.
    for (const int screenHeight : {932, 700, 560}) {
        for (const std::string& url : kUrls) {
            QWidget window;
            window.resize(430, screenHeight);
            window.show();
            auto* sheet = new JoinQrSheet(&window, url, {});
            advance(800);
            JoinQr* code = sheet->code();
            EXPECT_NEAR(code->width() + 2 * 10 + 5, std::round(qrBlockSide(screenHeight)) + 5, 1)
                << "the code fills its block inside the border";
            const std::optional<Read> read = readQr(code->grab().toImage());
            ASSERT_TRUE(read.has_value()) << url << " at " << screenHeight;
            EXPECT_EQ(read->text, url);
            EXPECT_EQ(read->level, "M");
            // The whole window as drawn, sheet over the page, reads too.
            const std::optional<Read> onScreen = readQr(window.grab().toImage());
            ASSERT_TRUE(onScreen.has_value());
            EXPECT_EQ(onScreen->text, url);
        }
    }
}

TEST_F(QrTest, TheWidgetDrawsAQuietZoneOfTheBackground)
{
    JoinQr code(kUrls[1], 2, Qt::white);
    code.resize(200, 200);
    const QImage picture = code.grab().toImage();
    const QRectF symbol = code.symbolRect();
    const double module = symbol.width() / (code.matrix().size + 4);
    // Two modules of white round the code, then the top-left finder's dark corner.
    EXPECT_EQ(picture.pixelColor((symbol.topLeft() + QPointF(module, module)).toPoint()), QColor(Qt::white));
    EXPECT_NE(picture.pixelColor((symbol.topLeft() + QPointF(2.5 * module, 2.5 * module)).toPoint()),
              QColor(Qt::white));
    ASSERT_TRUE(readQr(picture).has_value());

    // The television's card: the code at 348 on cream, drawn by the painter.
    QImage tv(400, 400, QImage::Format_ARGB32_Premultiplied);
    tv.fill(QColor(0xFFFFF6E5));
    QPainter painter(&tv);
    paintQr(painter, QRectF(26, 26, 348, 348), qrMatrix(kUrls[2]), 2, QColor(0xFFFFF6E5));
    painter.end();
    const std::optional<Read> read = readQr(tv);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->text, kUrls[2]);
}
