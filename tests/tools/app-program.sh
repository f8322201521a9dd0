#!/usr/bin/env bash
# The app as a program, against a local service of its own:
#   app-program.sh SERVICE_PROGRAM APP_PROGRAM
# it refuses a plain-http service address (given or set in the data folder's settings) and a send
# window the local service would not take; signed in with
# the password in VANTOREL_PASSWORD, its environment no longer shows the password once it runs; what
# it writes under its data folder (records, keys, databases and stores) is its user's alone; it says once that the keychain is a file when no
# secret store is reachable; it lays its screens out without breaking a constraint; and it ends with every
# database whole in its file (empty logs).
set -euo pipefail
service=$1
app=$2
. "$(dirname "$0")/../../tools/app/local-service.sh"
app_pid=
trap '[ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null; [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null;
      wait 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "app-program: $*" >&2; exit 1; }

# A plain-http service address, given or set, is refused before anything starts.
status=0
"$app" --service "http://127.0.0.1:9" --data-folder "$work/given" --run-seconds 0 2>"$work/given.err" || status=$?
[ "$status" = 2 ] || fail "a plain-http address given on the command line ended with status $status"
grep -q "https only" "$work/given.err" || fail "the refusal does not say why: $(cat "$work/given.err")"
mkdir -p "$work/set"
printf '"api.baseURL" = "http://127.0.0.1:9";\n' >"$work/set/Settings.strings"
status=0
"$app" --data-folder "$work/set" --run-seconds 0 2>"$work/set.err" || status=$?
[ "$status" = 2 ] || fail "a plain-http address in the settings file ended with status $status"

# A send window the service would not take is refused with the usage, as the service refuses it.
for bad in "--script-send-window 3s" "--script-send-window -1" "--script-send-window 3601"; do
  status=0
  # shellcheck disable=SC2086
  "$app" --data-folder "$work/bad" $bad --run-seconds 0 2>"$work/bad.err" || status=$?
  [ "$status" = 2 ] || fail "$bad ended with status $status"
  grep -q "^usage: vantorel" "$work/bad.err" || fail "$bad was not answered with the usage"
done

start_local_service "$service" || fail "the local service did not start"

# No session bus: the keychain is the data folder's file.
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR VANTOREL_PASSWORD="$password" \
  "$app" --service "$service_url" --data-folder "$work/app" "${settings[@]}" \
  --sign-in "$mobile" --run-seconds 1 >"$work/app.out" 2>"$work/app.err" &
app_pid=$!
seen=0
for _ in $(seq 600); do
  [ -d "$work/app/Documents" ] && break
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -r "/proc/$app_pid/environ" ] && tr '\0' '\n' <"/proc/$app_pid/environ" | grep -qF "$password"; then
  seen=1
fi
status=0
wait "$app_pid" || status=$?
app_pid=
[ "$status" = 0 ] || fail "the signed-in run ended with status $status: $(tail -n 5 "$work/app.err")"
[ "$seen" = 0 ] || fail "the running app's environment still shows the password"
! grep -qF "$password" "$work/app.err" "$work/app.out" || fail "the password reached the app's output"
broken=$(grep -h "breaking constraint" "$work/app.err" | head -n 3 || true)
[ -z "$broken" ] || fail "the signed-in run broke a layout constraint: $broken"

told=$(grep -c "no secret store is reachable" "$work/app.err" || true)
[ "$told" = 1 ] || fail "the keychain's file was told $told times"
grep -q "opens what it protects for anyone who can read this user's files" "$work/app.err" ||
  fail "the keychain's file is not said plainly"

for folder in Telemetry Vendor DeviceRisk Keychain Documents Documents/kv; do
  [ -d "$work/app/$folder" ] || continue
  [ "$(stat -c %a "$work/app/$folder")" = 700 ] || fail "$folder is not its user's alone"
  while IFS= read -r -d '' file; do
    [ "$(stat -c %a "$file")" = 600 ] || fail "$file is not its user's alone"
  done < <(find "$work/app/$folder" -maxdepth 1 -type f -print0)
done
[ -s "$work/app/Telemetry/analytics.jsonl" ] || fail "nothing was recorded"
[ -s "$work/app/Keychain/com.vantorel.chat.keychain" ] || fail "the keychain's file is missing"

found=0
while IFS= read -r -d '' log; do
  found=1
  [ ! -s "$log" ] || fail "$(basename "$log") still holds $(stat -c %s "$log") bytes at the end"
done < <(find "$work/app/Documents" -name '*.db-wal' -print0)
[ "$found" = 1 ] || fail "no database was written"

echo "the app refused plain http, kept the password out of its environment and ended with its files whole"
