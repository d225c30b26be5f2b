#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QString>
#include <QWidget>

class QApplication;

namespace zilofa {

// The colour tokens of the kit. Everything on screen is drawn from this palette.
namespace kit {
inline constexpr QRgb ink = 0xFF140626;    // outlines, shadows, dark text, scene backdrops
inline constexpr QRgb cream = 0xFFFFF6E5;  // light surfaces, light text
inline constexpr QRgb yellow = 0xFFFFD23F; // primary; the gold of highlights
inline constexpr QRgb teal = 0xFF2BE0D6;   // secondary
inline constexpr QRgb pink = 0xFFFF5470;   // error, danger; the red of the pass side and alarms
inline constexpr QRgb lime = 0xFF9BE564;
inline constexpr QRgb team1 = 0xFF37C46B;     // green
inline constexpr QRgb team1Text = 0xFF0B2E18; // dark text on green
inline constexpr QRgb team2 = 0xFF2D9CFF;     // blue
inline constexpr QRgb team2Text = 0xFF08213D; // dark text on blue
inline constexpr QRgb violet = 0xFFB58CFF;
inline constexpr QRgb night = 0xFF170A31; // page background
inline constexpr QRgb surface = 0xFF2A1258;
inline constexpr QRgb plum = 0xFF3A1C6E; // top of the background gradient
inline constexpr QRgb disabledFill = 0xFF241048;
inline constexpr QRgb disabledText = 0xFF6E5A9C;
inline constexpr QRgb softText = 0xFFDCCEFB; // soft text on dark
inline constexpr QRgb muted1 = 0xFF8B76C4;
inline constexpr QRgb muted2 = 0xFFC9B6EE;
inline constexpr QRgb muted3 = 0xFF5B4A85;
inline constexpr QRgb muted4 = 0xFF3C2A5E;
inline constexpr QRgb warningPink = 0xFFFF8A9B; // footer messages and error texts
} // namespace kit

// Body text is set in Tajawal, display words and numbers in Baloo Bhaijaan 2.
enum class FontRole { body, display };

// The family names as the code writes them. "BalooBhaijaan2" is an alias of the font's real family
// "Baloo Bhaijaan 2", registered by loadFonts(), so QFont("BalooBhaijaan2") works too.
inline const char* const kBodyFamily = "Tajawal";
inline const char* const kDisplayFamily = "BalooBhaijaan2";

// Registers the bundled fonts (":/assets/fonts/"). Safe to call more than once; true when both
// families are available. Needs a QGuiApplication.
bool loadFonts();

// A font of the role at a pixel size and a CSS weight (100..900).
QFont kitFont(FontRole role, double pixelSize, int weight);

// A text style: font, weight, pixel size and line height (a multiple of the size).
struct TextStyle {
    FontRole role = FontRole::body;
    int weight = 400;
    double size = 15;
    double lineHeight = 1.0;

    QFont font() const { return kitFont(role, size, weight); }
    double lineSpacing() const { return size * lineHeight; }
    TextStyle withSize(double value) const
    {
        TextStyle copy = *this;
        copy.size = value;
        return copy;
    }
    TextStyle withWeight(int value) const
    {
        TextStyle copy = *this;
        copy.weight = value;
        return copy;
    }
    bool operator==(const TextStyle&) const = default;
};

// The kit's fixed text styles.
struct KitText {
    static constexpr TextStyle title{FontRole::display, 800, 30, 1.3};
    static constexpr TextStyle heading{FontRole::display, 800, 22, 1.3};
    static constexpr TextStyle label{FontRole::body, 800, 18, 1.0};
    static constexpr TextStyle body{FontRole::body, 700, 15, 1.5};
    static constexpr TextStyle caption{FontRole::body, 500, 13, 1.4};
};

enum class Orientation { portrait, landscape };

// The responsive text styles: one size in portrait, one in landscape. Line heights are chosen so
// lines fall on whole pixels.
struct VordaText {
    static TextStyle headlineSmall(Orientation orientation);
    static TextStyle titleMedium(Orientation orientation);
    static TextStyle bodyMedium(Orientation orientation);
    static TextStyle labelLarge(Orientation orientation);
    static TextStyle labelMedium(Orientation orientation);
};

// Puts the whole application in the kit's look: fonts, right-to-left layout, the dark palette
// (primary yellow on ink, secondary teal on ink, error pink, surface with cream text, night
// background) and Tajawal as the default font.
void installTheme(QApplication& app);

// A painter on a kit widget that lays text out in the widget's direction. A plain QPainter has no
// direction of its own (it follows each text's content), so Qt::AlignLeading would mean left even in
// a right-to-left screen.
class KitPainter : public QPainter {
public:
    explicit KitPainter(QWidget* widget)
        : QPainter(widget)
    {
        setLayoutDirection(widget->layoutDirection());
    }
};

} // namespace zilofa
