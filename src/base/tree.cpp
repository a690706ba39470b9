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

// The mount points below `dir` as the kernel lists them: a bind mount of
// the same file system is found here even where no mount id is to be had
// (older kernels, an emulator).
std::set<std::string> mount_points_below(const std::string& dir) {
  std::set<std::string> points;
  std::FILE* info = std::fopen("/proc/self/mountinfo", "re");
  if (!info) return points;
  char* line = nullptr;
  std::size_t capacity = 0;
  while (::getline(&line, &capacity, info) > 0) {
    // "id parent major:minor root mount-point ...": the fifth field, with
    // blanks and backslashes written as octal escapes.
    std::string_view rest = line;
    for (int field = 0; field < 4 && !rest.empty(); ++field)
      rest.remove_prefix(std::min(rest.size(), rest.find(' ') + 1));
    std::string point;
    for (std::size_t i = 0; i < rest.size() && rest[i] != ' '; ++i) {
      if (rest[i] == '\\' && i + 3 < rest.size()) {
        int code = 0;
        for (std::size_t d = 1; d <= 3; ++d) code = code * 8 + (rest[i + d] - '0');
        point += static_cast<char>(code);
        i += 3;
      } else {
        point += rest[i];
      }
    }
    if (point.size() > dir.size() && point.compare(0, dir.size(), dir) == 0) points.insert(point);
  }
  std::free(line);
  (void)std::fclose(info);
  return points;
}

struct Clearing {
  const KeepRule& keep;
  std::size_t prefix;  // of the shown path: what the rule does not see
  Mount root;
  std::set<std::string> mount_points;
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
  if (!mount_of(parent, name, mount) || !(mount == clearing.root) || clearing.mount_points.count(shown) != 0)
    return not_removed(clearing, shown);
  const int sub = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (sub >= 0) {
    shown.push_back('/');
    clear_entries(sub, shown, clearing);
    shown.pop_back();
  }
  if (!remove || ::unlinkat(parent, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return;
  not_removed(clearing, shown);
}

void judge_entry(int parent, const char* name, unsigned char type, std::string& shown, Clearing& clearing) {
  const bool directory = is_directory(parent, name, type);
  const std::string_view relative = std::string_view(shown).substr(clearing.prefix);
  switch (clearing.keep(relative, directory)) {
    case Keep::entry: return;
    case Keep::contents:
      if (directory) clear_subdirectory(parent, name, shown, false, clearing);
      return;
    case Keep::nothing:
      if (directory) return clear_subdirectory(parent, name, shown, true, clearing);
      if (::unlinkat(parent, name, 0) != 0 && errno != ENOENT) not_removed(clearing, shown);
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

ClearOutcome clear_directory(const std::string& dir, const KeepRule& keep) {
  std::string shown = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  Clearing clearing{keep, shown.size(), {}, mount_points_below(shown), {}};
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

ClearOutcome clear_directory(const std::string& dir) {
  return clear_directory(dir, [](std::string_view relative, bool) {
    return relative.find('/') == std::string_view::npos && relative.front() == '.' ? Keep::entry : Keep::nothing;
  });
}

}  // namespace autoprov
