/*
 * The floor the tool is measured against: replays exactly the file writes
 * and shell commands of a recorded run, with nothing else in between.
 *   floor EVENTS
 * EVENTS holds records "F <pathlen> <datalen>\n<path><data>" (create or
 * truncate the file, write the data, close it) and "C <len>\n<command>"
 * (run it through /bin/sh with system()). Everything is read into memory
 * first; the replay alone is timed and its seconds printed. (No sscanf on
 * the buffer: it would measure the whole rest of it for every record.)
 */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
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
    if (kind == 'F') {
      char *after;
      size_t path_len = strtoull(p + 2, &after, 10);
      size_t data_len = strtoull(after, NULL, 10);
      char *body = header_end + 1;
      memcpy(path, body, path_len);
      path[path_len] = '\0';
      int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      if (fd >= 0) {
        if (data_len && write(fd, body + path_len, data_len) < 0) perror("write");
        close(fd);
      }
      p = body + path_len + data_len;
    } else {
      size_t len = strtoull(p + 2, NULL, 10);
      char *command = header_end + 1;
      char saved = command[len];
      command[len] = '\0';
      if (system(command) == -1) perror("system");
      command[len] = saved;
      p = command + len;
    }
  }
  clock_gettime(CLOCK_MONOTONIC, &t1);
  printf("%.6f\n", (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9);
  return 0;
}
