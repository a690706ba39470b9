#pragma once

#include <string>
#include <vector>

namespace autoprov::testing {

// A private directory for one test, removed afterwards. It lives below
// AUTOPROV_TEST_TMP (the build tree) so that tests never touch the
// machine's own /etc, /srv or /tmp.
class TempTree {
 public:
  TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;
  ~TempTree();

  const std::string& root() const { return root_; }
  std::string path(const std::string& relative) const { return root_ + "/" + relative; }

  // Writes a file below the root, creating its parent directories.
  void write(const std::string& relative, const std::string& content) const;
  void mkdir(const std::string& relative) const;
  bool exists(const std::string& relative) const;
  std::string read(const std::string& relative) const;
  // Every file below `relative`, as sorted paths relative to it; directories
  // end with '/'.
  std::vector<std::string> list(const std::string& relative) const;

 private:
  std::string root_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);

}  // namespace autoprov::testing

namespace autoprov::testing {

// While it lives, no file of this process (or of the commands it starts)
// can grow beyond `bytes`: writes past it fail as on a full flash.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit();

 private:
  unsigned long old_soft_;
};

}  // namespace autoprov::testing
