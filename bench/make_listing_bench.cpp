// SPDX-License-Identifier: MIT
// MakeListing against the cheapest way to produce a text of the same length:
// one memcpy into a fresh string.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "make_listing.h"
#include "ratio_reporter.h"

namespace {

// Letters, digits and blanks, with a line break now and then, as in a pasted text.
std::u16string SampleMessage(std::size_t size) {
    constexpr std::u16string_view kAlphabet =
        u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789   ";
    std::mt19937 random(42);
    std::uniform_int_distribution<std::size_t> pick(0, kAlphabet.size() - 1);
    std::uniform_int_distribution<int> line(0, 199);
    std::u16string message;
    message.reserve(size);
    while (message.size() < size) {
        if (line(random) == 0 && message.size() + 2 <= size) {
            message += u"\r\n";
        } else {
            message += kAlphabet[pick(random)];
        }
    }
    return message;
}

void Report(benchmark::State& state, std::size_t units_per_call) {
    state.counters["units/s"] = benchmark::Counter(static_cast<double>(units_per_call),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MakeListing(benchmark::State& state) {
    const std::u16string message = SampleMessage(static_cast<std::size_t>(state.range(0)));
    std::size_t size = 0;
    for (auto _ : state) {
        std::u16string listing = quarnel::MakeListing(message, 640);
        size = listing.size();
        benchmark::DoNotOptimize(listing.data());
    }
    Report(state, size);
}

void BM_MemcpyBaseline(benchmark::State& state) {
    const std::u16string message = SampleMessage(static_cast<std::size_t>(state.range(0)));
    const std::u16string source = quarnel::MakeListing(message, 640);
    for (auto _ : state) {
        std::u16string copy(source.size(), u'\0');
        std::memcpy(copy.data(), source.data(), source.size() * sizeof(char16_t));
        benchmark::DoNotOptimize(copy.data());
    }
    Report(state, source.size());
}

constexpr std::int64_t kFull = 2'000'000;
BENCHMARK(BM_MakeListing)
    ->Arg(kFull / 4)
    ->Arg(kFull)
    ->Unit(benchmark::kMillisecond)
    ->Apply(quarnel::bench::WithMinimum);
BENCHMARK(BM_MemcpyBaseline)
    ->Arg(kFull / 4)
    ->Arg(kFull)
    ->Unit(benchmark::kMillisecond)
    ->Apply(quarnel::bench::WithMinimum);

}  // namespace

int main(int argc, char** argv) {
    return quarnel::bench::RunBenchmarks(
        argc, argv, {{"BM_MakeListing", "BM_MemcpyBaseline", "MakeListing / memcpy", false}});
}
