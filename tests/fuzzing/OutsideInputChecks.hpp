#pragma once

#include <string>
#include <string_view>

// What the app does with one input from outside, through its own decoders, and the promises that must
// hold whatever the input: each function gives an empty text, or the promise the input broke. The
// fuzz targets call them on generated inputs; the dev suite replays their seeds and findings.
namespace OutsideInputChecks {

// The first line names the record ("history", "sessions", "user", "settings"); the rest is the body
// of the service's answer, envelope and all, read as the app reads that endpoint's answer.
std::string serviceRecordFinding(std::string_view input);

// One text message of the speech websocket.
std::string speechMessageFinding(std::string_view input);

// One link per line, as the app is opened with them: the app's own scheme becomes launch tasks,
// anything else goes to the sign-in provider's client.
std::string linkFinding(std::string_view input);

// The bytes of a WAV file given as the audio input, played to its end.
std::string wavFinding(std::string_view input);

// The first line names what was stored: "session", "message" or "user" rows (one column per line:
// "n" null, "i" integer, "r" real, "t" text, each followed by its value), or "current-user", the
// key-value value of the signed-in user (the rest of the input, as bytes).
std::string storedValueFinding(std::string_view input);

}  // namespace OutsideInputChecks
