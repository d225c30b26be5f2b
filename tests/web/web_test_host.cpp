// A real host for the browser client's tests: HostController and the game server on 127.0.0.1, with
// the avatars drawn by the program's own code, driven by lines on standard input:
//   start | correct <index> | wrong | choose play|pass | next | end | kick <name> | drop <name> | state | quit
// It answers on standard output with one JSON object per line: {"event":"listening","port":…} once
// serving, the host's view of the game after "state", and {"event":"buzz",…} when a press arrives.
#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cstdio>
#include <iostream>
#include <set>
#include <string>
#include <unistd.h>

#include "app/host_controller.h"
#include "avatar/avatar_web.h"
#include "core/json.h"
#include "game/settings.h"
#include "network/host_server.h"
#include "platform/qt_scheduler.h"
#include "questions/bank.h"
#include "support/recording_advertiser.h"

using namespace zilofa;

namespace {

// Flushes after every line, because standard output to a pipe is buffered and a waiting test would
// not see the answer in time.
void say(const Json& line)
{
    std::cout << line.dump() << std::endl;
}

// Takes at most the first three questions: a bank of five gives three, a bank of two gives both.
// An unreadable file and a failed parse both give an empty list, which main treats like an empty
// bank.
std::vector<Question> questionsFrom(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const BankResult bank = QuestionBank::parse(file.readAll().toStdString());
    const auto* ok = std::get_if<BankSuccess>(&bank);
    if (!ok) return {};
    std::vector<Question> out(ok->questions.begin(), ok->questions.begin() + std::min<std::size_t>(3, ok->questions.size()));
    return out;
}

} // namespace

// Exits with 2 for a missing argument or unusable bank, with 1 when hosting fails, and otherwise
// with the event loop's own result.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: web_test_host <question bank json> [port]\n";
        return 2;
    }
    const std::vector<Question> questions = questionsFrom(argv[1]);
    if (questions.empty()) {
        std::cerr << "web_test_host: no questions in " << argv[1] << "\n";
        return 2;
    }
    // Without a second argument, or with one that is not a number, the port is 0. The listening
    // line therefore reports transport.port() rather than this value.
    const int port = argc > 2 ? std::atoi(argv[2]) : 0;

    QtScheduler scheduler;
    fixtures::RecordingAdvertiser advertiser;
    NetworkHostTransport transport({}, port, "127.0.0.1");
    transport.setWebExtras(avatarWebExtras());
    const GameRules rules{{1, 2, 3}, 3, 60, 60};
    const GameSettings settings;
    const std::map<TeamId, TeamState> teams{
        {TeamId::team1, TeamState{TeamId::team1, settings.teamName(TeamId::team1), 0, false}},
        {TeamId::team2, TeamState{TeamId::team2, settings.teamName(TeamId::team2), 0, false}}};
    // The factory captures the questions, teams and rules by reference, so they must outlive the
    // host. Each call builds a new GameState from the same three. The last callback never supplies
    // a question.
    HostController host(
        scheduler, transport, advertiser, [&] { return GameState(questions, teams, rules); },
        [] { return std::string("web"); },
        [](const std::set<std::string>&, const std::optional<std::string>&) { return std::optional<Question>(); });

    // Which connection drives which player, and when presses arrive.
    std::set<std::string> clients;
    // Listening starts before startHosting, so the set of clients is complete from the first
    // connection. The arrival time of a buzz is read here, as the event is handled, and printed
    // beside hostAt for comparison.
    Subscription watch = transport.events().listen([&](const ClientEvent& event) {
        if (const auto* c = std::get_if<ClientConnected>(&event)) clients.insert(c->clientId);
        if (const auto* d = std::get_if<ClientDisconnected>(&event)) clients.erase(d->clientId);
        if (const auto* m = std::get_if<ClientMessageReceived>(&event))
            if (const auto* buzz = std::get_if<BuzzMessage>(&m->message))
                say({{"event", "buzz"}, {"player", buzz->playerId}, {"hostAt", json::orNull(buzz->hostAt)},
                     {"arrival", wallMillis()}});
    });
    // Matches the whole name exactly and takes the first player if two share it.
    const auto playerNamed = [&](const std::string& name) -> std::optional<std::string> {
        for (const auto& p : host.state().players)
            if (p.name == name) return p.id;
        return std::nullopt;
    };
    // Asks the host about each open connection in turn. A player without one gives nullopt, so
    // drop does nothing and state prints null for the client.
    const auto clientOf = [&](const std::string& playerId) -> std::optional<std::string> {
        for (const auto& c : clients)
            if (host.playerOf(c) == playerId) return c;
        return std::nullopt;
    };

    host.startHosting();
    if (host.error()) {
        std::cerr << "web_test_host: cannot serve: " << host.error()->detail << "\n";
        return 1;
    }
    say({{"event", "listening"}, {"port", transport.port()}, {"version", transport.webVersion()}});

    // Lives outside the handler because one read may end in the middle of a line. If "sta" arrives
    // first and "rt\nnext\n" later, the first read runs nothing and the second runs start, then
    // next.
    std::string pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a read error stops the program, so it does not linger after the test
        // that drives it has gone.
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            // Only the first space splits the line, so "kick Ann Lee" gives the command kick and
            // the name "Ann Lee". Without a space, find returns npos and the whole line is the
            // command.
            const std::string command = line.substr(0, line.find(' '));
            const std::string argument = line.find(' ') == std::string::npos ? "" : line.substr(line.find(' ') + 1);
            const GameState& s = host.state();
            if (command == "start") host.startGame();
            else if (command == "correct") host.judgeCorrect(std::atoi(argument.c_str()), s.answerTurn);
            else if (command == "wrong") host.judgeWrong(s.answerTurn);
            else if (command == "choose") host.choosePlay(argument == "play");
            else if (command == "next") host.nextRound();
            else if (command == "end") host.endGame();
            else if (command == "kick") {
                if (const auto id = playerNamed(argument)) host.kickPlayer(*id);
            } else if (command == "drop") {
                // Closes the connection at the transport, whereas kick goes through the host by
                // player id.
                if (const auto id = playerNamed(argument))
                    if (const auto client = clientOf(*id)) transport.close(*client);
            } else if (command == "quit") {
                // Leaves at once: quit gets no answer, and lines still waiting in pending are not
                // run.
                app.quit();
                return;
            }
            // An empty line, or one that begins with a space, has an empty command and is answered
            // like state.
            if (command == "state" || command.empty()) {
                Json players = Json::array();
                for (const auto& p : s.players)
                    players.push_back({{"id", p.id},
                                       {"name", p.name},
                                       {"team", toWire(p.teamId)},
                                       {"connected", p.connected},
                                       {"client", json::orNull(clientOf(p.id))}});
                // Scores are listed with team1 first. The client count covers every open
                // connection, including those that drive no player.
                say({{"event", "state"},
                     {"phase", toWire(s.phase)},
                     {"started", s.matchStarted},
                     {"buzzed", json::orNull(s.buzzedPlayerId)},
                     {"players", players},
                     {"scores", {s.teams.at(TeamId::team1).score, s.teams.at(TeamId::team2).score}},
                     {"clients", clients.size()}});
            } else {
                // Says that the line was handled, not that it changed anything: an unknown command
                // or a name nobody has is answered the same way.
                say({{"event", "done"}, {"command", command}});
            }
        }
    });
    return app.exec();
}
