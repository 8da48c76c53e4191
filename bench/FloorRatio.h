// A console report that ends with each benchmark's median real time as a ratio to the floor of the
// same run (and, for the benchmarks given an equal-work floor, to that floor too; the equal-work
// floors themselves get their ratio to the floor as well), and the main that
// runs the repetitions of all of them shuffled together, so that a change of load on a shared
// machine weighs on each side alike. The machine's load at the end of the run is printed with the
// ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace floorratio {

// The floor every frame benchmark's report divides by (see PresentFloor.h).
inline const char* const kFloor = "BM_CopyAndSwapFloor";

class Reporter : public benchmark::ConsoleReporter {
 public:
  // `equalWork`: pairs of (benchmark, its equal-work floor), by function name; a benchmark with
  // arguments is set beside the floor with the same arguments.
  // `notFrames`: benchmarks of the same program that are not frames, and get no ratio.
  explicit Reporter(std::string floor = kFloor, std::vector<std::pair<std::string, std::string>> equalWork = {},
                    std::vector<std::string> notFrames = {}, std::string floorLabel = "framebuffer copy and swap")
      : floor_(std::move(floor)),
        floorLabel_(std::move(floorLabel)),
        equalWork_(std::move(equalWork)),
        notFrames_(std::move(notFrames)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Each repetition's time, and the median of the repetitions for when only the summaries
    // are reported.
    for (const Run& run : runs) {
      if (run.error_occurred) {
        skipped_[Key(run)] = run.error_message;
        continue;
      }
      const std::string key = Key(run);
      functions_[key] = run.run_name.function_name;
      arguments_[key] = run.run_name.args;
      if (run.run_type == Run::RT_Iteration) times_[key].push_back(run.GetAdjustedRealTime());
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
        medians_[key] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, median] : medians_)
      if (times_[name].empty()) times_[name].push_back(median);
    std::ostream& out = GetOutputStream();
    const auto floor = times_.find(floor_);
    const double floorTime = floor == times_.end() ? 0.0 : Median(floor->second);
    if (floorTime > 0) out << "floor (" << floorLabel_ << "): " << floorTime << "\n";
    for (const auto& [name, times] : times_) {
      if (name == floor_ ||
          std::find(notFrames_.begin(), notFrames_.end(), functions_[name]) != notFrames_.end())
        continue;
      // Every frame and every equal-work floor beside the floor: a frame's share that is the
      // renderer's own shows in its equal-work floor's ratio.
      if (floorTime > 0) out << name << " / floor: " << Median(times) / floorTime << "x\n";
      for (const auto& [ours, theirs] : equalWork_) {
        if (functions_[name] != ours) continue;
        const std::string other = arguments_[name].empty() ? theirs : theirs + "/" + arguments_[name];
        const auto equal = times_.find(other);
        if (equal != times_.end() && Median(equal->second) > 0)
          out << name << " / equal-work floor: " << Median(times) / Median(equal->second) << "x\n";
        else if (const auto why = skipped_.find(other); why != skipped_.end())
          out << name << " / equal-work floor: none (" << why->second << ")\n";
      }
    }
    std::ifstream loadavg("/proc/loadavg");
    std::string one, five, fifteen;
    if (loadavg >> one >> five >> fifteen) out << "load average: " << one << " " << five << " " << fifteen << "\n";
  }

 private:
  static std::string Key(const Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
  }
  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
  }
  std::string floor_;
  std::string floorLabel_;
  std::vector<std::pair<std::string, std::string>> equalWork_;
  std::vector<std::string> notFrames_;
  std::map<std::string, std::vector<double>> times_;
  std::map<std::string, double> medians_;
  std::map<std::string, std::string> skipped_;  // why a benchmark gave no time
  std::map<std::string, std::string> functions_, arguments_;
};

// Runs the registered benchmarks into `reporter`; unless the command line says otherwise, five
// repetitions of each, the repetitions of the frames and of their floors shuffled together.
inline int RunInterleaved(int argc, char** argv, benchmark::BenchmarkReporter& reporter) {
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char repetitions[] = "--benchmark_repetitions=5";
  std::vector<char*> args(argv, argv + argc);
  args.insert(args.begin() + 1, {interleave, repetitions});
  args.push_back(nullptr);
  int count = argc + 2;
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// The run with the ratios to the floor (and the equal-work floors) at the end.
inline int Main(int argc, char** argv, std::vector<std::pair<std::string, std::string>> equalWork = {},
                std::vector<std::string> notFrames = {}) {
  Reporter reporter(kFloor, std::move(equalWork), std::move(notFrames));
  return RunInterleaved(argc, argv, reporter);
}

}  // namespace floorratio
