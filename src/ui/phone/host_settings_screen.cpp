/*
 * Lets the host set up a match: names, rounds with their multipliers, answer time and question
 * categories. Most edits copy m_settings, alter the copy and pass it to change(), which saves it,
 * applies it to the host and rebuilds the body. Categories go through toggleSource() instead,
 * because the repository can refuse them. Every accepted edit is stored at once, so the continue
 * button has nothing to save and only calls its callback. The repository's revision signal also
 * triggers a rebuild, which shows sources that have arrived meanwhile.
 */
#include "ui/phone/host_settings_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "ui/arabic_numerals.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_card.h"
#include "ui/kit/game_dialog.h"
#include "ui/kit/game_screen.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/phone/phone_texts.h"
#include "ui/theme.h"

namespace zilofa {

using namespace phone_texts;

namespace {

// The stepper moves in steps of 5 and is clamped to these bounds, so minus at 5 gives 0 and is
// brought back to 5. A stored value off the grid keeps its offset until it meets a bound: 57 goes
// to 60, then down to 55.
constexpr int kMinSeconds = 5;
constexpr int kMaxSeconds = 60;
constexpr int kSecondsStep = 5;
// One limit for the room and both teams, enforced by the name dialog's input and not checked again
// on submit.
constexpr int kMaxNameLength = 18;

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QColor teamColour(TeamId team)
{
    return QColor(team == TeamId::team1 ? kit::team1 : kit::team2);
}

// The default takes every multiplier other than 1, 2 and 3, so a higher one still gets a colour.
QColor multiplierColour(int multiplier)
{
    switch (multiplier) {
    case 1: return QColor(kit::surface);
    case 2: return QColor(kit::teal);
    case 3: return QColor(kit::lime);
    default: return QColor(kit::yellow);
    }
}

KitOneLine* sectionTitle(const char* title)
{
    auto* line = new KitOneLine(text(title), KitText::heading);
    line->setColour(QColor(kit::yellow));
    return line;
}

KitOneLine* hint(const char* words)
{
    auto* line = new KitOneLine(text(words), KitText::caption);
    line->setColour(QColor(kit::muted2));
    return line;
}

GameButton* stepButton(const QString& key, const QString& label, std::function<void()> action)
{
    auto* button = new GameButton(label, std::move(action));
    button->setObjectName(key);
    button->setSize(GameButtonSize::small);
    button->setTone(GameButtonTone::dark);
    return button;
}

// The key names three widgets: "seconds" gives "seconds-minus", "seconds-value" and
// "seconds-plus". The row holds a fixed number and does not update itself; a press changes the
// settings, and the rebuild that follows makes a new row.
QWidget* stepperRow(const char* label, const QString& key, int value, std::function<void()> minus,
                    std::function<void()> plus)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    line->addWidget(new KitOneLine(text(label), KitText::label), 1);
    line->addWidget(stepButton(key + QStringLiteral("-minus"), QStringLiteral("−"), std::move(minus)));
    auto* shown = new KitOneLine(QString::fromStdString(ar(value)), KitText::heading);
    shown->setObjectName(key + QStringLiteral("-value"));
    shown->setTextAlignment(Qt::AlignCenter);
    // A fixed width keeps the minus button from shifting when the number goes from one digit to
    // two.
    shown->setFixedWidth(54);
    line->addWidget(shown);
    line->addWidget(stepButton(key + QStringLiteral("-plus"), QStringLiteral("+"), std::move(plus)));
    return row;
}

// The category's accent; any key we do not know takes the languages' one.
QRgb categoryAccent(const std::string& key)
{
    // Static, so the table is built on the first call and reused by later ones.
    static const std::map<std::string, QRgb> accents{
        {"know", kit::pink},   {"sci", kit::team1},  {"geo", kit::teal},    {"hist", kit::team2},
        {"islam", kit::teal},  {"sport", kit::team1}, {"animal", kit::pink}, {"nature", kit::team2},
        {"food", kit::teal},   {"tech", kit::pink},  {"lang", kit::team1},  {"games", kit::team2},
        {"jobs", kit::teal},   {"home", kit::yellow}};
    const auto found = accents.find(key);
    // The fallback entry must stay in the table, since at() throws when its key is missing.
    return found != accents.end() ? found->second : accents.at("lang");
}

} // namespace

