/*
 * Shows the guide in two levels: a page with a card for each role, then the numbered steps of the
 * chosen role. m_role alone decides which page is up; chooseRole sets it and rebuild swaps the
 * page, while goBack undoes one level at a time. Each step's words come from settings_texts and
 * its picture from a StepArt, which paints one of a fixed set of drawings. Text and pictures are
 * paired only by position, so the tables here must follow the order of the step lists.
 */
#include "ui/settings/how_to_play_screen.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

#include "ui/arabic_numerals.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/kit_widgets.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/settings_widgets.h"

namespace zilofa {

namespace texts = settings_texts;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Turns the colour name stored with a step into a kit colour. A name that is not listed gives
// cream, so a new name needs a line here to have an effect.
QColor stepColour(std::string_view name)
{
    if (name == "teal") return QColor(kit::teal);
    if (name == "yellow") return QColor(kit::yellow);
    if (name == "lime") return QColor(kit::lime);
    if (name == "pink") return QColor(kit::pink);
    return QColor(kit::cream);
}

// Entry i is the picture for texts::playerSteps[i]. Adding, removing or moving a step there needs
// the same change here, and the table must not be shorter than the list.
constexpr StepArtKind playerArt[] = {StepArtKind::phones,    StepArtKind::avatars, StepArtKind::roomCard,
                                     StepArtKind::teams,     StepArtKind::buzzer,  StepArtKind::playOrPass,
                                     StepArtKind::yourTurn,  StepArtKind::strikes, StepArtKind::star,
                                     StepArtKind::television};
// The same pairing for texts::hostSteps. The strikes and television drawings are shared with the
// player's list.
constexpr StepArtKind hostArt[] = {StepArtKind::modes,     StepArtKind::multipliers, StepArtKind::ticket,
                                   StepArtKind::reorder,   StepArtKind::startPill,   StepArtKind::versus,
                                   StepArtKind::judge,     StepArtKind::strikes,     StepArtKind::endPills,
                                   StepArtKind::television};

// Used to build object names such as "how-role-host", not for text on the screen.
QString roleName(HowToPlayRole role)
{
    return role == HowToPlayRole::host ? "host" : "player";
}

// Drawing pieces, all with the kit's ink outline.
const QColor ink(kit::ink);

// Draws a label in a box whose corner radius is half its height, which makes both ends half
// circles.
void pill(QPainter& p, const QRectF& box, const QColor& fill, const QString& text, double size = 15)
{
    p.setPen(QPen(ink, 3));
    p.setBrush(fill);
    p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    // Picks readable text for the fill. Lightness runs from 0 to 255: white (255) gets ink, pure
    // red (127) gets cream.
    p.setPen(fill.lightness() > 140 ? ink : QColor(kit::cream));
    p.setFont(kitFont(FontRole::display, size, 800));
    p.drawText(box, Qt::AlignCenter, text);
}

void block(QPainter& p, const QRectF& box, const QColor& fill, double radius = 10)
{
    p.setPen(QPen(ink, 3));
    p.setBrush(fill);
    p.drawRoundedRect(box, radius, radius);
}

// Draws an upright phone around `centre`, its width 0.56 of its height. At height 100 the body is
// 56 wide, and the screen, inset by 5 and 8, is 46 by 84.
void phone(QPainter& p, const QPointF& centre, double height, const QColor& screen)
{
    const QRectF body(centre.x() - height * 0.28, centre.y() - height / 2, height * 0.56, height);
    block(p, body, QColor(kit::ink), 8);
    p.setPen(Qt::NoPen);
    p.setBrush(screen);
    p.drawRoundedRect(body.adjusted(5, 8, -5, -8), 4, 4);
}

// Draws a smiling face. The eyes and mouth are fractions of `r`, so the face keeps its proportions
// at each size, though the line widths stay fixed.
void face(QPainter& p, const QPointF& centre, double r, const QColor& fill)
{
    p.setPen(QPen(ink, 3));
    p.setBrush(fill);
    p.drawEllipse(centre, r, r);
    p.setBrush(ink);
    p.setPen(Qt::NoPen);
    p.drawEllipse(centre + QPointF(-r * 0.35, -r * 0.15), r * 0.12, r * 0.12);
    p.drawEllipse(centre + QPointF(r * 0.35, -r * 0.15), r * 0.12, r * 0.12);
    p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, anticlockwise from the right. From 200 over 140
    // degrees the arc ends at 340 and passes 270, the bottom, so the mouth curves into a smile.
    p.drawArc(QRectF(centre.x() - r * 0.4, centre.y() - r * 0.1, r * 0.8, r * 0.6), 200 * 16, 140 * 16);
}

void strike(QPainter& p, const QRectF& box, bool lit)
{
    block(p, box, lit ? QColor(kit::pink) : QColor(kit::muted4), 8);
    p.setPen(QPen(lit ? QColor(kit::cream) : QColor(kit::muted3), 5, Qt::SolidLine, Qt::RoundCap));
    // An inset of 28 percent on each side leaves the middle 44 percent for the cross: about 23
    // units in a box of 52.
    const QRectF x =
        box.adjusted(box.width() * 0.28, box.height() * 0.28, -box.width() * 0.28, -box.height() * 0.28);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

// Reads a word by position and returns the fallback when it is missing or empty, so a step with
// too few words gives a picture with a gap, not a read past the end. `i` must not be negative.
QString word(const QStringList& words, int i, const QString& fallback = {})
{
    return i < words.size() && !words[i].isEmpty() ? words[i] : fallback;
}

} // namespace

StepArt::StepArt(StepArtKind kind, QStringList words, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_words(std::move(words))
{
    // The drawings use fixed vertical offsets from the centre, up to about 43 units, so they rely
    // on this height; changing it does not scale them.
    setFixedHeight(104);
}

// Paints the rounded panel, then the drawing for m_kind. Positions are offsets from the panel's
// centre, so the picture stays centred as the width changes. Painter state carries over from one
// piece to the next, which is why pen, brush and font are set again before most shapes.
void StepArt::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF panel = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(ink, 3));
    // The fill has an alpha of 40 out of 255, so the card's own colour shows through the panel.
    p.setBrush(QColor(20, 6, 38, 40));
    p.drawRoundedRect(panel, 16, 16);
    const QPointF c = panel.center();
    const double w = panel.width();

