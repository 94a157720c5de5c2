#ifndef VZ_PROCESS_H
#define VZ_PROCESS_H

// Runs a program to its end with its console in files, for tests that start
// the program or its tools as a user would.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

struct VzProcessResult {
  int status = 0;   // exit status, -signal when a signal ended it, -1000 when it hung
  std::string out;  // standard output
  std::string err;  // error stream
};

inline std::string VzReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// argv[0] is the program's path. A program still running after
// timeoutSeconds is killed and reported as hung.
inline VzProcessResult VzRunProcess(const std::vector<std::string>& argv, int timeoutSeconds = 60) {
  char dir[] = "/tmp/vz_processXXXXXX";
  const std::string folder = mkdtemp(dir);
  const std::string outPath = folder + "/out", errPath = folder + "/err";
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
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.status = -1000;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  if (result.status != -1000) {
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }
  result.out = VzReadWholeFile(outPath);
  result.err = VzReadWholeFile(errPath);
  std::remove(outPath.c_str());
  std::remove(errPath.c_str());
  rmdir(folder.c_str());
  return result;
}

#endif
