/*
 * Builds the whole about page once, in the constructor, as a column of cards inside a scrolling
 * GameScreen. The wording comes from settings_texts, while names, addresses and handles come from
 * the MakerInfo passed in, so a caller can show other details without touching the layout. Taps on
 * an address or channel go through one `open` function, which falls back to openOutside. After
 * construction the screen keeps only the version line; the rest lives in the widgets and in the
 * functions their buttons hold.
 */
#include "ui/settings/about_screen.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/log.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/brand.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_screen.h"
#include "ui/settings/settings_texts.h"
#include "ui/settings/settings_widgets.h"

namespace zilofa {

namespace texts = settings_texts;

namespace {

QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Draws a channel's icon by hand on a transparent 64x64 pixmap in the kit's ink colour: a frame
// with a play triangle when `youtube` is true, otherwise a camera outline with a lens and a dot.
QIcon glyph(bool youtube)
{
    QPixmap pixmap(64, 64);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(kit::ink), 6));
    p.setBrush(Qt::NoBrush);
    if (youtube) {
        p.drawRoundedRect(QRectF(6, 14, 52, 36), 12, 12);
        p.setBrush(QColor(kit::ink));
        // No pen for the triangle: a 6 wide outline would swell it. Its corners at y 23 and 41
        // centre it on 32, the middle of the frame (14 + 36 / 2).
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF({QPointF(27, 23), QPointF(27, 41), QPointF(42, 32)}));
    } else {
        p.drawRoundedRect(QRectF(8, 8, 48, 48), 14, 14);
        p.drawEllipse(QPointF(32, 32), 11, 11);
        p.setBrush(QColor(kit::ink));
        // The 6 wide pen is still set, so the dot comes out with a radius of about 2.5 + 3 = 5.5.
        p.drawEllipse(QPointF(46, 18), 2.5, 2.5);
    }
    return QIcon(pixmap);
}

// Wraps finished content in a card. With an empty title setTitle is not called at all, which is
// how the logo card goes without a heading.
GameCard* card(const QString& title, QWidget* content, const QColor& colour = QColor(kit::cream))
{
    auto* c = new GameCard(content);
    c->setColour(colour);
    if (!title.isEmpty()) c->setTitle(title);
    return c;
}

// Makes an empty widget with a vertical layout and hands back both: the widget as the result, the
// layout through the reference. The margins are zero, so the content adds no inset of its own.
QWidget* column(QVBoxLayout*& layout, int spacing = 8)
{
    auto* content = new QWidget;
    layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return content;
}

// An address that opens when tapped: it reads left to right inside the right-to-left page.
GameButton* link(const QString& text, const QString& key, std::function<void()> open)
{
    auto* button = new GameButton(text, std::move(open));
    button->setObjectName(key);
    button->setTone(GameButtonTone::dark);
    button->setSize(GameButtonSize::small);
    button->setLayoutDirection(Qt::LeftToRight);
    return button;
}

} // namespace

MakerInfo zilofaMaker()
{
    return MakerInfo{
        .name = QStringLiteral("Zilofa Studio"),
        .email = QStringLiteral("hello@zilofa.app"),
        .website = QStringLiteral("https://zilofa.app"),
        .instagram = QStringLiteral("https://www.instagram.com/zilofa.app"),
        .instagramHandle = QStringLiteral("@zilofa.app"),
        .youtube = QStringLiteral("https://www.youtube.com/@zilofa"),
        .youtubeHandle = QStringLiteral("@zilofa"),
        .rights = QStringLiteral("© 2026 Zilofa Studio"),
        .soundsCredit = QString::fromUtf8("• المؤثرات الصوتية معمولة خصيصاً للعبة."),
    };
}

void openOutside(const QUrl& url)
{
    // A failure ends here as a debug log line; the caller gets no result and the user sees no
    // message.
    if (!QDesktopServices::openUrl(url)) logDebug("could not open ", url.toString().toStdString());
}

