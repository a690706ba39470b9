#!/usr/bin/env bash
# Power cuts during a real run of the installed autoprov, replayed from the
# block writes it caused:
#   powercut.sh BLOCK_LOG INSTALLED_AUTOPROV SCRATCH_DIR
# For each file system (ext4 with its defaults, ext4 with noauto_da_alloc
# and a one-second commit as flash file systems behave, xfs) the TFTP root
# lives on a loop device over a disk served by BLOCK_LOG, which logs every
# write and flush. The tool runs at the real paths (private namespaces) over
# the previous tree, every file changing. Then the disk is rebuilt at crash
# points (after every flush; at random points with the writes since the
# last flush applied in order, or as a random subset of 4 KiB pieces),
# mounted (the kernel replays the journal) and judged: every file holds its
# previous bytes or its new ones, is absent only where it had no previous
# file, and no stale entry is gone while a new file is not yet whole. What a
# killed run leaves (its drafts directory) is counted, and the next run,
# started on one such image, must remove it and build the whole tree.
# Exits 0 when every point holds, 1 on a violation, 77 when this machine
# cannot run it (with the reason); with AUTOPROV_E2E_REQUIRED=1 or CI=true
# a case that cannot run fails instead.
set -u
BLOCK_LOG=$1
AUTOPROV=$2
scratch=$3
here=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$here/pbx_namespace.sh"

