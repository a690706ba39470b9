#include "base/publisher.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace autoprov {

namespace {

std::string_view last_component(std::string_view path) { return path.substr(path.rfind('/') + 1); }

// FNV-1a: quick, and spread well enough for names of files.
std::uint64_t hash_of(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

}  // namespace

Publisher::Publisher(std::string root) : root_(std::move(root)) {}

std::string Publisher::relative(const std::string& path) const {
  std::string out;
  out.reserve(path.size() - root_.size());
  for (std::size_t i = root_.size(); i < path.size(); ++i)
    if (path[i] != '/' || (!out.empty() && out.back() != '/')) out += path[i];
  return out;
}

bool Publisher::ours(const std::string& relative_path) const {
  return is_published(relative_path) || on_the_way_.count(relative_path) != 0;
}

bool Publisher::is_published(std::string_view relative_path) const {
  if (!sorted_) {
    std::sort(published_.begin(), published_.end());
    published_.erase(std::unique(published_.begin(), published_.end()), published_.end());
    sorted_ = true;
  }
  return std::binary_search(published_.begin(), published_.end(), hash_of(relative_path));
}

std::string Publisher::temp_name(const std::string& final) {
  const std::size_t slash = final.rfind('/');
  return final.substr(0, slash + 1) + std::string(kPrefix) + std::to_string(::getpid()) + "-" +
         std::to_string(next_++) + "-" + final.substr(slash + 1);
}

FileWrite Publisher::create(const std::string& final, std::string_view text, Draft& draft) {
  draft = {final, temp_name(final)};
  const FileWrite written = write_new_file(draft.temp, text);
  if (written == FileWrite::written) drafts_.insert(draft.temp);
  return written;
}

FileWrite Publisher::draft(const std::string& final, std::string_view text, Draft& draft) {
  // A directory this run made stands where the file goes: it stays, and
  // the commands that would fill the draft need not run.
  struct stat st {};
  if (::lstat(final.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ours(relative(final))) return FileWrite::cannot_open;
  return create(final, text, draft);
}

bool Publisher::draft(const std::string& final, Draft& draft) {
  return this->draft(final, "", draft) == FileWrite::written;
}

void Publisher::discard(const Draft& draft) {
  (void)::unlink(draft.temp.c_str());
  drafts_.erase(draft.temp);
}

void Publisher::record(const std::string& final) {
  const std::string path = relative(final);
  published_.push_back(hash_of(path));
  sorted_ = false;
  for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1))
    on_the_way_.insert(path.substr(0, slash));
}

// A directory the previous run left where a file goes is taken away; one
// this run made or needs stays.
bool Publisher::make_way_for(const std::string& final) {
  struct stat st {};
  if (::lstat(final.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || ours(relative(final))) return false;
  (void)clear_directory(final, [](std::string_view, bool) { return Keep::nothing; });
  return ::rmdir(final.c_str()) == 0;
}

// rename() replaces a file or a symlink at the final path without
// following it; a directory the previous run left there goes first.
FileWrite Publisher::place(const Draft& draft) {
  const bool placed = ::rename(draft.temp.c_str(), draft.final.c_str()) == 0 ||
                      (make_way_for(draft.final) && ::rename(draft.temp.c_str(), draft.final.c_str()) == 0);
  if (!placed) {
    discard(draft);
    return FileWrite::cannot_open;
  }
  drafts_.erase(draft.temp);
  record(draft.final);
  return FileWrite::written;
}

FileWrite Publisher::publish(const Draft& draft) {
  std::string text;
  if (read_whole_file(draft.temp, text) && file_holds(draft.final, text)) {
    discard(draft);  // the same bytes are there: the phone keeps them
    record(draft.final);
    return FileWrite::written;
  }
  return place(draft);
}

FileWrite Publisher::publish(const std::string& final, std::string_view text) {
  if (file_holds(final, text)) {
    record(final);
    return FileWrite::written;
  }
  Draft draft;
  const FileWrite written = create(final, text, draft);
  return written == FileWrite::written ? place(draft) : written;
}

void Publisher::clear_way_to(const std::string& dir) {
  const std::string path = relative(dir);
  for (std::size_t end = path.find('/');; end = path.find('/', end + 1)) {
    const std::string step = path.substr(0, end);
    const std::string full = root_ + step;
    struct stat st {};
    if (!ours(step) && ::lstat(full.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) (void)::unlink(full.c_str());
    if (!is_published(step)) on_the_way_.insert(step);
    if (end == std::string::npos) return;
  }
}

ClearOutcome Publisher::remove_leftovers() const {
  return clear_directory(root_, [](std::string_view relative, bool directory) {
    if (last_component(relative).substr(0, kPrefix.size()) == kPrefix) return Keep::nothing;
    return directory ? Keep::contents : Keep::entry;
  });
}

ClearOutcome Publisher::remove_stale() const {
  return clear_directory(root_, [this](std::string_view relative, bool directory) {
    if (relative.find('/') == std::string_view::npos && relative.front() == '.') return Keep::entry;
    if (is_published(relative)) return Keep::entry;
    if (directory && on_the_way_.find(relative) != on_the_way_.end()) return Keep::contents;
    return Keep::nothing;
  });
}

void Publisher::discard_drafts() {
  for (const std::string& temp : drafts_) (void)::unlink(temp.c_str());
  drafts_.clear();
}

void Publisher::sync() const {
  const int fd = ::open(root_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::syncfs(fd);
  (void)::close(fd);
}

}  // namespace autoprov