// Builds the cards from top to bottom. `open` is copied into each button, so the buttons do not
// depend on the constructor's arguments after it returns; `back` and `licences` are moved on to
// the widgets that call them.
AboutScreen::AboutScreen(std::function<void()> back, OpenOutside open, QString versionText,
                         std::function<void()> licences, MakerInfo maker, QWidget* parent)
    : QWidget(parent)
{
    // This must come before the first link is made, since each one takes its own copy of `open`.
    if (!open) open = openOutside;
    // An empty version selects a fixed "unknown" text; otherwise the version goes through arDigits
    // and is then put into the translated line.
    m_versionLine = versionText.isEmpty() ? q(texts::aboutVersionUnknown)
                                          : zilofa::tr(q(texts::aboutVersion), {arDigits(versionText)});
    const QColor ink(kit::ink);
    const QColor soft(kit::muted3);

    auto* body = new QWidget;
    auto* page = new QVBoxLayout(body);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(16);

    // One pointer serves four cards: column() points `l` at a new layout each time, so a card's
    // rows must be added before the next column() call.
    QVBoxLayout* l = nullptr;
    QWidget* brand = column(l, 10);
    l->addWidget(new GameLogo(220), 0, Qt::AlignHCenter);
    auto* version = settingsParagraph(m_versionLine, KitText::label, QColor(kit::yellow), Qt::AlignCenter);
    version->setObjectName(QStringLiteral("about-version"));
    l->addWidget(version);
    l->addWidget(
        settingsParagraph(q(texts::aboutBlurb), KitText::body, QColor(kit::softText), Qt::AlignCenter));
    page->addWidget(card({}, brand, QColor(kit::surface)));

    QWidget* how = column(l);
    for (const char* bullet : {texts::aboutBullet1, texts::aboutBullet2, texts::aboutBullet3})
        l->addWidget(settingsParagraph(q(bullet), KitText::body, ink));
    page->addWidget(card(q(texts::aboutHowItWorks), how));

    QWidget* developer = column(l);
    l->addWidget(settingsParagraph(maker.name, KitText::label, ink));
    // The same address is both the button's text and its target; for mail only the target gets the
    // "mailto:" prefix.
    const QString mail = maker.email;
    const QString site = maker.website;
    for (const auto& [label, address, key, url] :
         {std::tuple{q(texts::aboutContact), mail, QStringLiteral("about-email"), QUrl("mailto:" + mail)},
          std::tuple{q(texts::aboutWebsite), site, QStringLiteral("about-website"), QUrl(site)}}) {
        auto* row = new QHBoxLayout;
        row->setSpacing(10);
        row->addWidget(settingsParagraph(label, KitText::body, soft));
        // `url = url` copies the address into the lambda, because the tuple it is bound to is gone
        // once the loop ends. Stretch 1 gives the link the width the label leaves over.
        row->addWidget(link(address, key, [open, url = url] { open(url); }), 1);
        l->addLayout(row);
    }
    page->addWidget(card(q(texts::aboutDeveloper), developer));

    QWidget* follow = new QWidget;
    auto* followRow = new QHBoxLayout(follow);
    followRow->setContentsMargins(0, 0, 0, 0);
    followRow->setSpacing(12);
    // Each tuple carries what differs between the two channels; the last value picks the drawing
    // in glyph().
    for (const auto& [label, handle, key, url, tone, youtube] :
         {std::tuple{q(texts::aboutInstagram), maker.instagramHandle, QStringLiteral("about-instagram"),
                     QUrl(maker.instagram), GameButtonTone::danger, false},
          std::tuple{q(texts::aboutYoutube), maker.youtubeHandle, QStringLiteral("about-youtube"),
                     QUrl(maker.youtube), GameButtonTone::accent, true}}) {
        QVBoxLayout* item = nullptr;
        QWidget* box = column(item, 6);
        auto* button = new GameButton(label, [open, url = url] { open(url); });
        button->setObjectName(key);
        button->setTone(tone);
        button->setLeadingIcon(glyph(youtube));
        button->setFullWidth(true);
        item->addWidget(button);
        auto* under = settingsParagraph(handle, KitText::caption, soft, Qt::AlignCenter);
        // The handle begins with "@", which has no direction of its own and would be placed by the
        // right-to-left page; this keeps it in front.
        under->setLayoutDirection(Qt::LeftToRight);
        item->addWidget(under);
        // Equal stretch gives both channels the same share of the row, whatever the length of
        // their labels.
        followRow->addWidget(box, 1);
    }
    page->addWidget(card(q(texts::aboutFollow), follow));

    QWidget* rights = column(l);
    l->addWidget(settingsParagraph(maker.rights, KitText::body, ink));
    for (const QString& bullet : {q(texts::aboutFonts), maker.soundsCredit, q(texts::aboutQuestions)})
        l->addWidget(settingsParagraph(bullet, KitText::body, ink));
    // Without a `licences` function the button opens Qt's own about box, with this screen as its
    // parent.
    auto* licenceButton = new GameButton(
        q(texts::aboutLicences),
        licences ? std::move(licences) : std::function<void()>([this] { QMessageBox::aboutQt(this); }));
    licenceButton->setObjectName(QStringLiteral("about-licences"));
    licenceButton->setTone(GameButtonTone::secondary);
    licenceButton->setSize(GameButtonSize::small);
    // The alignment keeps the button at its own width on the side where reading starts; without it
    // the layout would stretch the button across the card.
    l->addWidget(licenceButton, 0, Qt::AlignLeading);
    page->addWidget(card(q(texts::aboutRights), rights));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new GameScreen({.title = q(texts::about),
                                      .onBack = std::move(back),
                                      .headerControl = nullptr,
                                      .bottomButton = nullptr,
                                      .body = body,
                                      .scrollable = true}));
}

// Returns the complete line as shown on the page, including the surrounding words or the "unknown"
// text, not the bare version.
QString AboutScreen::versionLine() const
{
    return m_versionLine;
}

} // namespace zilofa
