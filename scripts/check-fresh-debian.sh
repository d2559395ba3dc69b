#!/usr/bin/env bash
# Checks by hand that the README's two commands do the whole set-up on a fresh Debian 12 (as root,
# with a network; it takes a while). Makes a minimal bookworm root with debootstrap from this
# machine's own Debian mirror, clones the checkout's committed HEAD into it and, inside a chroot,
# runs `bash scripts/run.sh` against an Xvfb display of this machine until the window has stayed up,
# then `bash scripts/test.sh`, and prints how long each took. At the end it stops what it started,
# unmounts what it mounted and removes the root: only its log is left.
# Usage: scripts/check-fresh-debian.sh [log file, default build/fresh-debian.log]
set -euo pipefail
checkout=$(cd "$(dirname "$0")/.." && pwd)
log=$(realpath -m "${1:-$checkout/build/fresh-debian.log}")
window_seconds=15         # how long the window must stay up
run_limit_seconds=5400    # set-up, build and start of the run command
test_limit_seconds=7200   # the test command

if ((EUID)); then
  echo "This check makes a Debian root and mounts into it, so it must run as root." >&2
  exit 1
fi
mkdir -p "$(dirname "$log")"
exec > >(tee "$log") 2>&1

# Prints "URI suite" for each bookworm entry (the release, its updates and security) of this
# machine's apt sources, one-line and deb822 formats alike.
debian_sources() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] && awk '$1 == "deb" { line = $0; sub(/\[[^]]*\]/, "", line); split(line, field); print field[2], field[3] }' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] && awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no") for (u in uris) for (s in suites) print uris[u], suites[s]
        delete uris; delete suites; types = ""; enabled = "" }
      /^[ \t]*$/ { flush(); next }
      /^[ \t]*#/ { next }
      tolower($1) == "types:" { types = substr($0, index($0, ":") + 1) }
      tolower($1) == "enabled:" { enabled = tolower($2) }
      tolower($1) == "uris:" { for (i = 2; i <= NF; i++) uris[i] = $i }
      tolower($1) == "suites:" { for (i = 2; i <= NF; i++) suites[i] = $i }
      END { flush() }' "$file"
  done | awk '$2 ~ /^bookworm(-updates|-security|\/updates)?$/' | sort -u
}

sources=$(debian_sources)
mirror=$(awk '$2 == "bookworm" { print $1; exit }' <<<"$sources")
if [[ -z $mirror ]]; then
  echo "This machine's apt sources name no Debian 12 (bookworm) mirror to make the root from." >&2
  exit 1
fi
host_missing=()
for tool in debootstrap:debootstrap Xvfb:xvfb xdotool:xdotool xwininfo:x11-utils findmnt:util-linux git:git; do
  command -v "${tool%%:*}" >/dev/null || host_missing+=("${tool#*:}")
