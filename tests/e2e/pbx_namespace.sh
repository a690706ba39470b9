# Runs the installed autoprov exactly as the PBX does (no arguments, the real
# /etc, /srv and /tmp, the real interface lookup) inside private mount and
# network namespaces, so the machine's own /etc, /srv and /tmp are never
# touched. Sourced by e2e.sh.
#
# pbx_run CASE_DIR
#   CASE_DIR/in/{etc,srv,tmp}  what the PBX has before the run
#   IFACES                     interfaces to create: "eth0=192.168.1.10/24 eth1=" (no address after '=')
#   RO_ETC=1                   remount /etc read-only before the run
#   FULL_ETC=1                 /etc (its changes) on a file system with no room left
#   TFTP_SIZE=64k              /srv/tftpboot on a tmpfs of that size
#   DEV_FULL="a b"             /dev/full bound over these paths below /srv/tftpboot
#   BUSYBOX=1                  BusyBox's applets in place of /bin/sh and of every tool the
#                              scripts call but GNU grep and bash, as on a BusyBox firmware
#   BEFORE='...'               bash commands run in the namespace just before the tool
#   RUN='...'                  how to start the tool (default: autoprov, its output to
#                              CASE_DIR/stdout); run by bash in /, with the PBX's PATH
#   SERVE_TFTP=1               afterwards serve /srv/tftpboot with tftpd-hpa on 127.0.0.1 and
#                              fetch every file into CASE_DIR/fetched/ as a phone would
# leaves CASE_DIR/{stdout,stderr,status}, CASE_DIR/out/{etc,srv,tmp} (etc: what the run
# changed or added below /etc), CASE_DIR/scripts/ (each temporary script as it was run).
pbx_run() {
  local case_dir=$1
  mkdir -p "$case_dir/out/etc" "$case_dir/out/srv" "$case_dir/out/tmp" "$case_dir/scripts" "$case_dir/fetched"
  cp -a "$case_dir/in/srv/." "$case_dir/out/srv/"
  cp -a "$case_dir/in/tmp/." "$case_dir/out/tmp/"
  chmod 1777 "$case_dir/out/tmp"  # as /tmp is
  CASE_DIR=$case_dir AUTOPROV_INSTALLED=$AUTOPROV EMULATOR=${EMULATOR:-} IFACES=${IFACES:-} RO_ETC=${RO_ETC:-} \
  SERVE_TFTP=${SERVE_TFTP:-} BEFORE=${BEFORE:-} FULL_ETC=${FULL_ETC:-} TFTP_SIZE=${TFTP_SIZE:-} DEV_FULL=${DEV_FULL:-} RUN=${RUN:-autoprov} \
  BUSYBOX=${BUSYBOX:-} \
    unshare --mount --net --fork bash -s <<'INNER'
set -eu
mount --make-rprivate /
# A private scratch area that survives the mounts over /tmp below.
mount -t tmpfs tmpfs /usr/local
mkdir -p /usr/local/sbin /usr/local/host /usr/local/layer/upper /usr/local/layer/work
mount --bind "$CASE_DIR" /usr/local/host
if [ -n "$EMULATOR" ]; then
  cp "$AUTOPROV_INSTALLED" /usr/local/sbin/autoprov.bin
  printf '#!/bin/sh\nexec %s /usr/local/sbin/autoprov.bin "$@"\n' "$EMULATOR" > /usr/local/sbin/autoprov
  chmod +x /usr/local/sbin/autoprov
else
  cp "$AUTOPROV_INSTALLED" /usr/local/sbin/autoprov
fi

# Keeps a copy of every temporary script as its command makes it runnable.
# The tool runs its commands with a fixed PATH, so the wrapper takes the
# place of chmod itself.
real_chmod=$(readlink -f /bin/chmod)
cp "$real_chmod" /usr/local/sbin/chmod.real
cat > /usr/local/sbin/chmod <<'WRAP'
#!/bin/bash
for arg in "$@"; do
  case "$arg" in
    /etc/*_tmp) [ -f "$arg" ] && cp "$arg" "/usr/local/host/scripts/$(ls /usr/local/host/scripts | wc -l).${arg#/etc/}" ;;
  esac
done
exec /usr/local/sbin/chmod.real "$@"
WRAP
/usr/local/sbin/chmod.real +x /usr/local/sbin/chmod
mount --bind /usr/local/sbin/chmod "$real_chmod"

[ -z "$FULL_ETC" ] || mount -t tmpfs -o size=1m tmpfs /usr/local/layer
mkdir -p /usr/local/layer/upper /usr/local/layer/work
cp -a "$CASE_DIR/in/etc/." /usr/local/layer/upper/
mount -t overlay overlay -o lowerdir=/etc,upperdir=/usr/local/layer/upper,workdir=/usr/local/layer/work /etc
mount --bind "$CASE_DIR/out/srv" /srv
mount --bind "$CASE_DIR/out/tmp" /tmp
mount -t tmpfs -o mode=0755 tmpfs /run  # the run lock lives here
if [ -n "$TFTP_SIZE" ]; then
  mount -t tmpfs -o "size=$TFTP_SIZE,mode=0755" tmpfs /srv/tftpboot
  cp -a /usr/local/host/out/srv/tftpboot/. /srv/tftpboot/
fi
for path in $DEV_FULL; do
  touch "/srv/tftpboot/$path"
  mount --bind /dev/full "/srv/tftpboot/$path"
done

ip link set lo up
n=0
for iface in $IFACES; do
  name=${iface%%=*} address=${iface#*=}
  ip link add "$name" type veth peer name "peer$n"
  ip link set "peer$n" up
  ip link set "$name" up
  [ -n "$address" ] && ip addr add "$address" dev "$name"
  n=$((n + 1))
done
[ -n "$RO_ETC" ] && mount -o remount,ro /etc
[ -z "$FULL_ETC" ] || dd if=/dev/zero of=/usr/local/layer/upper/.filler bs=4k 2>/dev/null || true
if [ -n "$BUSYBOX" ]; then
  # /usr/sbin comes first in the PATH the tool gives its commands.
  mkdir -p /usr/local/busybox
  for applet in sed awk expr cp tr wc cat mkdir chmod rm ls tail; do
    ln -s "$(command -v busybox)" "/usr/local/busybox/$applet"
  done
  cp "$(command -v busybox)" /usr/local/busybox.sh
  mount --bind /usr/local/busybox /usr/sbin
  mount --bind /usr/local/busybox.sh "$(readlink -f /bin/sh)"
fi

cd /
[ -z "$BEFORE" ] || bash -c "$BEFORE"
set +e
PATH=/usr/local/sbin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "$RUN" > /usr/local/host/stdout 2> /usr/local/host/stderr
echo $? > /usr/local/host/status
set -e

if [ -n "$SERVE_TFTP" ]; then
  in.tftpd --foreground --listen --address 127.0.0.1:69 --secure /srv/tftpboot &
  tftpd=$!
  sleep 0.3
  (cd /srv/tftpboot && find . -type f) | sed 's|^\./||' | while read -r file; do
    mkdir -p "/usr/local/host/fetched/$(dirname "$file")"
    tftp -m binary 127.0.0.1 -c get "$file" "/usr/local/host/fetched/$file" >/dev/null 2>&1 || true
  done
  kill "$tftpd"
fi

for path in $DEV_FULL; do umount "/srv/tftpboot/$path"; done
[ -z "$TFTP_SIZE" ] || cp -a /srv/tftpboot/. /usr/local/host/out/srv/tftpboot/
[ -n "$RO_ETC" ] || mount -o remount,ro /etc
rm -f /usr/local/layer/upper/.filler
cp -a /usr/local/layer/upper/. /usr/local/host/out/etc/
INNER
}
