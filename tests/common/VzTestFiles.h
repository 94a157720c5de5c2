#ifndef VZ_TEST_FILES_H
#define VZ_TEST_FILES_H

#include <string>
#include <vector>

// Files of the tests. Everything lives under the test's own temporary folder
// (testing::TempDir(), which follows TEST_TMPDIR), never under a fixed name,
// so tests running in parallel or side by side never share a file.
namespace vztest {

// A fresh, empty folder of the running test, removed with what it holds when
// the object goes (by the process that made it: a death test's child that
// exits normally leaves it to its parent).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_Path; }
  // The path of `name` inside the folder.
  std::string operator/(const std::string& name) const { return m_Path + "/" + name; }
  // Writes `bytes` to `name` inside the folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::string m_Path;
  int m_Owner;
};

// Replaces the file's contents with `bytes`; false when it cannot be written.
bool WriteFile(const std::string& path, const std::string& bytes);
// The whole file; empty when it cannot be read.
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// The names of the files in `folder` that begin with `prefix`, sorted.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix);

}  // namespace vztest

#endif
