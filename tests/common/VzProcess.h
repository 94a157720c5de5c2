#ifndef VZ_PROCESS_H
#define VZ_PROCESS_H

// Runs a program to its end with its console in files, for tests that start
// the program or its tools as a user would.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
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

#endif
