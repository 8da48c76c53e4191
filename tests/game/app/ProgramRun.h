// Runs a program as a child process of the test: in a folder of its own, with the sound driver
// that needs no device, and either waits for it with a time limit or hands back its process id.
// Also what the kill tests share: a machine of a copy's own (its configuration and user-data
// folders) and a watch on the folders it writes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

using ProgramEnvironment = std::vector<std::pair<std::string, std::string>>;

// Starts the program with the arguments in the folder, with the environment of the test changed by
// the pairs given; -1 when it cannot be started. The display driver's own allocations at exit are
// not the program's, so the leak checker stays off. A channel given is the child's descriptor 3.
// Everything the child needs is made before the fork: a test may start programs from several
// threads, and the forked child may then only make system calls until it runs the program.
inline pid_t ProgramRun_Start(const std::string& program, const std::vector<std::string>& args,
                              const std::filesystem::path& folder, const ProgramEnvironment& environment = {},
                              int channel = -1) {
  std::vector<std::string> all{program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  ProgramEnvironment changes = {{"SDL_AUDIODRIVER", "dummy"}, {"ASAN_OPTIONS", "detect_leaks=0"}};
  changes.insert(changes.end(), environment.begin(), environment.end());
  std::vector<std::string> entries;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    bool changed = false;
    for (const auto& [name, value] : changes) changed = changed || entry.rfind(name + "=", 0) == 0;
    if (!changed) entries.push_back(entry);
  }
  // A name given twice takes its last value.
  for (size_t i = 0; i < changes.size(); ++i) {
    bool later = false;
    for (size_t j = i + 1; j < changes.size(); ++j) later = later || changes[j].first == changes[i].first;
    if (!later) entries.push_back(changes[i].first + "=" + changes[i].second);
  }
  std::vector<char*> envp;
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string where = folder.string();

  const pid_t child = fork();
  if (child != 0) return child;
  if (chdir(where.c_str()) != 0) _exit(98);
  if (channel >= 0) {
    if (channel == 3 ? fcntl(3, F_SETFD, 0) != 0 : dup2(channel, 3) != 3) _exit(97);
  }
  execve(program.c_str(), argv.data(), envp.data());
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

// The folders a run of the game reads and writes, all under root: its home, configuration and
// user data; the rest of the environment is the test's.
inline ProgramEnvironment ProgramRun_OwnMachine(const std::filesystem::path& root) {
  return {{"HOME", (root / "home").string()},
          {"XDG_CONFIG_HOME", (root / "config").string()},
          {"XDG_DATA_HOME", (root / "share").string()}};
}

// The files made in some folders (a write through the atomic writer makes its temporary first).
class FolderWatch {
 public:
  FolderWatch() : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~FolderWatch() {
    if (m_fd >= 0) close(m_fd);
  }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  bool Add(const std::filesystem::path& folder) {
    return m_fd >= 0 && inotify_add_watch(m_fd, folder.c_str(), IN_CREATE) >= 0;
  }
  // How many files were made since the last call.
  int Made() {
    int made = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; m_fd >= 0 && (n = read(m_fd, buffer, sizeof buffer)) > 0;)
      for (char* p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len)
        ++made;
    return made;
  }
  // The descriptor to wait on: readable once a file was made.
  int Descriptor() const { return m_fd; }

 private:
  int m_fd = -1;
};
