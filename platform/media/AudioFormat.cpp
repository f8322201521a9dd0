/*
 * Builds and checks audio formats. PCM formats have their whole stream description derived from
 * sample type, rate, channels and layout, while Opus formats keep the description they were given
 * once its rate, channels and packet duration pass the checks.
 */
#include "platform/media/AudioFormat.hpp"

#include <array>
#include <cmath>

namespace Media {

AudioFormat AudioFormat::pcm(AudioCommonFormat commonFormat, double sampleRate, std::uint32_t channels,
                             bool interleaved) {
    AudioFormat format;
    format.commonFormat_ = commonFormat;
    // With one channel both layouts are the same in memory, so mono is marked interleaved whatever
    // was asked. Mono formats that differ only in that argument therefore compare equal.
    format.interleaved_ = interleaved || channels <= 1;
    const std::uint32_t sampleBytes = commonFormat == AudioCommonFormat::pcmFormatInt16 ? 2 : 4;
    auto& d = format.description_;
    d.sampleRate = sampleRate;
    d.formatID = kAudioFormatLinearPCM;
    d.formatFlags = (commonFormat == AudioCommonFormat::pcmFormatInt16 ? kAudioFormatFlagIsSignedInteger
                                                                       : kAudioFormatFlagIsFloat) |
                    kAudioFormatFlagIsPacked | (format.interleaved_ ? 0 : kAudioFormatFlagIsNonInterleaved);
    // Without interleaving, a frame's size counts one channel's buffer only. Stereo float has 4 *
    // 2 = 8 bytes per frame when interleaved and 4 when not.
    d.bytesPerFrame = format.interleaved_ ? sampleBytes * channels : sampleBytes;
    d.bytesPerPacket = d.bytesPerFrame;
    d.framesPerPacket = 1;
    d.channelsPerFrame = channels;
    d.bitsPerChannel = sampleBytes * 8;
    return format;
}

std::optional<AudioFormat> AudioFormat::fromStreamDescription(
    const AudioStreamBasicDescription& description) {
    if (description.formatID == kAudioFormatLinearPCM) {
        const bool isFloat = (description.formatFlags & kAudioFormatFlagIsFloat) != 0;
        if (isFloat && description.bitsPerChannel != 32) return std::nullopt;
        if (!isFloat && description.bitsPerChannel != 16) return std::nullopt;
        if (description.channelsPerFrame == 0 || !(description.sampleRate > 0)) return std::nullopt;
        // Only the float flag, rate, channels and layout flag are carried over. The byte and
        // packet sizes are derived again, so the caller's values for them are neither checked nor
        // kept.
        return pcm(isFloat ? AudioCommonFormat::pcmFormatFloat32 : AudioCommonFormat::pcmFormatInt16,
                   description.sampleRate, description.channelsPerFrame,
                   (description.formatFlags & kAudioFormatFlagIsNonInterleaved) == 0);
    }
    if (description.formatID != kAudioFormatOpus) return std::nullopt;
    constexpr std::array<double, 5> rates{8000, 12000, 16000, 24000, 48000};
    bool rateOk = false;
    for (const double rate : rates) rateOk = rateOk || description.sampleRate == rate;
    if (!rateOk || description.channelsPerFrame < 1 || description.channelsPerFrame > 2) return std::nullopt;
    // Opus frames last 2.5, 5, 10, 20, 40 or 60 ms.
    const double tenthsOfMs = description.framesPerPacket * 10000.0 / description.sampleRate;
    // The durations are in tenths of a millisecond, which makes 2.5 ms the whole number 25. For
    // example, 960 frames at 48000 Hz give 960 * 10000 / 48000 = 200, which is 20 ms, while 1000
    // frames give about 208.3 and are refused. The small tolerance absorbs rounding in the
    // division.
    constexpr std::array<double, 6> durations{25, 50, 100, 200, 400, 600};
    bool durationOk = false;
    for (const double d : durations) durationOk = durationOk || std::abs(tenthsOfMs - d) < 1e-9;
    if (!durationOk) return std::nullopt;
    // The common format stays otherFormat, so bytesPerSample gives 0 for Opus.
    AudioFormat format;
    format.description_ = description;
    return format;
}

std::uint32_t AudioFormat::bytesPerSample() const {
    switch (commonFormat_) {
        case AudioCommonFormat::pcmFormatFloat32:
            return 4;
        case AudioCommonFormat::pcmFormatInt16:
            return 2;
        case AudioCommonFormat::otherFormat:
            return 0;
    }
    return 0;
}

}  // namespace Media
