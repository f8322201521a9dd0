#pragma once

#include <string>

namespace Media {

// An error of the audio layer in the platform's error vocabulary: a domain, a numeric code and a
// readable description.
struct AudioError {
    // The status domain of the audio session and engine calls.
    static constexpr const char* osStatusDomain = "NSOSStatusErrorDomain";

    std::string domain = osStatusDomain;
    long code = 0;
    std::string description;

    // The printed form: Error Domain=<domain> Code=<code> "<description>".
    std::string printed() const;

    friend bool operator==(const AudioError&, const AudioError&) = default;
};

// A four-character code as a number ('!pri' and friends).
constexpr long fourCharCode(const char (&code)[5]) {
    return (static_cast<long>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<long>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<long>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<long>(static_cast<unsigned char>(code[3]));
}

// A failure raised inside an audio call that the caller guards (an exception of the platform): its
// name and reason.
struct AudioException {
    std::string name;
    std::string reason;
    friend bool operator==(const AudioException&, const AudioException&) = default;
};

}  // namespace Media
