/*
 * Keeps a stack of full-size pages and slides the upper one over the lower one when the stack
 * changes. A push or pop first completes any running slide, then updates the stack and hands two
 * pages to startTransition(). From there the ticker calls tick(), which turns elapsed time into a
 * value for place(), and finishTransition() leaves the pages at rest. The stack changes before the
 * slide starts, so currentPage() and depth() already report the result while popped pages are
 * still moving.
 */
#include "ui/page_route.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/responsive.h"
#include "ui/theme.h"

namespace zilofa {

// The shade runs on a shortened time axis, so it completes at v = 0.706 while the slide continues
// to 1. At v = 1 the incoming page is at offset 0 without shade and the outgoing one at -0.25,
// fully shaded.
PageTransitionFrame pageTransitionAt(double v)
{
    const double slide = kPageCurve(std::clamp(v, 0.0, 1.0));
    const double shade = kPageCurve(std::clamp(v / kPageShadeFraction, 0.0, 1.0));
    return {.incomingOffset = 1.0 - slide,
            .outgoingOffset = -0.25 * slide,
            .incomingShade = 1.0 - shade,
            .outgoingShade = shade};
}

class GamePage::Shade : public QWidget {
public:
    explicit Shade(QWidget* parent)
        : QWidget(parent)
    {
        // Presses pass through to the content even while the shade is visible.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }
    // A plain field: changing it repaints nothing, so setShade() calls update() itself.
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setOpacity(opacity);
        painter.fillRect(rect(), QColor(kit::night));
    }
};

GamePage::GamePage(QWidget* content, RouteSettings settings, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_shadeLayer(new Shade(this))
    , m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("page:") + m_settings.name);
    setAutoFillBackground(false);
    if (m_content) m_content->setParent(this);
    // The content became a child after the shade was created and would otherwise be stacked above
    // it.
    m_shadeLayer->raise();
}

void GamePage::setShade(double opacity)
{
    m_shade = std::clamp(opacity, 0.0, 1.0);
    m_shadeLayer->opacity = m_shade;
    m_shadeLayer->setVisible(m_shade > 0);
    m_shadeLayer->raise();
    m_shadeLayer->update();
}

void GamePage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(kit::night));
}

void GamePage::resizeEvent(QResizeEvent* event)
{
    // There is no layout here, so content and shade both get the full page size by hand.
    if (m_content) m_content->setGeometry(QRect(QPoint(0, 0), event->size()));
    m_shadeLayer->setGeometry(QRect(QPoint(0, 0), event->size()));
}

GamePage* gamePageRoute(QWidget* child, RouteSettings settings)
{
    return new GamePage(child, std::move(settings));
}

