// A console report that ends with each benchmark's median real time as a ratio to the bare present
// floor of the same run, and the main that runs the repetitions of both shuffled together, so that a
// change of load on a shared machine weighs on each side alike.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace floorratio {

class Reporter : public benchmark::ConsoleReporter {
 public:
  explicit Reporter(std::string floor) : floor_(std::move(floor)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Iteration) times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, median] : medians_)
      if (times_[name].empty()) times_[name].push_back(median);
    const auto floor = times_.find(floor_);
    if (floor == times_.end() || Median(floor->second) <= 0) return;
    for (const auto& [name, times] : times_)
      if (name != floor_)
        GetOutputStream() << name << " / present floor: " << Median(times) / Median(floor->second) << "x\n";
  }

 private:
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
  std::string floor_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
};

// Runs the registered benchmarks with the repetitions interleaved (unless the command line says
// otherwise) and the ratios to `floor` at the end.
inline int Main(int argc, char** argv, const char* floor) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, interleave);
  args.push_back(nullptr);
  int count = argc + 1;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  Reporter reporter(floor);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace floorratio
