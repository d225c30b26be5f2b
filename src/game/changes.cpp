/*
 * Compares two game states and lists what happened between them as typed changes. One pass runs
 * through the parts in a fixed order, which is also the order of the result. Alongside the list it
 * keeps a copy of the new state and resets each field it has explained to its old value. Whatever
 * differs in that copy at the end is reported as one general change, so a difference no part
 * covers is still noticed.
 */
#include "game/changes.h"

#include <algorithm>
#include <map>

namespace zilofa {

namespace {

const Player* findPlayer(const std::vector<Player>& players, const std::string& id)
{
    for (const Player& p : players)
        if (p.id == id) return &p;
    return nullptr;
}

// The ids of a team's players who are in the team in both states, in seat order.
std::vector<std::string> commonSeatOrder(const GameState& s, const GameState& other, TeamId team)
{
    std::vector<const Player*> members;
    for (const Player& p : s.players) {
        const Player* there = findPlayer(other.players, p.id);
        // Leaving out arrivals and departures means that B leaving A, B, C compares A, C with A, C
        // and is no change of seats, whereas A and C swapping places is.
        if (p.teamId == team && there && there->teamId == team) members.push_back(&p);
    }
    // Players with equal seats keep their order in the state's list.
    std::stable_sort(members.begin(), members.end(),
                     [](const Player* a, const Player* b) { return a->seat < b->seat; });
    std::vector<std::string> ids;
    for (const Player* p : members) ids.push_back(p->id);
    return ids;
}

// Each part of the comparison adds what it names and puts the fields it covered back to their old
// values in `rest`; whatever still differs at the end is bookkeeping.
class Comparison {
public:
    // The two states are held by reference and must outlive the comparison; only `rest` is a copy
    // to be altered.
    Comparison(const GameState& before, const GameState& after)
        : b(before)
        , a(after)
        , rest(after)
    {}

    GameChanges run()
    {
        roster();
        round();
        faceOff();
        answers();
        strikes();
        lastChance();
        award();
        scores();
        turn();
        clocks();
        if (!b.gameOver && a.gameOver) {
            add(GameEnded{});
            rest.gameOver = b.gameOver;
        }
        // A new field of the state that takes part in its comparison lands here until a part above
        // reports it and resets it.
        if (rest != b) add(DetailsChanged{});
        return std::move(out);
    }

private:
    template <typename T>
    void add(T change)
    {
        out.emplace_back(std::move(change));
    }

    void roster()
    {
        // Remembers the length of the list, so the end of the player checks can tell whether they
        // added anything.
        const std::size_t first = out.size();
        for (const Player& p : a.players) {
            const Player* old = findPlayer(b.players, p.id);
            if (!old) {
                add(PlayerAdded{p.id, p.teamId});
                // A new player is reported once; there are no old values to compare his other
                // fields with.
                continue;
            }
            // Separate tests, so one player can yield several changes, such as a new team and a
            // lost connection.
            if (old->teamId != p.teamId) add(PlayerTeamChanged{p.id, old->teamId, p.teamId});
            if (old->connected != p.connected) add(PlayerConnectionChanged{p.id, p.connected});
            if (old->name != p.name || old->avatar != p.avatar) add(PlayerUpdated{p.id});
        }
        for (const Player& p : b.players)
            if (!findPlayer(a.players, p.id)) add(PlayerRemoved{p.id});
        for (TeamId team : allTeams)
            if (commonSeatOrder(b, a, team) != commonSeatOrder(a, b, team)) add(SeatsChanged{team});
        // Resets the whole list at once. A difference in the players that none of the checks
        // reported stays in `rest` when it comes alone, but is covered when another roster change
        // accompanies it.
        if (out.size() != first) rest.players = b.players;

        for (TeamId team : allTeams) {
            const auto was = b.teams.find(team);
            const auto is = a.teams.find(team);
            if (was == b.teams.end() || is == a.teams.end()) continue;
            if (was->second.connected != is->second.connected) {
                add(TeamConnectionChanged{team, is->second.connected});
                // The team was found in the new state, of which `rest` is a copy, so the lookup
                // inserts nothing.
                rest.teams[team].connected = was->second.connected;
            }
        }
    }