done
if ((${#host_missing[@]})); then
  echo "Installing on this machine: ${host_missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${host_missing[@]}"
fi

root=$(mktemp -d /var/tmp/rx20-fresh-debian.XXXXXX)
# The root directory of an installed system is open to every user; mktemp makes it the owner's only.
chmod 755 "$root"
mounted=()
xvfb=''

# Every mount point at or under the root, deepest first.
mounts_under_root() {
  findmnt -rn -o TARGET | awk -v root="$root" '$0 == root || index($0, root "/") == 1' | sort -r
}

cleanup() {
  local status=$? pid target i
  trap - EXIT INT TERM
  set +e
  # Whatever still runs inside the root was started by this check: stop it, then the display.
  for pid in $(for p in /proc/[0-9]*; do [[ $(readlink "$p/root" 2>/dev/null) == "$root" ]] && echo "${p#/proc/}"; done); do
    kill -TERM "$pid" 2>/dev/null || true
  done
  sleep 2
  for pid in $(for p in /proc/[0-9]*; do [[ $(readlink "$p/root" 2>/dev/null) == "$root" ]] && echo "${p#/proc/}"; done); do
    kill -KILL "$pid" 2>/dev/null || true
  done
  if [[ -n $xvfb ]]; then
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
  fi
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" || true
  done
  # Anything mounted there by another hand (debootstrap stopped half-way) goes too.
  for target in $(mounts_under_root); do
    umount "$target" 2>/dev/null || umount --lazy "$target" || true
  done
  if [[ -n $(mounts_under_root) ]]; then
    echo "The root $root still has mounts under it, so it is left in place:" $(mounts_under_root) >&2
    status=1
  else
    rm -rf --one-file-system "$root"
  fi
  echo "Log: $log"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mount_into_root() {  # mount arguments..., target inside the root (last)
  local target=$root${!#}
  mkdir -p "$target"
  mount "${@:1:$#-1}" "$target"
  mounted+=("$target")
  mount --make-private "$target"
}

# The environment of a fresh login inside the root, with the few variables of this machine that a
# network or a shared machine needs.
root_env=(/usr/bin/env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
  LANG=C.UTF-8 TERM="${TERM:-dumb}")
for name in CMAKE_BUILD_PARALLEL_LEVEL NODE_EXTRA_CA_CERTS http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
  if [[ -n ${!name:-} ]]; then root_env+=("$name=${!name}"); fi
done

seconds_text() { printf '%d min %02d s' $(($1 / 60)) $(($1 % 60)); }

commit=$(git -C "$checkout" rev-parse HEAD)
git -C "$checkout" diff --quiet HEAD || echo "Uncommitted changes in $checkout are not part of this check."
echo "== debootstrap --variant=minbase bookworm from $mirror into $root"
start=$SECONDS
debootstrap --variant=minbase bookworm "$root" "$mirror"
echo "root made in $(seconds_text $((SECONDS - start)))"

# The root's apt takes the same Debian sources as this machine, and no service starts inside it.
awk '{ print "deb", $1, $2, "main" }' <<<"$sources" >"$root/etc/apt/sources.list"
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
# The root is thrown away afterwards, so its dpkg skips the syncs that make installing slow.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# An installed system names its loopback address; debootstrap's minimal root has no hosts file.
[[ -e $root/etc/hosts ]] || printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"
# A network with a certificate authority of its own needs it trusted inside the root too.
if compgen -G '/usr/local/share/ca-certificates/*' >/dev/null; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp /usr/local/share/ca-certificates/* "$root/usr/local/share/ca-certificates/"
fi
for bundle in /etc/ssl/certs/ca-certificates.crt ${NODE_EXTRA_CA_CERTS:-}; do
  if [[ -f $bundle && ! -e $root$bundle ]]; then
    mkdir -p "$(dirname "$root$bundle")"
    cp "$bundle" "$root$bundle"
  fi
done

echo "== cloning $commit into /root/rx20"
git clone --quiet --no-hardlinks "$checkout" "$root/root/rx20"
git -C "$root/root/rx20" checkout --quiet --detach "$commit"

mount_into_root -t proc proc /proc
mount_into_root --bind /sys /sys
mount_into_root --bind /dev /dev
mount_into_root --bind /dev/pts /dev/pts
mount_into_root -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm
# This machine's /tmp holds the X11 socket folder of its displays and their lock files: the test
# command's own displays then never take a number that one of this machine's displays has.
mount_into_root --bind /tmp /tmp

Xvfb -displayfd 1 -screen 0 1600x1000x24 -nolisten tcp >"$root/root/display" &
xvfb=$!
for _ in $(seq 100); do [[ -s $root/root/display ]] && break; sleep 0.1; done
if [[ ! -s $root/root/display ]]; then
  echo "Xvfb did not start on this machine." >&2
  exit 1
fi
display=:$(<"$root/root/display")

echo "== bash scripts/run.sh (display $display)"
start=$SECONDS
chroot "$root" "${root_env[@]}" DISPLAY="$display" bash -c 'cd /root/rx20 && exec bash scripts/run.sh' &
program=$!  # run.sh ends by exec-ing the program, so its window carries this process id
window=''
while [[ -z $window ]] && kill -0 "$program" 2>/dev/null && ((SECONDS - start < run_limit_seconds)); do
  sleep 2
  window=$(DISPLAY=$display xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -n 1 || true)
done
run_seconds=$((SECONDS - start))
if [[ -z $window ]]; then
  echo "FAILED: the run command opened no window within $(seconds_text "$run_seconds")." >&2
  exit 1
fi
sleep "$window_seconds"
if ! kill -0 "$program" 2>/dev/null || ! DISPLAY=$display xwininfo -id "$window" | grep -q 'Map State: IsViewable'; then
  echo "FAILED: the window of the run command closed within $window_seconds s of opening." >&2
  exit 1
fi
echo "The window \"$(DISPLAY=$display xdotool getwindowname "$window")\" opened after" \
  "$(seconds_text "$run_seconds") and stayed up for $window_seconds s."
kill -TERM "$program"
wait "$program" || true

echo "== bash scripts/test.sh"
start=$SECONDS
test_status=0
timeout --kill-after=30 "$test_limit_seconds" chroot "$root" "${root_env[@]}" bash -c 'cd /root/rx20 && exec bash scripts/test.sh' ||
  test_status=$?
test_seconds=$((SECONDS - start))

echo "== on a fresh Debian 12 root"
echo "run command: the window opened after $(seconds_text "$run_seconds") (set-up, build and start)"
if ((test_status)); then
  echo "test command: FAILED (exit status $test_status) after $(seconds_text "$test_seconds")"
  exit 1
fi
echo "test command: passed in $(seconds_text "$test_seconds")"
