#pragma once

#include "platform/media/AudioCompressedBuffer.hpp"
#include "platform/media/AudioError.hpp"
#include "platform/media/AudioFormat.hpp"
#include "platform/media/AudioPCMBuffer.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Media {

enum class AudioConverterInputStatus { haveData = 0, noDataNow = 1, endOfStream = 2 };
enum class AudioConverterOutputStatus { haveData = 0, inputRanDry = 1, endOfStream = 2, error = 3 };
enum class AudioBitRateStrategy { constant, longTermAverage, variableConstrained, variable };

// Asked for input during a conversion: the number of input frames wanted, and where to say whether a
// buffer is given. Giving no buffer with `haveData` counts as no data now.
using AudioConverterInputBlock = std::function<std::shared_ptr<AudioPCMBuffer>(
    std::uint32_t packetCount, AudioConverterInputStatus& status)>;

// Converts linear PCM of any rate and channel count into Opus packets: resampled to the output's
// rate and channels, then encoded one packet of the output's frames per packet at a time. Input the
// encoder has not used yet is kept for the next call, so a packet may span input buffers. Used from
// one thread at a time.
class AudioConverter {
  public:
    // nullptr when the input is not linear PCM with a rate and channels, or the output is not Opus.
    static std::unique_ptr<AudioConverter> make(const AudioFormat& from, const AudioFormat& to);
    ~AudioConverter();
    AudioConverter(const AudioConverter&) = delete;
    AudioConverter& operator=(const AudioConverter&) = delete;

    const AudioFormat& inputFormat() const { return from_; }
    const AudioFormat& outputFormat() const { return to_; }

    // Constant bit rate or one of the variable kinds (the encoder's default is variable).
    void setBitRateStrategy(AudioBitRateStrategy strategy);
    AudioBitRateStrategy bitRateStrategy() const { return strategy_; }
    // The largest packet the encoder can write.
    std::uint32_t maximumOutputPacketSize() const;

    // Fills `output` with one packet, asking `input` for frames until the packet is complete:
    // `haveData` with a packet; `inputRanDry` when the input had no data now (what was given is kept);
    // `endOfStream` when the input ended and nothing is left (a last partial packet is padded with
    // silence); `error`, with `error` set, when encoding failed.
    AudioConverterOutputStatus convert(AudioCompressedBuffer& output, std::optional<AudioError>* error,
                                       const AudioConverterInputBlock& input);

  private:
    struct Impl;
    AudioConverter(const AudioFormat& from, const AudioFormat& to, std::unique_ptr<Impl> impl);

    AudioFormat from_;
    AudioFormat to_;
    AudioBitRateStrategy strategy_ = AudioBitRateStrategy::variable;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Media
