/*
 * The floors the tool is measured against.
 *   floor EVENTS            clear first: the least work that leaves the same
 *                           tree. It empties the TFTP root the cheapest way
 *                           (unlinkat over every entry whose name does not
 *                           begin with a dot, as rm -rf of ROOT's entries
 *                           would, no shell), writes every file the tool wrote
 *                           once, with its final bytes, and runs the same
 *                           commands, with their scripts written before and
 *                           removed after; nothing more.
 *   floor --publish EVENTS  publish: the least work that takes the previous
 *                           tree to the new one without a moment where a file
 *                           is missing or partial. Each file whose bytes are
 *                           already there is only read and compared; each
 *                           other file is written once under a temporary name
 *                           beside it and renamed; then what the new tree
 *                           does not hold goes. (For the groups without the
 *                           shell.)
 *   floor --durable EVENTS  durable: the same, also through a power cut.
 *                           Changed files written once under temporary names,
 *                           one syncfs, all renamed, one syncfs, one walk over
 *                           the tree removing what the new tree does not hold,
 *                           one syncfs if anything went. Unbatched. (For the
 *                           groups without the shell.)
 * EVENTS holds records, replayed in order:
 *   "D <len>\n<dir>"              empty the directory (names beginning with a dot stay)
 *   "F <pathlen> <datalen>\n<path><data>"  create or truncate, write, close
 *   "P <pathlen> <datalen>\n<path><data>"  publish (--publish and --durable only; F and D are
 *                                          then skipped)
 *   "R <len>\n<from>\n<to>"        rename (<len> counts both paths and the line feed)
 *   "C <len>\n<command>"          run it through /bin/sh with system()
 *   "K <len>\n<dir>"              make the directory (mode 0700), as the run's drafts directory
 *   "U <len>\n<path>"             remove the file
 * Everything is read into memory first; the replay alone is timed and its
 * seconds printed. (No sscanf on the buffer: it would measure the whole
 * rest of it for every record.)
 */
#define _POSIX_C_SOURCE 200809L
#define _DEFAULT_SOURCE
#define _GNU_SOURCE
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static char *slurp(const char *path, size_t *size) {
  FILE *f = fopen(path, "rb");
  if (!f) { perror(path); exit(2); }
  fseek(f, 0, SEEK_END);
  long n = ftell(f);
  rewind(f);
  char *buf = malloc((size_t)n + 1);
  if (fread(buf, 1, (size_t)n, f) != (size_t)n) { perror("read"); exit(2); }
  fclose(f);
  *size = (size_t)n;
  return buf;
}

/* Removes the entries of the open directory `fd` (closing it); `all`
 * includes names beginning with a dot. */
static void clear(int fd, int all) {
  DIR *dir = fdopendir(fd);
  if (!dir) { close(fd); return; }
  struct dirent *e;
  while ((e = readdir(dir))) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    if (!all && e->d_name[0] == '.') continue;
    if (e->d_type == DT_DIR) {
      int sub = openat(fd, e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
      if (sub >= 0) clear(sub, 1);
      unlinkat(fd, e->d_name, AT_REMOVEDIR);
    } else {
      unlinkat(fd, e->d_name, 0);
    }
  }
  closedir(dir);
}

/* The paths the new tree holds, for the sweep after publishing. */
static char **kept;
static size_t kept_count, kept_capacity;
static int by_name(const void *a, const void *b) { return strcmp(*(char *const *)a, *(char *const *)b); }

static void keep(const char *path) {
  if (kept_count == kept_capacity) {
    kept_capacity = kept_capacity ? 2 * kept_capacity : 1024;
    kept = realloc(kept, kept_capacity * sizeof *kept);
  }
  kept[kept_count++] = strdup(path);
}

static int is_kept(const char *path) {
  return bsearch(&path, kept, kept_count, sizeof *kept, by_name) != NULL;
}

/* True when `path` already holds `data`: read and compared, nothing written. */
static int holds(const char *path, const char *data, size_t len) {
  int fd = open(path, O_RDONLY | O_NOATIME);
  if (fd < 0) fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  struct stat st;
  int same = fstat(fd, &st) == 0 && (size_t)st.st_size == len;
  char buffer[65536];
  size_t at = 0;
  while (same && at < len) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    same = n > 0 && memcmp(buffer, data + at, (size_t)n) == 0;
    at += n > 0 ? (size_t)n : 0;
  }
  close(fd);
  return same;
}

