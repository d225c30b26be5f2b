/*
 * Collects sample screens as named shots in a registry and shows them one at a time. Registration
 * stores factories and painters, not widgets, so a page is built only when buildShot asks for it.
 * registerAllShots fills the registry, with the screens' own shots ahead of the gallery pages that
 * reuse some of them. DemoGallery then takes the ordered names once, looks up each shot by name as
 * its page is opened, and replaces the previous page's widget.
 */
#include "demo/demo_gallery.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

#include "avatar/avatar_shots.h"
#include "demo/demo_data.h"
#include "demo/demo_game.h"
#include "demo/demo_texts.h"
#include "demo/last_chance_demo.h"
#include "demo/sound_board.h"
#include "app/player_controller.h"
#include "app/user_error.h"
#include "platform/asset_store.h"
#include "questions/bank.h"
#include "ui/arabic_numerals.h"
#include "ui/components/component_samples.h"
#include "ui/components/component_shots.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/motion/frame_ticker.h"
#include "ui/player/player_rooms_screen.h"
#include "ui/player/player_shots.h"
#include "ui/settings/settings_shots.h"
#include "ui/shot_registry.h"
#include "ui/show/final_result.h"
#include "ui/show/round_multiplier.h"
#include "ui/show/round_result.h"
#include "ui/show/scene_samples.h"
#include "ui/show/versus_clash.h"
#include "ui/theme.h"

namespace zilofa {

using namespace demo_texts;

namespace {

// Read when a page is built, not when it is registered, so it may be set after registration but
// must be set before the page opens. The gallery does not own it.
GameFeedbackScope* galleryFeedback = nullptr;
// Shared by pageKey, galleryOrder and barLabel, which tell named pages from other shots by this
// prefix alone.
const QString pagePrefix = QStringLiteral("page-");
const QSize phone{390, 844};

QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}
QString q(const std::string& utf8)
{
    return QString::fromStdString(utf8);
}

// A painter shot as a widget, painted at a fixed time.
class PaintedShot : public QWidget {
public:
    // The time is fixed at construction, so each repaint draws the same moment.
    PaintedShot(std::function<void(QPainter&, QSizeF, double)> paint, double t)
        : m_paint(std::move(paint))
        , m_t(t)
    {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), QColor(kit::night));
        m_paint(p, QSizeF(size()), m_t);
    }

private:
    std::function<void(QPainter&, QSizeF, double)> m_paint;
    double m_t;
};

GameState demoIn(RoundPhase phase, int revealed, int strikes, bool mask = false, bool started = true)
{
    DemoStateOptions o;
    o.phase = phase;
    o.revealed = revealed;
    o.strikes = strikes;
    o.maskQuestion = mask;
    o.matchStarted = started;
    return demoState(o);
}

// Numbers count from 1 and index kPageNames without a check, so a new page needs its name in that
// table first.
Shot page(int number, std::function<QWidget*(double)> widget)
{
    Shot shot;
    shot.description = q(kPageNames[static_cast<std::size_t>(number - 1)]);
    shot.defaultSize = phone;
    shot.widget = std::move(widget);
    return shot;
}

// Leaves shot.widget empty, which makes buildShot wrap the painter in a PaintedShot.
Shot paintedPage(int number, std::function<void(QPainter&, QSizeF, double)> paint)
{
    Shot shot;
    shot.description = q(kPageNames[static_cast<std::size_t>(number - 1)]);
    shot.defaultSize = phone;
    shot.paint = std::move(paint);
    return shot;
}

// Pads to two digits, so 5 becomes "page-05" and sorts before "page-10"; sorting by name is then
// sorting by number.
QString pageKey(int number)
{
    return pagePrefix + QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The sample rooms as the player's list shows them.
RoomListScreen* sampleRoomList()
{
    auto* list = new RoomListScreen({});
    list->setRooms(demoRooms());
    return list;
}

// Built on first use and shared by every demo game page. The asset source is declared first, so it
// is destroyed after the bank that was given it.
QuestionBank& galleryBank()
{
    static QtResourceAssetSource assets;
    static QuestionBank bank(assets);
    return bank;
}

} // namespace

void setGalleryFeedback(GameFeedbackScope* feedback)
{
    galleryFeedback = feedback;
}

// Works on its own copy of the shot, so renaming and resizing it leaves a shot already registered
// under another name as it was.
void addGalleryPage(ShotRegistry& registry, int number, Shot shot)
{
    shot.description = q(kPageNames[static_cast<std::size_t>(number - 1)]);
    shot.defaultSize = phone;
    registry.add(pageKey(number), std::move(shot));
}