skip() {
  if [ "${AUTOPROV_E2E_REQUIRED:-}" = 1 ] || [ "${CI:-}" = true ]; then
    echo "FAIL: cannot run, but the power-cut test is required here: $*"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "needs root for loop devices, FUSE and private namespaces"
[ -x "$BLOCK_LOG" ] || skip "block_log was not built (needs libfuse3-dev and pkgconf)"
[ -c /dev/fuse ] || skip "needs /dev/fuse"
for tool in losetup mkfs.ext4 mkfs.xfs fusermount3 unshare ip; do
  command -v "$tool" >/dev/null || skip "needs $tool (util-linux, e2fsprogs, xfsprogs, fuse3, iproute2)"
done
grep -qw xfs /proc/filesystems || modprobe xfs 2>/dev/null || skip "the kernel has no xfs"
unshare --mount --net true 2>/dev/null || skip "this machine does not allow private namespaces"

C=$scratch/powercut
for m in "$C"/*/fuse "$C"/*/crash "$C"/*/out/srv; do umount -l "$m" 2>/dev/null; done
rm -rf "$C"
mkdir -p "$C"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

new_tree=$here/full_run/expected/tftpboot

# The PBX of the full run (every maker, the shell makers too) over the
# previous tree: the expected profiles, each with other bytes, and profiles
# this list no longer gives.
pbx_case() {
  local dir=$1
  mkdir -p "$dir/in/etc" "$dir/in/srv/tftpboot" "$dir/in/tmp"
  cp -a "$here/full_run/etc/." "$dir/in/etc/"
  cp -a "$here/full_run/tmp/." "$dir/in/tmp/"
  chown root:root "$dir/in/tmp/ntp.conf.val"
  chmod 0644 "$dir/in/tmp/ntp.conf.val"
  cp -a "$here/full_run/srv/." "$dir/in/srv/"
  cp -a "$new_tree/." "$dir/in/srv/tftpboot/"
  find "$dir/in/srv/tftpboot" -type f -exec sh -c 'for f; do echo previous >> "$f"; done' sh {} +
  mkdir -p "$dir/in/srv/tftpboot/MOCET/Old"
  echo stale > "$dir/in/srv/tftpboot/MOCET/Old/x.xml"
}

# Serves a disk with BLOCK_LOG and waits until it is there.
serve() {  # fuse_dir, block_log arguments...
  local dir=$1
  shift
  mkdir -p "$dir"
  "$BLOCK_LOG" "$@" "$dir" >/dev/null 2>&1 &
  for _ in $(seq 100); do
    [ -e "$dir/disk" ] && return 0
    sleep 0.05
  done
  fail "block_log $1 did not start"
  return 1
}
stop_serving() {
  fusermount3 -u "$1" 2>/dev/null || umount -l "$1"
}

# The full run's PBX with its TFTP root on IMAGE, served and logged: the
# disk gets a marker (or starts failing) once the previous tree is on it,
# the tool runs, AFTER runs in the namespace behind it.
run_on_recorded_disk() {  # case dir, image, mount options, marker|fail, after
  local V=$1 image=$2 options=$3 event=$4 after=$5 dev
  serve "$V/fuse" record "$image" "$V/log" || return 1
  dev=$(losetup --find --show "$V/fuse/disk")
  pbx_case "$V"
  mkdir -p "$V/out/srv"
  if mount -o "$options" "$dev" "$V/out/srv"; then
    IFACES="eth0=192.168.1.10/24" BEFORE="sync; echo > $V/fuse/$event" \
      RUN="autoprov; s=\$?; $after; exit \$s" pbx_run "$V"
    umount "$V/out/srv"
  else
    fail "$V: cannot mount the recorded disk"
  fi
  losetup -d "$dev"
  stop_serving "$V/fuse"
  [ -e "$V/status" ]
}

# Judges the TFTP root of one crash image against the previous and new trees.
judge() {  # point, root of the crashed TFTP root, previous tree
  local point=$1 crashed=$2 previous=$3 f stale_gone=0 broken=0
  while read -r f; do
    if [ -f "$crashed/$f" ]; then
      cmp -s "$crashed/$f" "$new_tree/$f" 2>/dev/null && continue
      cmp -s "$crashed/$f" "$previous/$f" 2>/dev/null && continue
      fail "[$point] $f holds neither its previous nor its new bytes"
    elif [ -f "$previous/$f" ] && [ -f "$new_tree/$f" ]; then
      fail "[$point] $f is gone: the phone lost its profile"
    elif [ -f "$previous/$f" ]; then
      stale_gone=1
    fi
  done < <( (cd "$previous" && find . -type f; cd "$new_tree" && find . -type f) | sed 's|^\./||' | sort -u)
  if [ "$stale_gone" = 1 ]; then
    while read -r f; do
      cmp -s "$crashed/$f" "$new_tree/$f" || broken=1
    done < <(cd "$new_tree" && find . -type f | sed 's|^\./||')
    [ "$broken" = 0 ] || fail "[$point] stale entries removed while a new file is not yet whole"
  fi
  (cd "$crashed" && find . -mindepth 1 -maxdepth 1 -name '.autoprov-*' | grep -q .)
}

one_file_system() {  # name, size, mkfs command, mount options
  local name=$1 size=$2 mkfs=$3 options=$4
  local V=$C/$name dev points flushes point leftovers=0 with_leftovers=""
  mkdir -p "$V"
  truncate -s "$size" "$V/base.img"
  $mkfs "$V/base.img" >/dev/null 2>&1 || { fail "$name: $mkfs failed"; return; }
  cp --sparse=always "$V/base.img" "$V/recorded.img"
  run_on_recorded_disk "$V" "$V/recorded.img" "$options" marker "sync; echo > $V/fuse/marker" || return
  [ "$(cat "$V/status")" = 0 ] || fail "$name: the recorded run exited with $(cat "$V/status")"
  cmp -s "$V/stdout" "$here/full_run/expected/stdout" || fail "$name: the recorded run printed other lines"

  points=$("$BLOCK_LOG" points "$V/log" 1 60)
  flushes=$(grep -c ' none ' <<<"$points")
  [ "$flushes" -ge 4 ] || fail "$name: only $flushes flushes during the run: nothing was tested"
  mkdir -p "$V/crash"
  while read -r point; do
    serve "$V/fuse" replay "$V/base.img" "$V/log" "$point" || continue
    dev=$(losetup --find --show "$V/fuse/disk")
    if mount -o "$options" "$dev" "$V/crash" 2>/dev/null; then
      if judge "$point" "$V/crash/tftpboot" "$V/in/srv/tftpboot"; then
        leftovers=$((leftovers + 1))
        [ -n "$with_leftovers" ] || with_leftovers=$point
      fi
      umount "$V/crash"
    else
      fail "$name [$point]: the crashed file system does not mount"
    fi
    losetup -d "$dev"
    stop_serving "$V/fuse"
  done <<<"$points"
  echo "$name: $(wc -l <<<"$points") crash points ($flushes after a flush), $leftovers with a killed run's drafts"

  # The next run on an image a power cut left with drafts: they go, and the
  # whole tree is built.
  [ -n "$with_leftovers" ] || return
  local N=$V/next
  pbx_case "$N"
  rm -rf "$N/in/srv"
  mkdir -p "$N/in/srv"
  serve "$V/fuse" replay "$V/base.img" "$V/log" "$with_leftovers" || return
  dev=$(losetup --find --show "$V/fuse/disk")
  mkdir -p "$N/out/srv"
  mount -o "$options" "$dev" "$N/out/srv"
  IFACES="eth0=192.168.1.10/24" pbx_run "$N"
  [ "$(cat "$N/status")" = 0 ] || fail "$name: the next run exited with $(cat "$N/status")"
  diff -r "$new_tree" "$N/out/srv/tftpboot" >/dev/null || fail "$name: the next run did not build the whole tree"
  umount "$N/out/srv"
  losetup -d "$dev"
  stop_serving "$V/fuse"
}

# A disk that fails every write and flush from the start of the run: no
# draft is renamed, nothing stale goes, each file is said, the run fails.
# (Its drafts directory may stay on such a disk; the next run removes it.)
failing_disk() {
  local V=$C/failing dev
  mkdir -p "$V"
  truncate -s 64M "$V/base.img"
  mkfs.ext4 -q -F "$V/base.img"
  run_on_recorded_disk "$V" "$V/base.img" defaults fail "cp -a /srv/tftpboot /usr/local/host/after" || return
  [ "$(cat "$V/status")" = 255 ] || fail "failing disk: the run exited with $(cat "$V/status")"
  local f
  while read -r f; do
    grep -qx "cannot write /srv/tftpboot/$f file,please check." "$V/stdout" || fail "failing disk: no line for $f"
  done < <(cd "$new_tree" && find . -type f | sed 's|^\./||')
  grep -qx "cannot sync /srv/tftpboot/ directory,please check." "$V/stdout" || fail "failing disk: the failed sync was not said"
  [ -z "$(grep '^cannot remove' "$V/stdout")" ] || fail "failing disk: the sweep ran"
  diff -r -x ".autoprov-*" "$V/in/srv/tftpboot" "$V/after" >/dev/null || fail "failing disk: the tree the phones see changed"
}

failing_disk
one_file_system ext4 64M "mkfs.ext4 -q -F" defaults
one_file_system ext4-noauto 64M "mkfs.ext4 -q -F" noauto_da_alloc,commit=1
one_file_system xfs 300M "mkfs.xfs -q -f" nouuid

if [ "$failures" -gt 0 ]; then
  echo "power cuts: $failures check(s) failed (details in $C)"
  exit 1
fi
rm -rf "$C"
echo "power cuts: passed"
