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

. "$(dirname "$0")/local-service.sh"
start_local_service "$service"
export VANTOREL_PASSWORD=$password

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

fresh_output_folder "$out"
"$app" --service "$service_url" --data-folder "$work/app" "${settings[@]}" \
  --setting "audio.inputFile=$work/spoken-prompt.wav" --sign-in "$mobile" --script conversation \
  --script-folder "$out" --script-spoken-prompt "$spoken"