    switch (m_kind) {
    case StepArtKind::phones:
        // The middle phone is taller (78 against 64) and sits 10 units higher. With centres 54
        // apart and half widths of about 22 and 18 the phones do not touch.
        for (int i = -1; i <= 1; ++i)
            phone(p, c + QPointF(i * 54, i == 0 ? -4 : 6), i == 0 ? 78 : 64,
                  i == 0 ? QColor(kit::yellow) : QColor(kit::teal));
        break;
    case StepArtKind::avatars:
        for (int i = -1; i <= 1; ++i) {
            // Cards 56 wide at steps of 70 leave gaps of 14.
            const QRectF card(c.x() + i * 70 - 28, c.y() - 36, 56, 72);
            block(p, card, i == 0 ? QColor(kit::pink) : i < 0 ? QColor(kit::teal) : QColor(kit::lime), 12);
            face(p, card.center(), 18, QColor(kit::cream));
        }
        break;
    case StepArtKind::roomCard: {
        // The card is 220 wide but keeps 12 units free on each side of a narrow panel: at w = 200
        // half the width is min(110, 88) = 88, so the card is 176 wide.
        const QRectF card(c.x() - std::min(110.0, w / 2 - 12), c.y() - 30, 2 * std::min(110.0, w / 2 - 12),
                          60);
        block(p, card, QColor(kit::cream), 14);
        p.setPen(ink);
        p.setFont(kitFont(FontRole::display, 17, 800));
        p.drawText(card.adjusted(14, 6, -14, -30), Qt::AlignLeading | Qt::AlignVCenter, word(m_words, 0));
        p.setFont(kitFont(FontRole::body, 13, 700));
        // The two lines share the card's 60 units: the first uses 6 to 30 from the top, the second
        // 30 to 54. The 4 is a fixed sample number for the phrase.
        p.drawText(card.adjusted(14, 30, -14, -6), Qt::AlignLeading | Qt::AlignVCenter,
                   zilofa::tr(word(m_words, 1), {4}));
        break;
    }
    case StepArtKind::teams:
        for (int side = 0; side < 2; ++side) {
            // Side 0, the first team, is on the right, where a right-to-left reader starts. The
            // boxes end 8 units from the centre, which leaves a gap of 16.
            const QRectF team(side == 0 ? c.x() + 8 : c.x() - 128, c.y() - 36, 120, 72);
            block(p, team, side == 0 ? QColor(kit::team1) : QColor(kit::team2), 14);
            for (int i = 0; i < 3; ++i)
                face(p, QPointF(team.left() + 24 + i * 36, team.center().y()), 13, QColor(kit::cream));
        }
        break;
    case StepArtKind::buzzer: {
        p.setPen(QPen(ink, 3));
        p.setBrush(QColor(kit::muted4));
        // The base goes first, so the cap drawn after it covers its middle and looks raised.
        p.drawEllipse(c + QPointF(0, 14), 62, 24);
        p.setBrush(QColor(kit::pink));
        p.drawEllipse(c + QPointF(0, 2), 52, 34);
        p.setPen(QColor(kit::cream));
        p.setFont(kitFont(FontRole::display, 20, 800));
        p.drawText(QRectF(c.x() - 52, c.y() - 30, 104, 60), Qt::AlignCenter, word(m_words, 0));
        break;
    }
    case StepArtKind::playOrPass:
        // Word 0 is on the right, word 1 between the pills and word 2 on the left, so the picture
        // reads from right to left.
        pill(p, QRectF(c.x() + 28, c.y() - 22, 96, 44), QColor(kit::yellow), word(m_words, 0), 18);
        p.setPen(ink);
        p.setFont(kitFont(FontRole::display, 16, 800));
        p.drawText(QRectF(c.x() - 26, c.y() - 20, 52, 40), Qt::AlignCenter, word(m_words, 1));
        pill(p, QRectF(c.x() - 124, c.y() - 22, 96, 44), QColor(kit::pink), word(m_words, 2), 18);
        break;
    case StepArtKind::yourTurn:
        phone(p, c, 86, QColor(kit::yellow));
        // Drawn after the phone because it lies across it: the pill is 88 wide, the phone only
        // about 48.
        pill(p, QRectF(c.x() - 44, c.y() - 16, 88, 32), QColor(kit::cream), word(m_words, 0), 15);
        break;
    case StepArtKind::strikes:
        for (int i = -1; i <= 1; ++i) strike(p, QRectF(c.x() + i * 62 - 26, c.y() - 26, 52, 52), true);
        break;
    case StepArtKind::star: {
        QPolygonF starShape;
        // Ten points at steps of 36 degrees, alternating between radius 30 and 13, make five tips.
        // The first angle is -90 degrees, and since y grows downwards that tip points straight up.
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 == 0 ? 30 : 13;
            const double a = -M_PI / 2 + i * M_PI / 5;
            // Up to a panel width of 300 the star's centre stays 40 units from the right edge: at
            // w = 240 it is min(110, 80) = 80 right of the middle. In wider panels it stops at
            // 110.
            starShape << c + QPointF(std::min(110.0, w / 2 - 40) + r * std::cos(a), r * std::sin(a));
        }
        p.setPen(QPen(ink, 3));
        p.setBrush(QColor(kit::yellow));
        p.drawPolygon(starShape);
        p.setPen(ink);
        p.setFont(kitFont(FontRole::display, 17, 800));
        const QRectF text(panel.left() + 16, c.y() - 30, w - 110, 30);
        p.drawText(text, Qt::AlignLeading | Qt::AlignVCenter, word(m_words, 0));
        p.setFont(kitFont(FontRole::body, 13, 700));
        // The second line reuses the first one's box moved down by its height of 30, so the two
        // lines meet at the centre. The 5 is a fixed sample number.
        p.drawText(text.translated(0, 30), Qt::AlignLeading | Qt::AlignVCenter,
                   zilofa::tr(word(m_words, 1), {5}));
        break;
    }
    case StepArtKind::television: {
        const QRectF screen(c.x() - 70, c.y() - 38, 140, 70);
        block(p, screen, QColor(kit::ink), 10);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(kit::surface));
        p.drawRoundedRect(screen.adjusted(6, 6, -6, -6), 5, 5);
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(kit::yellow));
            // Three bars 10 high at steps of 15 run from 14 to 54 below the top of the set, inside
            // the lit area, which runs from 6 to 64.
            p.drawRoundedRect(QRectF(screen.left() + 18, screen.top() + 14 + i * 15, screen.width() - 36, 10),
                              4, 4);
        }
        p.setPen(QPen(ink, 4, Qt::SolidLine, Qt::RoundCap));
        // The set ends 32 below the centre; this short line at 40 is its foot.
        p.drawLine(c + QPointF(-22, 40), c + QPointF(22, 40));
        break;
    }
    case StepArtKind::modes:
        phone(p, c + QPointF(60, 0), 74, QColor(kit::teal));
        p.setPen(QPen(ink, 3));
        p.setBrush(QColor(kit::ink));
        p.drawRoundedRect(QRectF(c.x() - 120, c.y() - 30, 104, 58), 8, 8);
        p.setBrush(QColor(kit::yellow));
        p.setPen(Qt::NoPen);
        // The lit area is the dark frame inset by 6 on each side, 92 by 46 inside 104 by 58.
        p.drawRoundedRect(QRectF(c.x() - 114, c.y() - 24, 92, 46), 4, 4);
        break;
    case StepArtKind::multipliers: {
        // The sign comes from the step's words, with "×" when there is none.
        const QString times = word(m_words, 0, QStringLiteral("×"));
        const QColor fills[] = {QColor(kit::cream), QColor(kit::yellow), QColor(kit::pink)};
        for (int i = 0; i < 3; ++i)
            pill(p, QRectF(c.x() + 70 - i * 70 - 30, c.y() - 22, 60, 44), fills[i],
                 times + QString::fromStdString(ar(i + 1)), 18);
        break;
    }
    case StepArtKind::ticket: {
        const QRectF ticket(c.x() - 100, c.y() - 32, 200, 64);
        block(p, ticket, QColor(kit::yellow), 12);
        p.setPen(QPen(ink, 2, Qt::DashLine));
        // The dashed line divides the ticket: the pattern of squares ends 49 units from the left
        // edge, the line is at 60 and the code's text area starts at 64.
        p.drawLine(QPointF(ticket.left() + 60, ticket.top() + 8),
                   QPointF(ticket.left() + 60, ticket.bottom() - 8));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                if ((i * 3 + j) % 3 != 1)
                    p.drawRect(QRectF(ticket.left() + 14 + i * 9, ticket.top() + 14 + j * 9, 8, 8));
        p.setPen(ink);
        p.setFont(kitFont(FontRole::display, 22, 800));
        // The code is a fixed part of the drawing and does not come from the step's words.
        p.drawText(ticket.adjusted(64, 0, -8, 0), Qt::AlignCenter, QStringLiteral("7K4Q"));
        break;
    }
    case StepArtKind::reorder:
        for (int i = 0; i < 2; ++i) {
            // The second tag is 12 further right and 36 lower; with tags 30 high that leaves a gap
            // of 6.
            const QRectF tag(c.x() - 100 + i * 12, c.y() - 34 + i * 36, 180, 30);
            pill(p, tag, i == 0 ? QColor(kit::team1) : QColor(kit::cream),
                 QString::fromStdString(ar(i + 1)) + QStringLiteral("#  ") + word(m_words, i), 14);
        }
        break;
    case StepArtKind::startPill:
        pill(p, QRectF(c.x() - 90, c.y() - 24, 180, 48), QColor(kit::yellow), word(m_words, 0), 18);
        break;
    case StepArtKind::versus:
        face(p, c + QPointF(70, 0), 26, QColor(kit::team1));
        face(p, c + QPointF(-70, 0), 26, QColor(kit::team2));
        // The faces reach to 44 units from the centre and the pill to 28, so 16 units stay free on
        // each side.
        pill(p, QRectF(c.x() - 28, c.y() - 18, 56, 36), QColor(kit::pink), word(m_words, 0), 16);
        break;
    case StepArtKind::judge:
        // Words 0 and 1 are stacked on the right with a gap of 12; word 2 stands alone on the
        // left, level with the middle of the pair.
        pill(p, QRectF(c.x() + 20, c.y() - 36, 110, 30), QColor(kit::cream), word(m_words, 0), 14);
        pill(p, QRectF(c.x() + 20, c.y() + 6, 110, 30), QColor(kit::cream), word(m_words, 1), 14);
        pill(p, QRectF(c.x() - 120, c.y() - 18, 100, 36), QColor(kit::pink), word(m_words, 2), 16);
        break;
    case StepArtKind::endPills:
        pill(p, QRectF(c.x() + 6, c.y() - 22, 124, 44), QColor(kit::cream), word(m_words, 0), 15);
        pill(p, QRectF(c.x() - 130, c.y() - 22, 124, 44), QColor(kit::yellow), word(m_words, 1), 15);
        break;
    }
}

