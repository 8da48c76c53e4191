// Runs a program as a child process of the test: in a folder of its own, with the sound driver
// that needs no device, and either waits for it with a time limit or hands back its process id.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Starts the program with the arguments in the folder, with the environment of the test changed by
// the pairs given; -1 when it cannot be started. The display driver's own allocations at exit are
// not the program's, so the leak checker stays off.
inline pid_t ProgramRun_Start(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder,
                              const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(folder.c_str()) != 0) _exit(98);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  execv(program.c_str(), argv.data());
  _exit(99);
}

// Waits for the child at most the time given; kills it when it is still running then. The exit
// code, or -1 when it was killed, ended by a signal or could not be waited for.
inline int ProgramRun_Wait(pid_t child, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= until) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the program to its end (at most the limit); its exit code, or -1.
inline int ProgramRun(const std::string& program, const std::vector<std::string>& args,
                      const std::filesystem::path& folder, std::chrono::milliseconds limit) {
  const pid_t child = ProgramRun_Start(program, args, folder);
  return child < 0 ? -1 : ProgramRun_Wait(child, limit);
}