    void round()
    {
        if (!b.matchStarted && a.matchStarted) {
            add(MatchStarted{});
            rest.matchStarted = b.matchStarted;
        }
        const bool newRound = a.currentQuestionIndex != b.currentQuestionIndex;
        // The start of the match opens a round even when the question index stays the same, as it
        // may already point at the first question.
        if (newRound || (!b.matchStarted && a.matchStarted)) {
            add(RoundStarted{a.currentQuestionIndex, a.multiplier()});
            // The new question's own content needs no reset, but the index does, or each new round
            // would also end in DetailsChanged.
            rest.currentQuestionIndex = b.currentQuestionIndex;
        } else if (currentId(a) != currentId(b)) {
            add(QuestionReplaced{a.currentQuestionIndex});
            const auto i = static_cast<std::size_t>(a.currentQuestionIndex);
            // Lists of different lengths are left as they differ. A negative index turns into a
            // huge unsigned number and fails the same test.
            if (i < rest.questions.size() && i < b.questions.size()) rest.questions[i] = b.questions[i];
        }
        if (a.phase != b.phase) {
            add(PhaseMoved{b.phase, a.phase});
            rest.phase = b.phase;
        }
    }

    void faceOff()
    {
        // Only a new buzz is reported; one being cleared leaves its difference in `rest`.
        if (a.buzzedPlayerId && a.buzzedPlayerId != b.buzzedPlayerId) {
            const Player* p = a.player(*a.buzzedPlayerId);
            // A buzz from an id missing from the player list is still reported, just without a
            // team.
            add(BuzzedIn{*a.buzzedPlayerId, p ? std::optional(p->teamId) : std::nullopt});
            rest.buzzedPlayerId = b.buzzedPlayerId;
        }
        if (a.faceOffRestarts > b.faceOffRestarts) {
            add(FaceOffRestarted{a.faceOffRestarts});
            rest.faceOffRestarts = b.faceOffRestarts;
        }
        if (a.faceOffWinner && a.faceOffWinner != b.faceOffWinner) {
            add(FaceOffWon{*a.faceOffWinner});
            rest.faceOffWinner = b.faceOffWinner;
        }
        if (b.phase == RoundPhase::playOrPass && a.phase == RoundPhase::play && a.controllingTeam) {
            // The flag is true when control stays with the face-off winner, and false when it went
            // to the other team.
            add(ControlChosen{*a.controllingTeam, a.controllingTeam == b.faceOffWinner});
            rest.controllingTeam = b.controllingTeam;
        }
    }

    void answers()
    {
        // Answers are matched by position, which means something only within the same question; in
        // a new round, answers already revealed would otherwise be taken for fresh reveals.
        if (a.currentQuestionIndex != b.currentQuestionIndex || currentId(a) != currentId(b)) return;
        const Question* was = b.currentQuestion();
        const Question* is = a.currentQuestion();
        if (!was || !is || was->answers.size() != is->answers.size()) return;
        const auto i = static_cast<std::size_t>(a.currentQuestionIndex);
        for (std::size_t k = 0; k < is->answers.size(); ++k) {
            if (was->answers[k].revealed || !is->answers[k].revealed) continue;
            // Credits the team that was active before the change, since the reveal may already
            // have passed the turn on.
            add(AnswerRevealed{static_cast<int>(k), is->answers[k].points, b.activeTeam()});
            // A masked state learns the answer's text only now: that is part of the reveal.
            rest.questions[i].answers[k] = was->answers[k];
        }
    }

    void strikes()
    {
        if (a.wrongTicks > b.wrongTicks) {
            add(AnswerWrong{a.wrongTicks});
            rest.wrongTicks = b.wrongTicks;
        }
        if (a.strikes > b.strikes)
            add(StrikeAdded{a.strikes});
        else if (a.strikes < b.strikes)
            add(StrikesCleared{});
        rest.strikes = b.strikes;
    }