HowToPlayScreen::HowToPlayScreen(std::function<void()> back, QWidget* parent)
    : QWidget(parent)
    , m_back(std::move(back))
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Key presses reach a widget only with focus, so without this policy keyPressEvent could miss
    // the back keys.
    setFocusPolicy(Qt::StrongFocus);
    rebuild();
}

// Switches to a role's steps, or to the role cards when `role` is empty. The page is rebuilt even
// if the role is unchanged.
void HowToPlayScreen::chooseRole(std::optional<HowToPlayRole> role)
{
    m_role = role;
    rebuild();
}

// Goes up one level: from the steps to the role cards, and from there out of the guide through
// m_back if one was given. The header's back button and the keys both end here, so they behave
// alike.
void HowToPlayScreen::goBack()
{
    if (m_role)
        chooseRole(std::nullopt);
    else if (m_back)
        m_back();
}

void HowToPlayScreen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        goBack();
        // Accepting stops the event from going on to the parent, which might otherwise react to
        // the same key press. Other keys go to the base class.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Replaces the page on show with the one that fits m_role. It is called from the constructor and
// after each change of role.
void HowToPlayScreen::rebuild()
{
    if (m_page) {
        // The call often comes from a button or card on this very page, so the page must outlive
        // its own click handler; deleteLater waits for the event loop. Hiding it at once keeps it
        // from sharing the layout with the new page until then.
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = m_role ? steps(*m_role) : picker();
    m_layout->addWidget(m_page);
}

// Builds the first page: an intro and one card for each role. The small table holds what differs
// between the cards, and tapping a card leads to chooseRole.
QWidget* HowToPlayScreen::picker()
{
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(settingsParagraph(q(texts::howIntro), KitText::body, QColor(kit::softText)));
    const struct {
        HowToPlayRole role;
        const char* title;
        const char* line;
        QRgb colour;
        StepArtKind art;
    } cards[] = {
        {HowToPlayRole::host, texts::howHost, texts::howHostBody, kit::yellow, StepArtKind::phones},
        {HowToPlayRole::player, texts::howPlayer, texts::howPlayerBody, kit::teal, StepArtKind::buzzer}};
    for (const auto& c : cards) {
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(10);
        // The title in ink: the card's own heading colour would vanish on the yellow card.
        auto* title = new KitOneLine(q(c.title), KitText::heading);
        title->setColour(QColor(kit::ink));
        inner->addWidget(title);
        inner->addWidget(settingsParagraph(q(c.line), KitText::body, QColor(kit::ink)));
        // Step 4 is the buzzer step, the fifth entry in playerArt, and its first word is what the
        // buzzer shows. The phones drawing uses no words, so passing the word to both cards does
        // no harm.
        inner->addWidget(new StepArt(c.art, {q(texts::playerSteps[4].art[0])}));
        auto* card = new GameCard(content);
        card->setObjectName("how-role-" + roleName(c.role));
        card->setColour(QColor(c.colour));
        card->setPatterned(true);
        // The role is copied into the lambda because `c` refers to the local table, which is gone
        // when the card is tapped.
        card->setAction([this, role = c.role] { chooseRole(role); });
        column->addWidget(card);
    }
    return new GameScreen({.title = q(texts::howToPlay),
                           .onBack = [this] { goBack(); },
                           .headerControl = nullptr,
                           .bottomButton = nullptr,
                           .body = body,
                           .scrollable = true});
}

// Builds one card for each step of the role, with number, title, text and picture. `index` walks
// along with the list and ties each text to its entry in the art table.
QWidget* HowToPlayScreen::steps(HowToPlayRole role)
{
    const bool host = role == HowToPlayRole::host;
    // Both lists must have the same array type, and so the same number of steps, for one reference
    // to stand for either.
    const auto& list = host ? texts::hostSteps : texts::playerSteps;
    auto* body = new QWidget;
    body->setObjectName("how-" + roleName(role));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    int index = 0;
    for (const auto& step : list) {
        const QColor colour = stepColour(step.colour);
        auto* content = new QWidget;
        auto* inner = new QVBoxLayout(content);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(10);
        auto* heading = new QHBoxLayout;
        heading->setSpacing(10);
        const bool yellowCard = std::string_view(step.colour) == "yellow";
        // The number chip is normally yellow and turns cream on a yellow card, where it would not
        // stand out. The count shown starts at 1.
        heading->addWidget(new KitChip(QString::fromStdString(ar(index + 1)),
                                       yellowCard ? QColor(kit::cream) : QColor(kit::yellow)));
        auto* title = new KitOneLine(q(step.title), KitText::heading);
        title->setColour(QColor(kit::ink));
        heading->addWidget(title, 1);
        inner->addLayout(heading);
        inner->addWidget(settingsParagraph(q(step.body), KitText::body, QColor(kit::ink)));
        QStringList words;
        // Null entries are skipped and later words move up: {a, null, b} gives b as word 1.
        // StepArt reads words by position, so unused entries belong at the end.
        for (const char* w : step.art)
            if (w) words << q(w);
        inner->addWidget(new StepArt((host ? hostArt : playerArt)[index], words));
        auto* card = new GameCard(content);
        // The number in the object name starts at 0, one less than the number on the chip: the
        // first host step is "how-host-step-0".
        card->setObjectName("how-" + roleName(role) + "-step-" + QString::number(index));
        card->setColour(colour);
        card->setPatterned(true);
        column->addWidget(card);
        ++index;
    }
    return new GameScreen({.title = q(host ? texts::howHost : texts::howPlayer),
                           .onBack = [this] { goBack(); },
                           .headerControl = nullptr,
                           .bottomButton = nullptr,
                           .body = body,
                           .scrollable = true});
}

} // namespace zilofa