// The repository and the host are kept as references, so both must outlive the screen. m_settings
// is a working copy that the edits start from.
HostSettingsScreen::HostSettingsScreen(SettingsRepository& repository, HostController& host,
                                       std::function<void()> onBack, std::function<void()> onContinue,
                                       QWidget* parent)
    : QWidget(parent)
    , m_repository(repository)
    , m_host(host)
    , m_onBack(std::move(onBack))
    , m_onContinue(std::move(onContinue))
    , m_settings(repository.settings())
{
    setObjectName(QStringLiteral("host-settings"));
    m_body = new QWidget;
    // rebuild() fetches this layout from m_body and casts it to QVBoxLayout, so it has to exist,
    // with this type, before the first rebuild.
    new QVBoxLayout(m_body);
    auto* go = new GameButton(text(kToLobby), [this] {
        if (m_onContinue) m_onContinue();
    });
    go->setObjectName(QStringLiteral("settings-continue"));
    go->setFullWidth(true);
    auto* screen = new GameScreen({.title = text(kSettingsTitle),
                                   .onBack = [this] {
                                       if (m_onBack) m_onBack();
                                   },
                                   .headerControl = nullptr,
                                   .bottomButton = go,
                                   .body = m_body,
                                   .scrollable = true});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
    // The toast belongs to the screen and not to the body, so a notice stays up when a rebuild
    // throws the body's widgets away.
    m_toast = new GameToastFlash(this);

    // A refresh brings new sources (a bank that finished loading); the settings stay ours.
    m_revision = m_repository.revision().listen([this] { rebuild(); });
    // The listener is already in place, so a revision raised by this refresh is not missed. The
    // explicit rebuild after it fills the body even when no revision is raised.
    m_repository.refresh();
    rebuild();
}

// Reads the settings back after saving, so the screen shows what the repository holds, even if
// that differs from what was passed in. The host is told only after the save, and the rebuild
// comes last so that it draws the final values.
void HostSettingsScreen::change(const GameSettings& settings)
{
    m_settings = settings;
    m_repository.save(m_settings);
    m_settings = m_repository.settings();
    m_host.applySettings();
    rebuild();
}

void HostSettingsScreen::toggleSource(const std::string& id)
{
    // A refusal leaves m_settings, the host and the widgets as they are and only raises the
    // notice. On success the repository has already made the change, so it is read back and not
    // saved again.
    if (!m_repository.toggleSource(id)) {
        raiseNotice(kNeedOneCategory);
        return;
    }
    m_settings = m_repository.settings();
    m_host.applySettings();
    rebuild();
}

void HostSettingsScreen::raiseNotice(const char* message)
{
    // The serial grows by one per notice and becomes part of the flash key, so the same message
    // raised twice still has two different keys.
    m_notice = SettingsNotice{message, m_notice.serial + 1};
    m_toast->flash(text(message), QStringLiteral("notice-%1").arg(m_notice.serial), false);
}

// No team means the room's name. The same dialog serves both, and the captured team tells onSubmit
// where the text belongs.
void HostSettingsScreen::openNameDialog(std::optional<TeamId> team)
{
    GameDialogOptions options;
    options.title = text(team ? kTeamNameTitle : kRoomNameTitle);
    options.confirmLabel = text(kOk);
    options.cancelLabel = text(kCancel);
    options.input = true;
    options.maxLength = kMaxNameLength;
    options.initialText = QString::fromStdString(team ? m_settings.teamName(*team) : m_settings.roomName);
    options.onSubmit = [this, team](const QString& name) {
        // The copy is taken on submit and not when the dialog opens, so only the name differs from
        // the settings as they stand at that moment.
        GameSettings next = m_settings;
        if (team)
            next.teamNames[*team] = name.toStdString();
        else
            next.roomName = name.toStdString();
        change(next);
    };
    GameDialog::open(this, std::move(options));
}