    void lastChance()
    {
        // A last chance passing straight from one value to another counts as a new start, without
        // an end in between.
        if (a.lastChance && a.lastChance != b.lastChance)
            add(LastChanceStarted{*a.lastChance});
        else if (!a.lastChance && b.lastChance)
            add(LastChanceEnded{});
        else
            return;
        rest.lastChance = b.lastChance;
    }

    void award()
    {
        // Awards are compared by value, so one that stays in the state is reported once and one
        // being cleared is not an award.
        if (!a.lastAward || a.lastAward == b.lastAward) return;
        const Award& given = *a.lastAward;
        const bool afterSteal = b.phase == RoundPhase::steal;
        const Question* q = a.currentQuestion();
        const bool allRevealed =
            q && !q->answers.empty()
            && std::all_of(q->answers.begin(), q->answers.end(), [](const Answer& x) { return x.revealed; });
        // A sweep needs the team that held control during play to win with every answer open;
        // points won after a steal never count, as the earlier phase was not play.
        const bool swept = b.phase == RoundPhase::play && b.controllingTeam == given.teamId && allRevealed;
        add(AwardGiven{given, swept, afterSteal});
        if (afterSteal) {
            if (const auto stealing = b.stealingTeam()) add(StealSettled{*stealing, given.stolen});
        }
        rest.lastAward = b.lastAward;
    }

    void scores()
    {
        for (TeamId team : allTeams) {
            const auto was = b.teams.find(team);
            const auto is = a.teams.find(team);
            // A team missing from either state has no earlier or later score to report.
            if (was == b.teams.end() || is == a.teams.end() || was->second.score == is->second.score)
                continue;
            add(ScoreChanged{team, was->second.score, is->second.score});
            rest.teams[team].score = was->second.score;
        }
        if (a.pot != b.pot) {
            add(PotChanged{b.pot, a.pot});
            rest.pot = b.pot;
        }
    }

    void turn()
    {
        // Unlike a buzz, a turn being cleared is reported too, with the empty value as its new
        // side.
        if (a.turnPlayerId != b.turnPlayerId) {
            add(TurnMoved{b.turnPlayerId, a.turnPlayerId});
            rest.turnPlayerId = b.turnPlayerId;
        }
        if (a.answerTurn != b.answerTurn) {
            add(AnswerTurnMoved{a.answerTurn});
            rest.answerTurn = b.answerTurn;
        }
    }

    void clocks()
    {
        // Both timers share one change, so a state in which both count down yields a single entry.
        if (a.answerSecondsLeft != b.answerSecondsLeft || a.choiceSecondsLeft != b.choiceSecondsLeft) {
            add(CountdownChanged{a.answerSecondsLeft, a.choiceSecondsLeft});
            rest.answerSecondsLeft = b.answerSecondsLeft;
            rest.choiceSecondsLeft = b.choiceSecondsLeft;
        }
        if (a.clockPaused != b.clockPaused) {
            add(ClockPauseChanged{a.clockPaused});
            rest.clockPaused = b.clockPaused;
        }
    }

    static std::optional<std::string> currentId(const GameState& s)
    {
        const Question* q = s.currentQuestion();
        // Two states without a current question give equal empty ids, so no replacement is
        // reported between them.
        return q ? std::optional(q->id) : std::nullopt;
    }

    const GameState& b;
    const GameState& a;
    GameState rest;
    GameChanges out;
};

} // namespace

GameChanges changesBetween(const GameState& before, const GameState& after)
{
    if (before == after) return {};
    return Comparison(before, after).run();
}

bool onlyCountdownChanged(const GameChanges& changes)
{
    // The emptiness test matters because all_of accepts an empty list, and no change at all is not
    // a countdown step.
    return !changes.empty() && std::all_of(changes.begin(), changes.end(), [](const GameChange& c) {
        return std::holds_alternative<CountdownChanged>(c);
    });
}

} // namespace zilofa
