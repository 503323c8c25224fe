// SPDX-License-Identifier: MIT
// Runs the benchmarks, each five times unless told otherwise, and prints after
// the usual table the median time of each benchmark over the median of its
// baseline at the same arguments: the figure that stays put from one machine
// to the next.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::bench {

// A benchmark measured against a baseline with the same arguments.
struct Ratio {
    std::string subject;
    std::string baseline;
    std::string title;
    // Whether the subject does all of the baseline's work and more, so that a
    // ratio below 1 can only be noise.
    bool includes_baseline;
};

// Whether a run was skipped or failed: Google Benchmark 1.8 and later say so
// in `skipped`, earlier ones in `error_occurred`.
template <typename Run>
bool Skipped(const Run& run) {
    if constexpr (requires { run.skipped; }) {
        return static_cast<bool>(run.skipped);
    } else {
        return run.error_occurred;
    }
}

// Every benchmark reports the least of its runs besides their median.
inline void WithMinimum(benchmark::internal::Benchmark* b) {
    b->ComputeStatistics(
        "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate || Skipped(run)) continue;
            Stats& stats = stats_[run.run_name.function_name][run.run_name.args];
            stats.runs = run.repetitions;
            if (run.aggregate_name == "median") stats.median = run.GetAdjustedRealTime();
            if (run.aggregate_name == "min") stats.min = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        std::ostream& out = GetOutputStream();
        for (const Ratio& ratio : ratios_) {
            for (const auto& [args, subject] : stats_[ratio.subject]) {
                const auto baseline = stats_[ratio.baseline].find(args);
                if (baseline == stats_[ratio.baseline].end()) continue;
                const double median = subject.median / baseline->second.median;
                out << "ratio " << ratio.title << (args.empty() ? "" : " at " + args) << ": "
                    << median << " (medians of " << subject.runs << " and " << baseline->second.runs
                    << " runs; ratio of minimums " << subject.min / baseline->second.min << ")";
                if (ratio.includes_baseline && median < 1) out << ", below 1: noise";
                out << "\n";
            }
        }
        ConsoleReporter::Finalize();
    }

private:
    struct Stats {
        double median = 0;
        double min = 0;
        long long runs = 0;
    };

    std::vector<Ratio> ratios_;
    std::map<std::string, std::map<std::string, Stats>> stats_;
};

// The body of a benchmark program's main(): five repetitions of every
// benchmark and only their statistics shown, unless the command line says
// otherwise.
inline int RunBenchmarks(int argc, char** argv, std::vector<Ratio> ratios) {
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string aggregates = "--benchmark_display_aggregates_only=true";
    args.insert(args.begin() + 1, {repetitions.data(), aggregates.data()});
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace quarnel::bench
