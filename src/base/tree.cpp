#include "base/tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

namespace autoprov {

namespace {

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

// One mount point as /proc/self/mountinfo writes it (the fifth field):
// blanks and backslashes are octal escapes.
std::string unescaped_mount_point(std::string_view line) {
  for (int field = 0; field < 4 && !line.empty(); ++field)
    line.remove_prefix(std::min(line.size(), line.find(' ') + 1));
  std::string point;
  for (std::size_t i = 0; i < line.size() && line[i] != ' ' && line[i] != '\n'; ++i) {
    if (line[i] == '\\' && i + 3 < line.size()) {
      int code = 0;
      for (std::size_t d = 1; d <= 3; ++d) code = code * 8 + (line[i + d] - '0');
      point += static_cast<char>(code);
      i += 3;
    } else {
      point += line[i];
    }
  }
  return point;
}

}  // namespace

// A bind mount of the same file system is found here even where no mount
// id is to be had (older kernels, an emulator).
MountPoints MountPoints::below(const std::string& dir) {
  MountPoints mounts;
  std::FILE* info = std::fopen("/proc/self/mountinfo", "re");
  if (!info) {
    mounts.known_ = false;
    return mounts;
  }
  char* resolved = ::realpath(dir.c_str(), nullptr);
  std::string base = resolved ? resolved : dir;
  std::free(resolved);
  while (!base.empty() && base.back() == '/') base.pop_back();
  base += '/';
  char* line = nullptr;
  std::size_t capacity = 0;
  while (::getline(&line, &capacity, info) > 0) {
    const std::string point = unescaped_mount_point(line);
    if (point.size() > base.size() && point.compare(0, base.size(), base) == 0)
      mounts.points_.insert(point.substr(base.size()));
  }
  std::free(line);
  (void)std::fclose(info);
  return mounts;
}

bool MountPoints::holds(std::string_view relative) const {
  if (points_.empty()) return false;
  for (std::size_t slash = relative.find('/');; slash = relative.find('/', slash + 1)) {
    if (points_.count(relative.substr(0, slash)) != 0) return true;
    if (slash == std::string_view::npos) return false;
  }
}

namespace {

struct Clearing {
  const KeepRule& keep;
  std::size_t prefix;  // of the shown path: what the rule does not see
  Mount root;
  const MountPoints& mounts;
  ClearOutcome outcome;
};

void not_removed(Clearing& clearing, const std::string& shown) {
  if (clearing.outcome.not_removed++ == 0) clearing.outcome.first = shown;
}

// `shown` is the directory's path with its final '/'; entries are appended
// to it in turn (one buffer for the whole walk) and taken off again.
void clear_entries(int dir, std::string& shown, Clearing& clearing);

bool is_directory(int parent, const char* name, unsigned char type) {
  if (type != DT_UNKNOWN) return type == DT_DIR;  // most file systems say so in the listing
  struct stat st {};
  return ::fstatat(parent, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// Clears the directory `name` of `parent` by the rule; with `remove`, takes
// it away afterwards. A directory on another mount is left alone.
void clear_subdirectory(int parent, const char* name, std::string& shown, bool remove, Clearing& clearing) {
  Mount mount;
  if (!mount_of(parent, name, mount) || !(mount == clearing.root)) return not_removed(clearing, shown);
  const int sub = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub >= 0) {
    shown.push_back('/');
    clear_entries(sub, shown, clearing);
    shown.pop_back();
  }
  if (!remove) return;
  if (::unlinkat(parent, name, AT_REMOVEDIR) == 0) {
    ++clearing.outcome.removed;
    return;
  }
  if (errno != ENOENT) not_removed(clearing, shown);
}

void judge_entry(int parent, const char* name, unsigned char type, std::string& shown, Clearing& clearing) {
  const bool directory = is_directory(parent, name, type);
  const std::string_view relative = std::string_view(shown).substr(clearing.prefix);
  const Keep keep = clearing.keep(relative, directory);
  if (keep == Keep::entry) return;
  // A mount point is neither removed nor entered, whatever it holds; it is
  // reported only when it should have gone.
  if (clearing.mounts.is_mount_point(relative)) {
    if (keep == Keep::nothing) not_removed(clearing, shown);
    return;
  }
  switch (keep) {
    case Keep::entry: return;
    case Keep::contents:
      if (directory) clear_subdirectory(parent, name, shown, false, clearing);
      return;
    case Keep::nothing:
      if (directory) return clear_subdirectory(parent, name, shown, true, clearing);
      if (::unlinkat(parent, name, 0) == 0)
        ++clearing.outcome.removed;
      else if (errno != ENOENT)
        not_removed(clearing, shown);
      return;
  }
}

void clear_entries(int dir, std::string& shown, Clearing& clearing) {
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
    const std::size_t end = shown.size();
    shown.append(name);
    judge_entry(dir, entry->d_name, entry->d_type, shown, clearing);
    shown.resize(end);
  }
  if (errno != 0) clearing.outcome.unreadable = true;  // what could not be listed stays
  (void)::closedir(stream);
}

}  // namespace

ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep, const MountPoints& mounts) {
  std::string shown = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  Clearing clearing{keep, shown.size(), {}, mounts, {}};
  const int fd = ::open(shown.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    clearing.outcome.unreadable = errno != ENOENT;
    return clearing.outcome;
  }
  if (!mount_of(fd, "", clearing.root)) {
    (void)::close(fd);
    clearing.outcome.unreadable = true;
    return clearing.outcome;
  }
  clear_entries(fd, shown, clearing);
  return clearing.outcome;
}

ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep) {
  return clear_directory(dir, keep, MountPoints::below(dir));
}

ClearOutcome clear_directory(const std::string& dir) {
  return clear_directory(dir, [](std::string_view relative, bool) {
    return relative.find('/') == std::string_view::npos && relative.front() == '.' ? Keep::entry : Keep::nothing;
  });
}

}  // namespace autoprov
