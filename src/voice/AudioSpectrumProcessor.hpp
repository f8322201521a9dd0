#pragma once

#include "platform/media/AudioPCMBuffer.hpp"
#include "platform/media/RealFFT.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

// Turns one captured PCM buffer into 55 bar heights between 0 and 1 for the hold-to-talk spectrum:
// the loudness of a 2048-sample frame, its FFT, and the magnitudes of the lowest fifth of the
// spectrum laid out symmetrically around the centre bar, with a little randomness and fixed shape
// masks. Used from one thread at a time.
class AudioSpectrumProcessor {
  public:
    // A uniform draw from the closed range lo ... hi.
    using RandomFactor = std::function<float(float lo, float hi)>;

    explicit AudioSpectrumProcessor(RandomFactor randomFactor = {});

    const std::ptrdiff_t barCount = 55;
    const std::ptrdiff_t groupSize = 5;
    const std::ptrdiff_t fftSize = 2048;
    const std::size_t log2n = 11;
    const float sensitivity = 1.5F;
    const float silenceThreshold = 0.002F;

    // Exactly 55 values in 0 ... 1, the leftmost bar first; updates loudness().
    std::vector<double> process(const Media::AudioPCMBuffer& buffer);

    double loudness() const { return loudness_; }
    const std::vector<float>& window() const { return window_; }
    const std::vector<float>& groupMasks() const { return groupMasks_; }
    const std::vector<float>& globalFadeMasks() const { return globalFadeMasks_; }

  private:
    std::unique_ptr<Media::RealFFT> fftSetup_;
    std::vector<float> window_;
    std::vector<float> groupMasks_;
    std::vector<float> globalFadeMasks_;
    RandomFactor randomFactor_;
    double loudness_ = 0;
};
