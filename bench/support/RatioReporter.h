#pragma once

// The console table followed by "name: 1.23x <what>" lines that compare one benchmark's counter
// with a baseline's from the same run. With --benchmark_repetitions the medians are compared; a
// single run stands for itself.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace benchsupport {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    struct Ratio {
        std::string measured;  // benchmark name with its arguments, e.g. "BM_Fast/8"
        std::string baseline;
        std::string counter;  // a user counter both report
        std::string what;     // the text after the factor
    };

    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median) continue;
            Value& value = values_[run.run_name.str()];
            // A median outranks the single repetitions it summarises.
            if (value.fromMedian && !median) continue;
            value.fromMedian = median;
            value.counters.clear();
            for (const auto& [name, counter] : run.counters) value.counters[name] = counter.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& ratio : ratios_) {
            const double measured = Find(ratio.measured, ratio.counter);
            const double baseline = Find(ratio.baseline, ratio.counter);
            if (measured <= 0 || baseline <= 0) continue;
            std::printf("%s: %.2fx %s\n", ratio.measured.c_str(), measured / baseline,
                        ratio.what.c_str());
        }
        std::fflush(stdout);
    }

private:
    struct Value {
        bool fromMedian = false;
        std::map<std::string, double> counters;
    };

    double Find(const std::string& benchmark, const std::string& counter) const {
        const auto run = values_.find(benchmark);
        if (run == values_.end()) return 0;
        const auto found = run->second.counters.find(counter);
        return found != run->second.counters.end() ? found->second : 0;
    }

    std::vector<Ratio> ratios_;
    std::map<std::string, Value> values_;
};

}  // namespace benchsupport