// Throws away all rows and builds them again from m_settings and the repository's sources.
// Pointers to the body's widgets must not be kept across a call, which is why the actions capture
// keys, teams and indexes instead.
void HostSettingsScreen::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(m_body->layout());
    // takeAt() hands over the layout item but not its widget, so the two are disposed of
    // separately. An item without a widget, such as the closing stretch, is simply deleted.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* old = item->widget()) {
            // Many calls come from a press on one of these very widgets, so deleting them at once
            // would destroy a button inside its own handler. They are hidden now, because they
            // remain children of the body until the event loop deletes them.
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    column->setContentsMargins(18, 8, 18, 20);
    column->setSpacing(12);
    const GameSettings& s = m_settings;

    // Names.
    column->addWidget(sectionTitle(kNames));
    // The plain key goes to the rename button and the key with "-value" to the chip: "name-room"
    // and "name-room-value".
    const auto nameRow = [this](const QString& key, const QString& label, const QString& name, QColor fill,
                                QColor ink, std::optional<TeamId> team) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        line->addWidget(new KitOneLine(label, KitText::label));
        auto* chip = new KitChip(name, fill, ink);
        chip->setObjectName(key + QStringLiteral("-value"));
        line->addWidget(chip);
        line->addStretch(1);
        auto* rename = new GameButton(text(kRename), [this, team] { openNameDialog(team); });
        rename->setObjectName(key);
        rename->setSize(GameButtonSize::small);
        rename->setTone(GameButtonTone::secondary);
        line->addWidget(rename);
        return row;
    };
    column->addWidget(nameRow(QStringLiteral("name-room"), text(kRoom), QString::fromStdString(s.roomName),
                              QColor(kit::yellow), QColor(kit::ink), std::nullopt));
    for (TeamId team : {TeamId::team1, TeamId::team2})
        column->addWidget(nameRow(team == TeamId::team1 ? QStringLiteral("name-team1") : QStringLiteral("name-team2"),
                                  zilofa::tr(text(kTeamN), {team == TeamId::team1 ? 1 : 2}),
                                  QString::fromStdString(s.teamName(team)), teamColour(team),
                                  QColor(team == TeamId::team1 ? kit::team1Text : kit::team2Text), team));

    // Rounds.
    column->addWidget(sectionTitle(kRounds));
    // No limit on the round count is applied here; whatever bounds it has must come from
    // withRounds. Both actions read m_settings at the press and not the s of this rebuild.
    column->addWidget(stepperRow(
        kRoundCount, QStringLiteral("rounds"), s.rounds, [this] { change(m_settings.withRounds(m_settings.rounds - 1)); },
        [this] { change(m_settings.withRounds(m_settings.rounds + 1)); }));
    auto* tiles = new QWidget;
    auto* grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    // There is one tile per entry in multipliers, whatever s.rounds says. The index counts from 0
    // and is used in the tile's name and action, while the label shows i + 1.
    for (int i = 0; i < static_cast<int>(s.multipliers.size()); ++i) {
        const int multiplier = s.multipliers[static_cast<std::size_t>(i)];
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(0);
        // A tile with multiplier 1 has the plain surface colour and takes cream text; the coloured
        // ones take ink.
        const QColor ink = multiplier == 1 ? QColor(kit::cream) : QColor(kit::ink);
        auto* value = new KitOneLine(QStringLiteral("×") + QString::fromStdString(ar(multiplier)), KitText::heading);
        value->setColour(ink);
        value->setTextAlignment(Qt::AlignCenter);
        auto* label = new KitOneLine(zilofa::tr(text(kRoundN), {i + 1}), KitText::caption);
        label->setColour(ink);
        label->setTextAlignment(Qt::AlignCenter);
        lines->addWidget(value);
        lines->addWidget(label);
        auto* tile = new GameCard(content);
        tile->setObjectName(QStringLiteral("round-tile-%1").arg(i));
        tile->setColour(multiplierColour(multiplier));
        tile->setPadding(8);
        tile->setRadius(16);
        // The tile keeps only its index and cycles the value found in m_settings at the tap.
        // cycleMultiplier returns a new list, so m_settings stays untouched until change() stores
        // the result.
        tile->setAction([this, i] {
            const CycledMultipliers cycled = cycleMultiplier(m_settings.multipliers, i);
            GameSettings next = m_settings;
            next.multipliers = cycled.multipliers;
            change(next);
            // Raised after change() has stored the new list. The notice explains why the value
            // jumped over a step, so it comes in addition to the change and not instead of it.
            if (cycled.skipped) raiseNotice(kMultiplierLimit);
        });
        // Four tiles to a row: index 5 lands in row 1, column 1, counted from 0.
        grid->addWidget(tile, i / 4, i % 4);
    }
    column->addWidget(tiles);
    column->addWidget(hint(kMultiplierHint));
    // The count goes in unchanged; the button relies on withRounds to set the multipliers afresh
    // for the same number of rounds.
    auto* automatic = new GameButton(text(kAutoMultipliers), [this] { change(m_settings.withRounds(m_settings.rounds)); });
    automatic->setObjectName(QStringLiteral("auto-multipliers"));
    automatic->setSize(GameButtonSize::small);
    automatic->setTone(GameButtonTone::secondary);
    column->addWidget(automatic, 0, Qt::AlignLeading);

    // Time.
    column->addWidget(sectionTitle(kTimeAndStrikes));
    column->addWidget(stepperRow(
        kAnswerSeconds, QStringLiteral("seconds"), s.answerSeconds,
        [this] {
            GameSettings next = m_settings;
            next.answerSeconds = std::clamp(next.answerSeconds - kSecondsStep, kMinSeconds, kMaxSeconds);
            change(next);
        },
        [this] {
            GameSettings next = m_settings;
            // At the upper bound 60 + 5 = 65 is clamped back to 60; the press still saves and
            // rebuilds, with the same value.
            next.answerSeconds = std::clamp(next.answerSeconds + kSecondsStep, kMinSeconds, kMaxSeconds);
            change(next);
        }));

    // Categories.
    column->addWidget(sectionTitle(kCategories));
    column->addWidget(hint(kCategoriesHint));
    auto* cards = new QWidget;
    auto* cardGrid = new QGridLayout(cards);
    cardGrid->setContentsMargins(0, 0, 0, 0);
    cardGrid->setSpacing(10);
    int at = 0;
    for (const QuestionSource& source : m_repository.sources()) {
        // A source that is enabled but not open, for instance still loading, is drawn as inactive:
        // grey badge, muted name and flat shadow.
        const bool active = source.enabled && source.access == SourceAccess::open;
        auto* content = new QWidget;
        auto* lines = new QVBoxLayout(content);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(4);
        auto* badge = new KitChip(QString(), QColor(active ? categoryAccent(source.id) : kit::muted3),
                                  QColor(kit::ink));
        badge->setFixedSize(40, 28);
        lines->addWidget(badge, 0, Qt::AlignHCenter);
        auto* name = new KitOneLine(zilofa::tr(QString::fromStdString(source.name)), KitText::label);
        name->setColour(active ? QColor(kit::ink) : QColor(kit::muted2));
        name->setTextAlignment(Qt::AlignCenter);
        lines->addWidget(name);
        if (source.access == SourceAccess::loading) {
            auto* loading = new KitOneLine(text(kLoading), KitText::caption);
            loading->setTextAlignment(Qt::AlignCenter);
            lines->addWidget(loading);
        }
        auto* card = new GameCard(content);
        card->setObjectName(QStringLiteral("category-") + QString::fromStdString(source.id));
        card->setColour(active ? QColor(kit::yellow) : QColor(kit::disabledFill));
        card->setShadow(active ? 4 : 1);
        card->setPadding(10);
        // Only an open source can be tapped. The id is copied into the action because the loop's
        // reference does not last, and because a successful toggle rebuilds these cards.
        if (source.access == SourceAccess::open)
            card->setAction([this, id = source.id] { toggleSource(id); });
        // Two cards to a row: the fourth source, at = 3, lands in row 1, column 1.
        cardGrid->addWidget(card, at / 2, at % 2);
        ++at;
    }
    column->addWidget(cards);
    // Takes up the spare height, so the sections stay together at the top when the body is taller
    // than its content.
    column->addStretch(1);
}

} // namespace zilofa
