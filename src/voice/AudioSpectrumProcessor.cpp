/*
 * Turns the first 2048 frames of an audio buffer into 55 bar heights between 0 and 1, mirrored
 * around bar 27. process() measures loudness, windows and transforms the samples, maps the lower
 * fifth of the spectrum to levels, and shapes the bars with two masks built in the constructor.
 * Too short, silent or unreadable input gives 55 zeros.
 */
#include "src/voice/AudioSpectrumProcessor.hpp"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

// pi in single precision, rounded toward zero.
constexpr float spectrumPi = 3.1415925F;

float defaultRandomFactor(float lo, float hi) {
    // One generator per thread, so concurrent callers share no state.
    thread_local std::mt19937 generator{std::random_device{}()};
    // A 24-bit fraction that reaches 1, so hi itself can come out.
    const auto u = static_cast<float>(std::uniform_int_distribution<std::uint32_t>(0, 1U << 24)(generator)) /
                   static_cast<float>(1U << 24);
    return lo + (hi - lo) * u;
}

}  // namespace

AudioSpectrumProcessor::AudioSpectrumProcessor(RandomFactor randomFactor)
    : fftSetup_(Media::RealFFT::make(11)),
      window_(2048),
      groupMasks_(55),
      globalFadeMasks_(55),
      randomFactor_(randomFactor ? std::move(randomFactor) : RandomFactor(&defaultRandomFactor)) {
    Media::hannWindow(window_, true);
    for (int i = 0; i < 55; ++i) {
        // Bars form groups of five with the middle one tallest: the factors run 0.5, 0.85, 1,
        // 0.85, 0.5.
        groupMasks_[i] = std::sin((static_cast<float>(i % 5) / 4.0F) * spectrumPi) * 0.5F + 0.5F;
        // Lowers the centre slightly: 1 at both ends, 0.8 at bar 27.
        globalFadeMasks_[i] = 1.0F - 0.2F * std::sin((static_cast<float>(i) / 54.0F) * spectrumPi);
    }
}

std::vector<double> AudioSpectrumProcessor::process(const Media::AudioPCMBuffer& buffer) {
    std::vector<double> zeros(55, 0.0);
    // Returns before loudness_ is touched, so the previous loudness stays.
    if (buffer.frameLength() < 2048) return zeros;
    std::vector<float> samples(2048);
    if (const auto* f = buffer.floatChannelData()) {
        const std::uint32_t stride = buffer.stride();
        // Reads channel 0 only; the stride steps over the other channels of interleaved data.
        for (std::size_t i = 0; i < 2048; ++i) samples[i] = f[0][i * stride];
    } else if (const auto* s = buffer.int16ChannelData()) {
        const std::uint32_t stride = buffer.stride();
        constexpr float scale = 1.0F / 32767.0F;
        for (std::size_t i = 0; i < 2048; ++i) samples[i] = static_cast<float>(s[0][i * stride]) * scale;
    } else {
        return zeros;
    }

    float sumOfSquares = 0;
    for (const float v : samples) sumOfSquares += v * v;
    const float rms = std::sqrt(sumOfSquares * (1.0F / 2048.0F));
    // Measured before the window, which would lower it, and stored even when the buffer then
    // counts as silent.
    loudness_ = rms;
    if (silenceThreshold > rms) return zeros;

    for (std::size_t i = 0; i < 2048; ++i) samples[i] *= window_[i];
    // The packed transform takes even samples as real and odd ones as imaginary parts; ours takes the
    // real signal whole and gives the same packed result.
    std::vector<float> realp(1024), imagp(1024);
    if (!fftSetup_ || !fftSetup_->forward(samples, Media::SplitComplex{realp, imagp})) return zeros;
    std::vector<float> magnitudes(1024);
    for (std::size_t k = 0; k < 1024; ++k) {
        magnitudes[k] = std::sqrt(realp[k] * realp[k] + imagp[k] * imagp[k]) * (1.0F / 2048.0F);
    }

    float lowSum = 0;
    for (std::size_t k = 0; k < std::min<std::size_t>(10, magnitudes.size()); ++k) lowSum += magnitudes[k];
    const float avg = lowSum / 10.0F;

    std::vector<float> bars(55, 0.0F);
    const auto count = static_cast<std::ptrdiff_t>(magnitudes.size());
    // Of 1024 bins, 204 are used, which makes the step about 7.42: i = 1 reads bin 7 and i = 27
    // reads bin 200.
    const std::ptrdiff_t usable =
        std::min(count, static_cast<std::ptrdiff_t>(static_cast<float>(count) * 0.2F));
    const float step = static_cast<float>(usable) / 27.5F;
    for (int i = 0; i <= 27; ++i) {
        auto bin = static_cast<std::ptrdiff_t>(std::floor(step * static_cast<float>(i)));
        bin = std::clamp<std::ptrdiff_t>(bin, 0, usable - 1);
        // Maps -100 dB to 0 and 0 dB to 1: a magnitude of 0.01 is -40 dB and gives 0.6. The floor
        // of 1e-9 keeps log10 away from zero.
        float level =
            (20.0F * std::log10(std::max(magnitudes[static_cast<std::size_t>(bin)], 1e-9F)) + 100.0F) /
            100.0F;
        level = std::isnan(level) ? 0.0F : std::max(std::min(level, 1.0F), 0.0F);
        if (i == 0) {
            bars[27] = level;
        } else {
            const float lo = i <= 7 ? 0.7F : 0.8F;
            const float hi = i <= 7 ? 1.3F : 1.2F;
            // Each side draws its own factor, so the mirrored halves differ a little. A product
            // may exceed 1 here; the final clamp catches it.
            bars[static_cast<std::size_t>(27 - i)] = level * randomFactor_(lo, hi);
            bars[static_cast<std::size_t>(27 + i)] = level * randomFactor_(lo, hi);
        }
        // Keeps the centre at least as high as its neighbours, which get their values at i = 1.
        bars[27] = std::max({bars[26], bars[27], bars[28]});
    }

    std::vector<double> out(55);
    for (std::size_t j = 0; j < 55; ++j) {
        // Clamped before the masks, which can then only lower a bar: a full bar 27 comes out at
        // 0.8, a full bar 0 at 0.5. The average of the ten lowest bins lifts all bars alike.
        const float value = std::clamp(sensitivity * (avg * 0.2F + bars[j]), 0.0F, 1.0F);
        out[j] = static_cast<double>(value * groupMasks_[j] * globalFadeMasks_[j]);
    }
    return out;
}
