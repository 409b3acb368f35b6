#!/bin/sh
# Runs a test program against a Secret Service of its own: a private D-Bus session bus, and on it
# a gnome-keyring-daemon whose login keyring lives in a temporary home, made and unlocked here.
# Nothing reaches the user's own session bus or keyring, and no prompt can be shown.
set -eu

if [ "${VELMORIX_SECRET_SERVICE_STAGE:-}" != "inside" ]; then
    VELMORIX_SECRET_SERVICE_STAGE=inside exec dbus-run-session -- sh "$0" "$@"
fi

home=$(mktemp -d)
daemon=""
cleanup() {
    if [ -n "$daemon" ]; then
        kill "$daemon" 2>/dev/null || true
    fi
    rm -rf "$home"
}
trap cleanup EXIT

export HOME="$home/home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
export XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -m 700 "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY

# Makes the login keyring with this password when there is none, unlocks it and makes it the
# default collection. The daemon can take its name on the bus a moment after this returns.
printf 'velmorix-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
for _ in $(seq 50); do
    daemon=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets \
        2>/dev/null | awk '{ print $2 }')
    [ -n "$daemon" ] && break
    sleep 0.1
done

export VELMORIX_PRIVATE_SECRET_SERVICE=1
status=0
"$@" || status=$?
exit "$status"
