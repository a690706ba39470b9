// A disk whose every write and flush is logged, and the disk as a power cut
// would have left it: the base image plus a chosen part of that log.
//
//   block_log record IMAGE LOG MOUNTPOINT     serve IMAGE as MOUNTPOINT/disk, logging in order
//                                             each write and each flush (fsync) that reaches it;
//                                             a write to MOUNTPOINT/marker logs a marker; after
//                                             a write to MOUNTPOINT/fail every write and flush
//                                             of the disk fails (EIO)
//   block_log points LOG SEED COUNT           the crash points between the first two markers:
//                                             after every flush, and COUNT random ones in between
//   block_log replay BASE LOG POINT MOUNTPOINT
//                                             serve BASE with the log applied up to POINT as
//                                             MOUNTPOINT/disk; writes (a journal replay) stay
//                                             in memory, copy-on-write over the base
//
// A POINT is "APPLIED KEPT MODE SEED": the first APPLIED records of the log
// reach the disk whole; of the writes after them up to the next flush,
// "ordered" keeps the first KEPT, "subset" each 4 KiB piece with a chance
// of one half, "none" nothing. The disk is served with direct_io and no
// write-back cache, so the log holds the writes in the order the block
// device completed them. FUSE_USE_VERSION 31 (libfuse3).
#define FUSE_USE_VERSION 31
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <fuse.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kBlock = 4096 };

struct record {
  char type;  // 'W' write, 'F' flush, 'M' marker
  char pad[3];
  uint32_t length;
  uint64_t offset;
};

static int g_replay;
static int g_failing;  // record: the disk has failed
static int g_image = -1;  // record: the image written through; replay: the base, read only
static int g_log = -1;
static off_t g_size;
static unsigned char** g_blocks;  // replay: blocks that differ from the base
static size_t g_block_count;

static void die(const char* what) {
  perror(what);
  exit(2);
}

static void append_log(char type, uint64_t offset, const void* data, uint32_t length) {
  struct record r = {type, {0, 0, 0}, length, offset};
  if (write(g_log, &r, sizeof r) != (ssize_t)sizeof r) die("log");
  if (length > 0 && write(g_log, data, length) != (ssize_t)length) die("log");
}

static unsigned char* block_for_writing(uint64_t index) {
  if (index >= g_block_count) return NULL;
  if (!g_blocks[index]) {
    g_blocks[index] = malloc(kBlock);
    if (!g_blocks[index]) die("malloc");
    ssize_t n = pread(g_image, g_blocks[index], kBlock, (off_t)(index * kBlock));
    if (n < 0) die("base");
    memset(g_blocks[index] + n, 0, kBlock - (size_t)n);
  }
  return g_blocks[index];
}

// Writes `length` bytes at `offset` into the copy-on-write blocks, the 4 KiB
// pieces that `keep` accepts (NULL: all of them).
static void overlay_write(uint64_t offset, const unsigned char* data, size_t length, int (*keep)(void)) {
  while (length > 0) {
    uint64_t index = offset / kBlock;
    size_t within = (size_t)(offset % kBlock);
    size_t piece = kBlock - within < length ? kBlock - within : length;
    if (!keep || keep()) {
      unsigned char* block = block_for_writing(index);
      if (block) memcpy(block + within, data, piece);
    }
    offset += piece;
    data += piece;
    length -= piece;
  }
}

static int coin(void) { return rand() & 1; }

static int read_record(FILE* log, struct record* r, unsigned char** data, size_t* capacity) {
  if (fread(r, sizeof *r, 1, log) != 1) return 0;
  if (r->length > *capacity) {
    *capacity = r->length;
    *data = realloc(*data, *capacity);
    if (!*data) die("realloc");
  }
  if (r->length > 0 && fread(*data, 1, r->length, log) != r->length) return 0;
  return 1;
}

