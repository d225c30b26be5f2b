// A whole hosted game through the phone app's screens: home, the session sheet, the settings, the lobby
// with phones joining over loopback, a judged round on the board, the result, another round and home.
#include <QApplication>

#include "phone_test_support.h"
#include "ui/components/board_widgets.h"
#include "ui/components/host_board_state.h"
#include "ui/components/lobby_widgets.h"
#include "ui/kit/game_button.h"
#include "ui/kit/game_header.h"
#include "ui/kit/game_toast.h"
#include "ui/kit/kit_widgets.h"
#include "ui/phone/host_board_screen.h"
#include "ui/phone/host_settings_screen.h"
#include "ui/phone/phone_texts.h"
#include "ui/show/final_result.h"
#include "ui/show/round_transitions.h"

namespace zilofa::test {
namespace {

using namespace phone_texts;

class PhoneFlowTest : public PhoneTest {
protected:
    HostBoardScreen* boardScreen() const { return find<HostBoardScreen>(QStringLiteral("host-board-screen")); }

    // Lets the scenes between phases run out and the shown state catch up with the game.
    void settleBoard()
    {
        ASSERT_TRUE(runUntil([this] {
            HostBoardScreen* screen = boardScreen();
            return screen && !screen->transitions()->isScenePlaying() && host().shownState() == host().state();
        }, 30'000));
        run(100);
    }

    void tapSlot(int index)
    {
        BoardSlots* rows = boardScreen()->board()->boardSlots();
        const QRectF rect = rows->slotRects().at(static_cast<std::size_t>(index));
        tapWidget(rows, rect.center().toPoint());
    }

    void tapBoard(const char* key)
    {
        auto* button = find<BoardButton>(QString::fromLatin1(key));
        ASSERT_NE(button, nullptr) << key;
        ASSERT_TRUE(button->isLive()) << key;
        tapWidget(button);
    }

    std::vector<std::string> seatOrder(TeamId team) const
    {
        std::vector<std::string> ids;
        for (const Player* player : m_services->host().state().playersOf(team)) ids.push_back(player->id);
        return ids;
    }
};

TEST_F(PhoneFlowTest, HostsAWholeGameFromHomeToResultAndBack)
{
    // Home: the host's card opens the session sheet, which ignores taps while it comes in.
    ASSERT_EQ(topRoute(), QStringLiteral("home"));
    ASSERT_TRUE(tap(QStringLiteral("home-host")));
    ASSERT_NE(find(QStringLiteral("session-mode-sheet")), nullptr);
    ASSERT_TRUE(tap(QStringLiteral("mode-phones")));
    run(50);
    EXPECT_EQ(topRoute(), QStringLiteral("home"));
    run(1500);
    ASSERT_TRUE(tap(QStringLiteral("mode-phones")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostSettings"); }));
    EXPECT_EQ(host().mode(), SessionMode::phones);
    EXPECT_EQ(find(QStringLiteral("session-mode-sheet")), nullptr);
    run(400);

    // Settings: a category goes off; switching off all the others leaves one, which cannot go.
    auto* settingsScreen = find<HostSettingsScreen>(QStringLiteral("host-settings"));
    ASSERT_NE(settingsScreen, nullptr);
    std::vector<std::string> open;
    for (const QuestionSource& source : settings().sources())
        if (source.enabled && source.access == SourceAccess::open) open.push_back(source.id);
    ASSERT_GE(open.size(), 2u) << "the sealed banks are bundled";
    for (std::size_t i = 1; i < open.size(); ++i) {
        ASSERT_TRUE(tap(QStringLiteral("category-") + QString::fromStdString(open[i]))) << open[i];
        run(20);
    }
    int enabled = 0;
    for (const QuestionSource& source : settings().sources()) enabled += source.enabled ? 1 : 0;
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(settingsScreen->noticeSerial(), 0);
    ASSERT_TRUE(tap(QStringLiteral("category-") + QString::fromStdString(open[0])));
    run(20);
    EXPECT_EQ(settingsScreen->noticeSerial(), 1);
    EXPECT_EQ(settingsScreen->noticeText(), kNeedOneCategory);
    enabled = 0;
    for (const QuestionSource& source : settings().sources()) enabled += source.enabled ? 1 : 0;
    EXPECT_EQ(enabled, 1) << "the refused toggle changes nothing";

    // Lobby: the room opens on a real port; phones join over loopback.
    ASSERT_TRUE(tap(QStringLiteral("settings-continue")));
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostLobby"); }));
    run(400);
    ASSERT_TRUE(host().isHosting());
    ASSERT_NE(host().port(), 0);
    auto* start = find<GameButton>(QStringLiteral("lobby-start"));
    ASSERT_NE(start, nullptr);
    EXPECT_FALSE(start->isButtonEnabled());
    EXPECT_NE(find(QStringLiteral("lobby-qr")), nullptr) << "phones mode offers the QR";

    addBot("Ali", TeamId::team1);
    addBot("Badr", TeamId::team1);
    addBot("Cala", TeamId::team2);
    addBot("Dana", TeamId::team2);
    ASSERT_TRUE(runUntil([this] { return host().state().players.size() == 4; }));
    run(100);
    ASSERT_NE(find(QStringLiteral("tag-") + QString::fromStdString(*idOf("Badr"))), nullptr);

    // Kick Badr through his kick strip and the dialog.
    ASSERT_TRUE(tap(QStringLiteral("kick-") + QString::fromStdString(*idOf("Badr"))));
    run(400);
    ASSERT_TRUE(tap(QStringLiteral("kick-ok")));
    ASSERT_TRUE(runUntil([this] { return !idOf("Badr").has_value(); }));
    run(100);

    // Drag Dana ahead of Cala: the host seats team 2 in the new order.
    const std::string cala = *idOf("Cala");
    const std::string dana = *idOf("Dana");
    ASSERT_EQ(seatOrder(TeamId::team2), (std::vector<std::string>{cala, dana}));
    auto* panel2 = find<TeamPanel>(QStringLiteral("team-team2"));
    ASSERT_NE(panel2, nullptr);
    TagWrap* wrap = panel2->wrap();
    const QPointF from = wrap->slotOf(dana)->mapToGlobal(wrap->slotOf(dana)->rect().center()).toPointF();
    const QPointF to = wrap->slotOf(cala)->mapToGlobal(wrap->slotOf(cala)->rect().center()).toPointF();
    wrap->beginDrag(dana, from, QPointF(10, 10));
    wrap->moveDrag(to);
    wrap->endDrag(to);
    ASSERT_TRUE(runUntil([&] { return seatOrder(TeamId::team2) == std::vector<std::string>{dana, cala}; }));
    run(100);

    // Start.
    start = find<GameButton>(QStringLiteral("lobby-start"));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(start->isButtonEnabled());
    tapWidget(start);
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostBoard"); }));
    ASSERT_TRUE(host().isRunning());
    settleBoard();

    // Face-off: nobody buzzed, so the host cannot judge yet; Ali buzzes and names the top answer.
    EXPECT_EQ(host().state().phase, RoundPhase::faceOff);
    EXPECT_FALSE(find<BoardButton>(QStringLiteral("board-wrong"))->isLive());
    m_bots[0]->buzz();
    ASSERT_TRUE(runUntil([this] { return host().shownState().buzzedPlayerId.has_value(); }));
    settleBoard();
    tapSlot(0);
    ASSERT_TRUE(runUntil([this] { return host().state().phase == RoundPhase::playOrPass; }));
    settleBoard();
    // In phones mode the players choose: the board shows the turn card, not play and pass.
    EXPECT_EQ(find(QStringLiteral("board-play")), nullptr);
    auto* turnCard = find<TurnCard>(QStringLiteral("board-turn"));
    ASSERT_NE(turnCard, nullptr);
    EXPECT_EQ(turnCard->line()->text(), QString::fromUtf8(kPlayOrPass));
    m_bots[0]->choose(true);
    ASSERT_TRUE(runUntil([this] { return host().state().phase == RoundPhase::play; }));
    settleBoard();

    // Three wrong answers hand the board to the other team.
    for (int strike = 1; strike <= 3; ++strike) {
        tapBoard("board-wrong");
        ASSERT_TRUE(runUntil([&] { return host().state().strikes == strike; })) << strike;
        settleBoard();
    }
    ASSERT_EQ(host().state().phase, RoundPhase::steal);

    // The steal: the other team names a hidden answer; the last-chance scan runs, then the round ends.
    const std::vector<int> hidden = host().state().hiddenAnswers();
    ASSERT_FALSE(hidden.empty());
    tapSlot(hidden.front());
    ASSERT_TRUE(runUntil([this] { return host().state().phase == RoundPhase::roundEnd; }, 30'000));
    settleBoard();
    ASSERT_TRUE(host().state().lastAward.has_value());
    EXPECT_TRUE(host().state().lastAward->stolen);

    // Round end: the lime button waits until the host has revealed the rest.
    auto* next = find<BoardButton>(QStringLiteral("board-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->isLive());
    EXPECT_EQ(next->label(), QString::fromUtf8(kRevealRest));
    for (int index : host().state().hiddenAnswers()) {
        tapSlot(index);
        run(50);
    }
    settleBoard();
    next = find<BoardButton>(QStringLiteral("board-next"));
    ASSERT_TRUE(next->isLive());
    EXPECT_EQ(next->label().toStdString(), nextButtonLabel(host().state()));
    const int round = host().state().currentQuestionIndex;
    tapWidget(next);
    // The scoreboard: the round's result plays over the board and its button starts the next round.
    ASSERT_TRUE(runUntil([this] { return host().shownState().phase == RoundPhase::scoreboard; }));
    ASSERT_TRUE(runUntil([this] { return find(QStringLiteral("result-continue")) != nullptr; }, 30'000));
    run(3000);
    ASSERT_TRUE(tap(QStringLiteral("result-continue")));
    ASSERT_TRUE(runUntil([&] { return host().state().currentQuestionIndex == round + 1; }, 30'000))
        << toWire(host().state().phase);

    // The remaining rounds are the same; the host ends the game and the result takes the board's place.
    host().endGame();
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostResult"); }, 30'000));
    EXPECT_TRUE(host().state().gameOver);
    std::vector<QString> stack;
    for (GamePage* page : navigator().pages()) stack.push_back(page->settings().name);
    EXPECT_EQ(stack, (std::vector<QString>{"home", "hostSettings", "hostLobby", "hostResult"}));

    // "Another round": back to the lobby with the same players.
    auto* result = find<FinalResult>();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(runUntil([&] { return result->againButton() && result->againButton()->isVisible(); }, 30'000));
    tapWidget(result->againButton());
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostLobby"); }));
    EXPECT_FALSE(host().isRunning());
    EXPECT_FALSE(host().state().matchStarted);
    EXPECT_EQ(host().state().players.size(), 3u);
    run(400);

    // Home: back from the lobby pauses the room, back from the settings ends the session.
    auto* back = find<QWidget>(QStringLiteral("back"));
    if (!back)
        for (auto* candidate : navigator().currentPage()->findChildren<GameBackButton*>()) back = candidate;
    ASSERT_NE(back, nullptr);
    tapWidget(back);
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("hostSettings"); }));
    EXPECT_TRUE(host().isAdvertisingPaused());
    run(400);
    GameBackButton* settingsBack = nullptr;
    for (auto* candidate : navigator().currentPage()->findChildren<GameBackButton*>()) settingsBack = candidate;
    ASSERT_NE(settingsBack, nullptr);
    tapWidget(settingsBack);
    ASSERT_TRUE(runUntil([this] { return topRoute() == QStringLiteral("home"); }));
    EXPECT_FALSE(host().isHosting());
    EXPECT_TRUE(host().state().players.empty());
}

} // namespace
} // namespace zilofa::test