// Numbers 3, 4 and 7 get no page here; addGalleryPage can fill them. The order of the calls does
// not matter for display, since the keys carry the numbers.
void registerGalleryPages(ShotRegistry& registry)
{
    const auto add = [&registry](int number, Shot shot) { registry.add(pageKey(number), std::move(shot)); };
    // A page that shows one of the screens' own shots under the page's name. The screens' shots are
    // registered before the pages, so a missing one is a mistake in the order of registration.
    const auto same = [&registry](int number, const char* shotName) {
        // A name that is not found adds no page and reports nothing.
        if (const Shot* shot = registry.find(QString::fromLatin1(shotName))) addGalleryPage(registry, number, *shot);
    };
    same(5, "settings-file-sign-in");
    same(6, "settings-about");
    add(1, page(1, [](double) { return new DemoGameScreen(uiScheduler(), galleryBank(), galleryFeedback); }));
    add(2, page(2, [](double) { return new SoundBoardScreen(galleryFeedback); }));
    // The match has not started in this state, as a lobby needs.
    add(8, page(8, [](double) {
            return sampleLobbyPage(demoIn(RoundPhase::faceOff, 0, 0, false, false), SampleLobbyKind::host,
                                   "http://192.168.1.24:47215/");
        }));
    // The returned factory holds copies of the state and viewer, so each opening of the page
    // starts from the same game.
    const auto board = [](GameState state, RowViewer viewer, std::optional<std::string> own) {
        return [state, viewer, own](double) -> QWidget* {
            return new SampleBoardPage(state, viewer, own, galleryFeedback);
        };
    };
    add(9, page(9, board(demoIn(RoundPhase::faceOff, 0, 0), RowViewer::host, std::nullopt)));
    add(10, page(10, board(demoIn(RoundPhase::play, 2, 1), RowViewer::host, std::nullopt)));
    add(11, page(11, [](double) { return new LastChanceDemo(true, uiScheduler(), galleryFeedback); }));
    add(12, page(12, [](double) { return new LastChanceDemo(false, uiScheduler(), galleryFeedback); }));
    add(13, page(13, board(demoIn(RoundPhase::roundEnd, 5, 0), RowViewer::host, std::nullopt)));
    // The lower bound on the time skips the start of the animation: the gallery builds at 2.0, so
    // this page is painted at 3.5.
    add(14, paintedPage(14, [](QPainter& p, QSizeF size, double t) {
            paintRoundMultiplier(p, QRectF(QPointF(), size), std::max(t, 3.5),
                                 {.round = 3, .multiplier = 2, .lastRound = false});
        }));
    add(15, paintedPage(15, [](QPainter& p, QSizeF size, double t) {
            paintVersusClash(p, QRectF(QPointF(), size), std::max(t, 2.0),
                             scene_samples::versus(scene_samples::VersusSample::plain));
        }));
    add(16, paintedPage(16, [](QPainter& p, QSizeF size, double t) {
            paintRoundResult(p, QRectF(QPointF(), size), std::max(t, 4.0),
                             scene_samples::roundResult(scene_samples::ResultSample::threeEach));
        }));
    // The two empty callbacks leave the result's actions without effect.
    add(17, page(17, [](double) {
            return new FinalResult(
                FinalResultData::from(demoFinalState()), galleryFeedback, [] {}, [] {});
        }));
    same(18, "player-join");
    add(19, page(19, [](double) { return sampleRoomList(); }));
    // The list as it stands after a room did not answer: the error toast over it.
    add(20, page(20, [](double) {
            auto* host = new GameToastHost(sampleRoomList());
            Failure timeout;
            timeout.kind = Failure::Kind::timeout;
            const UserError error = describeError(timeout, player_texts::connecting);
            host->setMessage(q(error.title), q(error.detail));
            return host;
        }));
    same(21, "player-scan");
    add(22, page(22, [](double) {
            return sampleLobbyPage(demoIn(RoundPhase::faceOff, 0, 0, true, false), SampleLobbyKind::player,
                                   "http://192.168.1.24:47215/", std::string("b1"));
        }));
    same(23, "player-buzzer");
    // Pages 24 and 25 show the same game from two phones: a2, whose turn demoState sets, and b1 of
    // the other team.
    add(24, page(24, board(demoIn(RoundPhase::play, 2, 1, true), RowViewer::player, std::string("a2"))));
    add(25, page(25, board(demoIn(RoundPhase::play, 2, 1, true), RowViewer::player, std::string("b1"))));
    add(26, page(26, board(demoIn(RoundPhase::play, 3, 0, true), RowViewer::player, std::string("a2"))));
    // Three strikes match strikesToSteal in the demo rules, and b1 belongs to the team that is not
    // in control.
    add(27, page(27, board(demoIn(RoundPhase::steal, 3, 3, true), RowViewer::player, std::string("b1"))));
    add(28, page(28, board(demoIn(RoundPhase::play, 1, 2, true), RowViewer::player, std::string("a2"))));
    same(29, "player-board-dropped");
    same(30, "player-choose");
}