static void apply_point(const char* log_path, long applied, long kept, const char* mode, unsigned seed) {
  FILE* log = fopen(log_path, "rb");
  if (!log) die(log_path);
  srand(seed);
  struct record r;
  unsigned char* data = NULL;
  size_t capacity = 0;
  for (long i = 0; read_record(log, &r, &data, &capacity); ++i) {
    if (i < applied) {
      if (r.type == 'W') overlay_write(r.offset, data, r.length, NULL);
      continue;
    }
    if (r.type == 'F') break;
    if (r.type != 'W') continue;
    if (strcmp(mode, "ordered") == 0 && kept-- > 0) overlay_write(r.offset, data, r.length, NULL);
    if (strcmp(mode, "subset") == 0) overlay_write(r.offset, data, r.length, coin);
  }
  free(data);
  fclose(log);
}

static void print_points(const char* log_path, unsigned seed, long count) {
  FILE* log = fopen(log_path, "rb");
  if (!log) die(log_path);
  struct record r;
  unsigned char* data = NULL;
  size_t capacity = 0;
  long markers = 0, since_flush = 0, last_flush = -1;
  long* starts = NULL;  // the records applied whole at each flush, and the writes after it
  long* writes = NULL;
  long n = 0;
  for (long i = 0; read_record(log, &r, &data, &capacity); ++i) {
    if (r.type == 'M' && ++markers == 2) break;
    if (markers == 0) continue;
    if (r.type == 'M' || r.type == 'F') {
      if (last_flush >= 0) writes[n - 1] = since_flush;
      starts = realloc(starts, sizeof *starts * (size_t)(n + 1));
      writes = realloc(writes, sizeof *writes * (size_t)(n + 1));
      if (!starts || !writes) die("realloc");
      starts[n] = i + 1;
      writes[n] = 0;
      ++n;
      last_flush = i;
      since_flush = 0;
      if (r.type == 'F') printf("%ld 0 none 0\n", i + 1);
    } else if (r.type == 'W') {
      ++since_flush;
    }
  }
  if (n > 0) writes[n - 1] = since_flush;
  srand(seed);
  for (long k = 0; k < count && n > 0; ++k) {
    long at = rand() % n;
    if (writes[at] == 0) continue;
    if (k % 2 == 0)
      printf("%ld %ld ordered 0\n", starts[at], 1 + rand() % writes[at]);
    else
      printf("%ld 0 subset %u\n", starts[at], (unsigned)rand());
  }
  free(starts);
  free(writes);
  free(data);
  fclose(log);
}

static void* on_init(struct fuse_conn_info* conn, struct fuse_config* config) {
  (void)conn;
  config->direct_io = 1;
  config->kernel_cache = 0;
  return NULL;
}

static int on_getattr(const char* path, struct stat* st, struct fuse_file_info* fi) {
  (void)fi;
  memset(st, 0, sizeof *st);
  if (strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
  } else if (strcmp(path, "/disk") == 0) {
    st->st_mode = S_IFREG | 0600;
    st->st_nlink = 1;
    st->st_size = g_size;
  } else if ((strcmp(path, "/marker") == 0 || strcmp(path, "/fail") == 0) && !g_replay) {
    st->st_mode = S_IFREG | 0600;
    st->st_nlink = 1;
  } else {
    return -ENOENT;
  }
  return 0;
}

static int on_open(const char* path, struct fuse_file_info* fi) {
  if (strcmp(path, "/disk") != 0 && (g_replay || (strcmp(path, "/marker") != 0 && strcmp(path, "/fail") != 0)))
    return -ENOENT;
  fi->direct_io = 1;
  return 0;
}

static int on_truncate(const char* path, off_t size, struct fuse_file_info* fi) {
  (void)path;
  (void)size;
  (void)fi;
  return 0;  // "echo > marker" truncates first
}

static int on_read(const char* path, char* buffer, size_t length, off_t offset, struct fuse_file_info* fi) {
  (void)fi;
  if (strcmp(path, "/disk") != 0) return 0;
  if (offset >= g_size) return 0;
  if ((off_t)length > g_size - offset) length = (size_t)(g_size - offset);
  if (!g_replay) {
    ssize_t n = pread(g_image, buffer, length, offset);
    return n < 0 ? -errno : (int)n;
  }
  size_t done = 0;
  while (done < length) {
    uint64_t at = (uint64_t)offset + done;
    uint64_t index = at / kBlock;
    size_t within = (size_t)(at % kBlock);
    size_t piece = kBlock - within < length - done ? kBlock - within : length - done;
    if (g_blocks[index]) {
      memcpy(buffer + done, g_blocks[index] + within, piece);
    } else {
      ssize_t n = pread(g_image, buffer + done, piece, (off_t)at);
      if (n < 0) return -errno;
      memset(buffer + done + n, 0, piece - (size_t)n);
    }
    done += piece;
  }
  return (int)length;
}

