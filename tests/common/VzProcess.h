#ifndef VZ_PROCESS_H
#define VZ_PROCESS_H

// Runs a program with its console in files, for tests that start the program
// or its tools as a user would: to its end, or in the background while the
// test works its window.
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

struct VzProcessResult {
  int status = 0;   // exit status, -signal when a signal ended it, -1000 when it hung
  std::string out;  // standard output
  std::string err;  // error stream
};

// argv[0] is the program's path. A program still running after
// timeoutSeconds is killed and reported as hung.
inline VzProcessResult VzRunProcess(const std::vector<std::string>& argv, int timeoutSeconds = 60) {
  const vztest::TempDir folder;
  const std::string outPath = folder / "out", errPath = folder / "err";
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
    dup2(open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  VzProcessResult result;
  int status = 0;
  const bool ended =
      vztest::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeoutSeconds);
  if (ended) {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  } else {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    result.status = -1000;
  }
  result.out = vztest::ReadFile(outPath);
  result.err = vztest::ReadFile(errPath);
  return result;
}

// A program started in the background, with its console in files of `folder`
// and `environment` set on top of the test's own. Killed when the object goes.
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
    vztest::WaitUntil([&] { return Count(text) >= count || Ended(); }, seconds);
    return Count(text) >= count;
  }

  // Exit status, -SIGNAL when a signal ended it, -1000 on the deadline.
  int Wait(double seconds = 20) {
    if (!vztest::WaitUntil([&] { return Ended(); }, seconds)) return -1000;
    return WIFEXITED(m_Status) ? WEXITSTATUS(m_Status) : -WTERMSIG(m_Status);
  }

 private:
  int Count(const std::string& text) const {
    const std::string out = Out();
    int n = 0;
    for (size_t at = out.find(text); at != std::string::npos; at = out.find(text, at + 1)) n++;
    return n;
  }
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

#endif
