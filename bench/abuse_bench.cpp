// The game server under load and abuse, on loopback.
//
// Three processes, so that each figure belongs to one of them:
//   host     a HostController with its NetworkHostTransport on 127.0.0.1 (any free port). It plays a
//            whole game: it judges every buzzed answer right and moves to the next round. Its CPU time
//            and memory come from /proc/self.
//   honest   64 phones: PlayerClients over QtClientSocket that join, buzz when armed, choose to play,
//            and ping every 200 ms besides their own clock pings. Each pong's round trip is timed.
//   abusers  what any device on the network may do while the game runs: idle connections (reopened
//            as the host closes them), requests whose head trickles in and never ends, ping floods,
//            clients that flood and stop reading, oversized and malformed frames. Alongside, a fresh
//            probe and a fresh WebSocket every half second show whether newcomers still get in.
// The host reports what the phones and the abusers saw, then checks that every phone kept its seat,
// its team and its score. Every count and every wait is bounded; nothing leaves 127.0.0.1.
//
//   abuse_bench            the full run (about a minute)
//   abuse_bench --quick    fewer abusers, same kinds
//   abuse_bench --calm     the same game and phones with no abuser, to compare
//   abuse_bench --only K   one kind alone: idle, heads, flood, nonreaders, oversized or malformed
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "app/host_controller.h"
#include "network/host_server.h"
#include "network/player_client.h"
#include "network/qt_client_socket.h"
#include "network/room_advertiser.h"
#include "platform/qt_scheduler.h"
#include "support/game_fixtures.h"

using namespace zilofa;
using Steady = std::chrono::steady_clock;

namespace {

// The host starts the match once this many players are connected. The phones' ping timer serves a
// sixteenth of them per tick, so keep it a multiple of 16: below 16 that share rounds down to 0
// and the extra pings stop. Some printed labels spell out 64 and need changing with it.
constexpr int honestPlayers = 64;
// Each of the three processes arms its own timer with this limit. In the host it ends the event
// loop with code 3, which makes runHost return 1; the two children just leave their loops and
// return 0.
constexpr int runLimitMs = 240'000;

// main also fills this by position with nine zeros, for the calm run and as the base of a
// single-kind run. A tenth field would keep its default there and start abuse in a calm run unless
// those two lists grow with it.
struct Sizes {
    int idle = 70;           // idle connections held open (each reopened 20 ms after the host closes it)
    int idleAttempts = 3000; // idle connections opened in all
    int slowHeads = 60;      // requests whose head trickles in
    int pingFlooders = 4;    // WebSocket clients flooding pings and reading the pongs
    int floodPings = 60'000; // pings each flooder sends in all
    int nonReaders = 4;      // clients flooding pings that never read
    int nonReaderPings = 400'000;
    int oversized = 8;
    int malformedRounds = 4; // each round opens one connection per malformed kind
};

// The result is negative when start lies in the future, which runHonest relies on to mark
// connections lost before the abuse began.
double millisSince(Steady::time_point start)
{
    return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// All zeros with a count of 0 means there were no samples, not that everything took no time;
// describe prints the count for that reason.
struct Figures {
    double median = 0;
    double p99 = 0;
    double max = 0;
    std::size_t count = 0;
};

// The samples come by value because they are sorted here. LoopLag hands its vector over with a
// move, while the other callers keep theirs in arrival order.
Figures figures(std::vector<double> samples)
{
    // Without this return, the rank below would be 0 - 1 in an unsigned type and wrap to a huge
    // index.
    if (samples.empty()) return {};
    std::sort(samples.begin(), samples.end());
    // Nearest-rank percentile: with 150 samples, 0.99 * 150 = 148.5 rounds up to 149, so index 148
    // is taken. With fewer than 100 samples this is the last one, and p99 equals the maximum.
    const auto index = static_cast<std::size_t>(std::ceil(0.99 * static_cast<double>(samples.size()))) - 1;
    // For an even count the median is the upper of the two middle samples: with 4 samples it is
    // index 2, the third smallest. The values follow the field order of Figures.
    return {samples[samples.size() / 2], samples[std::min(index, samples.size() - 1)], samples.back(),
            samples.size()};
}

std::string describe(const Figures& f)
{
    char line[160];
    std::snprintf(line, sizeof line, "median %6.2f ms  p99 %7.2f ms  max %7.2f ms  (%zu)", f.median, f.p99,
                  f.max, f.count);
    return line;
}

// How late a 10 ms timer fires on this process's event loop: the time the loop was busy elsewhere.
class LoopLag {
public:
    // The callback captures this, so the object has to stay where it was built. It also needs the
    // process's QCoreApplication to exist already, since the timer runs on that event loop.
    LoopLag()
    {
        // Qt's default coarse timer may shift a firing by about 5 % of the interval, and that
        // would be counted as lag.
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const auto now = Steady::now();
            // The lag is the gap between two firings less the interval: a tick that comes 35 ms
            // after the previous one gives 25. A tick that comes a little early after a late one
            // would give a negative value and is counted as 0.
            m_samples.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(now - m_last).count() - 10));
            m_last = now;
        });
        // Set before the timer starts; otherwise the first gap would be measured from the clock's
        // epoch and swamp the maximum.
        m_last = Steady::now();
        m_timer.start();
    }
    // The samples since the last call.
    Figures take()
    {
        const Figures f = figures(std::move(m_samples));
        // A moved-from vector has unspecified contents, so it is cleared before the timer adds to
        // it again. m_last is left alone, so the first sample of the next period may cover a gap
        // that began before this call.
        m_samples.clear();
        return f;
    }

private:
    QTimer m_timer;
    Steady::time_point m_last;
    std::vector<double> m_samples;
};

// ---- lines between the processes ------------------------------------------------------------------

