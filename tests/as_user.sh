#!/bin/sh
# Runs a make target of this tree as an ordinary user, as someone who
# cloned the project would: a fresh clone of the committed HEAD in the
# user's home folder, built and run there with the user's own rights.
# Run as root; the user is created when missing.
#
#   tests/as_user.sh USER [TARGET...]     (TARGET: test unless named)
set -eu

if [ "$(id -u)" != 0 ]; then
    echo "$0: run as root (it creates the user and runs make as that user)" >&2
    exit 2
fi
[ $# -ge 1 ] || { echo "usage: $0 USER [TARGET...]" >&2; exit 2; }
user=$1
shift
[ $# -ge 1 ] || set -- test

src=$(cd "$(dirname "$0")/.." && pwd)
if ! id "$user" >/dev/null 2>&1; then
    useradd -m "$user"
fi
home=$(getent passwd "$user" | cut -d: -f6)
if [ -n "$(git -C "$src" status --porcelain)" ]; then
    echo "Note: uncommitted changes in $src are not in the clone." >&2
fi

clone="$home/cookorum-as-user"
rm -rf "$clone"
git clone -q "$src" "$clone"
chown -R "$user:" "$clone"

# A runtime folder of the user's own: root's is not theirs to use.
runtime=$(mktemp -d /tmp/cookorum-runtime.XXXXXX)
chown "$user:" "$runtime"
chmod 700 "$runtime"
trap 'rm -rf "$runtime"' EXIT

cd "$clone"
runuser -u "$user" -- env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" USER="$user" LOGNAME="$user" \
    LANG="${LANG:-C.UTF-8}" XDG_RUNTIME_DIR="$runtime" JOBS="${JOBS:-6}" \
    make "$@"
