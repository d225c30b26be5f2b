/*
 * Shows a drifting wall of avatar tiles over the home layer and, after a tap, clears it while the
 * logo and cards animate in. One ticker drives everything: tick() hands its time to the splash for
 * painting and, once tapSplash() has stored the tap time, derives the entrance of the logo and
 * cards from the seconds since then. The splash is deleted first and the ticker stops later, when
 * the entrance has settled. Layer geometry and the switch between stacked and side-by-side layouts
 * follow from resizeEvent().
 */
#include "ui/phone/home_screen.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "avatar/avatar_render.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/brand.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_widgets.h"
#include "ui/motion/easing.h"
#include "ui/phone/phone_texts.h"
#include "ui/responsive.h"
#include "ui/show/css_motion.h"
#include "ui/theme.h"

namespace zilofa {

using namespace phone_texts;

namespace {

// Opaque ARGB values; splashTile() indexes them modulo 6, so a change in their number must be
// matched there.
constexpr unsigned kTileColours[] = {0xFF37C46B, 0xFF2D9CFF, 0xFFFFD23F, 0xFFFF5470, 0xFF2BE0D6, 0xFFB58CFF};
constexpr double kSplashGone = 1.0;       // the splash is removed this long after the tap
// Must outlast the last card, which settles 0.58 + 0.55 = 1.13 s after the tap.
constexpr double kSplashTickerEnd = 1.3;  // its clock stops this long after the tap
constexpr double kRowFlySeconds = 0.5;
constexpr double kRowStagger = 0.025;
constexpr double kRippleSeconds = 0.6;
constexpr double kTextPulseStart = 1.4;
constexpr double kTextPulsePeriod = 1.6;

// Eases with zero slope at both ends; input outside 0 to 1 is held at the nearer end, so callers
// can pass times before the start. An input of 0.25 gives 0.156.
double smooth(double x)
{
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

} // namespace

// The look depends on column % 4, so each row repeats every four tiles, and the wall's wrap-around
// relies on that. Row 2, column 5 gives g = 9, hence colour 15, expression 2, outfit 9 and
// background index 3. Row and column must not be negative.
SplashTile splashTile(int row, int column)
{
    const int g = (4 * row + (column % 4)) % 34;
    return {(5 * g + 2) % 16, (7 * g + 1) % 31, g, kTileColours[(row + (column % 4)) % 6]};
}

double splashTileWidth(double screenWidth)
{
    // A 400 px screen gives 96 px tiles; the limits take over below about 292 px and above about
    // 708 px.
    return std::clamp(0.24 * screenWidth, 70.0, 170.0);
}

double splashRowPeriod(int row)
{
    // Periods cycle through 9, 11.5 and 14 s, so neighbouring rows drift at different speeds.
    return 9 + 2.5 * (row % 3);
}

// The wall of tiles, the logo and the prompt; it paints from the home screen's clock.
class HomeScreen::Splash : public QWidget {
public:
    explicit Splash(HomeScreen* home)
        : QWidget(home)
        , m_home(home)
    {
        setObjectName(QStringLiteral("splash-layer"));
        auto* tapArea = new QWidget(this);
        tapArea->setObjectName(QStringLiteral("splash"));
        // Lets presses through to the splash itself, which handles them in mousePressEvent().
        tapArea->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_tapArea = tapArea;
    }

