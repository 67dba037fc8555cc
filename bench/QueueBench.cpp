// The queue alone, beside a plain baseline: a std::mutex around a std::vector<std::string>.

#include "CDisplayMemoText.h"

#include <benchmark/benchmark.h>

#include <mutex>
#include <string>
#include <vector>

namespace {

const char Line[] = "[#3] The Thread has number 1000";

CDisplayMemoText::CTextQueue Queue;

struct Baseline {
    std::mutex lock;  // guards lines
    std::vector<std::string> lines;

    void Push(const char *line) {
        // The copy is made before the lock is taken, so its allocation does not hold up other
        // pushers.
        std::string copy(line);
        std::lock_guard<std::mutex> guard(lock);
        lines.push_back(std::move(copy));
    }
    std::string PopAll() {
        std::vector<std::string> taken;
        {
            std::lock_guard<std::mutex> guard(lock);
            // The swap leaves an empty vector behind and ends the locked part early; the joining
            // below works on lines no other thread can reach.
            taken.swap(lines);
        }
        std::string text;
        for (const std::string &line : taken) text += line + "\r\n";
        return text;
    }
} Plain;

void Push(benchmark::State &state) {
    for (auto _ : state) Queue.Push(AnsiString(Line));
    // No thread leaves the loop before all have finished it, so thread 0 pops without pushers,
    // outside the timing, and stays the only remover.
    if (state.thread_index() == 0) benchmark::DoNotOptimize(Queue.PopAll());
}

void BaselinePush(benchmark::State &state) {
    for (auto _ : state) Plain.Push(Line);
    if (state.thread_index() == 0) benchmark::DoNotOptimize(Plain.PopAll());
}

void PopAll(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) Queue.Push(AnsiString(Line));
        // Refilling happens while the clock is paused; only the pop is timed.
        state.ResumeTiming();
        benchmark::DoNotOptimize(Queue.PopAll());
    }
    // Counting lines instead of pops makes the rates of different batch sizes comparable.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BaselinePopAll(benchmark::State &state) {
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < state.range(0); ++i) Plain.Push(Line);
        state.ResumeTiming();
        benchmark::DoNotOptimize(Plain.PopAll());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

// Wall time is used because a thread waiting for the lock burns little CPU time.
BENCHMARK(Push)->Threads(1)->Threads(10)->Threads(100)->UseRealTime();
BENCHMARK(BaselinePush)->Threads(1)->Threads(10)->Threads(100)->UseRealTime();
BENCHMARK(PopAll)->Arg(100)->Arg(10000)->Arg(100000);
BENCHMARK(BaselinePopAll)->Arg(100)->Arg(10000)->Arg(100000);

BENCHMARK_MAIN();