/* --durable: the temporary files written, renamed after one sync. */
static int durable;
static char **pending;
static size_t pending_count, pending_capacity;

static void publish(const char *path, const char *data, size_t len) {
  keep(path);
  if (holds(path, data, len)) return;
  char temp[8300];
  const char *slash = strrchr(path, '/');
  snprintf(temp, sizeof temp, "%.*s.floor-%s", (int)(slash - path + 1), path, slash + 1);
  int fd = open(temp, O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return;
  if (len && write(fd, data, len) < 0) perror("write");
  close(fd);
  if (!durable) {
    rename(temp, path);
    return;
  }
  if (pending_count == pending_capacity) {
    pending_capacity = pending_capacity ? 2 * pending_capacity : 1024;
    pending = realloc(pending, pending_capacity * sizeof *pending);
  }
  pending[pending_count++] = strdup(path);
}

static void sync_root(const char *root) {
  int fd = open(root, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  syncfs(fd);
  close(fd);
}

static void rename_pending(void) {
  char temp[8300];
  for (size_t i = 0; i < pending_count; ++i) {
    const char *path = pending[i];
    const char *slash = strrchr(path, '/');
    snprintf(temp, sizeof temp, "%.*s.floor-%s", (int)(slash - path + 1), path, slash + 1);
    rename(temp, path);
  }
}

static size_t removed;

/* Removes, below `dir`, what the new tree does not hold (directories on the
 * way to a kept file stay). `top`: names beginning with a dot stay. */
static int sweep(const char *dir, int top) {
  DIR *d = opendir(dir);
  if (!d) return 0;
  int holds_kept = 0;
  struct dirent *e;
  char path[8300];
  while ((e = readdir(d))) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    if (top && e->d_name[0] == '.') continue;
    snprintf(path, sizeof path, "%s%s", dir, e->d_name);
    if (e->d_type == DT_DIR) {
      strcat(path, "/");
      if (sweep(path, 0)) { holds_kept = 1; continue; }
      path[strlen(path) - 1] = '\0';
      if (rmdir(path) == 0) ++removed;
    } else if (is_kept(path)) {
      holds_kept = 1;
    } else if (unlink(path) == 0) {
      ++removed;
    }
  }
  closedir(d);
  return holds_kept;
}

int main(int argc, char **argv) {
  durable = argc == 3 && !strcmp(argv[1], "--durable");
  int publishing = argc == 3 && (!strcmp(argv[1], "--publish") || durable);
  if (argc != 2 && !publishing) { fprintf(stderr, "usage: floor [--publish | --durable] EVENTS\n"); return 2; }
  size_t size;
  char *events = slurp(argv[argc - 1], &size);
  char root[8192] = "";
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  char *p = events, *end = events + size;
  char path[8192];
  while (p < end) {
    char kind = *p;
    char *header_end = memchr(p, '\n', (size_t)(end - p));
    if (!header_end) break;
    char *after;
    size_t len = strtoull(p + 2, &after, 10);
    char *body = header_end + 1;
    if (kind == 'F' || kind == 'P') {
      size_t data_len = strtoull(after, NULL, 10);
      memcpy(path, body, len);
      path[len] = '\0';
      p = body + len + data_len;
      if (kind == 'P') {
        if (publishing) publish(path, body + len, data_len);
        continue;
      }
      if (publishing) continue;
      int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        if (data_len && write(fd, body + len, data_len) < 0) perror("write");
        close(fd);
      }
      continue;
    }
    memcpy(path, body, len);
    path[len] = '\0';
    if (kind == 'D') {
      memcpy(root, path, len + 1);
      int fd = publishing ? -1 : open(path, O_RDONLY | O_DIRECTORY);
      if (fd >= 0) clear(fd, 0);
    } else if (kind == 'R') {
      if (!publishing) {
        char *to = memchr(path, '\n', len);
        if (to) { *to = '\0'; rename(path, to + 1); }
      }
    } else if (kind == 'K') {
      if (!publishing) mkdir(path, 0700);
    } else if (kind == 'C') {
      if (system(path) == -1) perror("system");
    } else if (kind == 'U') {
      unlink(path);
    }
    p = body + len;
  }
  if (publishing && root[0]) {
    if (durable && pending_count > 0) {
      sync_root(root);
      rename_pending();
      sync_root(root);
    }
    qsort(kept, kept_count, sizeof *kept, by_name);
    sweep(root, 1);
    if (durable && removed > 0) sync_root(root);
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%.6f\n", (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
  return 0;
}