// The settings and player shots must be registered before the pages, because registerGalleryPages
// looks several of them up by name.
void registerAllShots(ShotRegistry& registry)
{
    registerKitShots(registry);
    registerMotionShots(registry);
    registerSceneShots(registry);
    registerAvatarShots(registry);
    registerComponentShots(registry);
    registerPlayerShots(registry);
    registerSettingsShots(registry);
    registerGalleryPages(registry);
}

// Splits the names into pages and the rest, then appends the rest, keeping the order within both
// groups.
std::vector<QString> galleryOrder(const ShotRegistry& registry)
{
    std::vector<QString> pages;
    std::vector<QString> rest;
    for (const auto& [name, shot] : registry.shots())
        (name.startsWith(pagePrefix) ? pages : rest).push_back(name);
    // std::map keeps both in name order, and the page numbers have two digits.
    pages.insert(pages.end(), rest.begin(), rest.end());
    return pages;
}

// A widget factory takes precedence over a painter. The result is a raw pointer, so the caller
// must give it a parent or delete it.
QWidget* buildShot(const Shot& shot, double t)
{
    if (shot.widget) return shot.widget(t);
    return new PaintedShot(shot.paint, t);
}

// Keeps a reference to the registry, which must outlive the gallery. The names are read once here,
// so shots registered later do not appear.
DemoGallery::DemoGallery(const ShotRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_names(galleryOrder(registry))
{
    setObjectName(QStringLiteral("gallery"));
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("gallery-bar"));
    m_bar->setAttribute(Qt::WA_StyledBackground, true);
    m_bar->setStyleSheet(QStringLiteral("#gallery-bar { background: #140626; }"));
    auto* row = new QHBoxLayout(m_bar);
    row->setContentsMargins(8, 6, 8, 6);
    auto* previousButton = new GameButton(q(kPrevious), [this] { previous(); });
    previousButton->setObjectName(QStringLiteral("gallery-previous"));
    previousButton->setSize(GameButtonSize::small);
    auto* nextButton = new GameButton(q(kNext), [this] { next(); });
    nextButton->setObjectName(QStringLiteral("gallery-next"));
    nextButton->setSize(GameButtonSize::small);
    m_label = new KitOneLine(QString(), KitText::label);
    m_label->setObjectName(QStringLiteral("gallery-label"));
    m_label->setColour(QColor(kit::cream));
    m_label->setTextAlignment(Qt::AlignCenter);
    row->addWidget(previousButton);
    row->addWidget(m_label, 1);
    row->addWidget(nextButton);
    // Comes last because showPage writes to m_label and lays out m_bar.
    if (!m_names.empty()) showPage(0);
}

// Counts from 1 for the reader, so page index 0 shows as 1. Named pages show their description and
// other shots their registry name.
QString DemoGallery::barLabel() const
{
    if (m_names.empty()) return {};
    const Shot* shot = m_registry.find(pageName(m_page));
    const QString name = shot && !shot->description.isEmpty() && pageName(m_page).startsWith(pagePrefix)
                             ? shot->description
                             : pageName(m_page);
    return q(ar(m_page + 1)) + q(kPageSlash) + q(ar(pageCount())) + q(kPageDot) + name;
}

void DemoGallery::showPage(int index)
{
    if (m_names.empty()) return;
    // An index out of range lands on the nearest end; the wrapping is done by next() and
    // previous().
    m_page = std::clamp(index, 0, pageCount() - 1);
    if (m_current) {
        // Hidden at once so the two pages never overlap, but deleted from the event loop, since
        // the page may still be handling an event.
        m_current->hide();
        m_current->deleteLater();
        m_current = nullptr;
    }
    if (const Shot* shot = m_registry.find(pageName(m_page))) {
        m_current = buildShot(*shot, 2.0);
        // Changing the parent hides a widget in Qt, so show() has to follow.
        m_current->setParent(this);
        m_current->setLayoutDirection(Qt::RightToLeft);
        m_current->show();
    }
    m_label->setText(barLabel());
    // The new widget has no geometry yet; without this it would keep its default size until the
    // next resize.
    place();
}

void DemoGallery::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

// The bar is at least 52 high and the page gets the rest: at a height of 844 with a 52 bar, the
// page is 792 high.
void DemoGallery::place()
{
    const int barHeight = std::max(m_bar->sizeHint().height(), 52);
    m_bar->setGeometry(0, height() - barHeight, width(), barHeight);
    if (m_current) m_current->setGeometry(0, 0, width(), height() - barHeight);
    // A page added after the bar would otherwise be stacked above it.
    m_bar->raise();
}

} // namespace zilofa
