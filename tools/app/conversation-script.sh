#!/usr/bin/env bash
# The scripted conversation, headless, against a local service of its own:
#   conversation-script.sh SERVICE_PROGRAM APP_PROGRAM OUTPUT_FOLDER
# starts the local service on loopback, then the app with a new data folder, signed in with the
# service's test account, playing `--script conversation` into the output folder (a PNG per step).
# The machine's audio input is a spoken prompt made now with the speech synthesiser (flite).
# The status is the app's: 0 when every step passed, otherwise the failed step is named.
set -euo pipefail
service=$1
app=$2
out=$3

work=$(mktemp -d)
service_pid=
trap '[ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
"$service" --data-folder "$work/service" >"$work/service.out" &
service_pid=$!
for _ in $(seq 400); do
  grep -q '^account ' "$work/service.out" 2>/dev/null && break
  kill -0 "$service_pid" 2>/dev/null || break
  sleep 0.05
done
if ! grep -q '^account ' "$work/service.out"; then
  echo "the local service did not start" >&2
  exit 1
fi
settings=()
while read -r kind pair; do
  [ "$kind" = "setting" ] && settings+=(--setting "$pair")
done <"$work/service.out"
mobile=$(sed -n 's/^account mobile=\([^ ]*\) .*/\1/p' "$work/service.out")
VANTOREL_PASSWORD=$(sed -n 's/^account .* password=\(.*\)$/\1/p' "$work/service.out")
export VANTOREL_PASSWORD

spoken="give me three ideas for dinner"
flite -voice rms -t "$spoken" -o "$work/spoken-prompt.wav"
# Half a second of silence after the last word, as a speaker pauses before letting go.
python3 - "$work/spoken-prompt.wav" <<'PAD'
import sys, wave
with wave.open(sys.argv[1], "rb") as w:
    params, frames = w.getparams(), w.readframes(w.getnframes())
with wave.open(sys.argv[1], "wb") as w:
    w.setparams(params)
    w.writeframes(frames + bytes(params.sampwidth * params.nchannels * (params.framerate // 2)))
PAD

mkdir -p "$out"
rm -f "$out"/[0-9][0-9]-*.png
"$app" --service "$(head -n 1 "$work/service.out")" --data-folder "$work/app" "${settings[@]}" \
  --setting "audio.inputFile=$work/spoken-prompt.wav" --sign-in "$mobile" --script conversation \
  --script-folder "$out" --script-spoken-prompt "$spoken"
