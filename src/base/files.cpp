#include "base/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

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

int create_private(const std::string& path) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(path.c_str(), kFlags, 0700);
  if (fd < 0 && errno == EEXIST) {
    // Whatever stands there may have been opened by someone else: only a
    // regular file is replaced, and by a new inode.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::unlink(path.c_str()) != 0) return -1;
    fd = ::open(path.c_str(), kFlags, 0700);
  }
  if (fd >= 0 && ::fchmod(fd, 0700) != 0) {  // a umask may have taken the owner's bits
    (void)::close(fd);
    (void)::unlink(path.c_str());
    return -1;
  }
  return fd;
}

// Where an entry lives: its device and, where the kernel tells, its mount
// (a bind mount of the same device is another mount all the same).
struct Mount {
  unsigned long long device = 0;
  unsigned long long mount_id = 0;
  bool operator==(const Mount& other) const { return device == other.device && mount_id == other.mount_id; }
};

bool mount_of(int dir, const char* name, Mount& mount) {
  const int flags = AT_SYMLINK_NOFOLLOW | (*name == '\0' ? AT_EMPTY_PATH : 0);
#if defined(STATX_MNT_ID) && defined(__GLIBC__)
  struct statx stx {};
  if (::statx(dir, name, flags, STATX_TYPE | STATX_MNT_ID, &stx) == 0) {
    mount.device = ::makedev(stx.stx_dev_major, stx.stx_dev_minor);
    mount.mount_id = (stx.stx_mask & STATX_MNT_ID) != 0 ? stx.stx_mnt_id : 0;
    return true;
  }
  if (errno != ENOSYS) return false;
#endif
  struct stat st {};
  if (::fstatat(dir, name, &st, flags) != 0) return false;
  mount.device = st.st_dev;
  mount.mount_id = 0;
  return true;
}

// Clearing stays on the TFTP root's own file system, as "rm -rf
// --one-file-system" does: a file system mounted inside it is not emptied.
struct Clearing {
  Mount root;
  ClearOutcome outcome;
};

void not_removed(Clearing& clearing, const std::string& shown) {
  if (clearing.outcome.not_removed++ == 0) clearing.outcome.first = shown;
}

// Removes the entries of the open directory `dir`; with `all` also those
// whose names begin with a dot.
void clear_entries(int dir, const std::string& shown, bool all, Clearing& clearing);

bool is_directory(int parent, const char* name, unsigned char type) {
  if (type != DT_UNKNOWN) return type == DT_DIR;  // most file systems say so in the listing
  struct stat st {};
  return ::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

void remove_entry(int parent, const char* name, unsigned char type, const std::string& shown, Clearing& clearing) {
  if (is_directory(parent, name, type)) {
    Mount mount;
    if (!mount_of(parent, name, mount) || !(mount == clearing.root)) return not_removed(clearing, shown);
    const int sub = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub >= 0) clear_entries(sub, shown + "/", true, clearing);
    if (::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return;
  } else if (::unlinkat(parent, name, 0) == 0 || errno == ENOENT) {
    return;
  }
  not_removed(clearing, shown);
}

void clear_entries(int dir, const std::string& shown, bool all, Clearing& clearing) {
  DIR* stream = ::fdopendir(dir);
  if (!stream) {
    (void)::close(dir);
    clearing.outcome.unreadable = true;
    return;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(stream);
    if (!entry) break;
    const std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!all && name.front() == '.') continue;
    remove_entry(dir, entry->d_name, entry->d_type, shown + std::string(name), clearing);
  }
  if (errno != 0) clearing.outcome.unreadable = true;  // what could not be listed stays
  (void)::closedir(stream);
}

}  // namespace

FileWrite write_whole_file(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return FileWrite::cannot_open;
  return finish(fd, path, text);
}

FileWrite write_private_file(const std::string& path, std::string_view text) {
  const int fd = create_private(path);
  if (fd < 0) return FileWrite::cannot_open;
  return finish(fd, path, text);
}

bool file_holds(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
              static_cast<std::size_t>(st.st_size) == bytes.size();
  char buffer[4096];
  while (same && !bytes.empty()) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, bytes.size()));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && bytes.compare(0, static_cast<std::size_t>(n), buffer, static_cast<std::size_t>(n)) == 0;
    if (same) bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  (void)::close(fd);
  return same;
}

bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool exists_but_not_regular(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
}

ClearOutcome clear_directory(const std::string& dir) {
  Clearing clearing;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    clearing.outcome.unreadable = errno != ENOENT;
    return clearing.outcome;
  }
  if (!mount_of(fd, "", clearing.root)) {
    (void)::close(fd);
    clearing.outcome.unreadable = true;
    return clearing.outcome;
  }
  clear_entries(fd, dir, false, clearing);
  return clearing.outcome;
}

DirectoryLock::DirectoryLock(const std::string& dir) : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

DirectoryLock::~DirectoryLock() {
  if (fd_ >= 0) (void)::close(fd_);
}

}  // namespace autoprov
