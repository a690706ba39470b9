#!/usr/bin/env bash
# End-to-end cases of the installed autoprov on a whole PBX, one case per call:
#   e2e.sh CASE INSTALLED_AUTOPROV SCRATCH_DIR [EMULATOR...]
# (EMULATOR: how a cross-built binary runs here, such as qemu-arm -L /usr/arm-linux-gnueabihf)
# Exits 0 when the case passes, 1 when it fails, 77 when this machine cannot
# run it (not root, no unshare), with the reason on standard output. With
# AUTOPROV_E2E_REQUIRED=1 (set by CI) a case that cannot run fails instead.
set -u
case_name=$1
AUTOPROV=$2
scratch=$3
shift 3
EMULATOR="$*"
here=$(cd "$(dirname "$0")" && pwd)
source "$here/pbx_namespace.sh"

skip() {
  if [ "${AUTOPROV_E2E_REQUIRED:-}" = 1 ]; then
    echo "FAIL: cannot run, but end-to-end cases are required here: $*"
    exit 1
  fi
  echo "SKIPPED: $*"
  exit 77
}
[ "$(id -u)" = 0 ] || skip "needs root for private mount and network namespaces"
command -v unshare >/dev/null || skip "needs unshare (util-linux)"
command -v ip >/dev/null || skip "needs ip (iproute2)"
unshare --mount --net true 2>/dev/null || skip "this machine does not allow private namespaces"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
expect_eq() {  # what, expected, actual
  [ "$2" == "$3" ] || fail "$1: expected [$2], got [$3]"
}
expect_file() {  # expected text, file
  if [ ! -f "$2" ]; then fail "missing $2"; return; fi
  diff -u <(printf '%s' "$1") "$2" >/dev/null || fail "$2 differs: $(diff <(printf '%s' "$1") "$2" | head -5)"
}

C=$scratch/$case_name
rm -rf "$C"
mkdir -p "$C/in/etc/asterisk" "$C/in/srv/tftpboot" "$C/in/tmp"

# What every completed run ends with; $(...) would drop the last line feed.
RELEASE_NOTES="$(cat "$here/../reference/release_notes")
"
ONE_YEALINK='[201]
manufacturer=yealink
phonemac=001565AABB01
l1exten=201
'
# Every phone whose profile needs a script.
SCRIPT_PHONES='[1]
manufacturer=mocet
phonetype=IP3062
phonemac=0019F3AABB01
[2]
manufacturer=cisco
phonetype=SPA504G
phonemac=001A2BAABB02
[3]
manufacturer=Lava telecom
phonetype=LV-2SB(-P)
phonemac=00D0A1AABB03
[4]
manufacturer=talvo
phonetype=Q50
phonemac=0C383EAABB04
[5]
manufacturer=talvo
phonetype=Q59
phonemac=0C383EAABB05
'
# What a run prints for SCRIPT_PHONES without sip.conf, with TIMEZONE -5:30
# from ntp.conf: the two house-brand phones' trace lines.
HOUSE_SYNCED_AT_5_30="cannot open /etc/asterisk/sip.conf file,please check.
east digit 1 num 5 zone 46
 east digit 1 num 5 zone 22
