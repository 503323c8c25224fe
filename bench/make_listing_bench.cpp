// SPDX-License-Identifier: MIT
// MakeListing against the least a text of the same length can cost: a copy of
// a ready listing, once into fresh memory (as MakeListing's own result is) and
// once into a buffer kept from one run to the next (memory already at hand).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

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

// What users type most: a few short lines.
constexpr std::u16string_view kShortMessage = u"Happy birthday\r\nLDraw 2026\r\nfrom all of us";

std::u16string MessageFor(const benchmark::State& state) {
    return state.range(0) == 0 ? std::u16string(kShortMessage)
                               : SampleMessage(static_cast<std::size_t>(state.range(0)));
}

void Report(benchmark::State& state, std::size_t units_per_call) {
    state.counters["units/s"] = benchmark::Counter(static_cast<double>(units_per_call),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MakeListing(benchmark::State& state) {
    const std::u16string message = MessageFor(state);
    std::size_t size = 0;
    for (auto _ : state) {
        std::u16string listing = quarnel::MakeListing(message, 640);
        size = listing.size();
        benchmark::DoNotOptimize(listing.data());
    }
    Report(state, size);
}

// A new string made from the ready listing, in memory as fresh as MakeListing's.
void BM_FreshCopy(benchmark::State& state) {
    const std::u16string source = quarnel::MakeListing(MessageFor(state), 640);
    for (auto _ : state) {
        std::u16string copy(source);
        benchmark::DoNotOptimize(copy.data());
    }
    Report(state, source.size());
}

// The ready listing copied over the last run's copy, whose memory is at hand:
// the least any layout can cost once it need not ask for memory.
void BM_ReusedCopy(benchmark::State& state) {
    const std::u16string source = quarnel::MakeListing(MessageFor(state), 640);
    std::u16string copy(source.size(), u'\0');
    for (auto _ : state) {
        copy.assign(source);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    Report(state, source.size());
}

#ifdef __GLIBC__
// MakeListing where glibc keeps the memory of the last run's listing in its
// heap and hands it out again, rather than taking large blocks fresh from the
// kernel: the layout's own cost, to set against the reused copy.
void BM_MakeListingHeapReused(benchmark::State& state) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    BM_MakeListing(state);
    mallopt(M_MMAP_MAX, 65536);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    malloc_trim(0);
}
#endif

// Arguments: code units of message, 0 for the short one.
constexpr std::int64_t kFull = 2'000'000;
void Sizes(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(kFull / 4)->Arg(kFull)->Unit(benchmark::kMicrosecond);
    quarnel::bench::WithMinimum(b);
}
BENCHMARK(BM_MakeListing)->Apply(Sizes);
BENCHMARK(BM_FreshCopy)->Apply(Sizes);
BENCHMARK(BM_ReusedCopy)->Apply(Sizes);
#ifdef __GLIBC__
BENCHMARK(BM_MakeListingHeapReused)->Apply(Sizes);
#endif

}  // namespace

int main(int argc, char** argv) {
    return quarnel::bench::RunBenchmarks(
        argc, argv,
        {{"BM_MakeListing", "BM_FreshCopy", "MakeListing / fresh copy", false},
         {"BM_MakeListingHeapReused", "BM_ReusedCopy",
          "MakeListing with its memory reused / reused copy", false}});
}