    double t = 0;
    // On the same clock as t, so their difference is the time since the tap.
    std::optional<double> tapTime;
    QPointF tapAt;

protected:
    void resizeEvent(QResizeEvent*) override { m_tapArea->setGeometry(rect()); }
    void mousePressEvent(QMouseEvent* event) override { m_home->tapSplash(event->position()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double w = width();
        const double since = tapTime ? t - *tapTime : -1;
        // Falls from 1 to 0 in the half second after the tap and scales the ground, veil, logo and
        // prompt.
        const double fade = tapTime ? 1 - smooth(since / 0.5) : 1;
        // The wall's ground fades with the rows, so the home coming in underneath shows through.
        QColor ground(kit::night);
        ground.setAlphaF(fade);
        painter.fillRect(rect(), ground);
        const double tileW = splashTileWidth(w);
        const double tileH = tileW * 25 / 21;
        const double gap = 0.034 * w;
        const double pitch = tileW + gap;
        const double wallHeight = kSplashRows * (tileH + gap);
        // Centres the wall vertically; it may be taller than the screen. At 400 by 800 the ten
        // rows take about 1279 px, so top is about -239 and the outer rows are cut off.
        const double top = (height() - wallHeight) / 2;
        const QPointF centre(w / 2, height() / 2);
        for (int r = 0; r < kSplashRows; ++r) {
            const double direction = r % 2 == 0 ? 1 : -1;
            // The drift jumps back after four pitches. Tiles four columns apart look the same, so
            // the jump does not show; another repeat length in splashTile() would make it visible.
            const double shift = std::fmod(t / splashRowPeriod(r) * 4 * pitch, 4 * pitch) * direction;
            double fly = 0;
            if (tapTime) {
                // Rows leave from the middle outwards: rows 4 and 5 wait 0.0125 s, rows 0 and 9
                // wait 0.1125 s. Each flies on in the direction it was drifting.
                const double middle = std::abs(r - (kSplashRows - 1) / 2.0);
                const double x = (since - middle * kRowStagger) / kRowFlySeconds;
                fly = cubicEase(x) * (w + 4 * pitch) * direction;
            }
            const double y = top + r * (tileH + gap);
            for (int k = -4; k < kSplashColumns; ++k) {
                const double x = k * pitch + shift + fly - 2 * pitch;
                // Skips tiles well outside the screen before the costly avatar painting.
                if (x > w + pitch || x < -2 * pitch) continue;
                // The remainder of a negative k is negative in C++, so 12 is added and the
                // remainder taken again: k = -1 becomes column 11.
                const int column = ((k % kSplashColumns) + kSplashColumns) % kSplashColumns;
                const QPointF tileCentre(x + tileW / 2, y + tileH / 2);
                const double distance = std::hypot(tileCentre.x() - centre.x(), tileCentre.y() - centre.y());
                // Tiles pop up in a wave that spreads from the centre at 1500 px per second. One
                // 300 px away starts at 0.2 s and is full size at 0.55 s.
                const double pop = smooth((t - distance / 1500) / 0.35);
                if (pop <= 0) continue;
                const SplashTile tile = splashTile(r, column);
                painter.save();
                painter.translate(tileCentre);
                painter.scale(pop, pop);
                const QRectF box(-tileW / 2, -tileH / 2, tileW, tileH);
                painter.setPen(QPen(QColor(kit::ink), 3));
                painter.setBrush(QColor::fromRgba(tile.background));
                painter.drawRoundedRect(box, 16, 16);
                paintAvatar(painter, box.adjusted(6, 10, -6, -2), Avatar{tile.color, tile.expression, tile.outfit},
                            kAvatarFullViewBox);
                painter.restore();
            }
        }
        // A dark veil painted after the tiles and before the logo, so it dims only the wall.
        painter.fillRect(rect(), QColor(23, 10, 49, static_cast<int>(90 * fade)));
        if (tapTime && since < kRippleSeconds) {
            const double x = since / kRippleSeconds;
            painter.setPen(QPen(QColor(255, 246, 229, static_cast<int>(255 * (1 - x))), 6));
            painter.setBrush(Qt::NoBrush);
            // The ring grows as it fades: on a 400 px wide screen it has radius 230 and half its
            // opacity after 0.3 s.
            const double radius = 30 + x * w;
            painter.drawEllipse(tapAt, radius, radius);
        }
        painter.setOpacity(fade * smooth((t - 0.3) / 0.5));
        const double logoWidth = std::min(w, 520.0) - 80;
        GameLogo::paintLogo(painter, QPointF(w / 2, height() * 0.28), logoWidth, true);
        if (t >= kTextPulseStart) {
            const double phase = std::fmod(t - kTextPulseStart, kTextPulsePeriod) / kTextPulsePeriod;
            // The prompt starts at full strength, sinks to 0.45 half way through each 1.6 s period
            // and returns.
            painter.setOpacity(fade * (0.45 + 0.55 * (0.5 + 0.5 * std::cos(phase * 2 * M_PI))));
            painter.setFont(kitFont(FontRole::display, 20, 800));
            const QRectF line(0, height() - 120, w, 40);
            painter.setPen(QColor(kit::ink));
            // The dark copy goes first, slightly offset, and serves as a shadow under the light
            // text.
            painter.drawText(line.translated(-2, 3), Qt::AlignCenter, QString::fromUtf8(kTouchToContinue));
            painter.setPen(QColor(kit::cream));
            painter.drawText(line, Qt::AlignCenter, QString::fromUtf8(kTouchToContinue));
        }
    }

private:
    static double cubicEase(double x)
    {
        x = std::clamp(x, 0.0, 1.0);
        return x * x * x;
    }

    HomeScreen* m_home;
    QWidget* m_tapArea;
};

HomeScreen::HomeScreen(HomeScreenOptions options, QWidget* parent)
    : QWidget(parent)
    , m_options(std::move(options))
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    auto* background = new GameBackground(nullptr, this);
    background->setObjectName(QStringLiteral("home-layer"));
    m_home = background;
    auto* outer = new QBoxLayout(QBoxLayout::TopToBottom, background);
    outer->setContentsMargins(22, 40, 22, 30);
    outer->setSpacing(24);
    auto* logo = new GameLogo(std::nullopt, true);
    m_logo = logo;
    outer->addStretch(1);
    outer->addWidget(logo, 0, Qt::AlignHCenter);

