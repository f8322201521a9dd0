#!/bin/sh
# Runs a program beside a Secret Service of its own: a private session bus and a keyring daemon
# whose login keyring has an empty password (a bare line on its standard input) and is unlocked,
# in a throw-away home folder. The daemon ends with the program.
set -eu
home=$(mktemp -d "${TMPDIR:-/tmp}/vt-secret-service-XXXXXX")
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -m 700 "$home/run"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run"
dbus-run-session -- sh -c '
  printf "\n" | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  daemon=$!
  tries=0
  # Asked only once the daemon has the name: a call to the name before would start another daemon.
  ready() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" &&
      dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
        org.freedesktop.DBus.Properties.Get string:org.freedesktop.Secret.Service string:Collections \
        2>/dev/null | grep -q "collection/login"
  }
  until ready; do
    tries=$((tries + 1))
    if [ "$tries" -gt 200 ]; then echo "with-secret-service: the keyring daemon did not start" >&2; kill "$daemon"; exit 1; fi
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  exit "$status"' sh "$@"
