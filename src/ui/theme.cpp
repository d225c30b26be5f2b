/*
 * Registers the bundled fonts, builds fonts and responsive text styles from them, and gives the
 * application its palette, direction and default font. loadFonts has to run before text is set in
 * these families, since kitFont only names a family and doesn't load it; installTheme therefore
 * calls it first. The styles carry a role and sizes, and become a QFont only through kitFont.
 */
#include "ui/theme.h"

#include <QApplication>
#include <QDirIterator>
#include <QFontDatabase>
#include <QLocale>
#include <QPalette>
#include <cmath>

namespace zilofa {

namespace {

// Families as the font files name them.
const char* const kBodyFileFamily = "Tajawal";
const char* const kDisplayFileFamily = "Baloo Bhaijaan 2";

// Set once registration has been attempted, whether or not it succeeded, so later calls don't read
// the files again.
bool g_loaded = false;

// Rounds the line down to whole pixels and stores it as a multiple of the size: body text at 15
// gives 1.45 * 15 = 21.75, so 21, kept as 1.4. A copy made by withSize keeps the multiple, not the
// whole pixels: at 16 the line would be 22.4. The size must not be 0.
TextStyle responsive(FontRole role, int weight, double portraitSize, double landscapeSize, Orientation o)
{
    const double size = o == Orientation::portrait ? portraitSize : landscapeSize;
    const double factor = role == FontRole::body ? 1.45 : 1.2;
    return TextStyle{role, weight, size, std::floor(factor * size) / size};
}

} // namespace

bool loadFonts()
{
    if (!g_loaded) {
        QDirIterator files(QStringLiteral(":/assets/fonts"), {QStringLiteral("*.ttf")});
        while (files.hasNext()) QFontDatabase::addApplicationFont(files.next());
        QFont::insertSubstitution(QString::fromLatin1(kDisplayFamily),
                                  QString::fromLatin1(kDisplayFileFamily));
        g_loaded = true;
    }
    // The loop ignores files that fail to register; a missing family shows up only here, and the
    // database is asked anew on every call.
    const QStringList families = QFontDatabase::families();
    return families.contains(QString::fromLatin1(kBodyFileFamily))
           && families.contains(QString::fromLatin1(kDisplayFileFamily));
}

QFont kitFont(FontRole role, double pixelSize, int weight)
{
    QFont font(QString::fromLatin1(role == FontRole::body ? kBodyFileFamily : kDisplayFileFamily));
    // QFont takes whole pixels and rejects sizes of 0 or less, so 14.5 becomes 15 and anything
    // that rounds below 1 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    // QFont::Weight uses the CSS scale (Normal is 400, Bold is 700), so the number needs no
    // conversion.
    font.setWeight(static_cast<QFont::Weight>(weight));
    // Kerning and ligatures are part of Arabic shaping; hinting would pull joined letters apart at
    // the sizes of display words.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextStyle VordaText::headlineSmall(Orientation o)
{
    return responsive(FontRole::display, 800, 24, 19, o);
}
TextStyle VordaText::titleMedium(Orientation o)
{
    return responsive(FontRole::display, 800, 19, 15, o);
}
TextStyle VordaText::bodyMedium(Orientation o)
{
    return responsive(FontRole::body, 500, 15, 11, o);
}
TextStyle VordaText::labelLarge(Orientation o)
{
    return responsive(FontRole::body, 800, 14, 11, o);
}
TextStyle VordaText::labelMedium(Orientation o)
{
    return responsive(FontRole::body, 700, 13, 10, o);
}

void installTheme(QApplication& app)
{
    // The result is ignored: without the fonts the application still starts, and Qt picks
    // substitutes.
    loadFonts();
    // The texts are Arabic as written; the one locale only fixes number and date formats.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QApplication::setLayoutDirection(Qt::RightToLeft);

    QPalette palette;
    const QColor ink(kit::ink);
    const QColor cream(kit::cream);
    palette.setColor(QPalette::Window, QColor(kit::night));
    palette.setColor(QPalette::WindowText, cream);
    palette.setColor(QPalette::Base, QColor(kit::surface));
    palette.setColor(QPalette::AlternateBase, QColor(kit::night));
    palette.setColor(QPalette::Text, cream);
    palette.setColor(QPalette::Button, QColor(kit::yellow));
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Highlight, QColor(kit::yellow));
    palette.setColor(QPalette::HighlightedText, ink);
    palette.setColor(QPalette::BrightText, QColor(kit::pink));
    palette.setColor(QPalette::ToolTipBase, QColor(kit::surface));
    palette.setColor(QPalette::ToolTipText, cream);
    palette.setColor(QPalette::PlaceholderText, QColor(kit::muted1));
    palette.setColor(QPalette::Link, QColor(kit::teal));
    // Setting a role without a group writes it for all groups, so the disabled colours must follow
    // the general ones or they would be overwritten.
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(kit::disabledText));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(kit::disabledText));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(kit::disabledText));
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(kit::disabledFill));
    QApplication::setPalette(palette);

    app.setFont(kitFont(FontRole::body, 15, 500));
}

} // namespace zilofa
