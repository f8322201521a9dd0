/*
 * Tests the bits in a fixed order, whatever order they were inserted in: a rawValue of 5 gives
 * "otherAudioPlaying" and "bluetoothHFP".
 */
#include "src/voice/AudioContext.hpp"

std::vector<std::string> AudioContext::optionNames() const {
    std::vector<std::string> names;
    if (contains(otherAudioPlaying)) names.emplace_back("otherAudioPlaying");
    if (contains(bluetoothLE)) names.emplace_back("bluetoothLE");
    if (contains(bluetoothHFP)) names.emplace_back("bluetoothHFP");
    if (contains(bluetoothA2DP)) names.emplace_back("bluetoothA2DP");
    return names;
}
