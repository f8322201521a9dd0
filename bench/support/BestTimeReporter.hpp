#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace VtBench {

// Prints the console table and keeps the best CPU time of each "name/args" over its repetitions (a
// loaded machine disturbs the best time least), so that a program can print ratios of two cases.
class BestTimeReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto name = run.run_name.function_name + "/" + run.run_name.args;
            const auto time = run.GetAdjustedCPUTime();
            auto [at, added] = times_.emplace(name, time);
            if (!added) at->second = std::min(at->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }

  protected:
    // Prints "label = ratio" when both cases ran.
    void ratio(const char* label, const std::string& over, const std::string& under) const {
        const auto a = times_.find(over);
        const auto b = times_.find(under);
        if (a != times_.end() && b != times_.end() && b->second > 0)
            std::printf("%s = %.2f\n", label, a->second / b->second);
    }

  private:
    std::map<std::string, double> times_;
};

}  // namespace VtBench