    auto* column = new QWidget;
    auto* cards = new QVBoxLayout(column);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(16);
    struct HomeCard {
        const char* key;
        const char* title;
        const char* subtitle;
        QRgb colour;
        std::function<void()> action;
        bool wide;
    };
    const HomeCard homeCards[] = {
        {"home-host", kHostGame, kHostGameSub, kit::team1, m_options.onHost, true},
        {"home-join", kJoinAsPlayer, kJoinAsPlayerSub, kit::teal, m_options.onJoin, true},
        {"home-settings", kSettings, kSettingsSub, kit::yellow, m_options.onSettings, false},
    };
    for (const HomeCard& entry : homeCards) {
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(6, 4, 6, 4);
        lines->setSpacing(4);
        auto* title = new KitOneLine(QString::fromUtf8(entry.title), entry.wide ? KitText::heading : KitText::label);
        title->setColour(QColor(kit::ink));
        auto* subtitle = new KitOneLine(QString::fromUtf8(entry.subtitle), KitText::body);
        subtitle->setColour(QColor(kit::ink));
        lines->addWidget(title);
        lines->addWidget(subtitle);
        auto* card = new GameCard(content);
        card->setObjectName(QString::fromUtf8(entry.key));
        card->setColour(QColor(entry.colour));
        card->setPatterned(entry.wide);
        // The action is copied into the lambda because the card table is gone once the constructor
        // returns. The check is needed since calling an empty std::function throws.
        card->setAction([action = entry.action] {
            if (action) action();
        });
        // The position in this list is the index homeCardEntry() uses for its start times, so the
        // order of the cards sets the order of their entrance.
        m_cards.push_back(card);
        cards->addWidget(card, 0, entry.wide ? Qt::Alignment() : Qt::AlignLeading);
        if (!entry.wide) card->setMinimumWidth(220);
    }
    outer->addWidget(new MaxWidthBox(column, 520), 0);
    outer->addStretch(1);

