#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "ui/motion/easing.h"
#include "ui/motion/frame_ticker.h"

namespace zilofa {

class UiScale;

// Every phone route moves with the same slide: the incoming page comes in from one full width to the
// right while the page underneath moves a quarter width to the left, and a shade in the background
// colour hides each page while it is far from its place.
inline constexpr double kPageTransitionSeconds = 0.340;
// The shade finishes within the first 240 ms of the 340.
inline constexpr double kPageShadeFraction = 0.7058823529411765;
inline constexpr Curve kPageCurve = cubic(0.4, 0, 0.2, 1);

struct PageTransitionFrame {
    double incomingOffset = 0; // in widths; 1 is one full width to the right
    double outgoingOffset = 0; // in widths; -0.25 at the end
    double incomingShade = 0;  // 1 hides the incoming page completely
    double outgoingShade = 0;
    bool operator==(const PageTransitionFrame&) const = default;
};

// Where both pages stand when the push animation's value is v (0 at the start of a push, 1 at its
// end; a pop runs the same values backwards).
PageTransitionFrame pageTransitionAt(double v);

struct RouteSettings {
    QString name;
    QVariant arguments;
};

// A page of the navigator: a plain page in the background colour holding its content, with the
// transition's shade above it (the shade never takes touches).
class GamePage : public QWidget {
    Q_OBJECT
public:
    GamePage(QWidget* content, RouteSettings settings, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    const RouteSettings& settings() const { return m_settings; }
    double shade() const { return m_shade; }
    void setShade(double opacity);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    class Shade;
    QWidget* m_content;
    Shade* m_shadeLayer;
    RouteSettings m_settings;
    double m_shade = 0;
};

// The page route every phone screen is shown in.
GamePage* gamePageRoute(QWidget* child, RouteSettings settings = {});

// What a route name shows; nullptr for a name the table does not know.
using RouteFactory = std::function<QWidget*(const RouteSettings& settings)>;

// A stack of pages reached through named routes, each entering and leaving with the page slide.
// A push or pop while a slide is running finishes that slide at once first.
class Navigator : public QWidget {
    Q_OBJECT
public:
    explicit Navigator(RouteFactory onGenerateRoute, QWidget* parent = nullptr);
    ~Navigator() override;

    // Shows the route's page; a name the table does not know shows a plain page with the name.
    GamePage* pushNamed(const QString& name, QVariant arguments = {});
    // Adds the first page without a transition.
    GamePage* setRoot(GamePage* page);
    GamePage* push(GamePage* page);
    // Removes the top page (never the last one).
    void pop();
    // Pops until the top page's route has this name (or only one page is left).
    void popUntil(const QString& name);

    GamePage* currentPage() const { return m_pages.empty() ? nullptr : m_pages.back(); }
    int depth() const { return static_cast<int>(m_pages.size()); }
    const std::vector<GamePage*>& pages() const { return m_pages; }
    bool isTransitioning() const { return m_ticker.isActive(); }

    // The navigator a widget is shown in, or nullptr.
    static Navigator* of(const QWidget* widget);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Direction { push, pop };
    void startTransition(Direction direction, GamePage* incoming, GamePage* outgoing,
                         std::vector<GamePage*> dropped);
    void tick(double elapsed);
    void finishTransition();
    void place(double value);

    RouteFactory m_onGenerateRoute;
    std::vector<GamePage*> m_pages;
    Ticker m_ticker;
    Direction m_direction = Direction::push;
    GamePage* m_incoming = nullptr;   // the upper of the two moving pages
    GamePage* m_outgoing = nullptr;   // the lower one
    std::vector<GamePage*> m_dropped; // pages a pop removes once its slide ends
};

// A plain page with a route name centred in light text ("?" for a route without a name).
QWidget* unknownRoutePage(const QString& name);

struct VordaAppOptions {
    QString initialRoute;         // the first route of the navigator ("home" by default)
    QString navigatorKey;         // the navigator's object name
    RouteFactory onGenerateRoute; // without a route table the home widget is shown as it is
};

// The application frame: the home screen (or a navigator of named routes over it) under the UI scale
// wrapper, right to left, on the night background. Call installTheme() first.
std::unique_ptr<UiScale> vordaApp(QWidget* home, VordaAppOptions options = {});

} // namespace zilofa
