#include "base/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/tree.h"

namespace autoprov {

namespace {

bool write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Writes and closes `fd`; on failure the file at `path` goes too.
FileWrite finish(int fd, const std::string& path, std::string_view text) {
  const bool written = write_all(fd, text);
  const bool closed = ::close(fd) == 0;
  if (written && closed) return FileWrite::written;
  (void)::unlink(path.c_str());
  return FileWrite::cannot_write;
}

constexpr int kCreateNew = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;

// The umask when the first file is made: the tool sets its own at start,
// so profiles need no fchmod of their own.
mode_t process_umask() {
  static const mode_t mask = [] {
    const mode_t old = ::umask(022);
    (void)::umask(old);
    return old;
  }();
  return mask;
}

// A new inode of exactly `mode`, whatever the umask took.
int with_mode(int fd, const std::string& path, mode_t mode, bool always) {
  if (fd >= 0 && (always || (mode & process_umask()) != 0) && ::fchmod(fd, mode) != 0) {
    (void)::close(fd);
    (void)::unlink(path.c_str());
    return -1;
  }
  return fd;
}

int create_private(const std::string& path) {
  int fd = ::open(path.c_str(), kCreateNew, 0700);
  if (fd < 0 && errno == EEXIST) {
    // Whatever stands there may have been opened by someone else: only a
    // regular file is replaced, and by a new inode.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(path.c_str()) != 0) return -1;
    fd = ::open(path.c_str(), kCreateNew, 0700);
  }
  return with_mode(fd, path, 0700, true);
}

}  // namespace

FileWrite write_new_file(const std::string& path, std::string_view text) {
  const int fd = with_mode(::open(path.c_str(), kCreateNew, 0644), path, 0644, false);
  if (fd < 0) return FileWrite::cannot_open;
  return finish(fd, path, text);
}

bool read_whole_file(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  text.clear();
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  (void)::close(fd);
  return n == 0;
}

FileWrite write_private_file(const std::string& path, std::string_view text) {
  const int fd = create_private(path);
  if (fd < 0) return FileWrite::cannot_open;
  return finish(fd, path, text);
}

bool file_holds(const std::string& path, std::string_view bytes) {
  return find_file_at(AT_FDCWD, path.c_str(), bytes) == Found::same_bytes;
}

Found find_file_at(int dir, const char* name, std::string_view bytes) {
  // Reading to compare is no access a backup or cleaner should see.
  constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int fd = ::openat(dir, name, kFlags | O_NOATIME);
  if (fd < 0 && errno == EPERM) fd = ::openat(dir, name, kFlags);  // not the owner's
  // Nothing there, no directory on the way, or a symlink at the name.
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP ? Found::no_directory : Found::maybe_directory;
  struct stat st {};
  static const uid_t tool_user = ::geteuid();  // asked once, not once a file
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    (void)::close(fd);
    return Found::maybe_directory;
  }
  bool same = S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == tool_user && (st.st_mode & 07777) == 0644 &&
              static_cast<std::size_t>(st.st_size) == bytes.size();
  char buffer[4096];
  while (same && !bytes.empty()) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && bytes.compare(0, static_cast<std::size_t>(n), buffer, static_cast<std::size_t>(n)) == 0;
    if (same) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  (void)::close(fd);
  return same ? Found::same_bytes : Found::no_directory;
}

bool make_directories(const std::string& dir) {
  for (std::size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string step = dir.substr(0, slash);
    if (!step.empty() && ::mkdir(step.c_str(), 0755) == 0) (void)::chmod(step.c_str(), 0755);
    if (slash == std::string::npos || slash + 1 == dir.size()) break;
  }
  return is_directory(dir);
}

bool is_directory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists_but_not_directory(const std::string& path) {
  std::string name = path;  // "root/": a file there is not looked up through the slash
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  struct stat st {};
  if (::lstat(name.c_str(), &st) != 0) return false;
  return ::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists_but_not_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

namespace {

std::string parent_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool is_mount_point(const std::string& path) {
  const MountPoints mounts = MountPoints::below(parent_of(path));
  return mounts.is_mount_point(path.substr(path.rfind('/') + 1));
}

bool is_lock_file(const struct stat& st) {
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 07777) == 0600 && st.st_nlink == 1;
}

// Enough for any number of runs racing to replace the same wrong file.
constexpr int kLockAttempts = 16;

}  // namespace

RunLock::~RunLock() { close_file(); }

void RunLock::close_file() {
  if (fd_ >= 0) (void)::close(fd_);
  fd_ = -1;
}

bool RunLock::replace_what_stands_there(bool directory) {
  if (is_mount_point(path_)) {
    error_ = EBUSY;
    return false;
  }
  if (::unlinkat(AT_FDCWD, path_.c_str(), directory ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT) return true;
  error_ = errno;
  return false;
}

bool RunLock::open_lock_file() {
  constexpr int kOpen = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    struct stat st {};
    if (::lstat(path_.c_str(), &st) != 0) {
      if (errno != ENOENT) break;
      (void)::mkdir(parent_of(path_).c_str(), 0755);
      fd_ = ::open(path_.c_str(), kOpen | O_CREAT | O_EXCL, 0600);
      if (fd_ >= 0 && ::fchmod(fd_, 0600) == 0) return true;
      if (fd_ < 0 && errno == EEXIST) continue;
      break;
    }
    if (!is_lock_file(st) || is_mount_point(path_)) {
      if (!replace_what_stands_there(S_ISDIR(st.st_mode))) return false;
      continue;
    }
    fd_ = ::open(path_.c_str(), kOpen);
    struct stat opened {};
    if (fd_ >= 0 && ::fstat(fd_, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
        is_lock_file(opened))
      return true;
    if (fd_ < 0) break;
    close_file();
  }
  error_ = errno != 0 ? errno : EAGAIN;
  close_file();
  return false;
}

// The path still names the file this run locked: another run that replaced
// it meanwhile locks the new one, so each run starts over until both agree.
bool RunLock::still_named() const {
  struct stat named {};
  struct stat locked {};
  return ::lstat(path_.c_str(), &named) == 0 && ::fstat(fd_, &locked) == 0 && named.st_ino == locked.st_ino &&
         named.st_dev == locked.st_dev && is_lock_file(named);
}

bool RunLock::take(FunctionRef<bool()> waiting, FunctionRef<bool()> go_on) {
  bool told = false;
  for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
    error_ = 0;
    if (!open_lock_file()) return false;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EWOULDBLOCK) {
        error_ = errno;
        close_file();
        return false;
      }
      if ((!told && !waiting()) || !go_on()) {
        close_file();
        return false;
      }
      told = true;
      while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR || !go_on()) {
          close_file();
          return false;
        }
      }
    }
    // A stop asked for while the lock was being granted still stops.
    if (!go_on()) break;
    if (still_named()) return true;
    close_file();
  }
  close_file();
  error_ = EAGAIN;
  return false;
}

}  // namespace autoprov