static int on_write(const char* path, const char* data, size_t length, off_t offset, struct fuse_file_info* fi) {
  (void)fi;
  if (strcmp(path, "/marker") == 0) {
    append_log('M', 0, NULL, 0);
    return (int)length;
  }
  if (strcmp(path, "/fail") == 0) {
    g_failing = 1;
    return (int)length;
  }
  if (g_failing) return -EIO;
  if (g_replay) {
    overlay_write((uint64_t)offset, (const unsigned char*)data, length, NULL);
    return (int)length;
  }
  if (pwrite(g_image, data, length, offset) != (ssize_t)length) return -EIO;
  append_log('W', (uint64_t)offset, data, (uint32_t)length);
  return (int)length;
}

static int on_fsync(const char* path, int datasync, struct fuse_file_info* fi) {
  (void)datasync;
  (void)fi;
  if (g_replay || strcmp(path, "/disk") != 0) return 0;
  if (g_failing) return -EIO;
  append_log('F', 0, NULL, 0);
  return 0;
}

static int on_readdir(const char* path, void* buffer, fuse_fill_dir_t fill, off_t offset, struct fuse_file_info* fi,
                      enum fuse_readdir_flags flags) {
  (void)offset;
  (void)fi;
  (void)flags;
  if (strcmp(path, "/") != 0) return -ENOENT;
  fill(buffer, ".", NULL, 0, 0);
  fill(buffer, "..", NULL, 0, 0);
  fill(buffer, "disk", NULL, 0, 0);
  if (!g_replay) {
    fill(buffer, "marker", NULL, 0, 0);
    fill(buffer, "fail", NULL, 0, 0);
  }
  return 0;
}

static const struct fuse_operations kOperations = {
    .getattr = on_getattr,
    .truncate = on_truncate,
    .open = on_open,
    .read = on_read,
    .write = on_write,
    .fsync = on_fsync,
    .readdir = on_readdir,
    .init = on_init,
};

static int serve(const char* program, const char* mountpoint) {
  char* args[] = {(char*)program, "-f", "-s", "-o", "default_permissions", (char*)mountpoint, NULL};
  return fuse_main(6, args, &kOperations, NULL);
}

int main(int argc, char** argv) {
  if (argc == 5 && strcmp(argv[1], "record") == 0) {
    g_image = open(argv[2], O_RDWR | O_CLOEXEC);
    g_log = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
    if (g_image < 0 || g_log < 0) die("record");
    g_size = lseek(g_image, 0, SEEK_END);
    return serve(argv[0], argv[4]);
  }
  if (argc == 5 && strcmp(argv[1], "points") == 0) {
    print_points(argv[2], (unsigned)strtoul(argv[3], NULL, 10), strtol(argv[4], NULL, 10));
    return 0;
  }
  if (argc == 6 && strcmp(argv[1], "replay") == 0) {
    g_replay = 1;
    g_image = open(argv[2], O_RDONLY | O_CLOEXEC);
    if (g_image < 0) die(argv[2]);
    g_size = lseek(g_image, 0, SEEK_END);
    g_block_count = (size_t)((g_size + kBlock - 1) / kBlock);
    g_blocks = calloc(g_block_count, sizeof *g_blocks);
    if (!g_blocks) die("calloc");
    long applied = 0, kept = 0;
    char mode[16] = "none";
    unsigned seed = 0;
    if (sscanf(argv[4], "%ld %ld %15s %u", &applied, &kept, mode, &seed) != 4) {
      fprintf(stderr, "block_log: bad point: %s\n", argv[4]);
      return 2;
    }
    apply_point(argv[3], applied, kept, mode, seed);
    return serve(argv[0], argv[5]);
  }
  fprintf(stderr,
          "usage: block_log record IMAGE LOG MOUNTPOINT | points LOG SEED COUNT | replay BASE LOG POINT MOUNTPOINT\n");
  return 2;
}
