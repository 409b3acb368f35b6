#!/bin/sh
# Runs the sandbox tests as an unprivileged user (CI runs as root, and root would make every
# refused read pass on permissions alone), optionally under the test wrapper that makes the
# machine look weaker. Usage: unprivileged.sh DENY_HELPER MODE TEST_BINARY [ARGS...], where MODE
# is "plain", "userns" (no user namespaces: the Landlock tier) or "userns,landlock" (no tier).
set -eu
deny=$1
mode=$2
binary=$3
shift 3

root="$(dirname "$binary")/sandbox-test-root-$(echo "$mode" | tr ',' '-')"
rm -rf "$root"
mkdir -p "$root"
prefix=""
if [ "$(id -u)" = 0 ]; then
    chown 65534:65534 "$root"
    prefix="setpriv --reuid=65534 --regid=65534 --clear-groups"
fi
export VELMORIX_SANDBOX_TEST_ROOT="$root" VELMORIX_SANDBOX_FORCED="$mode"
if [ "$mode" = plain ]; then
    exec $prefix "$binary" "$@"
fi
exec $prefix "$deny" "$mode" "$binary" "$@"