void sendLine(int fd, const std::string& line)
{
    // The newline is part of the same buffer because LineReader hands over a line only once it has
    // seen its end.
    const std::string text = line + "\n";
    std::size_t done = 0;
    // write may take just part of the text, so the loop goes on from where it stopped. On an
    // error, such as a reader that has gone, the rest of the line is dropped without a report;
    // main ignores SIGPIPE so that such a write returns instead of ending the process.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// Reads newline-terminated lines from a pipe on the event loop.
class LineReader {
public:
    // The reader does not close the descriptor. Lines are delivered from the event loop, never
    // from this constructor, so callbacks may refer to locals of the run function that are alive
    // while its loop runs.
    LineReader(int fd, std::function<void(const std::string&)> onLine)
        : m_fd(fd)
        , m_notifier(fd, QSocketNotifier::Read)
        , m_onLine(std::move(onLine))
    {
        QObject::connect(&m_notifier, &QSocketNotifier::activated, [this] { readSome(); });
    }

private:
    void readSome()
    {
        char buffer[4096];
        // One read per activation is enough: the notifier fires again while bytes are left in the
        // pipe, and because it has just reported data this read does not block the loop.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        // A pipe at its end stays readable, so an enabled notifier would fire again and again and
        // keep the loop busy.
        if (n <= 0) {
            m_notifier.setEnabled(false);
            return;
        }
        m_pending.append(buffer, static_cast<std::size_t>(n));
        // A read can end in the middle of a line or hold several. If "port 4" arrives first and
        // "2\nset" next, the callback gets "port 42" and "set" waits in m_pending for its end.
        for (auto end = m_pending.find('\n'); end != std::string::npos; end = m_pending.find('\n')) {
            const std::string line = m_pending.substr(0, end);
            // The line is taken out of the buffer before the callback runs, so m_pending already
            // holds just what follows it.
            m_pending.erase(0, end + 1);
            m_onLine(line);
        }
    }

    int m_fd;
    QSocketNotifier m_notifier;
    std::function<void(const std::string&)> m_onLine;
    std::string m_pending;
};

// Both ends are inherited across the fork and the processes keep them open. A process therefore
// tells the host that it has finished with an "end" line, not by the pipe reaching its end.
struct Pipe {
    int read = -1;
    int write = -1;
};

Pipe makePipe()
{
    int fds[2];
    // This runs before any fork, so leaving at once strands no child.
    if (::pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(2);
    }
    return {fds[0], fds[1]};
}

// ---- the host's own figures -------------------------------------------------------------------------

struct Usage {
    double cpuMs = 0; // user + system
    long rssKb = 0;
    long peakKb = 0;
    int descriptors = 0;
    // Stamped when the Usage is created, so subtracting two of these gives the wall time that
    // belongs to the difference of their CPU times.
    Steady::time_point at = Steady::now();
};

Usage usageNow()
{
    Usage u;
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // Fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    // The split starts after the command name, so index 0 is the third field of /proc/self/stat.
    // Indices 11 and 12 are then fields 14 and 15, the user and system time of the whole process.
    std::vector<std::string> fields{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
    // Milliseconds per clock tick. At 100 ticks per second a tick is 10 ms, so 250 user and 50
    // system ticks make 3000 ms; shorter spans are no finer than that.
    const double tick = 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    if (fields.size() > 13) u.cpuMs = (std::stod(fields[11]) + std::stod(fields[12])) * tick;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // stol skips the blanks after the label and stops at the unit, so the "kB" needs no
        // handling. VmRSS is the memory resident now, VmHWM the highest it has been.
        if (line.rfind("VmRSS:", 0) == 0) u.rssKb = std::stol(line.substr(6));
        if (line.rfind("VmHWM:", 0) == 0) u.peakKb = std::stol(line.substr(6));
    }
    // The listing's own descriptor and the two streams still open above are counted too. They add
    // the same amount to each snapshot, so differences between snapshots are not affected.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++u.descriptors;
    return u;
}

void printUsage(const char* label, const Usage& u, const Usage* since)
{
    std::printf("  %-28s cpu %8.0f ms", label, u.cpuMs);
    // With no earlier snapshot just the totals are printed. With one, 600 ms of CPU in 3000 ms of
    // wall time shows as 20 % of a core; the CPU time covers all threads, so the figure can exceed
    // 100 %.
    if (since) {
        const double wall = std::chrono::duration<double, std::milli>(u.at - since->at).count();
        std::printf(" (+%6.0f ms in %6.0f ms: %5.1f %% of a core)", u.cpuMs - since->cpuMs, wall,
                    wall > 0 ? 100.0 * (u.cpuMs - since->cpuMs) / wall : 0.0);
    }
    std::printf("  rss %7.1f MiB  peak %7.1f MiB  descriptors %4d\n", static_cast<double>(u.rssKb) / 1024,
                static_cast<double>(u.peakKb) / 1024, u.descriptors);
}

// ---- host process ---------------------------------------------------------------------------------

struct Seat {
    TeamId team = TeamId::team1;
    int seat = 0;
};

// A 50 ms timer takes the run through its stages: wait for all phones, let them settle, 3 s of
// quiet, the match under abuse, the reports, then 3 s of rest. The lines sent to the children mark
// the same boundaries there. It returns 2 if hosting fails, 0 if the loop ended normally and the
// final check holds, and 1 otherwise.
int runHost(int argc, char** argv, Pipe toHonest, Pipe toAbusers, Pipe fromHonest, Pipe fromAbusers)
{
    // Each process builds its own application object after the fork, so none of them inherits an
    // event loop from another.
    QCoreApplication app(argc, argv);
    QtScheduler scheduler;
    SilentAdvertiser beacon;
    // On loopback every phone and every abuser shares one address, so the share of unfinished
    // requests one address may hold is the whole allowance here, as it would be for the whole room.
    NetworkHostTransport::Limits limits;
    limits.maxPendingHeadsPerAddress = limits.maxPendingHeads;
    NetworkHostTransport transport({}, 0, "127.0.0.1", limits);
    HostController host(
        scheduler, transport, beacon,
        [] { return fixtures::lobby(fixtures::sixQuestions(), fixtures::sixRoundRules()); },
        [] { return std::string("abuse"); },
        [](const std::set<std::string>&, const std::optional<std::string>&) { return std::optional<Question>(); },
        HostOptions{});
    host.startHosting();
    if (host.error()) {
        std::fprintf(stderr, "cannot host: %s\n", host.error()->text().c_str());
        return 2;
    }
    const std::string port = std::to_string(host.port());
    // The phones start joining as soon as they read this line, while the abusers merely store the
    // port and wait for "go".
    sendLine(toHonest.write, "port " + port);
    sendLine(toAbusers.write, "port " + port);

    LoopLag lag;
    Figures joiningLag, quietLag, gameLag;
    // The baseline is taken before this process's event loop runs, so the later snapshots can be
    // compared with a host that has served nobody.
    const Usage idle = usageNow();
    Usage joined;
    Usage gameOver;
    // Stays empty when the time limit ends the run first, and its line is then left out of the
    // figures.
    std::optional<Usage> settled;
    std::map<std::string, Seat> seats;
    std::vector<std::string> reports;
    std::optional<GameState> whenReported;
    std::vector<std::string> phoneLines;
    std::vector<std::string> abuserLines;
    // These flags record progress. Each goes from false to true once and is not reset, so the
    // drive timer cannot repeat a stage.
    bool honestDone = false;
    bool settling = false;
    bool honestSettled = false;
    bool abusersDone = false;
    bool started = false;
    bool over = false;
    int rounds = 0;
    QElapsedTimer sinceJoined;
    QElapsedTimer run;
    run.start();
    Steady::time_point lastAction = Steady::now();
    Steady::time_point playOrPassSince = Steady::now();

    // The space in "phone " matters: it picks out the lines with one phone's seat and score, which
    // are parsed after the run. Report lines that begin with "phones" do not match and are printed
    // as they came.
    LineReader honest(fromHonest.read, [&](const std::string& line) {
        if (line == "end") {
            honestDone = true;
            // The phones leave right after their report; what the host held while they were still
            // there is what their seats are checked against.
            whenReported = host.state();
        } else if (line == "settled")
            honestSettled = true;
        else if (line.rfind("phone ", 0) == 0)
            phoneLines.push_back(line);
        else
            reports.push_back(line);
    });
    LineReader abusers(fromAbusers.read, [&](const std::string& line) {
        if (line == "end")
            abusersDone = true;
        else
            abuserLines.push_back(line);
    });

    QTimer drive;
    drive.setInterval(50);
    // The state is polled rather than listened to, and one tick takes at most one host action. The
    // captured locals stay alive because the event loop runs inside this function.
    QObject::connect(&drive, &QTimer::timeout, [&] {
        const GameState& s = host.state();
        if (!started) {
            // Connected players are counted, not the list's length, so a player who is listed but
            // offline holds up the start.
            const auto connected = std::count_if(s.players.begin(), s.players.end(),
                                                 [](const Player& p) { return p.connected; });
            if (connected < honestPlayers) return;
            if (!sinceJoined.isValid()) {
                // All 64 phones share one process here, and each decodes every lobby state of the
                // joins; the quiet figures begin once they have caught up with the last one.
                if (!honestSettled) {
                    // Sent again on each 50 ms tick until the phones answer. They stay silent
                    // while one of them is still behind, so the repetition is what makes them look
                    // again.
                    sendLine(toHonest.write, "settle");
                    return;
                }
                // The phones ping a few seconds undisturbed first: the quiet round trips.
                sinceJoined.start();
                // take() closes one period and opens the next. It is called right by the line that
                // moves the phones to their quiet phase, so the lag figures and the round trips
                // cover about the same time.
                joiningLag = lag.take();
                sendLine(toHonest.write, "quiet");
                return;
            }
            if (sinceJoined.elapsed() < 3000) return;
            // Usage and quiet lag are taken before "go" is sent, so no abuser's connection is
            // counted in them.
            joined = usageNow();
            quietLag = lag.take();
            sendLine(toHonest.write, "abuse");
            sendLine(toAbusers.write, "go");
            host.startGame();
            // Seats as the match starts them; from here on nothing may move a phone's player.
            for (const Player& p : host.state().players) seats[p.id] = {p.teamId, p.seat};
            started = true;
            return;
        }
        if (over) {
            // Both children must have reported. settling keeps the following ticks from queuing
            // the final snapshot again.
            if (!settling && honestDone && abusersDone) {
                // The other processes end a moment after their last line; their sockets close with them.
                settling = true;
                // The pause lets the host drop the closed connections, so the snapshot shows what
                // memory and descriptors it still holds.
                QTimer::singleShot(3000, [&] {
                    settled = usageNow();
                    app.quit();
                });
            }
            return;
        }
        // The figures are taken at once, while the abusers are still running; the quieter time
        // before the reports would otherwise thin them out.
        if (s.gameOver || s.phase == RoundPhase::gameOver) {
            over = true;
            gameOver = usageNow();
            gameLag = lag.take();
            // The last scores reach the phones' screens after the show delay.
            QTimer::singleShot(2000, [&] {
                sendLine(toHonest.write, "report");
                sendLine(toAbusers.write, "stop");
            });
            return;
        }
        // One host action at a time, once the last one had time to reach the screens.
        if (millisSince(lastAction) < 600) return;
        // Running the action and restarting the 600 ms pause are tied together here, so a host
        // action in the switch cannot skip the pause.
        const auto act = [&](auto&& f) {
            f();
            lastAction = Steady::now();
        };
        // Any hidden answer will do for a right judgement, so the first is used. An empty list has
        // to be ruled out before front() is called.
        const auto hidden = s.hiddenAnswers();
        switch (s.phase) {
        case RoundPhase::faceOff:
        case RoundPhase::faceOffSecond:
        case RoundPhase::play:
            // The host waits until a player has buzzed or has the turn. In a face-off this makes
            // the game depend on a phone's press getting through the abuse.
            if ((s.buzzedPlayerId || s.turnPlayerId) && !hidden.empty())
                act([&] { host.judgeCorrect(hidden.front(), s.answerTurn); });
            break;
        case RoundPhase::playOrPass:
            // The phone of the face-off's winner chooses; the host steps in only if it never does.
            if (millisSince(playOrPassSince) > 8000) act([&] { host.choosePlay(true); });
            break;
        case RoundPhase::steal: act([&] { host.judgeWrong(s.answerTurn); }); break;
        case RoundPhase::roundEnd:
        case RoundPhase::scoreboard:
            ++rounds;
            act([&] { host.nextRound(); });
            break;
        default: break;
        }
        // Outside the choice phase this mark keeps moving forward; inside it stands still, so its
        // age is how long the choice has been pending. That is what the 8 s above are measured
        // against.
        if (s.phase != RoundPhase::playOrPass) playOrPassSince = Steady::now();
    });
    drive.start();
    // The code 3 ends the loop, but the figures gathered so far are still printed below before the
    // run counts as failed.
    QTimer::singleShot(runLimitMs, [&] {
        std::fprintf(stderr, "abuse_bench: the run did not finish in %d s\n", runLimitMs / 1000);
        app.exit(3);
    });
    const int loop = app.exec();

    // ---- the figures ----
    const GameState& s = host.state();
    std::printf("abuse_bench: a whole game of %zu rounds for %d phones on 127.0.0.1 while the abusers run\n",
                s.questions.size(), honestPlayers);
    std::printf("phones (each pong's round trip, from its ping leaving the phone's client):\n");
    for (const auto& line : reports) std::printf("  %s\n", line.c_str());
    std::printf("abusers:\n");
    for (const auto& line : abuserLines) std::printf("  %s\n", line.c_str());
    std::printf("host process:\n");
    std::printf("  event loop lag while phones join: %s\n", describe(joiningLag).c_str());
    std::printf("  event loop lag, quiet:            %s\n", describe(quietLag).c_str());
    std::printf("  event loop lag, game under abuse: %s\n", describe(gameLag).c_str());
    printUsage("hosting, nobody joined", idle, nullptr);
    printUsage("64 phones joined, quiet", joined, &idle);
    printUsage("game over, under abuse", gameOver, &joined);
    if (settled) printUsage("3 s after the abusers left", *settled, &gameOver);

    // Every phone keeps its seat, its team and its score: what the host holds is what it had when the
    // game started, the player is still connected, and the phone's own last state agrees.
    int kept = 0;
    int lost = 0;
    // If the phones never sent "end", for instance because the time limit came first, the present
    // state is used instead.
    const GameState& held = whenReported ? *whenReported : s;
    // A phone that had no state or no id sends no line, so it is counted neither as kept nor as
    // lost. The run still fails for it, because kept then stays below the number of phones.
    for (const auto& line : phoneLines) {
        std::istringstream in(line.substr(6));
        std::string id;
        // The order has to match what runHonest's report writes: id, team, seat, the score of team
        // 1, the score of team 2, and the player's own points.
        int team = 0, seat = 0, score1 = 0, score2 = 0, points = 0;
        in >> id >> team >> seat >> score1 >> score2 >> points;
        const Player* p = held.player(id);
        const auto was = seats.find(id);
        // Three views must agree: the seat and team noted when the match started, the host's state
        // when the report ended, and what the phone last received. The null test comes first
        // because the other conditions read through p.
        const bool ok = p && p->connected && was != seats.end() && was->second.seat == p->seat
                        && was->second.team == p->teamId && static_cast<int>(p->teamId) == team
                        && p->seat == seat && held.teams.at(TeamId::team1).score == score1
                        && held.teams.at(TeamId::team2).score == score2 && held.statsOf(id).points == points;
        if (ok) {
            ++kept;
        } else {
            ++lost;
            // The joined text is a temporary that lives until the printf call has finished, so its
            // c_str() can be passed along here.
            std::printf("  LOST: %s (%s); the host has %s\n", id.c_str(), line.c_str(),
                        p ? (std::string(p->connected ? "connected" : "gone") + " team " +
                             std::to_string(static_cast<int>(p->teamId)) + " seat " + std::to_string(p->seat) +
                             " points " + std::to_string(held.statsOf(id).points) + " scores " +
                             std::to_string(held.teams.at(TeamId::team1).score) + " " +
                             std::to_string(held.teams.at(TeamId::team2).score))
                                  .c_str()
                          : "no such player");
        }
    }
    std::printf("seats and scores: %d of %d phones kept seat, team and score (%d lost); final score %d : %d, "
                "%d players in the game\n",
                kept, honestPlayers, lost, s.teams.at(TeamId::team1).score, s.teams.at(TeamId::team2).score,
                static_cast<int>(s.players.size()));
    // Pushes the figures out before main prints anything about the children.
    std::fflush(stdout);
    // The number of players is checked as well: some malformed frames are join messages, and a
    // player created by one of them would fail the run even if all phones kept their seats.
    return loop == 0 && kept == honestPlayers && s.players.size() == static_cast<std::size_t>(honestPlayers)
               ? 0
               : 1;
}

// ---- honest phones --------------------------------------------------------------------------------

struct RoundTrips {
    // The values 0, 1 and 2 index both samples and the lags array in runHonest, so their order
    // must stay in step with the labels printed there. The "quiet" and "abuse" lines from the host
    // move the phase on.
    enum Phase { joining, quiet, abused } phase = joining;
    std::vector<double> samples[3];
};

// The phone's WebSocket as PlayerClient uses it, timing each ping to its pong on the way.
class TimedSocket final : public ClientSocket {
public:
    // The wrapper owns the real socket but merely refers to trips, which must outlive it;
    // runHonest declares trips before the phones for that order of destruction.
    TimedSocket(std::unique_ptr<ClientSocket> inner, RoundTrips& trips)
        : m_inner(std::move(inner))
        , m_trips(trips)
    {}

    void open(const std::string& url, Millis timeout, Opened done) override
    {
        // The handlers are set before the inner socket opens, so nothing can arrive unseen. The
        // time is noted before the text is passed on, which keeps the client's own work on a pong
        // out of its round trip.
        m_inner->setOnText([this](const std::string& text) {
            observe(text);
            textReceived(text);
        });
        m_inner->setOnClosed([this] { closedByPeer(); });
        m_inner->open(url, timeout, std::move(done));
    }
    void sendText(const std::string& text) override
    {
        // The prefix test is cheap and spares parsing the other messages. It relies on "type"
        // being the first key with no blanks; a ping written differently would still be sent but
        // not timed.
        if (text.rfind(R"({"type":"ping")", 0) == 0) {
            if (const auto ping = parseClientMessage(text))
                m_sent.emplace_back(std::get<ClockPing>(*ping).t, Steady::now());
        }
        // The send time has been stored by now, so the cost of sending counts as part of the round
        // trip.
        m_inner->sendText(text);
    }
    void close() override { m_inner->close(); }

private:
    void observe(const std::string& text)
    {
        if (text.rfind(R"({"type":"pong")", 0) != 0) return;
        const HostMessage message = decodeHostMessage(text);
        const Millis t = std::get<ClockPong>(message).t;
        // Entries are in sending order, so if two pings left in the same millisecond with the same
        // t, the first pong takes the earlier one and the second pong the later.
        const auto it = std::find_if(m_sent.begin(), m_sent.end(), [t](const auto& p) { return p.first == t; });
        // A pong with no stored ping, such as a repeated one, gives no sample.
        if (it == m_sent.end()) return;
        const double trip = std::chrono::duration<double, std::milli>(Steady::now() - it->second).count();
        // The phase is the one at the pong's arrival: a ping sent in the quiet time whose pong
        // comes after the abuse began counts as abused.
        m_trips.samples[m_trips.phase].push_back(trip);
        // Older pings go too, as their pongs are no longer expected. With 100, 120 and 140 stored,
        // a pong for 120 removes the first two and leaves 140, so lost pongs do not make the queue
        // grow.
        m_sent.erase(m_sent.begin(), it + 1);
    }

    std::unique_ptr<ClientSocket> m_inner;
    RoundTrips& m_trips;
    std::deque<std::pair<Millis, Steady::time_point>> m_sent;
};

// Callbacks hold a plain pointer to the Phone, so each one lives behind a unique_ptr and keeps its
// address when the vector grows.
struct Phone {
    std::unique_ptr<PlayerClient> client;
    Subscription shown;
    Timer press;
    std::string lastMoment;
};

// All phones share one event loop, and the host's lines lead it from phase to phase. It returns 0
// even when the time limit ends it; a failure shows in the host's check of the reported phones.
int runHonest(int argc, char** argv, Pipe fromHost, Pipe toHost)
{
    QCoreApplication app(argc, argv);
    QtScheduler scheduler;
    FrameLag frames;
    RoundTrips trips;
    // The fixed seed gives the same sequence of press delays on each run, though which phone draws
    // which delay still depends on the order in which states arrive.
    std::mt19937 random(7);
    std::vector<std::unique_ptr<Phone>> phones;
    Timer pinging;
    int nextPing = 0;
    int buzzes = 0;
    LoopLag lag;
    Figures lags[3];
    std::vector<double> drops; // ms after the abuse began (negative: before)
    // An hour ahead until the "abuse" line sets the real start, so a connection lost earlier gets
    // a large negative time: about -3598000 ms for one lost two seconds after the process began.
    Steady::time_point abuseStart = Steady::now() + std::chrono::hours(1);
    std::vector<Subscription> statuses;
    bool settleSent = false;

    const ClientSocketFactory sockets = [&trips, inner = QtClientSocket::factory()] {
        return std::unique_ptr<ClientSocket>(std::make_unique<TimedSocket>(inner(), trips));
    };

    const auto join = [&](int port) {
        for (int i = 0; i < honestPlayers; ++i) {
            auto phone = std::make_unique<Phone>();
            Phone* raw = phone.get();
            raw->client = std::make_unique<PlayerClient>(scheduler, frames, sockets);
            // raw is captured by value because the loop variable is gone when the listener runs;
            // the rest are locals of runHonest, which outlive the event loop.
            raw->shown = raw->client->state().listen([&, raw] {
                const auto& s = raw->client->state().value();
                const auto& id = raw->client->playerId().value();
                if (!s || !id || !s->matchStarted || !s->isArmed(*id)) return;
                // One press or choice for each moment of the game in which this phone is armed.
                const std::string moment = std::to_string(s->currentQuestionIndex) + "|"
                                           + std::to_string(static_cast<int>(s->phase)) + "|"
                                           + std::to_string(s->answerTurn) + "|"
                                           + std::to_string(static_cast<int>(s->buzzState));
                // The host sends many states in which nothing changes for this phone. Without this
                // test each of them would send another choice or restart the pending press.
                if (moment == raw->lastMoment) return;
                raw->lastMoment = moment;
                if (s->phase == RoundPhase::playOrPass) {
                    raw->client->send(ChooseMessage{*id, true});
                } else if ((s->phase == RoundPhase::faceOff || s->phase == RoundPhase::faceOffSecond)
                           && s->buzzState == BuzzState::open) {
                    // The delay lies between 20 and 200 ms, both included, so the armed phones do
                    // not all press in the same instant.
                    const Millis after = std::uniform_int_distribution<Millis>(20, 200)(random);
                    // The id is copied into the callback, since the client's own value may have
                    // changed by the time the press goes out.
                    raw->press = scheduler.after(after, [&, raw, id = *id] {
                        raw->client->send(BuzzMessage{id, scheduler.now(), std::nullopt});
                        ++buzzes;
                    });
                }
            });
            statuses.push_back(raw->client->status().listen([&, raw] {
                if (raw->client->status().value() == ConnectionStatus::disconnected)
                    drops.push_back(millisSince(abuseStart));
            }));
            // Connecting comes after both listeners are in place, so the first state and an early
            // loss are seen. Even numbers ask for team 1 and odd ones for team 2, 32 phones each.
            raw->client->connect("127.0.0.1", "phone" + std::to_string(i), port,
                                 ConnectOptions{}.withTeamId(i % 2 == 0 ? TeamId::team1 : TeamId::team2));
            phones.push_back(std::move(phone));
        }
        // Besides the client's own clock pings: one ping from every phone every 200 ms, staggered.
        // (The scheduler calls a copy of its callback, so the turn lives outside it.)
        pinging = scheduler.every(200 / 16, [&] {
            // 200 / 16 is 12 in integers, and each tick serves 64 / 16 = 4 phones. A phone's turn
            // thus comes round after 16 ticks, about 192 ms, and the host sees small groups
            // instead of 64 pings at once.
            for (int k = 0; k < honestPlayers / 16; ++k) {
                phones[static_cast<std::size_t>(nextPing)]->client->send(ClockPing{scheduler.now()});
                nextPing = (nextPing + 1) % honestPlayers;
            }
        });
    };

    const auto report = [&] {
        const Figures joining = figures(trips.samples[RoundTrips::joining]);
        const Figures quiet = figures(trips.samples[RoundTrips::quiet]);
        const Figures abused = figures(trips.samples[RoundTrips::abused]);
        // The first two periods were stored when they ended; this closes the last one, and it has
        // to happen before the lags are printed below.
        lags[RoundTrips::abused] = lag.take();
        sendLine(toHost.write, "pong round trip, joining:      " + describe(joining));
        sendLine(toHost.write, "pong round trip, quiet:        " + describe(quiet));
        sendLine(toHost.write, "pong round trip, under abuse:  " + describe(abused)
                                   + (abused.p99 < 50 ? "  (goal p99 < 50 ms: met)" : "  (goal p99 < 50 ms: MISSED)"));
        int connected = 0;
        for (const auto& p : phones) connected += p->client->status().value() == ConnectionStatus::connected;
        sendLine(toHost.write, "phones connected at the end: " + std::to_string(connected) + " of "
                                   + std::to_string(honestPlayers) + "; presses sent: " + std::to_string(buzzes));
        const Figures lost = figures(drops);
        sendLine(toHost.write, "connections the phones lost: " + std::to_string(drops.size())
                                   + (drops.empty() ? std::string() : ", at " + describe(lost) + " after the abuse began"));
        sendLine(toHost.write, "phones' event loop lag (all 64 in one process): joining " + describe(lags[0]));
        sendLine(toHost.write, "                                                quiet   " + describe(lags[1]));
        sendLine(toHost.write, "                                                abuse   " + describe(lags[2]));
        for (const auto& p : phones) {
            const auto& s = p->client->state().value();
            const auto& id = p->client->playerId().value();
            // Without a state or an id there is nothing to compare, so no line is sent for this
            // phone and the host finds fewer phones kept than it needs.
            if (!s || !id) continue;
            // A phone that does not find itself in its own state reports -1 for team and seat,
            // which the host then compares like any other value.
            const Player* me = s->player(*id);
            std::ostringstream line;
            line << "phone " << *id << ' ' << (me ? static_cast<int>(me->teamId) : -1) << ' '
                 << (me ? me->seat : -1) << ' ' << s->teams.at(TeamId::team1).score << ' '
                 << s->teams.at(TeamId::team2).score << ' ' << s->statsOf(*id).points;
            sendLine(toHost.write, line.str());
        }
        // This must stay the last line: the host copies its state on reading it, and the phones
        // leave 200 ms later.
        sendLine(toHost.write, "end");
        QTimer::singleShot(200, &app, &QCoreApplication::quit);
    };

    LineReader host(fromHost.read, [&](const std::string& line) {
        if (line.rfind("port ", 0) == 0) join(std::stoi(line.substr(5)));
        if (line == "settle" && !settleSent) {
            // A phone has caught up when its latest state lists all 64 players. If one has not,
            // nothing is answered and the host's next "settle" repeats the test.
            const bool caughtUp = std::all_of(phones.begin(), phones.end(), [](const auto& p) {
                const auto& s = p->client->state().value();
                return s && s->players.size() == static_cast<std::size_t>(honestPlayers);
            });
            if (caughtUp) {
                // Several "settle" lines may already be waiting in the pipe, and this flag lets
                // just the first successful one be answered.
                settleSent = true;
                sendLine(toHost.write, "settled");
            }
        }
        if (line == "quiet") {
            lags[RoundTrips::joining] = lag.take();
            trips.phase = RoundTrips::quiet;
        }
        if (line == "abuse") {
            lags[RoundTrips::quiet] = lag.take();
            trips.phase = RoundTrips::abused;
            abuseStart = Steady::now();
        }
        if (line == "report") report();
    });
    QTimer::singleShot(runLimitMs, &app, &QCoreApplication::quit);
    app.exec();
    for (auto& p : phones) p->client->disconnect();
    return 0;
}

// ---- abusers --------------------------------------------------------------------------------------

QByteArray frame(quint8 opcode, const QByteArray& payload, bool fin = true, bool masked = true,
                 std::optional<quint64> claimedLength = std::nullopt)
{
    // Builds one WebSocket frame by hand, because QWebSocket would not send broken ones. The
    // defaults give a valid client frame; fin, masked and claimedLength each break or bend one
    // rule.
    QByteArray out;
    // The first byte holds the final-fragment bit and the opcode: a whole text frame starts with
    // 0x81, an unfinished one with 0x01.
    out.append(static_cast<char>((fin ? 0x80 : 0x00) | opcode));
    // The header may claim another length than the payload has, so the receiver can be made to
    // wait for bytes that do not come.
    const quint64 length = claimedLength.value_or(static_cast<quint64>(payload.size()));
    const char maskBit = masked ? static_cast<char>(0x80) : 0;
    // The length takes one of three forms: 5 fits in the second byte, 200 is written as 126
    // followed by 00 C8, and 70000 as 127 followed by eight bytes ending in 01 11 70, highest byte
    // first. The mask bit shares the second byte in all three.
    if (length < 126) {
        out.append(static_cast<char>(maskBit | static_cast<char>(length)));
    } else if (length <= 0xFFFF) {
        out.append(static_cast<char>(maskBit | 126));
        out.append(static_cast<char>(length >> 8));
        out.append(static_cast<char>(length & 0xFF));
    } else {
        out.append(static_cast<char>(maskBit | 127));
        for (int i = 7; i >= 0; --i) out.append(static_cast<char>((length >> (8 * i)) & 0xFF));
    }
    // A constant key is enough here, since the receiver unmasks with whatever key the frame
    // carries.
    const char key[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked) out.append(key, 4);
    QByteArray body = payload;
    if (masked)
        for (qsizetype i = 0; i < body.size(); ++i) body[i] = static_cast<char>(body[i] ^ key[i % 4]);
    out.append(body);
    return out;
}

QByteArray textFrame(const std::string& text)
{
    return frame(0x1, QByteArray::fromStdString(text));
}

QByteArray upgradeRequest(int port)
{
    // The answer's accept value is not checked by the raw connections, which look just for status
    // 101, so one fixed key serves them all.
    return QByteArray("GET / HTTP/1.1\r\nHost: 127.0.0.1:") + QByteArray::number(port)
           + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
             "Sec-WebSocket-Version: 13\r\n\r\n";
}

// How the host treated one kind of abuse.
struct Tally {
    int opened = 0;
    // For raw connections this counts any end that reaches the gone handler, connection errors
    // included.
    int closedByHost = 0;
    std::vector<double> heldMs; // from open to the host's close
    std::string note;
};

// One raw TCP connection of an abuser. It watches for the host closing it.
struct Raw {
    QTcpSocket socket;
    // Set when the Raw is made, just before it connects, so the time held includes the connecting.
    Steady::time_point opened = Steady::now();
    bool upgraded = false;
    bool closed = false;
    QByteArray received;
    // The caller may set this after openRaw has returned, because the host's answer is read later,
    // from the event loop.
    std::function<void(Raw&)> afterUpgrade;
};

// Closed connections stay in m_raws, so the plain pointers in m_trickling and in the callbacks
// stay valid while this object lives. The openers start work, the timers carry it on, and they
// look at m_running before sending more.
class Abusers {
public:
    Abusers(int port, Sizes sizes)
        : m_port(port)
        , m_sizes(sizes)
    {}

    // To be called once: a second call would connect the timers' handlers again and double their
    // work.
    void go()
    {
        m_running = true;
        for (int i = 0; i < m_sizes.idle; ++i) openIdle();
        for (int i = 0; i < m_sizes.slowHeads; ++i) openSlowHead();
        for (int i = 0; i < m_sizes.pingFlooders; ++i) openFlooder();
        for (int i = 0; i < m_sizes.nonReaders; ++i) openNonReader();
        for (int i = 0; i < m_sizes.oversized; ++i) openOversized(i);
        m_malformedTimer.setInterval(2000);
        QObject::connect(&m_malformedTimer, &QTimer::timeout, [this] {
            // go() has already opened the first round and counted it. With 4 rounds this timer
            // opens three more, after 2, 4 and 6 s, and later ticks do nothing.
            if (m_malformedRounds++ < m_sizes.malformedRounds) openMalformed();
        });
        if (m_sizes.malformedRounds > 0) {
            openMalformed();
            ++m_malformedRounds;
        }
        m_malformedTimer.start();
        // Not governed by Sizes, so newcomers are also tried in a calm run and give figures to
        // compare with.
        m_newcomerTimer.setInterval(500);
        QObject::connect(&m_newcomerTimer, &QTimer::timeout, [this] { tryNewcomers(); });
        m_newcomerTimer.start();
        m_trickle.setInterval(400);
        QObject::connect(&m_trickle, &QTimer::timeout, [this] { trickle(); });
        m_trickle.start();
    }

    // Sends no more but closes nothing: open connections stay until the process ends, so the
    // closings reported are not caused by stopping.
    void stop() { m_running = false; }

    std::vector<std::string> report() const
    {
        std::vector<std::string> lines;
        const auto line = [&](const char* name, const Tally& t) {
            char text[300];
            // Only connections that have ended have a held time, so a kind the host left open
            // shows 0 ms beside a closed count of 0.
            const Figures held = figures(t.heldMs);
            std::snprintf(text, sizeof text, "%-34s opened %5d, closed by the host %5d, held median %7.0f ms max %7.0f ms%s%s",
                          name, t.opened, t.closedByHost, held.median, held.max, t.note.empty() ? "" : "; ",
                          t.note.c_str());
            lines.push_back(text);
        };
        line("idle connections", m_idle);
        line("unfinished heads (trickling)", m_slow);
        line("ping flooders (reading)", m_flooders);
        line("flooders that stop reading", m_nonReaders);
        line("oversized frames", m_oversized);
        for (const auto& [kind, tally] : m_malformed) line(("malformed: " + kind).c_str(), tally);
        const Figures probe = figures(m_probeMs);
        const Figures join = figures(m_joinMs);
        // Attempts made shortly before the stop may still be waiting for their answer; they count
        // as tried but not as answered.
        lines.push_back("newcomers during the abuse: probes answered " + std::to_string(m_probeAnswered) + " of "
                        + std::to_string(m_probeTried) + " (" + describe(probe) + ")");
        lines.push_back("                            WebSockets opened " + std::to_string(m_joinOpened) + " of "
                        + std::to_string(m_joinTried) + " (" + describe(join) + ")");
        return lines;
    }

private:
    // The callbacks keep a reference to the tally, so it must not move. The members of this class
    // and the entries of a std::map meet that; an element of a growing vector would not.
    Raw* openRaw(Tally& tally, std::function<void(Raw&)> onConnected)
    {
        auto owned = std::make_unique<Raw>();
        Raw* raw = owned.get();
        m_raws.push_back(std::move(owned));
        ++tally.opened;
        QObject::connect(&raw->socket, &QTcpSocket::connected, [raw, onConnected] { onConnected(*raw); });
        QObject::connect(&raw->socket, &QTcpSocket::readyRead, [raw] {
            // A read buffer of one byte is the mark openNonReader sets. Without this return the
            // handler would go on emptying the socket, and the host's answers would not pile up.
            if (raw->socket.readBufferSize() == 1) return; // stopped reading
            raw->received.append(raw->socket.readAll());
            // The answer may come in pieces, so they are collected until the blank line that ends
            // the head. A refusal leaves upgraded false, and the abuse meant to follow the
            // handshake is not sent.
            if (!raw->upgraded && raw->received.contains("\r\n\r\n")) {
                raw->upgraded = raw->received.startsWith("HTTP/1.1 101");
                if (raw->upgraded && raw->afterUpgrade) raw->afterUpgrade(*raw);
            }
        });
        // Both disconnected and errorOccurred can fire for the same end of a connection; the
        // closed flag makes it count once and brings at most one idle replacement.
        const auto gone = [this, raw, &tally] {
            if (raw->closed) return;
            raw->closed = true;
            ++tally.closedByHost;
            tally.heldMs.push_back(millisSince(raw->opened));
            onClosed(*raw, tally);
        };
        QObject::connect(&raw->socket, &QTcpSocket::disconnected, gone);
        QObject::connect(&raw->socket, &QTcpSocket::errorOccurred, gone);
        raw->socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_port));
        return raw;
    }

    void onClosed(Raw&, Tally& tally)
    {
        // An idle attacker opens a new connection for each one closed, up to its budget: just above the
        // server's cap of unfinished requests, it keeps the table full.
        if (&tally == &m_idle && m_running && m_idle.opened < m_sizes.idleAttempts)
            QTimer::singleShot(20, [this] {
                // Asked again here because stop() may have come during the 20 ms.
                if (m_running) openIdle();
            });
    }

    void openIdle()
    {
        openRaw(m_idle, [](Raw&) {});
    }

    void openSlowHead()
    {
        openRaw(m_slow, [this](Raw& raw) {
            // The blank line that would end the head is left out. trickle() then adds single
            // letters to one header line that gets no line ending, so bytes keep coming but the
            // request stays unfinished.
            raw.socket.write("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
            m_trickling.push_back(&raw);
        });
    }

    void trickle()
    {
        if (!m_running) return;
        // Connections the host has closed stay in the list and are passed over.
        for (Raw* raw : m_trickling)
            if (!raw->closed) raw->socket.write("X");
    }

    void openFlooder()
    {
        auto socket = std::make_unique<QWebSocket>();
        QWebSocket* ws = socket.get();
        m_sockets.push_back(std::move(socket));
        ++m_flooders.opened;
        // The counters and the timer are shared with the callbacks, which run long after this
        // function has returned.
        auto sent = std::make_shared<int>(0);
        auto pongs = std::make_shared<int>(0);
        auto timer = std::make_shared<QTimer>();
        QObject::connect(ws, &QWebSocket::textMessageReceived, [pongs](const QString&) { ++*pongs; });
        QObject::connect(ws, &QWebSocket::connected, [this, ws, sent, timer] {
            timer->setInterval(5);
            QObject::connect(timer.get(), &QTimer::timeout, [this, ws, sent] {
                if (!m_running || *sent >= m_sizes.floodPings) return;
                // Up to 100 pings per 5 ms tick, which is at most about 20000 a second: the full
                // 60000 take 600 ticks, or 3 s at the least.
                for (int k = 0; k < 100 && *sent < m_sizes.floodPings; ++k, ++*sent)
                    ws->sendTextMessage(QStringLiteral("{\"type\":\"ping\",\"t\":%1}").arg(*sent));
            });
            timer->start();
        });
        const auto opened = Steady::now();
        QObject::connect(ws, &QWebSocket::disconnected, [this, opened] {
            ++m_flooders.closedByHost;
            m_flooders.heldMs.push_back(millisSince(opened));
        });
        m_flooderCounts.emplace_back(sent, pongs);
        ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(m_port)));
    }

    void openNonReader()
    {
        Raw* raw = openRaw(m_nonReaders, [this](Raw& r) { r.socket.write(upgradeRequest(m_port)); });
        raw->afterUpgrade = [this](Raw& r) {
            // From here on nothing is read: what the host sends piles up in its buffers.
            r.socket.setReadBufferSize(1);
            auto sent = std::make_shared<int>(0);
            // Owned by the socket, so the timer goes when the socket does and cannot fire for one
            // that no longer exists.
            auto timer = new QTimer(&r.socket);
            timer->setInterval(5);
            QObject::connect(timer, &QTimer::timeout, [this, &r, sent] {
                if (!m_running || r.closed || *sent >= m_sizes.nonReaderPings) return;
                // Only while the system takes our frames: a host that stopped reading us is left alone.
                if (r.socket.bytesToWrite() > 256 * 1024) return;
                QByteArray burst;
                // Up to 400 frames are joined into a single write per tick. The full 400000 take
                // 1000 ticks, 5 s at the least, and longer whenever the limit above holds a burst
                // back.
                for (int k = 0; k < 400 && *sent < m_sizes.nonReaderPings; ++k, ++*sent)
                    burst += textFrame(R"({"type":"ping","t":)" + std::to_string(*sent) + "}");
                r.socket.write(burst);
            });
            timer->start();
        };
    }

    void openOversized(int i)
    {
        Raw* raw = openRaw(m_oversized, [this](Raw& r) { r.socket.write(upgradeRequest(m_port)); });
        raw->afterUpgrade = [i](Raw& r) {
            // The index picks the variant, so the full 8 connections make four of each.
            if (i % 2 == 0) {
                // A whole text frame of 1 MiB: sixteen times the largest we accept.
                r.socket.write(textFrame(R"({"type":"join","playerName":")" + std::string(1 << 20, 'x') + "\"}"));
            } else {
                // A frame that claims 2^62 bytes and sends a little of them.
                r.socket.write(frame(0x1, QByteArray(4096, 'y'), true, true, quint64{1} << 62));
            }
        };
    }

    void openMalformed()
    {
        if (!m_running) return;
        // The names serve as keys of m_malformed, so each round adds to the tallies of the one
        // before. The list is built anew for each round.
        const std::vector<std::pair<std::string, QByteArray>> kinds = {
            {"binary frame", frame(0x2, QByteArray(64, '\x01'))},
            {"text that is not UTF-8", frame(0x1, QByteArray("{\"type\":\"ping\",\"t\":\xff\xfe}"))},
            {"unmasked frame", frame(0x1, QByteArray(R"({"type":"ping","t":1})"), true, false)},
            {"reserved opcode", frame(0x3, QByteArray("hello"))},
            {"continuation without a start", frame(0x0, QByteArray("orphan"))},
            {"control frame over 125 bytes", frame(0x9, QByteArray(200, 'p'))},
            {"random bytes", QByteArray::fromStdString(std::string("\x8f\x00\xde\xad\xbe\xef\x13\x37", 8)).repeated(64)},
            {"frames that are not messages",
             textFrame("not json") + textFrame(R"({"type":"buzz"})") + textFrame("[1,2,3]")
                 + textFrame(R"({"type":"choice","playerId":"nobody","play":true})")
                 + textFrame(R"({"type":"join","playerName":"x","teamId":"TEAM_3","playerId":null,"avatar":[0,0,0],"role":"player"})")},
            {"a 60 KiB name in a join",
             textFrame(R"({"type":"join","playerName":")" + std::string(60 * 1024, 'n')
                       + R"(","teamId":"TEAM_1","playerId":null,"avatar":[0,0,0],"role":"display"})")},
            {"a message in 20000 fragments",
             [] {
                 QByteArray out = frame(0x1, QByteArray("{"), false);
                 // Each fragment is tiny, but together they make one message of 80002 bytes, an
                 // object holding nothing but blanks. A limit on single frames alone would not
                 // notice it.
                 for (int k = 0; k < 20000; ++k) out += frame(0x0, QByteArray("    "), false);
                 return out + frame(0x0, QByteArray("}"), true);
             }()},
        };
        for (const auto& [name, bytes] : kinds) {
            Tally& tally = m_malformed[name];
            Raw* raw = openRaw(tally, [this](Raw& r) { r.socket.write(upgradeRequest(m_port)); });
            // The bytes are copied into the callback because the list is destroyed when this
            // function returns, before the handshake is answered.
            raw->afterUpgrade = [bytes = bytes](Raw& r) { r.socket.write(bytes); };
        }
    }

    // Someone new arriving while all this goes on: a discovery probe, and a WebSocket.
    void tryNewcomers()
    {
        if (!m_running) return;
        ++m_probeTried;
        // The callbacks hold copies of the pointer, which keep the socket alive after this
        // function has returned.
        auto probe = std::make_shared<QTcpSocket>();
        const auto start = Steady::now();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(probe.get(), &QTcpSocket::connected, [probe] {
            probe->write("GET /zilo-room HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
        });
        QObject::connect(probe.get(), &QTcpSocket::readyRead, [this, probe, start, answered] {
            // peek leaves the bytes in the socket, so a status line that arrives in pieces is
            // looked at again with the next ones. The flag keeps a long answer from being counted
            // twice.
            if (*answered || !probe->peek(16).startsWith("HTTP/1.1")) return;
            *answered = true;
            ++m_probeAnswered;
            m_probeMs.push_back(millisSince(start));
        });
        probe->connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(m_port));
        // Bounds the wait: a probe not answered within 5 s is given up and stays counted as tried.
        QTimer::singleShot(5000, [probe] { probe->abort(); });

        ++m_joinTried;
        auto ws = std::make_shared<QWebSocket>();
        QObject::connect(ws.get(), &QWebSocket::connected, [this, ws, start] {
            ++m_joinOpened;
            m_joinMs.push_back(millisSince(start));
            // The handshake is what is measured, so the socket closes without sending a join and
            // adds no player to the game.
            ws->close();
        });
        ws->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(m_port)));
        QTimer::singleShot(5000, [ws] { ws->abort(); });
    }

    int m_port;
    Sizes m_sizes;
    bool m_running = false;
    std::vector<std::unique_ptr<Raw>> m_raws;
    std::vector<std::unique_ptr<QWebSocket>> m_sockets;
    std::vector<std::pair<std::shared_ptr<int>, std::shared_ptr<int>>> m_flooderCounts;
    std::vector<Raw*> m_trickling;
    Tally m_idle, m_slow, m_flooders, m_nonReaders, m_oversized;
    std::map<std::string, Tally> m_malformed;
    int m_malformedRounds = 0;
    QTimer m_malformedTimer, m_newcomerTimer, m_trickle;
    int m_probeTried = 0, m_probeAnswered = 0, m_joinTried = 0, m_joinOpened = 0;
    std::vector<double> m_probeMs, m_joinMs;
};