    if (m_options.splash) {
        m_splash = new Splash(this);
        // Keeps the splash above the home layer, where it covers the cards and receives the
        // presses.
        m_splash->raise();
    }
    m_ticker.start();
}

HomeScreen::~HomeScreen() = default;

// The scale goes from 0.3 to 1 and peaks near 1.04 at about 64% of the time. Opacity is full after
// a third of it, at t = 0.48 s.
CssTf homeLogoEntry(double t)
{
    const double x = std::clamp((t - kLogoEntryStart) / kLogoEntrySeconds, 0.0, 1.0);
    // A pop with a small overshoot.
    const double back = 1 + 2.2 * std::pow(x - 1, 3) + 1.2 * std::pow(x - 1, 2);
    CssTf look;
    look.scaleX = look.scaleY = 0.3 + 0.7 * back;
    look.opacity = std::min(1.0, x * 3);
    return look;
}

CssTf homeCardEntry(int index, double t)
{
    const double x = std::clamp((t - kCardEntryStarts[index]) / kCardEntrySeconds, 0.0, 1.0);
    const double eased = 1 - std::pow(1 - x, 3);
    CssTf look;
    look.y = 60 * (1 - eased);
    look.opacity = std::min(1.0, x * 2);
    return look;
}

void HomeScreen::tick(double elapsed)
{
    // Before a tap the home layer is left alone; only the splash moves.
    if (m_tapTime) {
        const double t = elapsed - *m_tapTime;
        homeLogoEntry(t).apply(m_logo);
        for (std::size_t i = 0; i < m_cards.size(); ++i) homeCardEntry(static_cast<int>(i), t).apply(m_cards[i]);
    }
    if (m_splash) {
        m_splash->t = elapsed;
        m_splash->update();
        if (m_tapTime && elapsed - *m_tapTime >= kSplashGone) {
            m_splash->hide();
            m_splash->deleteLater();
            // Clearing the pointer makes isSplashShowing() false and keeps later ticks and resizes
            // off the widget awaiting deletion.
            m_splash = nullptr;
        }
    }
    if (m_tapTime && elapsed - *m_tapTime >= kSplashTickerEnd) m_ticker.stop();
    // Without a splash no tap is ever recorded, so tick() has nothing to animate and the clock can
    // stop.
    if (!m_options.splash && elapsed > 1.2) m_ticker.stop();
}

void HomeScreen::tapSplash(const QPointF& at)
{
    // Only the first tap counts; a later one would restart the entrance half way through.
    if (m_tapTime || !m_splash) return;
    m_tapTime = m_ticker.elapsed();
    // Puts the logo and cards at their invisible starting look right away. Otherwise the settled
    // home would show through the fading wall until the next tick.
    homeLogoEntry(0).apply(m_logo);
    for (std::size_t i = 0; i < m_cards.size(); ++i) homeCardEntry(static_cast<int>(i), 0).apply(m_cards[i]);
    m_tapAt = at;
    m_splash->tapTime = m_tapTime;
    m_splash->tapAt = at;
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    m_home->setGeometry(QRect(QPoint(0, 0), event->size()));
    if (m_splash) m_splash->setGeometry(QRect(QPoint(0, 0), event->size()));
    placeCards();
}

void HomeScreen::placeCards()
{
    // The cast relies on the constructor having installed a QBoxLayout on this layer.
    auto* layout = static_cast<QBoxLayout*>(m_home->layout());
    const bool wide = isWideScreen(QSizeF(size()));
    layout->setDirection(wide ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    const double logoWidth = wide ? 640 : std::min(double(width()), 520.0) - 44;
    // Stacked, a 400 px screen gives a 356 px logo, the 44 being the two side margins. Side by
    // side it takes half the width up to 640 px, and it never gets narrower than 120 px.
    m_logo->setFixedWidth(static_cast<int>(std::max(120.0, wide ? std::min(logoWidth, width() * 0.5) : logoWidth)));
    m_logo->setFixedHeight(m_logo->heightForWidth(m_logo->width()));
}

} // namespace zilofa
