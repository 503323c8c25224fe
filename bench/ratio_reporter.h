// SPDX-License-Identifier: MIT
// Runs the benchmarks and prints, after the usual table, the time of one
// benchmark over its baseline at each size: the figure that stays put from one
// machine to the next.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace quarnel::bench {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Pairs `subject`/N with `baseline`/N; `title` and `unit` word the line.
    RatioReporter(std::string subject, std::string baseline, std::string title, std::string unit)
        : subject_(std::move(subject)),
          baseline_(std::move(baseline)),
          title_(std::move(title)),
          unit_(std::move(unit)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        const std::string prefix = subject_ + "/";
        for (const auto& [name, time] : times_) {
            if (name.rfind(prefix, 0) != 0) continue;
            const std::string size = name.substr(prefix.size());
            const auto baseline = times_.find(baseline_ + "/" + size);
            if (baseline == times_.end()) continue;
            GetOutputStream() << "ratio " << title_ << " at " << size << ' ' << unit_ << ": "
                              << time / baseline->second << "\n";
        }
        ConsoleReporter::Finalize();
    }

private:
    std::string subject_;
    std::string baseline_;
    std::string title_;
    std::string unit_;
    std::map<std::string, double> times_;
};

// The body of a benchmark program's main().
inline int RunBenchmarks(int argc, char** argv, RatioReporter reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace quarnel::bench
