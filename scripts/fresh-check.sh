#!/usr/bin/env bash
# make fresh-check: what the README promises, tried on a pristine Debian 12 as a new user would.
#
# A Debian 12 (bookworm) chroot under build/fresh-check/root, made by debootstrap (minbase plus
# git, make and sudo) from the mirror this machine's apt sources name; a user "dev" with sudo in
# it; a clean clone of the current commit in that user's home; and `make test` run there as that
# user. Prints PASS or FAIL and the wall time; the log stays in build/fresh-check/make-test.log
# (and the test stages' logs in build/fresh-check/test-logs/).
#
# Needs root (debootstrap, chroot, mounts). The chroot's mounts (/proc, /sys, /dev, /dev/pts,
# /dev/shm, and whatever the tests mount) live in a mount namespace of their own and are
# unmounted on every exit; the chroot is removed afterwards, only once nothing is mounted below it
# (VQ_FRESH_KEEP=1 keeps it for a look). debootstrap's result is kept as
# build/fresh-check/base-*.tar, so later runs skip the download; each run unpacks a new copy of it.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
out=$repo/build/fresh-check
root=$out/root
suite=bookworm
user=dev
log=$out/make-test.log
include=git,make,sudo
# The packages whose versions the check reports, inside and outside.
reported=(osslsigncode openssl wine wine32:i386 imagemagick cmake python3 python3-pytest
          python3-pytest-xdist xvfb g++-mingw-w64-i686-win32)

say() { echo "fresh-check: $*"; }
# Git as root in a tree that belongs to someone else (sudo make fresh-check) refuses to work
# unless told the tree is safe.
tree_git() { git -c safe.directory='*' "$@"; }
die() { echo "fresh-check: $*" >&2; exit 2; }

