#pragma once

#include <optional>
#include <string>

// One result of the recogniser: the service's audio id, the whole transcript so far, or both.
struct VTSpeechRecognizerResult {
    std::optional<std::string> id;
    std::optional<std::string> string;
    bool isFinal = false;
    friend bool operator==(const VTSpeechRecognizerResult&, const VTSpeechRecognizerResult&) = default;
};
