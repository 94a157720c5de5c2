#ifndef VZ_THREAD_CPU_H
#define VZ_THREAD_CPU_H

// The CPU time of each thread of a process, from the kernel's account of it
// (/proc/PID/task/TID/stat), for tests that tell which threads of a program
// do the work: the program's own, its libraries' pools, the renderer's.
#include <dirent.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace vztest {

struct ThreadCpu {
  int id = 0;        // the process id for the main thread
  std::string name;  // as the thread named itself; else the program's name
  long ticks = 0;    // user and system time, in clock ticks
};

// Every thread of the process `pid` ("self" for this one); empty once it ended.
inline std::vector<ThreadCpu> ThreadsOf(const std::string& pid) {
  std::vector<ThreadCpu> threads;
  const std::string folder = "/proc/" + pid + "/task";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return threads;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream file(folder + "/" + entry->d_name + "/stat");
    std::string line;
    if (!std::getline(file, line)) continue;  // ended meanwhile
    // "id (name) state ... utime stime ...": the name may hold blanks and
    // parentheses, the fields after it do not.
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) continue;
    ThreadCpu thread;
    thread.id = std::stoi(line.substr(0, open));
    thread.name = line.substr(open + 1, close - open - 1);
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 3 (state) to 13, then utime (14) and stime (15).
    for (int k = 3; k <= 13; ++k) fields >> field;
    fields >> utime >> stime;
    thread.ticks = utime + stime;
    threads.push_back(thread);
  }
  closedir(dir);
  return threads;
}

// The ticks each thread gathered from `before` to `after`, by id; a thread
// that started in between counts from zero.
inline std::map<int, long> TicksGathered(const std::vector<ThreadCpu>& before,
                                         const std::vector<ThreadCpu>& after) {
  std::map<int, long> start, gathered;
  for (const ThreadCpu& t : before) start[t.id] = t.ticks;
  for (const ThreadCpu& t : after) gathered[t.id] = t.ticks - start[t.id];
  return gathered;
}

}  // namespace vztest

#endif
