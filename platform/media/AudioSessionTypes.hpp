#pragma once

#include <cstdint>
#include <string>

namespace Media {

enum class AudioSessionCategory { ambient, soloAmbient, playback, record, playAndRecord };
enum class AudioSessionMode { defaultMode, voiceChat, measurement, spokenAudio };

// Category options, as the bits of the platform's option set.
namespace AudioSessionCategoryOptions {
inline constexpr std::uint64_t mixWithOthers = 1;
inline constexpr std::uint64_t duckOthers = 2;
inline constexpr std::uint64_t allowBluetooth = 4;
inline constexpr std::uint64_t defaultToSpeaker = 8;
inline constexpr std::uint64_t allowBluetoothA2DP = 32;
inline constexpr std::uint64_t allowAirPlay = 64;
}  // namespace AudioSessionCategoryOptions

// Options of activation and deactivation.
namespace AudioSessionSetActiveOptions {
inline constexpr std::uint64_t notifyOthersOnDeactivation = 1;
}

// Whether the user lets the app record; the raw values are the platform's four-character codes.
enum class AudioSessionRecordPermission : std::uint32_t {
    undetermined = 0x756E6474,  // 'undt'
    denied = 0x64656E79,        // 'deny'
    granted = 0x67726E74,       // 'grnt'
};

// Port types of audio inputs.
namespace AudioSessionPort {
inline constexpr const char* builtInMic = "MicIn";
inline constexpr const char* headsetMic = "HeadsetMicrophone";
inline constexpr const char* bluetoothHFP = "BluetoothHFP";
inline constexpr const char* bluetoothA2DP = "BluetoothA2DPOutput";
inline constexpr const char* bluetoothLE = "BluetoothLE";
}  // namespace AudioSessionPort

struct AudioSessionPortDescription {
    std::string portType;
    std::string portName;
    std::string uid;
    friend bool operator==(const AudioSessionPortDescription&, const AudioSessionPortDescription&) = default;
};

}  // namespace Media
