#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "base/function_ref.h"

namespace autoprov {

// Every file the tool writes is written whole in one step, so that its
// caller sees one outcome: a file that is there is complete.
enum class FileWrite { written, cannot_open, cannot_write };

// Creates `path` as a new file of mode 0644 (never through a symlink, never
// over anything that stands there), writes `text` and closes it. After a
// write or close error the cut-off file is removed.
FileWrite write_new_file(const std::string& path, std::string_view text);

// The whole of a file (not through a symlink at the path); false when it
// cannot be read.
bool read_whole_file(const std::string& path, std::string& text);

// A file only its owner may read, write or run, from before its first byte
// to its removal: a new inode of mode 0700 (a regular file already at the
// path is replaced, never reused), never reached through a symlink (one at
// the path makes it cannot_open). Removed after a write or close error.
FileWrite write_private_file(const std::string& path, std::string_view text);

// True when `path` is a file as the tool publishes it, holding exactly
// `bytes`: a regular file (no symlink) of one name, owned by the tool's
// user, mode 0644. Writing it again would change nothing.
bool file_holds(const std::string& path, std::string_view bytes);
// What stands at `name` below the directory open as `dir`, against the
// bytes a file published there is to hold: those bytes (as file_holds
// says), surely no directory (nothing, or another file, symlink or FIFO),
// or maybe one (a directory, or nothing could be learnt).
enum class Found { same_bytes, no_directory, maybe_directory };
Found find_file_at(int dir, const char* name, std::string_view bytes);

// Makes the directory `dir` and its missing parents, mode 0755; true when
// it is there afterwards.
bool make_directories(const std::string& dir);
bool is_directory(const std::string& path);

// True when something stands at `path` that is no directory (a symlink
// that leads to none included).
bool exists_but_not_directory(const std::string& path);

// True when `path` (symlinks followed) is a regular file.
bool is_regular_file(const std::string& path);

// True when something stands at `path` (symlinks followed) that is no
// regular file: a FIFO, device or directory that a reader would wait on
// or could not read.
bool exists_but_not_regular(const std::string& path);

// The run lock: an exclusive flock(2) on a file only root can open. Only a
// regular file of the tool's user, mode 0600, of one name, is locked;
// anything else at the path (a symlink, another user's file, a FIFO, an
// empty directory) is replaced first, so no other user can hold runs back.
// A mount point or a directory with entries there means no lock.
class RunLock {
 public:
  explicit RunLock(std::string path) : path_(std::move(path)) {}
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock();

  // Takes the lock, waiting while another run holds it: `waiting` is told
  // once, and says whether to wait. A signal that interrupts the wait ends
  // it unless `go_on` says to wait on. False when the lock cannot be taken
  // (error() says why) or the wait was ended.
  bool take(FunctionRef<bool()> waiting, FunctionRef<bool()> go_on);
  int error() const { return error_; }

 private:
  bool open_lock_file();
  bool replace_what_stands_there(bool directory);
  bool still_named() const;
  void close_file();

  std::string path_;
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace autoprov
