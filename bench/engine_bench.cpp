// Measures the two hot paths of a hosting session: one rules step, and masking a state for the
// players followed by encoding it for the wire. Google Benchmark prints the figures; run with
// --benchmark_repetitions=N --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include "game/engine.h"
#include "support/game_fixtures.h"

using namespace zilofa;

namespace {

// One apply, averaged over every event of a whole scripted game.
void BM_ApplyScriptedGame(benchmark::State& state)
{
    const fixtures::Driver scripted = fixtures::scriptedGame();
    const GameState start = fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules());
    const auto& events = scripted.log();
    for (auto _ : state) {
        state.PauseTiming();
        GameEngine engine(start);
        state.ResumeTiming();
        for (const auto& e : events) benchmark::DoNotOptimize(engine.apply(e));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
    state.counters["time_per_apply"] = benchmark::Counter(
        static_cast<double>(state.iterations() * static_cast<std::int64_t>(events.size())),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ApplyScriptedGame)->Unit(benchmark::kMicrosecond);

// A mid-round state of a six-question game: masked for the players, then encoded to text.
void BM_MaskAndEncode(benchmark::State& state)
{
    fixtures::Driver d(fixtures::startedGame(fixtures::sixQuestions(), fixtures::sixRoundRules()));
    d.buzz("a1");
    d.correct(1);
    d.correct(2);
    d.choose(true);
    const GameState s = d.state();
    for (auto _ : state) {
        const GameState masked = s.maskedForPlayers();
        benchmark::DoNotOptimize(masked.toJson().dump());
    }
}
BENCHMARK(BM_MaskAndEncode)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
