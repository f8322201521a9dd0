#!/usr/bin/env bash
# The scripted account road, headless, against a local service of its own:
#   account-script.sh SERVICE_PROGRAM APP_PROGRAM OUTPUT_FOLDER
# starts the local service on loopback, then the app signed out with a new data folder, playing
# `--script account` into the output folder (a PNG per step): the sign-in screens as a new user
# meets them, with the codes the service sends read from its output as they come; then the same
# abroad (`--script sign-up`, its steps numbered on) against a second service in the US region.
# The status is the app's: 0 when every step passed, otherwise the failed step is named.
set -euo pipefail
service=$1 app=$2 out=$3

. "$(dirname "$0")/local-service.sh"
# A number may have its next code 3 s after the last (the road changes the number it signed in with);
# the app is told the same window, to wait it out.
send_window=3
start_local_service "$service" --send-window "$send_window"
fresh_output_folder "$out"
"$app" --service "$service_url" --data-folder "$work/app" "${settings[@]}" --script account \
  --script-folder "$out" --script-account "$mobile" --script-service-output "$work/service.out" \
  --script-send-window "$send_window"

# Abroad, a new account by e-mail (the service asks every new account for a birthday).
kill "$service_pid"
wait "$service_pid" 2>/dev/null || true
rm -rf "$work/service"
start_local_service "$service" --region US
steps=("$out"/[0-9][0-9]-*.png)
"$app" --service "$service_url" --data-folder "$work/app-abroad" "${settings[@]}" --script sign-up \
  --script-folder "$out" --script-first-step $((${#steps[@]} + 1)) --script-service-output "$work/service.out"