// Nothing is opened before "go", so the host's joining and quiet figures are free of abuse. After
// "stop" the tallies are sent first and "end" last, because the host takes "end" as the sign that
// it has them all.
int runAbusers(int argc, char** argv, Pipe fromHost, Pipe toHost, Sizes sizes)
{
    QCoreApplication app(argc, argv);
    std::unique_ptr<Abusers> abusers;
    int port = 0;
    LineReader host(fromHost.read, [&](const std::string& line) {
        if (line.rfind("port ", 0) == 0) port = std::stoi(line.substr(5));
        if (line == "go") {
            abusers = std::make_unique<Abusers>(port, sizes);
            abusers->go();
        }
        if (line == "stop") {
            // If "stop" comes without a "go" there is nothing to tally, but "end" is still sent so
            // that the host does not wait for it.
            if (abusers) {
                abusers->stop();
                for (const auto& l : abusers->report()) sendLine(toHost.write, l);
            }
            sendLine(toHost.write, "end");
            QTimer::singleShot(200, &app, &QCoreApplication::quit);
        }
    });
    QTimer::singleShot(runLimitMs, &app, &QCoreApplication::quit);
    app.exec();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the forks so that the children inherit it: writing to a process that has gone
    // then fails in sendLine instead of killing the writer.
    std::signal(SIGPIPE, SIG_IGN);
    Sizes sizes;
    // Without a kind after --only this stays empty, and the full run is what follows.
    const std::string only = argc > 2 && std::strcmp(argv[1], "--only") == 0 ? argv[2] : "";
    if (argc > 1 && std::strcmp(argv[1], "--calm") == 0) {
        // The same game with nobody abusing it: the figures to compare with.
        sizes = Sizes{0, 0, 0, 0, 0, 0, 0, 0, 0};
    } else if (!only.empty()) {
        // One kind of abuse alone, at full size.
        const Sizes full;
        // Everything starts at zero and the chosen kind gets its full sizes back. A word that
        // matches no kind therefore runs like --calm.
        sizes = Sizes{0, 0, 0, 0, 0, 0, 0, 0, 0};
        if (only == "idle") sizes.idle = full.idle, sizes.idleAttempts = full.idleAttempts;
        if (only == "heads") sizes.slowHeads = full.slowHeads;
        if (only == "flood") sizes.pingFlooders = full.pingFlooders, sizes.floodPings = full.floodPings;
        if (only == "nonreaders") sizes.nonReaders = full.nonReaders, sizes.nonReaderPings = full.nonReaderPings;
        if (only == "oversized") sizes.oversized = full.oversized;
        if (only == "malformed") sizes.malformedRounds = full.malformedRounds;
    } else if (argc > 1 && std::strcmp(argv[1], "--quick") == 0) {
        // The fields not set here, such as the pings per flooder and the oversized frames, keep
        // their full values.
        sizes.idle = 70;
        sizes.idleAttempts = 600;
        sizes.slowHeads = 20;
        sizes.pingFlooders = 2;
        sizes.nonReaders = 2;
        sizes.malformedRounds = 1;
    }
    // The pipes must exist before the forks, since that is how both sides come to share them.
    const Pipe toHonest = makePipe(), toAbusers = makePipe(), fromHonest = makePipe(), fromAbusers = makePipe();
    std::fflush(stdout);
    const pid_t honest = ::fork();
    // _Exit leaves the child without running exit handlers or flushing stdio buffers copied from
    // the parent, so nothing of the parent's is done twice.
    if (honest == 0) std::_Exit(runHonest(argc, argv, toHonest, fromHonest));
    // If the first fork failed the second is not tried, and -1 leads into the error branch below.
    const pid_t abusers = honest < 0 ? -1 : ::fork();
    if (abusers == 0) std::_Exit(runAbusers(argc, argv, toAbusers, fromAbusers, sizes));
    if (honest < 0 || abusers < 0) {
        // Never let a failed fork reach kill(): kill(-1, …) would signal every process we may.
        std::perror("fork");
        if (honest > 0) ::kill(honest, SIGKILL);
        return 2;
    }
    int result = runHost(argc, argv, toHonest, toAbusers, fromHonest, fromAbusers);
    for (const auto& [child, name] : {std::pair{honest, "phones"}, std::pair{abusers, "abusers"}}) {
        int status = 0;
        pid_t done = 0;
        // Polls for up to 50 times 100 ms, so a child gets about 5 s to leave by itself. waitpid
        // returns 0 while it is still running.
        for (int waited = 0; (done = ::waitpid(child, &status, WNOHANG)) == 0 && waited < 50; ++waited)
            ::usleep(100'000);
        if (done == 0) {
            std::printf("the %s' process did not end; killed\n", name);
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            // A child that hung or failed makes the whole run fail, even when the host's own check
            // passed.
            result = 1;
        } else if (WIFSIGNALED(status) || WEXITSTATUS(status) != 0) {
            std::printf("the %s' process failed: %s %d\n", name, WIFSIGNALED(status) ? "signal" : "exit status",
                        WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            result = 1;
        }
    }
    return result;
}
