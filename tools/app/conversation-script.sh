#!/usr/bin/env bash
# The scripted conversation, headless, against a local service of its own:
#   conversation-script.sh SERVICE_PROGRAM APP_PROGRAM OUTPUT_FOLDER
# starts the local service on loopback, then the app with a new data folder, signed in with the
# service's test account, playing `--script conversation` into the output folder (a PNG per step).
# The machine's audio input is a spoken prompt made now with the speech synthesiser (flite). The app's
# home folder, where its files chooser opens, is one of the work folder's, holding a note to attach;
# its photo library holds a photo, and lets the app add to it, as a person would allow when asked;
# the title's menu offers the models of tools/app/model-catalogue.json.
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

mkdir -p "$work/home"
printf 'Day one: the old town and the river walk.\nDay two: the hills, back by the evening train.\n' \
  >"$work/home/trip-notes.txt"
# A small photo already in the app's photo library: sky over water.
mkdir -p "$work/app/Photos"
python3 - "$work/app/Photos/harbour.png" <<'PICTURE'
import struct, sys, zlib
width, height = 96, 64
rows = b"".join(b"\0" + (bytes((120, 180, 235)) if y < 40 else bytes((30, 90, 140))) * width for y in range(height))
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
with open(sys.argv[1], "wb") as out:
    out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
              + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
PICTURE

fresh_output_folder "$out"
HOME="$work/home" "$app" --service "$service_url" --data-folder "$work/app" "${settings[@]}" \
  --setting "audio.inputFile=$work/spoken-prompt.wav" --setting photos.authorizationAnswer=authorized \
  --model-catalogue "$(dirname "$0")/model-catalogue.json" --sign-in "$mobile" --script conversation \
  --script-folder "$out" --script-spoken-prompt "$spoken" --script-service-output "$work/service.out"