QWidget* unknownRoutePage(const QString& name)
{
    auto* label = new QLabel(name.isEmpty() ? QStringLiteral("?") : name);
    label->setObjectName(QStringLiteral("unknown-route"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(KitText::heading.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(kit::cream));
    label->setPalette(palette);
    return label;
}

Navigator::Navigator(RouteFactory onGenerateRoute, QWidget* parent)
    : QWidget(parent)
    , m_onGenerateRoute(std::move(onGenerateRoute))
    , m_ticker([this](double elapsed) { tick(elapsed); })
{
    setObjectName(QStringLiteral("navigator"));
}

Navigator::~Navigator()
{
    // Stops ticks while the members that tick() uses still exist.
    m_ticker.stop();
}

Navigator* Navigator::of(const QWidget* widget)
{
    // The search starts at the parent, so passing a navigator finds the one around it, not itself.
    for (QObject* at = widget ? widget->parent() : nullptr; at; at = at->parent())
        if (auto* navigator = qobject_cast<Navigator*>(at)) return navigator;
    return nullptr;
}

GamePage* Navigator::pushNamed(const QString& name, QVariant arguments)
{
    RouteSettings settings{name, std::move(arguments)};
    QWidget* content = m_onGenerateRoute ? m_onGenerateRoute(settings) : nullptr;
    // A missing factory and a factory returning nullptr both end here, so a page is created either
    // way.
    if (!content) content = unknownRoutePage(name);
    auto* page = gamePageRoute(content, std::move(settings));
    return m_pages.empty() ? setRoot(page) : push(page);
}

GamePage* Navigator::setRoot(GamePage* page)
{
    finishTransition();
    page->setParent(this);
    page->setGeometry(rect());
    page->setShade(0);
    // A child added to a parent that is already visible stays hidden until it is shown.
    page->show();
    m_pages.push_back(page);
    return page;
}

GamePage* Navigator::push(GamePage* page)
{
    if (m_pages.empty()) return setRoot(page);
    finishTransition();
    GamePage* below = m_pages.back();
    page->setParent(this);
    page->setGeometry(rect());
    m_pages.push_back(page);
    startTransition(Direction::push, page, below, {});
    return page;
}

void Navigator::pop()
{
    // Runs before the size check, so a pop on the last page still completes a running slide.
    finishTransition();
    if (m_pages.size() < 2) return;
    GamePage* top = m_pages.back();
    m_pages.pop_back();
    // The popped page is passed as incoming because that role means the upper page; the slide runs
    // backwards to carry it out.
    startTransition(Direction::pop, top, m_pages.back(), {top});
}

void Navigator::popUntil(const QString& name)
{
    finishTransition();
    if (m_pages.size() < 2 || m_pages.back()->settings().name == name) return;
    GamePage* top = m_pages.back();
    std::vector<GamePage*> dropped;
    // Stops at the nearest page with the name, or at the bottom page if none matches. With home,
    // a, b, c and the target a, dropped becomes {c, b}: b is hidden at once and c slides off a.
    while (m_pages.size() > 1 && m_pages.back()->settings().name != name) {
        dropped.push_back(m_pages.back());
        m_pages.pop_back();
    }
    // Only the top page slides out; the ones between it and the target simply go.
    for (GamePage* page : dropped)
        if (page != top) page->hide();
    startTransition(Direction::pop, top, m_pages.back(), std::move(dropped));
}

void Navigator::startTransition(Direction direction, GamePage* incoming, GamePage* outgoing,
                                std::vector<GamePage*> dropped)
{
    m_direction = direction;
    m_incoming = incoming;
    m_outgoing = outgoing;
    m_dropped = std::move(dropped);
    // The lower page may have been hidden when an earlier push finished, so it has to be shown
    // before a pop uncovers it.
    m_outgoing->show();
    m_incoming->show();
    m_incoming->raise();
    // Sets the starting positions before the first tick, so neither page is painted at a stale
    // place.
    place(direction == Direction::push ? 0.0 : 1.0);
    m_ticker.start();
}

void Navigator::tick(double elapsed)
{
    // The cap keeps a late frame from running past the end. At 0.085 s progress is 0.25, which
    // places a push at 0.25 and a pop at 0.75.
    const double progress = std::min(1.0, elapsed / kPageTransitionSeconds);
    place(m_direction == Direction::push ? progress : 1.0 - progress);
    if (progress >= 1.0) finishTransition();
}

void Navigator::place(double value)
{
    if (!m_incoming || !m_outgoing) return;
    const PageTransitionFrame frame = pageTransitionAt(value);
    // The width is read on each call, so a resize during a slide takes effect at the next tick. At
    // width 400 the incoming page starts at x = 400 and the outgoing one ends at x = -100.
    const int w = width();
    m_incoming->move(static_cast<int>(std::lround(frame.incomingOffset * w)), 0);
    m_outgoing->move(static_cast<int>(std::lround(frame.outgoingOffset * w)), 0);
    m_incoming->setShade(frame.incomingShade);
    m_outgoing->setShade(frame.outgoingShade);
}

void Navigator::finishTransition()
{
    m_ticker.stop();
    // With no slide pending this returns early, so callers may call it unconditionally.
    if (!m_incoming || !m_outgoing) return;
    GamePage* incoming = m_incoming;
    GamePage* outgoing = m_outgoing;
    m_incoming = nullptr;
    m_outgoing = nullptr;
    if (m_direction == Direction::push) {
        incoming->move(0, 0);
        incoming->setShade(0);
        // The covered page is hidden, then put back at x = 0 without shade, ready to be uncovered
        // later.
        outgoing->hide();
        outgoing->move(0, 0);
        outgoing->setShade(0);
    } else {
        outgoing->move(0, 0);
        outgoing->setShade(0);
        for (GamePage* page : m_dropped) {
            page->hide();
            // Deletion waits for the event loop, so a page whose own handler led here is not
            // destroyed inside that handler.
            page->deleteLater();
        }
        m_dropped.clear();
    }
}

void Navigator::resizeEvent(QResizeEvent* event)
{
    for (GamePage* page : m_pages) page->resize(event->size());
    // Popped pages have left m_pages but can still be sliding, so they are resized separately.
    for (GamePage* page : m_dropped) page->resize(event->size());
    // During a slide the x positions belong to place(); resetting them here would make the pages
    // jump.
    if (!isTransitioning())
        for (GamePage* page : m_pages) page->move(0, 0);
}

std::unique_ptr<UiScale> vordaApp(QWidget* home, VordaAppOptions options)
{
    QWidget* root = home;
    if (options.onGenerateRoute) {
        auto* navigator = new Navigator(options.onGenerateRoute);
        if (!options.navigatorKey.isEmpty()) navigator->setObjectName(options.navigatorKey);
        // A given initial route takes precedence over the home widget; the home widget is wrapped
        // as the root page only when no route is named.
        if (!options.initialRoute.isEmpty() || !home)
            navigator->pushNamed(options.initialRoute.isEmpty() ? QStringLiteral("home")
                                                                : options.initialRoute);
        else
            navigator->setRoot(gamePageRoute(home, {QStringLiteral("home"), {}}));
        root = navigator;
    }
    auto app = std::make_unique<UiScale>(root);
    // Child widgets inherit this direction. The page slide uses plain x coordinates, so it is not
    // mirrored.
    app->setLayoutDirection(Qt::RightToLeft);
    app->setAutoFillBackground(true);
    QPalette palette = app->palette();
    palette.setColor(QPalette::Window, QColor(kit::night));
    app->setPalette(palette);
    return app;
}

} // namespace zilofa
