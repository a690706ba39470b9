/*
 * Makes a unique directory per test under AUTOPROV_TEST_TMP or the system temporary directory. It
 * offers file helpers relative to that directory and removes it, with everything below, on
 * destruction. FileSizeLimit separately lowers the soft RLIMIT_FSIZE for its lifetime and puts the
 * old soft value back afterwards.
 */
#include "support/temp_tree.h"

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace autoprov::testing {

namespace {
fs::path scratch_base() {
  if (const char* base = std::getenv("AUTOPROV_TEST_TMP")) return base;
  return fs::temp_directory_path();
}
}  // namespace

TempTree::TempTree() {
  std::string pattern = (scratch_base() / "tree.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, which is why a mutable copy is passed.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed in " + pattern);
  // canonical makes the root absolute and free of symlinks.
  root_ = fs::canonical(pattern).string();
}

TempTree::~TempTree() {
  std::error_code ignored;
  // Owner permissions go back on every directory first, since a test may leave one unwritable or
  // unsearchable and remove_all would then fail. Errors are ignored so the destructor never
  // throws.
  fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
    if (entry.is_directory(ignored))
      fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void TempTree::write(const std::string& relative, const std::string& content) const {
  const fs::path target = path(relative);
  fs::create_directories(target.parent_path());
  write_file(target.string(), content);
}

void TempTree::mkdir(const std::string& relative) const { fs::create_directories(path(relative)); }

bool TempTree::exists(const std::string& relative) const { return fs::exists(path(relative)); }

std::string TempTree::read(const std::string& relative) const { return read_file(path(relative)); }

std::vector<std::string> TempTree::list(const std::string& relative) const {
  std::vector<std::string> out;
  const fs::path base = path(relative);
  // With no error code, this throws if the directory is missing.
  for (const auto& entry : fs::recursive_directory_iterator(base)) {
    std::string name = fs::relative(entry.path(), base).string();
    if (entry.is_directory()) name += '/';
    out.push_back(name);
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string& path, const std::string& content) {
  // Binary mode with truncation, so the file ends up holding exactly content.
  std::ofstream out(path, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write " + path);
  out << content;
}

}  // namespace autoprov::testing

namespace autoprov::testing {

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit changes, and the saved value is what the destructor restores.
  old_soft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_soft_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace autoprov::testing
