#pragma once

#include <string>
#include <vector>

// The audio situation at the start of a recording, as an option set.
struct AudioContext {
    long rawValue = 0;

    static constexpr long otherAudioPlaying = 1;
    static constexpr long bluetoothLE = 2;
    static constexpr long bluetoothHFP = 4;
    static constexpr long bluetoothA2DP = 8;

    bool contains(long member) const { return (rawValue & member) == member; }
    void insert(long member) { rawValue |= member; }
    // The names of the members it holds, in the order of the members.
    std::vector<std::string> optionNames() const;

    friend bool operator==(const AudioContext&, const AudioContext&) = default;
};
