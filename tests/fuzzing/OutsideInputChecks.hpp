#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// What the app does with one input from outside, through its own decoders, and the promises that must
// hold whatever the input: each function gives an empty text, or the promise the input broke. The
// fuzz targets call them on generated inputs; the dev suite replays their seeds and findings.
namespace OutsideInputChecks {

// The folder of this process's checks, removed at exit: the app's data folder lies in it (nothing
// they do reaches the user's own), and so does every file they write. No session bus is reached
// from the checks, so a keychain keeps its items in its file there.
const std::filesystem::path& scratchFolder();
// A folder of its own below it, made empty.
std::filesystem::path freshFolder(std::string_view name);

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

// The first byte picks one of the other endpoints' answers (modulo their count); the rest is the
// body, envelope and all, read through the typed await and the caller's decode of that endpoint.
std::string serviceAnswerFinding(std::string_view input);
std::size_t serviceAnswerEndpointCount();
std::string_view serviceAnswerEndpointName(std::size_t index);

// The first byte picks the road of image bytes: 0 downloaded and decoded (the image loader's
// processor), 1 read back from the image cache's folder, 2 a photo picked from a folder (a ".jpg"
// then a ".png" file), 3 a diagram page's picture (raster only); the rest is the bytes.
std::string imageFinding(std::string_view input);

// The first byte picks the setting: even, the PEM file of extra trusted certificates; odd, the text
// of the request-encryption public key. The rest is the file or the setting's text.
std::string keySettingFinding(std::string_view input);

// The first byte picks the file: even, a key-value store's file, opened as the app opens it (healing
// a damaged one); odd, the keychain's file of one service. The rest is the file's bytes.
std::string storeFileFinding(std::string_view input);

// The bytes of a signed-in user's conversation cache, opened through the app's user database as a
// launch does: the conversation list, then every listed conversation.
std::string databaseFileFinding(std::string_view input);

// Links, one a line: the app's URL parser (each read again as written, resolved against the first
// line, extended by a path segment), the repair of a link without a scheme and what is reported of a
// link opened from an answer.
std::string linkTextFinding(std::string_view input);

// An answer's Markdown (the first byte picks the copy mode, the rest is the text) copied as the
// message menu copies it.
std::string copiedTextFinding(std::string_view input);

// A response body, as reports quote it.
std::string bodyExcerptFinding(std::string_view input);

// The first byte picks what a page or an outside host sends (modulo 5); the rest is parts split at NUL
// bytes. 0: the browser's DevTools messages to a loaded page (to its tab unless a message names a
// session). 1: a captcha: the host's verdict ("<status>\n<body>"), then the page's messages. 2: a
// sign-in sheet: the provider's identities, then its token answer. 3: the carrier's pre-fetch and
// token answers. 4: the device profile host's answer.
std::string pageMessageFinding(std::string_view input);

// A diagram's source, then the page's replies (NUL between them): the source as the app sends it to
// the diagram page and each reply to the calls it makes.
std::string diagramFinding(std::string_view input);

}  // namespace OutsideInputChecks
