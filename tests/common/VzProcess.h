#ifndef VZ_PROCESS_H
#define VZ_PROCESS_H

// Runs a program with its console in files, for tests that start the program
// or its tools as a user would: in the background while the test works its
// window, or to its end.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "VzTestFiles.h"
#include "VzTestWait.h"

// How often `part` occurs in `text` (overlapping occurrences count).
inline int VzCount(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The environment entry that turns off the leak report of a sanitizer build
// for a program that ends inside GLUT: it keeps its deformers and window to
// the end, and Mesa's driver is unloaded before the report, so Mesa's
// allocations could not be told from the program's. Memory errors are still
// reported.
inline std::pair<std::string, std::string> VzWithoutLeakReport() {
  const char* asan = getenv("ASAN_OPTIONS");
  return {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":detect_leaks=0"};
}

// A program started in the background, with its console in files of `folder`
// and `environment` set on top of the test's own; argv[0] is the program's
// path. Killed when the object goes.
class VzRunningProcess {
 public:
  VzRunningProcess(const std::vector<std::string>& argv, const vztest::TempDir& folder,
                   const std::vector<std::pair<std::string, std::string>>& environment = {})
      : m_Out(folder / "stdout.txt"), m_Err(folder / "stderr.txt") {
    m_Pid = fork();
    if (m_Pid == 0) {
      dup2(open(m_Out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
      dup2(open(m_Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
      for (const auto& variable : environment) setenv(variable.first.c_str(), variable.second.c_str(), 1);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      execv(args[0], args.data());
      _exit(127);
    }
  }
  ~VzRunningProcess() {
    if (m_Pid > 0) {
      kill(m_Pid, SIGKILL);
      waitpid(m_Pid, nullptr, 0);
    }
  }
  VzRunningProcess(const VzRunningProcess&) = delete;
  VzRunningProcess& operator=(const VzRunningProcess&) = delete;

  pid_t Pid() const { return m_Pid; }
  std::string Out() const { return vztest::ReadFile(m_Out); }
  std::string Err() const { return vztest::ReadFile(m_Err); }

  // Waits until standard output holds `text` `count` times; false on the
  // deadline or when the program ended first.
  bool WaitFor(const std::string& text, int count = 1, double seconds = 20) {
    vztest::WaitUntil([&] { return VzCount(Out(), text) >= count || Ended(); }, seconds);
    return VzCount(Out(), text) >= count;
  }

  // Exit status, -SIGNAL when a signal ended it, -1000 on the deadline.
  int Wait(double seconds = 20) {
    if (!vztest::WaitUntil([&] { return Ended(); }, seconds)) return -1000;
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -WTERMSIG(m_Status);
  }

 private:
  bool Ended() {
    if (m_Pid <= 0) return true;
    if (waitpid(m_Pid, &m_Status, WNOHANG) != m_Pid) return false;
    m_Pid = 0;
    return true;
  }

  std::string m_Out, m_Err;
  pid_t m_Pid = 0;
  int m_Status = 0;
};

struct VzProcessResult {
  int status = 0;   // exit status, -signal when a signal ended it, -1000 when it hung
  std::string out;  // standard output
  std::string err;  // error stream
};

// Runs a program to its end; argv[0] is the program's path. A program still
// running after timeoutSeconds is killed and reported as hung.
inline VzProcessResult VzRunProcess(const std::vector<std::string>& argv, int timeoutSeconds = 60) {
  const vztest::TempDir folder;
  VzRunningProcess process(argv, folder);
  VzProcessResult result;
  result.status = process.Wait(timeoutSeconds);
  result.out = process.Out();
  result.err = process.Err();
  return result;
}

#endif
