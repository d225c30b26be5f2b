// Arabic must come out shaped in both bundled fonts: letters joined inside words (also in the stroked
// outlines of display words) and digits kept in reading order inside right-to-left lines.

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include "ui/arabic_numerals.h"
#include "ui/show/tv_parts.h"
#include "ui/theme.h"
#include "ui_test_support.h"

using namespace zilofa;

namespace {

// "wrong" as the board writes it, and "host a game".
const QString kWord = QString::fromUtf8("\u063a\u0644\u0637");
const QString kPhrase =
    QString::fromUtf8("\u0627\u0633\u062a\u0636\u0627\u0641\u0629 \u0644\u0639\u0628\u0629");

double isolatedLettersWidth(const QString& text, const QFont& font)
{
    double sum = 0;
    for (QChar c : text) sum += textOutline(QString(c), font).advance;
    return sum;
}

std::vector<quint32> glyphIndexes(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    std::vector<quint32> out;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (quint32 index : run.glyphIndexes()) out.push_back(index);
    return out;
}

// The left edge of each glyph of a laid-out line, by glyph index.
std::vector<std::pair<quint32, double>> glyphPositions(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4000);
    layout.endLayout();
    std::vector<std::pair<quint32, double>> out;
    for (const QGlyphRun& run : layout.glyphRuns())
        for (qsizetype i = 0; i < run.glyphIndexes().size(); ++i)
            out.emplace_back(run.glyphIndexes()[i], run.positions()[i].x());
    return out;
}

class Shaping : public ::testing::TestWithParam<FontRole> {
protected:
    void SetUp() override { test::uiApp(); }
    QFont font(double size = 96) const { return kitFont(GetParam(), size, 800); }
};

} // namespace

TEST_P(Shaping, JoinedWordsAreNarrowerThanTheirIsolatedLetters)
{
    for (const QString& text : {kWord, kPhrase}) {
        const double joined = textOutline(text, font()).advance;
        EXPECT_GT(joined, 0);
        EXPECT_LT(joined, 0.9 * isolatedLettersWidth(QString(text).remove(QLatin1Char(' ')), font())
                              + textOutline(QStringLiteral(" "), font()).advance)
            << text.toStdString();
    }
}

TEST_P(Shaping, LettersTakeTheirContextualForms)
{
    // The middle letter of the word is drawn with another glyph than the letter standing alone.
    const std::vector<quint32> alone = glyphIndexes(kWord.mid(1, 1), font());
    const std::vector<quint32> inWord = glyphIndexes(kWord, font());
    ASSERT_EQ(alone.size(), 1u);
    ASSERT_FALSE(inWord.empty());
    EXPECT_EQ(std::find(inWord.begin(), inWord.end(), alone.front()), inWord.end());
}

TEST_P(Shaping, StrokedOutlineKeepsTheLettersJoined)
{
    // The stroked display word is built from the shaped outline: its filled area must be narrower
    // than the letters drawn apart, and the ink outline must hug the same width.
    const QFont f = font(170);
    const QPainterPath& glyphs = textOutline(kWord, f).glyphs;
    EXPECT_EQ(glyphs.fillRule(), Qt::WindingFill);
    double apart = 0;
    for (QChar c : kWord) apart += textOutline(QString(c), f).advance;
    EXPECT_LT(glyphs.boundingRect().width(), 0.9 * apart);

    // Rendered: the stroked word covers a single connected band in its middle row.
    const InkWord word = tvStroked(kWord, QColor(kit::pink), 170);
    QImage image(600, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        word.paint(painter, QPointF(300, 160));
    }
    int left = -1;
    int right = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, 160) != qRgb(255, 255, 255)) {
            if (left < 0) left = x;
            right = x;
        }
    }
    ASSERT_GE(left, 0);
    EXPECT_LT(right - left, 0.9 * apart + word.outlineWidth + std::abs(word.shadowOffset.x()));
}

TEST_P(Shaping, DigitsStayInReadingOrderInsideRightToLeftText)
{
    // "{0} vs {1}" with 12 and 30: within each number the first digit stands to the left.
    const QString text = QString::fromStdString(tr("{0} \u0636\u062f {1}", {12, 30}));
    const QRawFont raw = QRawFont::fromFont(font());
    const quint32 one = raw.glyphIndexesForString(QString::fromUtf8("\u0661")).value(0);
    const quint32 two = raw.glyphIndexesForString(QString::fromUtf8("\u0662")).value(0);
    const quint32 three = raw.glyphIndexesForString(QString::fromUtf8("\u0663")).value(0);
    const quint32 zero = raw.glyphIndexesForString(QString::fromUtf8("\u0660")).value(0);
    ASSERT_NE(one, 0u);
    ASSERT_NE(zero, 0u);
    const auto positions = glyphPositions(text, font());
    const auto at = [&](quint32 glyph) {
        for (const auto& [index, x] : positions)
            if (index == glyph) return x;
        return -1.0;
    };
    EXPECT_LT(at(one), at(two)) << "12 reads 1 then 2, left to right";
    EXPECT_LT(at(three), at(zero)) << "30 reads 3 then 0, left to right";
    // The first number of a right-to-left line stands at its right end.
    EXPECT_GT(at(one), at(three));
}

INSTANTIATE_TEST_SUITE_P(BothFonts, Shaping, ::testing::Values(FontRole::body, FontRole::display),
                         [](const ::testing::TestParamInfo<FontRole>& param) {
                             return param.param == FontRole::body ? "Tajawal" : "BalooBhaijaan2";
                         });