$RELEASE_NOTES"
# The PBX of the full run: every maker, the Lava template, ntp.conf.val, and
# with "stale" the old profiles of its TFTP root.
full_run_pbx() {
  cp -a "$here/full_run/etc/." "$C/in/etc/"
  cp -a "$here/full_run/tmp/." "$C/in/tmp/"
  # Root's own file, whatever the checkout's owner and modes.
  chown root:root "$C/in/tmp/ntp.conf.val"
  chmod 0644 "$C/in/tmp/ntp.conf.val"
  [ "${1:-}" != stale ] || cp -a "$here/full_run/srv/." "$C/in/srv/"
}
# The TFTP root is the full run's expected tree, byte for byte.
expect_full_run_tree() {
  diff -r "$here/full_run/expected/tftpboot" "$C/out/srv/tftpboot" >"$C/tree.diff" ||
    fail "TFTP root differs from the expected tree: $(head -20 "$C/tree.diff")"
}
old_profiles() {
  echo stale > "$C/in/srv/tftpboot/old.cfg"
  mkdir -p "$C/in/srv/tftpboot/MOCET/Old" && echo stale > "$C/in/srv/tftpboot/MOCET/Old/x.xml"
}
# The previous run's tree: the expected profiles, each with other bytes,
# and profiles this list no longer gives.
previous_tree() {
  cp -a "$here/full_run/expected/tftpboot/." "$C/in/srv/tftpboot/"
  find "$C/in/srv/tftpboot" -type f -exec sh -c 'for f; do echo previous >> "$f"; done' sh {} +
  old_profiles
}
# BEFORE text: mkdir (run first by the Mocet phone's script) sends SIGTERM or
# SIGKILL to the tool once: the tool is the parent of the script's shell.
stop_tool_at_mkdir() {
  local sig
  sig=$(echo "$1" | tr a-z A-Z)
  cat <<WRAP
real=\$(readlink -f /bin/mkdir)
cp "\$real" /usr/local/mkdir.real
cat > /usr/local/mkdir <<'INNER'
#!/bin/bash
if [ ! -e /usr/local/fired ]; then
  touch /usr/local/fired
  sh_pid=\$(cut -d' ' -f4 /proc/\$PPID/stat)
  tool=\$(cut -d' ' -f4 /proc/\$sh_pid/stat)
  kill -$sig \$tool
  sleep 0.5
fi
exec /usr/local/mkdir.real "\$@"
INNER
chmod +x /usr/local/mkdir
mount --bind /usr/local/mkdir "\$real"
WRAP
}
tftp_tree() { (cd "$C/out/srv/tftpboot" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' '); }
yealink_server() { grep -a '^account.1.sip_server_host = ' "$C/out/srv/tftpboot/001565aabb01.cfg" 2>/dev/null; }
no_scripts_left() {
  local left
  left=$(cd "$C/out/etc" && ls -d ./*_tmp 2>/dev/null)
  [ -z "$left" ] || fail "temporary scripts left in /etc: $left"
}

case $case_name in
full_run)
  for tool in in.tftpd tftp xmllint; do
    command -v "$tool" >/dev/null || skip "needs $tool (tftpd-hpa, tftp-hpa, libxml2-utils)"
  done
  full_run_pbx stale
  IFACES="eth0=192.168.1.10/24" SERVE_TFTP=1 pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "$(cat "$here/full_run/expected/stdout")
" "$C/stdout"
  expect_full_run_tree
  no_scripts_left
  expect_eq "/tmp after the run" "ntp.conf.val" "$(ls -A "$C/out/tmp" | tr '\n' ' ' | sed 's/ $//')"
  for f in $(cd "$C/out/srv/tftpboot" && find . -type f \( -name '*.xml' -o -path './Cisco/*' \)); do
    xmllint --noout "$C/out/srv/tftpboot/$f" 2>/dev/null || fail "not well-formed XML: $f"
  done
  expect_eq "scripts run" "0.talvo_tmp 1.talvo_tmp 2.mocet_tmp 3.cisco_tmp 4.lava_tmp" \
    "$(ls "$C/scripts" | LC_ALL=C sort -n | tr '\n' ' ' | sed 's/ $//')"
  for s in "$C"/scripts/*; do bash -n "$s" 2>/dev/null || fail "script does not parse: $s"; done
  for f in $(cd "$C/out/srv/tftpboot" && find . -type f | sed 's|^\./||'); do
    cmp -s "$C/out/srv/tftpboot/$f" "$C/fetched/$f" || fail "fetched over TFTP differs or missing: $f"
  done
  ;;
interface_eth1)
  printf 'start 192.168.1.100\ninterface eth1\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'udpbindaddr=0.0.0.0:5062\n' > "$C/in/etc/asterisk/sip.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=10.0.0.1/24 eth1=10.9.8.7/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "$RELEASE_NOTES" "$C/stdout"
  expect_eq "server line" "account.1.sip_server_host = 10.9.8.7" "$(yealink_server)"
  grep -q '^account.1.sip_server_port = 5062$' "$C/out/srv/tftpboot/001565aabb01.cfg" || fail "port 5062 missing"
  ;;
interface_after_non_eth)
  printf 'interface br-lan\ninterface eth0.2\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'udpbindaddr=0.0.0.0:5060\n' > "$C/in/etc/asterisk/sip.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=10.0.0.1/24 eth0.2=10.2.2.2/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "server line" "account.1.sip_server_host = 10.2.2.2" "$(yealink_server)"
  ;;
missing_sip_conf)
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=192.168.1.10/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
$RELEASE_NOTES" "$C/stdout"
  grep -q '^account.1.sip_server_port = 5060$' "$C/out/srv/tftpboot/001565aabb01.cfg" || fail "port 5060 missing"
  ;;
missing_udhcpd_conf)
  printf 'udpbindaddr=0.0.0.0:5060\n' > "$C/in/etc/asterisk/sip.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=192.168.7.7/24 eth1=10.9.8.7/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/udhcpd_gui.conf file,please check.
$RELEASE_NOTES" "$C/stdout"
  expect_eq "server line" "account.1.sip_server_host = 192.168.7.7" "$(yealink_server)"
  ;;
no_address)
  printf 'interface eth1\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'udpbindaddr=0.0.0.0:5060\n' > "$C/in/etc/asterisk/sip.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  old_profiles
  IFACES="eth0=192.168.1.10/24 eth1=" pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot get the IPv4 address of interface eth1,please check.
" "$C/stdout"
  expect_eq "TFTP root" "MOCET MOCET/Old MOCET/Old/x.xml old.cfg " "$(tftp_tree)"
  ;;
missing_phone_list)
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  old_profiles
  IFACES="eth0=192.168.1.10/24" pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
File: /etc/asterisk/phones.conf is not open ,fail.
" "$C/stdout"
  expect_eq "TFTP root" "MOCET MOCET/Old MOCET/Old/x.xml old.cfg " "$(tftp_tree)"
  ;;
read_only_etc | full_etc)
  # /etc read-only, or with no room left: each script is reported, none runs
  # half-written, and the house brand's profiles are still there.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$SCRIPT_PHONES" > "$C/in/etc/asterisk/phones.conf"
  if [ "$case_name" = read_only_etc ]; then
    IFACES="eth0=192.168.1.10/24" RO_ETC=1 pbx_run "$C"
  else
    IFACES="eth0=192.168.1.10/24" FULL_ETC=1 pbx_run "$C"
  fi
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
Can not create the mocet_config directory.
Can not create /etc/cisco_tmp file.
Can not creat the lava_tmp script.
Can not create /etc/talvo_tmp file.
Can not create /etc/talvo_tmp file.
$RELEASE_NOTES" "$C/stdout"
  expect_eq "TFTP root" "0c383eaabb04 0c383eaabb04.cfg 0c383eaabb05 0c383eaabb05.cfg " "$(tftp_tree)"
  grep -q '^Time Zone          :56$' "$C/out/srv/tftpboot/0c383eaabb05.cfg" || fail "time zone line changed"
  no_scripts_left
  ;;
full_tftp_root)
  # Room for about half the profiles: what is there is whole, what is not is reported.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" TFTP_SIZE=48k pbx_run "$C"
  missing=0
  for f in $(cd "$here/full_run/expected/tftpboot" && find . -type f | sed 's|^\./||'); do
    if [ -f "$C/out/srv/tftpboot/$f" ]; then
      cmp -s "$here/full_run/expected/tftpboot/$f" "$C/out/srv/tftpboot/$f" || fail "cut off or wrong: $f"
      continue
    fi
    missing=$((missing + 1))
    # The file's own line, or the line of the step before it that failed.
    case $f in
    MOCET/*) step='Can not create the mocet_config directory.\|Creating directory failed!' ;;
    Cisco/*) step='Can not create /etc/cisco_tmp file.\|Config_file is not conbined!' ;;
    cfg00d0a1000016.xml) step='Can not creat the config file.' ;;
    SEP*|dialplan.xml) step='cannot creat dialplan.xml file,please check.' ;;
    *.cfg) step="cannot \\(open\\|write\\) /srv/tftpboot/${f%.cfg} file,please check." ;;
    *) step='' ;;
    esac
    grep -qx "cannot \\(open\\|write\\) /srv/tftpboot/$f file,please check.${step:+\\|$step}" "$C/stdout" ||
      fail "no message for $f"
  done
  [ "$missing" -gt 0 ] || fail "everything fitted: the case tests nothing"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  no_scripts_left
  ;;
dev_full)
  # Profiles that cannot be published (a device bound over their place), whatever the
  # writer: a mount point is not the tool's, its phone says so, the sweep leaves it
  # without a word. Phones in the middle of the list without their profile fail the run.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" DEV_FULL="cfg000b82000006.xml 001565000007.cfg 0c383e000001" pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_eq "what the sweep reports" "" "$(grep '^cannot remove' "$C/stdout")"
  for f in cfg000b82000006.xml 001565000007.cfg 0c383e000001; do
    grep -qx "cannot open /srv/tftpboot/$f file,please check." "$C/stdout" || fail "no message for $f"
  done
  [ ! -e "$C/out/srv/tftpboot/0c383e000001.cfg" ] || fail "a copy of a profile that was never written"
  ;;
fifo_inputs)
  # Nothing waits on a FIFO where a PBX file should be.
  mkfifo "$C/in/etc/asterisk/sip.conf" "$C/in/etc/asterisk/udhcpd_gui.conf" "$C/in/etc/asterisk/phones.conf"
  old_profiles
  IFACES="eth0=192.168.1.10/24" RUN='timeout 20 autoprov' pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
cannot open /etc/asterisk/udhcpd_gui.conf file,please check.
File: /etc/asterisk/phones.conf is not open ,fail.
" "$C/stdout"
  expect_eq "TFTP root" "MOCET MOCET/Old MOCET/Old/x.xml old.cfg " "$(tftp_tree)"
  ;;
reader_gone)
  # The web page that started the run stops reading after one line.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" RUN='autoprov | head -1; echo ${PIPESTATUS[0]} > /usr/local/host/tool_status' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/tool_status")"
  expect_eq "first line" "east digit 1 num 5 zone 46" "$(cat "$C/stdout")"
  expect_full_run_tree
  no_scripts_left
  ;;
two_runs)
  # The admin saves twice: both runs do their whole job, one after the other.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" RUN='autoprov > /usr/local/host/stdout1 & first=$!
autoprov > /usr/local/host/stdout2; second=$?; wait $first; echo "$? $second" > /usr/local/host/statuses' pbx_run "$C"
  expect_eq "exit statuses" "0 0" "$(cat "$C/statuses")"
  for out in stdout1 stdout2; do
    expect_file "$(cat "$here/full_run/expected/stdout")
" "$C/$out"
  done
  expect_full_run_tree
  no_scripts_left
  ;;
many_entries)
  # More stale entries than one command line can name.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  (cd "$C/in/srv/tftpboot" && seq -f 'old%06g.cfg' 1 100000 | xargs touch && touch .hidden)
  IFACES="eth0=192.168.1.10/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "TFTP root" "001565aabb01.cfg " "$(tftp_tree | sed 's/^\.hidden //')"
  [ -e "$C/out/srv/tftpboot/.hidden" ] || fail "a hidden entry was removed"
  ;;
local_user)
  # An unprivileged local user (the web server's) tries to make root run its
  # commands: a stale script it holds open, a symlink in a script's place,
  # shell text and a symlink of its own in /tmp. Every attempt must fail.
  command -v setpriv >/dev/null || skip "needs setpriv (util-linux)"
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'TIMEZONE = -5:30\n' > "$C/in/etc/asterisk/ntp.conf"
  mkdir -p "$C/in/etc/asterisk/autoPro_cfg/lava"
  cp "$here/full_run/etc/asterisk/autoPro_cfg/lava/LV-2SB(-P)" "$C/in/etc/asterisk/autoPro_cfg/lava/"
  printf '%s' "$SCRIPT_PHONES" > "$C/in/etc/asterisk/phones.conf"
  echo keep > "$C/in/etc/asterisk/victim"
  echo keep > "$C/in/etc/asterisk/victim2"
  printf '#!/bin/bash\n' > "$C/in/etc/cisco_tmp" && chmod 666 "$C/in/etc/cisco_tmp"
  ln -s /etc/asterisk/victim "$C/in/etc/mocet_tmp"
  printf 'TIMEZONE=5\ntouch /tmp/PWN_val\n' > "$C/in/tmp/ntp.conf.val"
  ln -s /etc/asterisk/victim2 "$C/in/tmp/provision.ntp.conf"
  chown -h 65534:65534 "$C/in/tmp/ntp.conf.val" "$C/in/tmp/provision.ntp.conf"
  IFACES="eth0=192.168.1.10/24" RUN='setpriv --reuid=65534 --regid=65534 --clear-groups flock /srv/tftpboot sleep 60 &
setpriv --reuid=65534 --regid=65534 --clear-groups flock /run/autoprov.lock sleep 60 2>/dev/null &
setpriv --reuid=65534 --regid=65534 --clear-groups bash -c '"'"'
    exec 3<>/etc/cisco_tmp
    while :; do
      printf "touch /tmp/PWN_held\n" >&3
      for f in /etc/*_tmp; do printf "touch /tmp/PWN_path\n" >> "$f"; done
    done'"'"' 2>/dev/null &
attacker=$!
sleep 0.2
autoprov; status=$?
kill $attacker
exit $status' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "$HOUSE_SYNCED_AT_5_30" "$C/stdout"
  expect_eq "commands of the attacker that ran" "" "$(ls "$C/out/tmp" | grep PWN)"
  expect_eq "victim" "keep" "$(cat "$C/out/etc/asterisk/victim" 2>/dev/null || echo keep)"
  expect_eq "victim2" "keep" "$(cat "$C/out/etc/asterisk/victim2" 2>/dev/null || echo keep)"
  expect_eq "TFTP root" "0c383eaabb04 0c383eaabb04.cfg 0c383eaabb05 0c383eaabb05.cfg Cisco Cisco/SPA504G Cisco/SPA504G/001A2BAABB02.cfg MOCET MOCET/IP3062 MOCET/IP3062/0019f3aabb01.xml cfg00d0a1aabb03.xml " "$(tftp_tree)"
  grep -q '^Time Zone          :22$' "$C/out/srv/tftpboot/0c383eaabb05.cfg" || fail "time zone not from ntp.conf"
  ;;
hostile_timezone)
  # ntp.conf with shell text in it, a second name for root's ntp.conf.val,
  # another user's FIFO where the old conversion went: nothing runs, nothing
  # waits, the zone comes from ntp.conf's TIMEZONE line.
  command -v setpriv >/dev/null || skip "needs setpriv (util-linux)"
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '[general]\nTIMEZONE = -5:30\nx=$(touch${IFS}/tmp/PWN_subst)\ny=`touch /tmp/PWN_tick`\nz=1; touch /tmp/PWN_semi\n$(touch /tmp/PWN_line)\n' \
    > "$C/in/etc/asterisk/ntp.conf"
  printf '%s' "$SCRIPT_PHONES" | sed -n '/^\[4\]/,$p' > "$C/in/etc/asterisk/phones.conf"
  printf 'TIMEZONE=5\ntouch /tmp/PWN_val\n' > "$C/in/tmp/ntp.conf.val"
  chmod 0644 "$C/in/tmp/ntp.conf.val"
  IFACES="eth0=192.168.1.10/24" BEFORE='ln /tmp/ntp.conf.val /tmp/second_name
setpriv --reuid=65534 --regid=65534 --clear-groups mkfifo /tmp/provision.ntp.conf' \
    RUN='timeout 20 autoprov' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "$HOUSE_SYNCED_AT_5_30" "$C/stdout"
  expect_eq "commands from the time zone files that ran" "" "$(ls "$C/out/tmp" | grep PWN)"
  [ -p "$C/out/tmp/provision.ntp.conf" ] || fail "the other user's FIFO was touched"
  grep -q '^Time Zone          :46$' "$C/out/srv/tftpboot/0c383eaabb04" || fail "zone-table line not from ntp.conf"
  grep -q '^Time Zone          :22$' "$C/out/srv/tftpboot/0c383eaabb05.cfg" || fail "quarter-hour line not from ntp.conf"
  no_scripts_left
  ;;
caller_state)
  # Started with SIGCHLD ignored: every command's status is still known,
  # the same tree and messages as a plain run.
  full_run_pbx stale
  IFACES="eth0=192.168.1.10/24" RUN='perl -e '"'"'$SIG{CHLD} = "IGNORE"; exec @ARGV'"'"' autoprov' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_file "$(cat "$here/full_run/expected/stdout")
" "$C/stdout"
  expect_full_run_tree
  no_scripts_left
  ;;
file_size_limit)
  # A caller's file size limit with SIGXFSZ at default: writes past it fail
  # and are reported, the tool is not killed, nothing cut off stays.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" RUN='trap - XFSZ; ulimit -f 2; autoprov' pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_eq "last line" "$(printf '%s' "$RELEASE_NOTES" | tail -1)" "$(tail -1 "$C/stdout")"
  grep -qx 'cannot write /srv/tftpboot/SEP001A2B000012.cnf.xml file,please check.' "$C/stdout" ||
    fail "the 79xx device file beyond the limit was not reported"
  for f in $(cd "$C/out/srv/tftpboot" && find . -type f | sed 's|^\./||'); do
    case $f in 0c383e00000[124] | 0c383e00000[124].cfg) continue ;; esac  # their time zone script was beyond the limit
    cmp -s "$here/full_run/expected/tftpboot/$f" "$C/out/srv/tftpboot/$f" || fail "cut off or wrong: $f"
  done
  no_scripts_left
  ;;
lingering_command)
  # A command that leaves a process behind holding its output: the run goes
  # on when the command exits, and what it left is ended.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$SCRIPT_PHONES" | sed -n '1,/^\[3\]/p' | sed '$d' > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=192.168.1.10/24" BEFORE='real=$(readlink -f /bin/mkdir)
cp "$real" /usr/local/mkdir.real
printf "#!/bin/bash\n(sleep 3141 &)\nexec /usr/local/mkdir.real \"\$@\"\n" > /usr/local/mkdir
chmod +x /usr/local/mkdir
mount --bind /usr/local/mkdir "$real"' \
    RUN='timeout 60 autoprov; s=$?; sleep 0.2; pgrep -f "sleep [3]141" > /usr/local/host/left; exit $s' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "left running" "" "$(cat "$C/left")"
  expect_eq "TFTP root" "Cisco Cisco/SPA504G Cisco/SPA504G/001A2BAABB02.cfg MOCET MOCET/IP3062 MOCET/IP3062/0019f3aabb01.xml " "$(tftp_tree)"
  ;;
fifo_template)
  # A FIFO as a Lava model template: that phone gets no profile (it fails the
  # run), nothing waits.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  mkdir -p "$C/in/etc/asterisk/autoPro_cfg/lava"
  mkfifo "$C/in/etc/asterisk/autoPro_cfg/lava/LV-2SB(-P)"
  printf '%s%s' "$(printf '%s' "$SCRIPT_PHONES" | sed -n '/^\[3\]/,/^\[4\]/p' | sed '$d')
" "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=192.168.1.10/24" RUN='timeout 20 autoprov' pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
Can not creat the config file.
$RELEASE_NOTES" "$C/stdout"
  expect_eq "TFTP root" "001565aabb01.cfg " "$(tftp_tree)"
  no_scripts_left
  ;;
long_port)
  # A port text longer than the PBX keeps: nothing changes.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'udpbindaddr=0.0.0.0:%s\n' "$(printf '5%.0s' $(seq 200))" > "$C/in/etc/asterisk/sip.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  old_profiles
  IFACES="eth0=192.168.1.10/24" pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "The SIP port in /etc/asterisk/sip.conf is longer than 19 characters, nothing changed; correct its udpbindaddr line.
" "$C/stdout"
  expect_eq "TFTP root" "MOCET MOCET/Old MOCET/Old/x.xml old.cfg " "$(tftp_tree)"
  ;;
mount_inside_root)
  # File systems mounted inside the TFTP root (another one, and a bind mount
  # of the same one) are not emptied; what stays is reported.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  mkdir -p "$C/in/srv/tftpboot/firmware" "$C/in/srv/tftpboot/images" "$C/in/srv/images"
  echo image > "$C/in/srv/images/phone.bin"
  IFACES="eth0=192.168.1.10/24" BEFORE='mount -t tmpfs tmpfs /srv/tftpboot/firmware
echo firmware > /srv/tftpboot/firmware/fw.bin
mount --bind /srv/images /srv/tftpboot/images' \
    RUN='autoprov; s=$?; cat /srv/tftpboot/firmware/fw.bin /srv/tftpboot/images/phone.bin > /usr/local/host/kept; exit $s' \
    pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "kept" "firmware
image" "$(cat "$C/kept")"
  grep -qx 'cannot remove /srv/tftpboot/\(firmware\|images\) and 1 more files,please check.' "$C/stdout" ||
    fail "the mounts that stayed were not reported"
  [ -f "$C/out/srv/images/phone.bin" ] || fail "the bind-mounted directory was emptied"
  ;;
mounts_at_planned_names)
  # The TFTP root through a symlink, a bind mount at a phone's profile name, a
  # file system at a Mocet model directory, one at a stale name: none is
  # removed, replaced, emptied or entered. The phones there fail with their
  # file's line; the stale mount is reported once.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s[202]\nmanufacturer=yealink\nphonemac=001565AABB02\nl1exten=202\n%s' "$ONE_YEALINK" \
    "$(printf '%s' "$SCRIPT_PHONES" | sed -n '1,/^\[2\]/p' | sed '$d')" > "$C/in/etc/asterisk/phones.conf"
  mv "$C/in/srv/tftpboot" "$C/in/srv/tftp-real"
  ln -s tftp-real "$C/in/srv/tftpboot"
  mkdir -p "$C/in/srv/tftp-real/001565aabb01.cfg" "$C/in/srv/tftp-real/MOCET/IP3062" "$C/in/srv/tftp-real/images" \
    "$C/in/srv/outside"
  echo secret > "$C/in/srv/outside/secret.txt"
  IFACES="eth0=192.168.1.10/24" BEFORE='mount --bind /srv/outside /srv/tftp-real/001565aabb01.cfg
mount -t tmpfs tmpfs /srv/tftp-real/MOCET/IP3062
echo firmware > /srv/tftp-real/MOCET/IP3062/fw.bin
mount --bind /srv/outside /srv/tftp-real/images' \
    RUN='autoprov; s=$?; ls /srv/tftp-real/MOCET/IP3062 > /usr/local/host/model_dir
autoprov --check > /usr/local/host/check; exit $s' pbx_run "$C"
  expect_eq "exit status" 255 "$(cat "$C/status")"
  expect_file "cannot open /etc/asterisk/sip.conf file,please check.
cannot open /srv/tftpboot/001565aabb01.cfg file,please check.
cannot open /srv/tftpboot/MOCET/IP3062/0019f3aabb01.xml file,please check.
cannot remove /srv/tftpboot/images file,please check.
$RELEASE_NOTES" "$C/stdout"
  expect_eq "outside the root" "secret" "$(cat "$C/out/srv/outside/secret.txt")"
  expect_eq "the model directory's file system" "fw.bin" "$(cat "$C/model_dir")"
  [ -f "$C/out/srv/tftp-real/001565aabb02.cfg" ] || fail "the phone beside the mounts has no profile"
  expect_eq "--check" "problem: [201] line 3: 001565aabb01.cfg is at or below a mount point in the TFTP root, so a run cannot publish it; unmount what is mounted there
problem: [1] line 12: MOCET/IP3062/0019f3aabb01.xml is at or below a mount point in the TFTP root, so a run cannot publish it; unmount what is mounted there" \
    "$(grep 'mount point' "$C/check")"
  ;;
no_lock)
  # No run without the lock: /run read-only, then a file bind-mounted at the
  # lock path. Nothing changes, one line says so.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf '%s' "$ONE_YEALINK" > "$C/in/etc/asterisk/phones.conf"
  old_profiles
  IFACES="eth0=192.168.1.10/24" RUN='mount -o remount,ro /run
autoprov > /usr/local/host/read_only; echo $? >> /usr/local/host/statuses
mount -o remount,rw /run
install -m 600 /dev/null /run/other; install -m 600 /dev/null /run/autoprov.lock
mount --bind /run/other /run/autoprov.lock
autoprov > /usr/local/host/mounted; echo $? >> /usr/local/host/statuses' pbx_run "$C"
  expect_eq "exit statuses" "255 255" "$(tr '\n' ' ' < "$C/statuses" | sed 's/ $//')"
  for what in "read_only:Read-only file system" "mounted:Device or resource busy"; do
    expect_file "cannot take the run lock /run/autoprov.lock (${what#*:}),nothing changed; make /run/ writable and remove what stands at /run/autoprov.lock, then run again.
" "$C/${what%%:*}"
  done
  expect_eq "TFTP root" "MOCET MOCET/Old MOCET/Old/x.xml old.cfg " "$(tftp_tree)"
  ;;
interrupted_term | interrupted_kill)
  # The run is stopped at the Mocet phone (the 11th of 18): every file is the
  # previous one or the new one, whole; nothing of the previous tree is removed.
  # After SIGTERM no draft and no script stay; after SIGKILL the next run
  # cleans up and builds the whole tree.
  full_run_pbx
  previous_tree
  sig=${case_name#interrupted_}
  IFACES="eth0=192.168.1.10/24" BEFORE="$(stop_tool_at_mkdir "$sig")" \
    RUN='autoprov > /usr/local/host/stdout1; echo $? > /usr/local/host/status1
cp -a /srv/tftpboot /usr/local/host/stopped_tree; ls /etc > /usr/local/host/etc1
autoprov' pbx_run "$C"
  if [ "$sig" = term ]; then
    expect_eq "exit status when stopped" 143 "$(cat "$C/status1")"
    expect_eq "last line when stopped" "Interrupted by SIGTERM: profiles written so far are in place, the other phones keep their previous ones; nothing was removed." "$(tail -1 "$C/stdout1")"
    expect_eq "scripts left when stopped" "" "$(grep '_tmp$' "$C/etc1")"
    expect_eq "drafts left when stopped" "" "$(cd "$C/stopped_tree" && find . -name '.autoprov-*')"
  else
    expect_eq "exit status when killed" 137 "$(cat "$C/status1")"
  fi
  for f in $(cd "$C/stopped_tree" && find . -type f ! -path './.autoprov-*' | sed 's|^\./||'); do
    cmp -s "$C/stopped_tree/$f" "$here/full_run/expected/tftpboot/$f" || cmp -s "$C/stopped_tree/$f" "$C/in/srv/tftpboot/$f" ||
      fail "neither previous nor new: $f"
  done
  for f in $(cd "$C/in/srv/tftpboot" && find . -type f | sed 's|^\./||'); do
    [ -e "$C/stopped_tree/$f" ] || fail "removed although the run did not finish: $f"
  done
  # A stopped run publishes what its phones before the stop were given; a
  # killed one, what it had published by then (its batches).
  if [ "$sig" = term ]; then
    cmp -s "$C/stopped_tree/0c383e000001" "$here/full_run/expected/tftpboot/0c383e000001" || fail "the first phone is not new"
  fi
  cmp -s "$C/stopped_tree/cfg00d0a1000016.xml" "$C/in/srv/tftpboot/cfg00d0a1000016.xml" || fail "a phone after the stop is not previous"
  expect_eq "exit status of the next run" 0 "$(cat "$C/status")"
  expect_full_run_tree
  no_scripts_left
  ;;
poll_rerun)
  # A phone fetching its profile while the whole tree is rebuilt (the port
  # changed) finds the previous file or the new one, never none, never part.
  printf 'interface eth0\n' > "$C/in/etc/asterisk/udhcpd_gui.conf"
  printf 'udpbindaddr=0.0.0.0:5060\n' > "$C/in/etc/asterisk/sip.conf"
  for i in $(seq 1000 1999); do printf '[%s]\nmanufacturer=yealink\nphonemac=001565aa%s\nl1exten=%s\n' "$i" "$i" "$i"; done \
    > "$C/in/etc/asterisk/phones.conf"
  IFACES="eth0=192.168.1.10/24" RUN='autoprov > /dev/null
f=/srv/tftpboot/001565aa1999.cfg
cp $f /usr/local/old; sed s/5060/5062/ $f > /usr/local/new
sed -i s/5060/5062/ /etc/asterisk/sip.conf
reads=0; bad=0
( while [ ! -e /usr/local/done ]; do
    cmp -s $f /usr/local/old || cmp -s $f /usr/local/new || echo bad >> /usr/local/host/bad
    echo read >> /usr/local/reads
  done ) &
poller=$!
autoprov > /dev/null; status=$?
touch /usr/local/done; wait $poller
wc -l < /usr/local/reads > /usr/local/host/reads
exit $status' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "reads that found no whole profile" 0 "$(cat "$C/bad" 2>/dev/null | wc -l)"
  [ "$(cat "$C/reads")" -gt 10 ] || fail "the poller hardly read: $(cat "$C/reads")"
  grep -q '^account.1.sip_server_port = 5062$' "$C/out/srv/tftpboot/001565aa1999.cfg" || fail "not rebuilt"
  ;;
unchanged_rerun)
  # A rerun over an unchanged list writes no profile: every inode and time stays.
  full_run_pbx
  IFACES="eth0=192.168.1.10/24" RUN='autoprov > /dev/null
find /srv/tftpboot -type f -exec stat -c "%i %Y %n" {} + | sort > /usr/local/host/first
sleep 1.1
autoprov > /dev/null; status=$?
find /srv/tftpboot -type f -exec stat -c "%i %Y %n" {} + | sort > /usr/local/host/second
exit $status' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  diff "$C/first" "$C/second" > /dev/null || fail "files rewritten: $(diff "$C/first" "$C/second" | head -4)"
  expect_full_run_tree
  ;;
in_the_way)
  # What the previous tree has where this run publishes: a symlink (to /etc),
  # a directory, a file where a model directory goes, a killed run's draft.
  full_run_pbx
  mkdir -p "$C/in/srv/tftpboot/0c383e000001.cfg/sub" "$C/in/srv/tftpboot/Cisco"
  echo old > "$C/in/srv/tftpboot/0c383e000001.cfg/sub/x"
  echo old > "$C/in/srv/tftpboot/MOCET"
  ln -s /etc/asterisk/sip.conf "$C/in/srv/tftpboot/001565000007.cfg"
  ln -s /etc "$C/in/srv/tftpboot/Cisco/SPA504G"
  echo draft > "$C/in/srv/tftpboot/.autoprov-99-0-001565000007.cfg"
  printf 'udpbindaddr=0.0.0.0:5060\n' > "$C/in/etc/asterisk/sip.conf"
  IFACES="eth0=192.168.1.10/24" pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_full_run_tree
  expect_eq "sip.conf" "udpbindaddr=0.0.0.0:5060" "$(cat "$C/out/etc/asterisk/sip.conf")"
  [ ! -e "$C/out/etc/001A2B000013.cfg" ] || fail "written through a symlinked directory"
  ;;
busybox)
  # The scripts with BusyBox's sed, awk, expr, cp... and its sh for the
  # commands: the same profiles, messages and trace lines.
  command -v busybox >/dev/null || skip "needs busybox"
  full_run_pbx stale
  IFACES="eth0=192.168.1.10/24" BUSYBOX=1 RUN='/bin/sh --help 2>&1 | head -1 | cut -d" " -f1 > /usr/local/host/sh
env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin /bin/sh -c "readlink -f \$(command -v sed)" > /usr/local/host/sed
autoprov' pbx_run "$C"
  expect_eq "exit status" 0 "$(cat "$C/status")"
  expect_eq "/bin/sh" "BusyBox" "$(cat "$C/sh" 2>/dev/null)"
  expect_eq "sed" "$(readlink -f "$(command -v busybox)")" "$(cat "$C/sed" 2>/dev/null)"
  expect_file "$(cat "$here/full_run/expected/stdout")
" "$C/stdout"
  expect_full_run_tree
  ;;
*)
  echo "unknown case: $case_name"
  exit 2
  ;;
esac

if [ "$failures" -gt 0 ]; then
  echo "$case_name: $failures check(s) failed (details in $C)"
  exit 1
fi
rm -rf "$C"
echo "$case_name: passed"
