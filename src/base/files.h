#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace autoprov {

// Every file the tool writes is written whole in one step, so that its
// caller sees one outcome: a file that is there is complete.
enum class FileWrite { written, cannot_open, cannot_write };

// Creates or truncates `path` (0644 for a new file), writes `text` and
// closes it. After a write or close error the cut-off file is removed, so
// no phone ever fetches half a profile.
FileWrite write_whole_file(const std::string& path, std::string_view text);

// A file only its owner may read, write or run, from before its first byte
// to its removal: a new inode of mode 0700 (a regular file already at the
// path is replaced, never reused), never reached through a symlink (one at
// the path makes it cannot_open). Removed after a write or close error.
FileWrite write_private_file(const std::string& path, std::string_view text);

// True when `path` is a regular file of one name holding exactly `bytes`
// (read without following a symlink at the path): then writing them again
// would change nothing.
bool file_holds(const std::string& path, std::string_view bytes);

// True when `path` (symlinks followed) is a regular file.
bool is_regular_file(const std::string& path);

// True when something stands at `path` (symlinks followed) that is no
// regular file: a FIFO, device or directory that a reader would wait on
// or could not read.
bool exists_but_not_regular(const std::string& path);

// What clearing a directory could not remove.
struct ClearOutcome {
  std::size_t not_removed = 0;
  std::string first;        // the path of the first entry that stayed
  bool unreadable = false;  // a directory could not be opened or listed
};

// Removes what "rm -rf DIR/*" removes: every entry of `dir` whose name does
// not begin with a dot, directories with all they hold, symlinks as links
// (never followed), at any number of entries. A missing `dir` is empty.
// A directory on another mount (a file system mounted inside `dir`) is
// neither entered nor removed: it counts as not removed.
ClearOutcome clear_directory(const std::string& dir);

// An exclusive flock(2) on a directory, held while the object lives; the
// constructor waits for another holder to let go. Taking no lock (the
// directory cannot be opened) is not an error: then there is nothing to
// guard either.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& dir);
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

 private:
  int fd_;
};

}  // namespace autoprov
