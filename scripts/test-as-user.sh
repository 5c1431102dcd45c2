#!/usr/bin/env bash
# Runs the built test suite (build/) as an unprivileged user, so that a test only root can pass fails.
# Run as root:
#   scripts/test-as-user.sh [CTEST ARGUMENTS ...]
# The user is VELMORA_TEST_USER, "velmora-test" by default, made as a system user when missing. It has
# no rights over the build beyond reading it: ctest keeps its logs in a folder of the user's own, the
# tests write only into their sandboxes under the temporary folder. Some tests know a file by its
# descriptor (/proc/self/fd): where /proc is closed to ordinary users, the suite runs in a mount
# namespace of its own with a /proc mounted afresh.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$here/build
user=${VELMORA_TEST_USER:-velmora-test}

if [ "$(id -u)" -ne 0 ]; then
  echo "$0: run as root (it runs the tests as another user)" >&2
  exit 2
fi
if ! id -u "$user" >/dev/null 2>&1; then
  useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$user"
fi
uid=$(id -u "$user")
if [ "$uid" -eq 0 ]; then
  echo "$0: $user is root" >&2
  exit 2
fi
as_user=(setpriv --reuid="$uid" --regid="$(id -g "$user")" --init-groups --)

# A checkout under a folder only its owner may enter (root's home, say): the test user is let through
# the folders on the way for this run alone (an entry of its own in each one's access list, taken
# away again at the end), never given their listing or their files.
granted=() # "plain" (no access list before: it goes whole) or "listed" (only the user's entry goes), then the folder
restore_entries() {
  local entry
  for entry in "${granted[@]}"; do
    if [ "${entry%%:*}" = plain ]; then setfacl -b "${entry#*:}" 2>/dev/null || true
    else setfacl -x "u:$uid" "${entry#*:}" 2>/dev/null || true; fi
  done
}
dir=$here
while [ "$dir" != / ]; do
  if ! "${as_user[@]}" test -x "$dir"; then
    kind=plain
    [ -n "$(getfacl --skip-base --absolute-names "$dir" 2>/dev/null)" ] && kind=listed
    if ! setfacl -m "u:$uid:--x" "$dir"; then
      restore_entries
      echo "$0: $user may not enter $dir, and its access list cannot let it (setfacl)" >&2
      exit 2
    fi
    granted+=("$kind:$dir")
  fi
  dir=$(dirname "$dir")
done
if ! "${as_user[@]}" test -r "$build/CTestTestfile.cmake"; then
  restore_entries
  echo "$0: $user cannot read $build: the build's files must be readable to others" >&2
  exit 2
fi

home=$(mktemp -d /tmp/velmora-test-home.XXXXXX)
trap 'rm -rf "$home"; restore_entries' EXIT
mkdir "$home/ctest"
# ctest writes its logs beside the test file it is given: this one only includes the build's.
printf 'subdirs("%s")\n' "$build" >"$home/ctest/CTestTestfile.cmake"
chown -R "$uid:$(id -g "$user")" "$home"
chmod 0700 "$home"

run=(env -i PATH="$PATH" HOME="$home" USER="$user" LOGNAME="$user" LANG=C.UTF-8
     "${as_user[@]}" ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@")
cd "$home/ctest"
echo "Running the tests as $user (uid $uid)"
if "${as_user[@]}" ls /proc/self/fd >/dev/null 2>&1; then
  "${run[@]}"
else
  echo "/proc is closed to $user here: the tests run with a /proc of their own"
  unshare --mount --propagation private sh -c 'mount -t proc proc /proc && exec "$@"' sh "${run[@]}"
fi
