#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/motion/frame_ticker.h"
#include "ui/show/css_motion.h"

namespace zilofa {

class GameCard;

struct HomeScreenOptions {
    std::function<void()> onHost;
    std::function<void()> onJoin;
    std::function<void()> onSettings;
    bool splash = true;
};

// The splash's wall: 10 rows of 12 tiles, each a small avatar on a coloured square.
inline constexpr int kSplashRows = 10;
inline constexpr int kSplashColumns = 12;
struct SplashTile {
    int color = 0;
    int expression = 0;
    int outfit = 0;
    unsigned background = 0;
};
SplashTile splashTile(int row, int column);
// Tile width for a screen width; height is 25/21 of it, gaps 0.034 of the screen width.
double splashTileWidth(double screenWidth);
// Seconds for a row to move four tile pitches.
double splashRowPeriod(int row);

// The home's entrance, measured from the splash tap: the logo pops in from 0.28 s (0.6 s), the cards
// rise in at 0.42 s, 0.5 s and 0.58 s (0.55 s each). Without a splash the home shows settled.
inline constexpr double kLogoEntryStart = 0.28;
inline constexpr double kLogoEntrySeconds = 0.6;
inline constexpr double kCardEntryStarts[] = {0.42, 0.5, 0.58};
inline constexpr double kCardEntrySeconds = 0.55;
CssTf homeLogoEntry(double t);
CssTf homeCardEntry(int index, double t);

// The home screen: the splash wall over it at first (once per home route), then the logo and the three
// cards: host a game, join as a player, settings.
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(HomeScreenOptions options, QWidget* parent = nullptr);
    ~HomeScreen() override;

    bool isSplashShowing() const { return m_splash != nullptr; }
    QWidget* homeLayer() const { return m_home; }
    // The time of the splash tap on the screen's clock, once tapped.
    std::optional<double> splashTapTime() const { return m_tapTime; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Splash;
    void tick(double elapsed);
    void tapSplash(const QPointF& at);
    void placeCards();

    HomeScreenOptions m_options;
    QWidget* m_home = nullptr;
    QWidget* m_logo = nullptr;
    std::vector<GameCard*> m_cards;
    Splash* m_splash = nullptr;
    std::optional<double> m_tapTime;
    QPointF m_tapAt;
    Ticker m_ticker;
};

} // namespace zilofa
