/*
 * The floor the tool is measured against: the least work that leaves the
 * same tree. It empties the TFTP root the cheapest way (unlinkat over every
 * entry whose name does not begin with a dot, as the shell's rm -rf of
 * ROOT's entries would, no shell), writes every file the tool wrote
 * once, with its final bytes, and runs the same commands, with their
 * scripts written before and removed after; nothing more.
 *   floor EVENTS
 * EVENTS holds records, replayed in order:
 *   "D <len>\n<dir>"              empty the directory (names beginning with a dot stay)
 *   "F <pathlen> <datalen>\n<path><data>"  create or truncate, write, close
 *   "C <len>\n<command>"          run it through /bin/sh with system()
 *   "U <len>\n<path>"             remove the file
 * Everything is read into memory first; the replay alone is timed and its
 * seconds printed. (No sscanf on the buffer: it would measure the whole
 * rest of it for every record.)
 */
#define _POSIX_C_SOURCE 200809L
#define _DEFAULT_SOURCE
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

int main(int argc, char **argv) {
  if (argc != 2) { fprintf(stderr, "usage: floor EVENTS\n"); return 2; }
  size_t size;
  char *events = slurp(argv[1], &size);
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
    if (kind == 'F') {
      size_t data_len = strtoull(after, NULL, 10);
      memcpy(path, body, len);
      path[len] = '\0';
      int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd >= 0) {
        if (data_len && write(fd, body + len, data_len) < 0) perror("write");
        close(fd);
      }
      p = body + len + data_len;
      continue;
    }
    memcpy(path, body, len);
    path[len] = '\0';
    if (kind == 'D') {
      int fd = open(path, O_RDONLY | O_DIRECTORY);
      if (fd >= 0) clear(fd, 0);
    } else if (kind == 'C') {
      if (system(path) == -1) perror("system");
    } else if (kind == 'U') {
      unlink(path);
    }
    p = body + len;
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%.6f\n", (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
  return 0;
}
