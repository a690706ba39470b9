/* Runs a command and prints its peak resident memory in KiB.
 * A process's peak counts what it held before its execve, so the command
 * is started from this small program rather than from the benchmark's
 * Python, whose memory would be counted instead. The peak is VmHWM as
 * /proc/PID/status gives it when the command exits (the launcher traces it
 * to that moment, nothing else): the kernel keeps its resident-memory
 * counters per CPU, /proc sums them, while ru_maxrss reads them without
 * summing and is off by up to a few hundred KiB. ru_maxrss is printed
 * beside it. */
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

static long vm_hwm(pid_t pid) {
  char path[64], line[256];
  long kib = -1;
  snprintf(path, sizeof path, "/proc/%d/status", (int)pid);
  FILE *f = fopen(path, "r");
  if (!f) return -1;
  while (fgets(line, sizeof line, f))
    if (sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
  fclose(f);
  return kib;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: peak COMMAND [ARG...]\n");
    return 2;
  }
  pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0) _exit(127);
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status;
  struct rusage usage;
  if (waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) return 2; /* stopped at its execve */
  if (ptrace(PTRACE_SETOPTIONS, child, 0, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL) != 0) return 2;
  if (ptrace(PTRACE_CONT, child, 0, 0) != 0) return 2;
  long hwm = -1;
  for (;;) {
    if (wait4(child, &status, 0, &usage) < 0) return 2;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    int deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      hwm = vm_hwm(child);
    else
      deliver = WSTOPSIG(status);
    if (ptrace(PTRACE_CONT, child, 0, deliver) != 0) return 2;
  }
  fprintf(stderr, "peak %ld\nmaxrss %ld\n", hwm, usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 2;
}
