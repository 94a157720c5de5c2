/*
 * Gives each test its own temporary folder and small file helpers built on the standard library.
 * TempDir's constructor turns a pattern under gtest's temporary folder, named after the running
 * test, into a new folder with mkdtemp. Its destructor removes that tree only in the process that
 * created it. Write builds the path with operator/ and passes it to WriteFile, logging a gtest
 * failure instead of throwing. The free functions report errors as false or as empty results.
 */
#include "VzTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace vztest {

TempDir::TempDir() : m_Owner(static_cast<int>(getpid())) {
  // Named after the test, so that a folder left by a crash says whose it was.
  std::string test = "vz";
  if (const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info()) {
    test = std::string(info->test_suite_name()) + "." + info->name();
  }
  // A parameterised test's suite or name holds '/', which would make mkdtemp look for a subfolder
  // that does not exist.
  for (char& c : test) {
    if (c == '/') c = '_';
  }
  std::string pattern = testing::TempDir() + test + "_XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // On failure m_Path stays empty, so Path() yields "" and the destructor removes nothing.
  if (mkdtemp(name.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a folder like " << pattern;
    return;
  }
  m_Path = name.data();
}

TempDir::~TempDir() {
  if (m_Path.empty() || static_cast<int>(getpid()) != m_Owner) return;
  std::error_code ignored;
  std::filesystem::remove_all(m_Path, ignored);
}

std::string TempDir::Write(const std::string& name, const std::string& bytes) const {
  const std::string path = *this / name;
  EXPECT_TRUE(WriteFile(path, bytes)) << path;
  return path;
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  out.close();
  // The stream's state after close covers failures to open, write and flush.
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(path, ignored);
}

std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    // An empty prefix matches every entry. Subfolders count as entries as well as files.
    if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
  }
  // Directory order is unspecified, so the names are sorted to give a stable list to compare
  // against.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace vztest