# The mount points at or below $1, deepest first, as this process's namespace sees them.
mounts_under() {
  local dir=$1 point
  while read -r _ _ _ _ point _; do
    point=$(printf '%b' "$point")   # mountinfo writes a space as \040
    case "$point" in "$dir" | "$dir"/*) echo "$point" ;; esac
  done </proc/self/mountinfo | awk '{ print length($0) "\t" $0 }' | sort -rn | cut -f2-
}

unmount_under() {
  local point
  while read -r point; do
    [ -n "$point" ] && { umount "$point" 2>/dev/null || umount -l "$point"; }
  done < <(mounts_under "$1")
  [ -z "$(mounts_under "$1")" ]
}

# Ends every process whose root directory is the chroot (test servers left behind, a run cut
# short), by process id: asked first, then killed.
end_chroot_processes() {
  local dir=$1 pid link pids signal
  for signal in TERM KILL; do
    pids=()
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}; pid=${pid%/root}
      [ "$pid" = $$ ] && continue
      case "$(readlink "$link" 2>/dev/null)" in "$dir" | "$dir"/*) pids+=("$pid") ;; esac
    done
    [ ${#pids[@]} -eq 0 ] && return 0
    kill -s "$signal" "${pids[@]}" 2>/dev/null
    for _ in $(seq 1 50); do
      local alive=0 p
      for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=1; done
      [ $alive = 0 ] && return 0
      sleep 0.1
    done
  done
}

# Removes a chroot: never while anything is mounted below it. Files a test left immutable
# (chattr +i) lose the flag first; chattr -R skips symbolic links, rm never follows them.
remove_tree() {
  local dir=$1
  [ -e "$dir" ] || return 0
  end_chroot_processes "$dir"
  unmount_under "$dir" || die "$dir still has mounts below it; not removing it"
  rm -rf --one-file-system "$dir" 2>/dev/null && return 0
  chattr -R -f -i "$dir" 2>/dev/null
  rm -rf --one-file-system "$dir" || die "could not remove $dir"
}

# The second stage, run by unshare in a mount namespace of its own, so that no mount made here is
# ever seen outside it; still, each is unmounted on the way out. unshare starts a new bash, so
# everything it needs comes as arguments (the chroot, the user, the log, the output folder and the
# packages to report) and the functions it calls are exported to it.
#   inside_namespace ROOT USER LOG OUT PACKAGE...
inside_namespace() {
  set -uo pipefail
  local root=$1 user=$2 log=$3 out=$4
  shift 4
  local reported=("$@") node name major minor uid gid status
  inside_cleanup() {
    trap - EXIT INT TERM HUP
    end_chroot_processes "$root"
    unmount_under "$root" || echo "fresh-check: could not unmount everything below $root" >&2
  }
  trap inside_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM HUP

  mount -t proc -o nosuid,nodev,noexec proc "$root/proc" || exit 1
  mount -t sysfs -o ro,nosuid,nodev,noexec sysfs "$root/sys" || exit 1
  # A /dev of its own: a few device nodes on a tmpfs (none of the machine's disks), its own
  # pseudo-terminals and shared memory.
  mount -t tmpfs -o mode=755,nosuid tmpfs "$root/dev" || exit 1
  for node in null:1:3 zero:1:5 full:1:7 random:1:8 urandom:1:9 tty:5:0; do
    IFS=: read -r name major minor <<<"$node"
    mknod -m 666 "$root/dev/$name" c "$major" "$minor" || {
      touch "$root/dev/$name" && mount --bind "/dev/$name" "$root/dev/$name"; } || exit 1
  done
  mkdir -p "$root/dev/pts" "$root/dev/shm"
  mount -t devpts -o newinstance,ptmxmode=0666,mode=620,gid=5 devpts "$root/dev/pts" || exit 1
  ln -s pts/ptmx "$root/dev/ptmx"
  mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs "$root/dev/shm" || exit 1
  ln -s /proc/self/fd "$root/dev/fd"
  ln -s /proc/self/fd/0 "$root/dev/stdin"
  ln -s /proc/self/fd/1 "$root/dev/stdout"
  ln -s /proc/self/fd/2 "$root/dev/stderr"

  uid=$(chroot "$root" id -u "$user") && gid=$(chroot "$root" id -g "$user") || exit 1
  # The user's own environment, as a login shell gives it (Debian's PATH for users, no sbin).
  chroot --userspec="$uid:$gid" --groups="$gid,$(chroot "$root" getent group sudo | cut -d: -f3)" "$root" \
    /usr/bin/env -i HOME=/home/$user USER=$user LOGNAME=$user SHELL=/bin/bash LANG=C.UTF-8 TERM=dumb \
    /bin/bash -lc '
      cd ~ && git clone -q ~/source.bundle velquarin && cd velquarin || exit 1
      echo "fresh-check: $(id -un) in $(pwd), commit $(git log -1 --format="%h %s")"
      start=$(date +%s)
      make test
      status=$?
      echo "fresh-check: make test took $(( $(date +%s) - start )) s and ended with $status"
      exit $status
    ' 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  # What the tests ran with, for the report.
  chroot "$root" dpkg-query -W -f '${Package} ${Version}\n' "${reported[@]}" >"$out/versions-chroot.txt" 2>/dev/null
  exit "$status"
}

[ "$(id -u)" = 0 ] || die "needs root (debootstrap, chroot and mounts): run 'sudo make fresh-check'"
[ "$(dpkg --print-architecture 2>/dev/null)" = amd64 ] || die "needs an amd64 Debian machine"

# The Debian mirror and the security mirror from this machine's own apt sources (one-line and
# deb822 files); deb.debian.org where they name none. Prints "URI SUITE" for each enabled entry.
apt_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { print $2, $3 }'
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = ""; enabled = 1
        for (i = 1; i <= NF; i++) {
          line = $i; if (line ~ /^[ \t]*#/) continue
          split(line, kv, ":"); key = tolower(kv[1]); value = substr(line, length(kv[1]) + 2)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = value; else if (key == "uris") uris = value
          else if (key == "suites") suites = value
          else if (key == "enabled" && tolower(value) == "no") enabled = 0 }
        if (!enabled || types !~ /(^| )deb( |$)/) next
        nu = split(uris, u, /[ \t]+/); ns = split(suites, s, /[ \t]+/)
        for (a = 1; a <= nu; a++) for (b = 1; b <= ns; b++) print u[a], s[b] }' "$f"
  done
}
entries=$(apt_entries)
mirror=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$entries")
[ -n "$mirror" ] || mirror=$(awk '$2 !~ /-/ && $1 ~ /\/debian\/?$/ { print $1; exit }' <<<"$entries")
security=$(awk '$2 ~ /-security$/ { print $1; exit }' <<<"$entries")
mirror=${mirror:-http://deb.debian.org/debian}
security=${security:-http://deb.debian.org/debian-security}

# What the check leaves (logs, the kept base) belongs to the owner of the tree, not to root.
owner=$(stat -c %u:%g "$repo")
[ -d build ] || { mkdir build && chown "$owner" build; }
mkdir -p "$out" && chown "$owner" "$out"
exec 9>"$out/.lock"
flock -n 9 || die "another fresh-check is running in this tree"

cleanup() {
  trap - EXIT INT TERM HUP
  if [ -d "$root" ]; then
    if [ "${VQ_FRESH_KEEP:-}" = 1 ]; then
      end_chroot_processes "$root"
      unmount_under "$root" || say "could not unmount everything below $root" >&2
      say "the chroot is kept in $root; the next run removes it"
    else
      remove_tree "$root"
    fi
  fi
  [ -d "$out/base-work" ] && remove_tree "$out/base-work"
  chown -R "$owner" "$out"/.lock "$out"/*.tar "$out"/*.log "$out"/*.txt "$out/test-logs" 2>/dev/null
}
trap cleanup EXIT
trap 'say "interrupted; cleaning up" >&2; exit 130' INT
trap 'say "stopped; cleaning up" >&2; exit 143' TERM HUP

if ! command -v debootstrap >/dev/null; then
  say "installing debootstrap"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null ||
    { apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap >/dev/null; } ||
    die "could not install debootstrap"
fi

if [ -n "$(tree_git status --porcelain --untracked-files=no)" ]; then
  say "note: uncommitted changes are not part of the check; it clones the current commit"
fi
commit=$(tree_git rev-parse HEAD) || die "not in a git repository"

total_start=$(date +%s)
# debootstrap once per mirror and package list; every run starts from a new copy of its result.
key=$(printf '%s\n' "$suite" "$mirror" "$include" minbase | sha256sum | cut -c1-12)
base=$out/base-$suite-$key.tar
remove_tree "$root"
if [ ! -f "$base" ]; then
  say "debootstrap $suite (minbase, $include) from $mirror"
  remove_tree "$out/base-work"
  # In a mount namespace of its own too: the /proc and /sys it mounts in the new system are
  # never seen outside.
  if ! unshare --mount --propagation private -- debootstrap --variant=minbase --include="$include" --arch=amd64 \
      --keyring=/usr/share/keyrings/debian-archive-keyring.gpg \
      "$suite" "$out/base-work" "$mirror" >"$out/debootstrap.log" 2>&1 9>&-; then
    tail -20 "$out/debootstrap.log" >&2
    die "debootstrap failed (log: $out/debootstrap.log)"
  fi
  end_chroot_processes "$out/base-work"
  unmount_under "$out/base-work" || die "debootstrap left mounts below $out/base-work"
  rm -f "$out/base-work/var/cache/apt/archives/"*.deb
  tar -C "$out/base-work" --numeric-owner --xattrs -cf "$base.part" . && mv "$base.part" "$base" ||
    die "could not keep debootstrap's result"
  remove_tree "$out/base-work"
fi
say "a new Debian 12 from $(basename "$base")"
mkdir -p "$root"
tar -C "$root" --numeric-owner --xattrs -xf "$base" || die "could not unpack $base"

# The machine's details a fresh installation has: its mirrors (the release, its updates and its
# security updates), name resolution, and a user with sudo.
cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
EOF
cp -L /etc/resolv.conf "$root/etc/resolv.conf"
cp -L /etc/hosts "$root/etc/hosts"
chroot "$root" useradd -m -s /bin/bash -G sudo "$user" || die "could not add the user $user"
# Unattended here; a person would type a password once.
echo "$user ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
chmod 440 "$root/etc/sudoers.d/$user"
tree_git bundle create "$root/home/$user/source.bundle" HEAD $(tree_git symbolic-ref -q HEAD) >/dev/null 2>&1 ||
  die "could not bundle $commit"
chroot "$root" chown "$user:$user" "/home/$user/source.bundle"

say "make test as $user (with sudo) in $root, commit ${commit:0:12}; log: $log"
rm -f "$log" "$out/versions-chroot.txt"
export -f inside_namespace end_chroot_processes unmount_under mounts_under
unshare --mount --propagation private -- bash -c 'inside_namespace "$@"' inside_namespace \
  "$root" "$user" "$log" "$out" "${reported[@]}" 9>&-
status=$?

rm -rf "$out/test-logs"
cp -r "$root/home/$user/velquarin/build/test-logs" "$out/test-logs" 2>/dev/null
{
  printf '%-26s %-32s %s\n' package "this machine" "the fresh Debian 12"
  join -a1 -a2 -e - -o 0,1.2,2.2 <(dpkg-query -W -f '${Package} ${Version}\n' "${reported[@]}" 2>/dev/null | sort) \
    <(sort "$out/versions-chroot.txt" 2>/dev/null) | awk '{ printf "%-26s %-32s %s\n", $1, $2, $3 }'
} >"$out/versions.txt"
rm -f "$out/versions-chroot.txt"
sed 's/^/fresh-check: /' "$out/versions.txt"

elapsed=$(( $(date +%s) - total_start ))
when=$(printf '%d min %d s' $((elapsed / 60)) $((elapsed % 60)))
if [ "$status" = 0 ]; then
  say "PASS in $when (log: $log)"
else
  say "FAIL ($status) in $when (log: $log)"
fi
exit "$status"
