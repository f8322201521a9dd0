// The spectrum bars of one buffer: sizes, silence, loudness, masks and the symmetric layout.
#include "src/voice/AudioSpectrumProcessor.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace AudioSpectrumProcessorTests {

namespace {

// The default 500 Hz at a rate of 16000 gives 32 samples a period, so 2048 frames hold 64 whole
// periods and the root mean square is amplitude / √2.
std::shared_ptr<Media::AudioPCMBuffer> toneBuffer(std::uint32_t frames, float amplitude, double hz = 500,
                                                  double rate = 16000) {
    auto buffer = Media::AudioPCMBuffer::make(Media::AudioFormat::standard(rate, 1), frames);
    buffer->setFrameLength(frames);
    for (std::uint32_t i = 0; i < frames; ++i)
        buffer->floatChannelData()[0][i] =
            amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hz * i / rate));
    return buffer;
}

TEST(AudioSpectrum, TheMasksShapeGroupsOfFiveAndFadeTheMiddle) {
    AudioSpectrumProcessor processor;
    ASSERT_EQ(processor.groupMasks().size(), 55U);
    EXPECT_NEAR(processor.groupMasks()[0], 0.5, 1e-6);
    // The checked values of a group fit 0.5 + 0.5·sin(πk/4) for k = 0 to 4; k = 1 gives 0.8536.
    // Index 7 is k = 2 of the second group.
    EXPECT_NEAR(processor.groupMasks()[1], 0.8536, 1e-4);
    EXPECT_NEAR(processor.groupMasks()[2], 1.0, 1e-6);
    EXPECT_NEAR(processor.groupMasks()[4], 0.5, 1e-6);
    EXPECT_NEAR(processor.groupMasks()[7], 1.0, 1e-6);
    EXPECT_NEAR(processor.globalFadeMasks()[0], 1.0, 1e-6);
    // Index 27 is the middle of the 55 bars, where the fade is deepest.
    EXPECT_NEAR(processor.globalFadeMasks()[27], 0.8, 1e-3);
    EXPECT_NEAR(processor.globalFadeMasks()[54], 1.0, 1e-6);
    EXPECT_EQ(processor.window().size(), 2048U);
}

TEST(AudioSpectrum, AShortBufferGivesZerosAndLeavesTheLoudness) {
    AudioSpectrumProcessor processor;
    processor.process(*toneBuffer(2048, 0.5F));
    const double loud = processor.loudness();
    EXPECT_GT(loud, 0.3);
    // One frame short of the 2048-frame window. A recomputed loudness would be near 0.07 instead
    // of the 0.35 left by the first call, so the exact comparison below would notice it.
    const auto bars = processor.process(*toneBuffer(2047, 0.1F));
    EXPECT_EQ(bars, std::vector<double>(55, 0.0));
    EXPECT_EQ(processor.loudness(), loud);
}

TEST(AudioSpectrum, SilenceGivesZerosButSetsTheLoudness) {
    AudioSpectrumProcessor processor;
    processor.process(*toneBuffer(2048, 0.5F));
    // The loud call before this one matters: the loudness must fall from about 0.35 to about
    // 0.0007 although the bars are all zero.
    const auto bars = processor.process(*toneBuffer(2048, 0.001F));
    EXPECT_EQ(bars, std::vector<double>(55, 0.0));
    EXPECT_NEAR(processor.loudness(), 0.001 / std::sqrt(2.0), 1e-4);
}

TEST(AudioSpectrum, OnlyTheFirst2048FramesCount) {
    // A fixed midpoint replaces the random factor, so that two runs can be compared for exact
    // equality.
    AudioSpectrumProcessor same([](float lo, float hi) { return (lo + hi) / 2; });
    auto longer = toneBuffer(4096, 0.4F);
    for (std::uint32_t i = 2048; i < 4096; ++i) longer->floatChannelData()[0][i] = 0;  // silent tail
    // Had the silent half counted, the loudness would be 0.2 instead of about 0.28.
    const auto fromLonger = same.process(*longer);
    const double loudLonger = same.loudness();
    const auto fromExact = same.process(*toneBuffer(2048, 0.4F));
    EXPECT_EQ(fromLonger, fromExact);
    EXPECT_EQ(same.loudness(), loudLonger);
}

TEST(AudioSpectrum, FullScaleIntegersHaveALoudnessOfOne) {
    AudioSpectrumProcessor processor;
    auto buffer = Media::AudioPCMBuffer::make(
        Media::AudioFormat::pcm(Media::AudioCommonFormat::pcmFormatInt16, 16000, 2, true), 2048);
    buffer->setFrameLength(2048);
    for (std::uint32_t i = 0; i < 2048; ++i) {
        // Samples of both channels alternate in one block, hence the stride of two. The tolerance
        // of 1e-5 also pins the scale: dividing by 32768 would give 0.99997 and fail.
        buffer->int16ChannelData()[0][2 * i] = i % 2 ? -32767 : 32767;
        buffer->int16ChannelData()[0][2 * i + 1] = 0;  // the second channel is not read
    }
    processor.process(*buffer);
    EXPECT_NEAR(processor.loudness(), 1.0, 1e-5);
}

TEST(AudioSpectrum, EqualRandomFactorsLayTheBarsOutSymmetrically) {
    AudioSpectrumProcessor processor([](float, float) { return 1.0F; });
    const auto bars = processor.process(*toneBuffer(2048, 0.3F, 700));
    ASSERT_EQ(bars.size(), 55U);
    double sum = 0;
    for (std::size_t i = 0; i < 55; ++i) {
        EXPECT_GE(bars[i], 0.0);
        // Dividing out both masks must leave a height of at most 1.
        EXPECT_LE(bars[i], processor.groupMasks()[i] * processor.globalFadeMasks()[i] + 1e-6) << i;
        sum += bars[i];
    }
    // Without this, bars that are all zero would pass every other check here.
    EXPECT_GT(sum, 1.0);
    // The masks are symmetric only within each group of five, so compare the unmasked heights.
    for (std::size_t i = 0; i < 27; ++i) {
        // The pairs run outwards from the middle: i = 0 compares bars 26 and 28, i = 26 compares
        // bars 0 and 54. The divisors are not zero, as the masks go no lower than about 0.5 and
        // 0.8.
        const double left =
            bars[27 - i - 1] / (processor.groupMasks()[27 - i - 1] * processor.globalFadeMasks()[27 - i - 1]);
        const double right =
            bars[27 + i + 1] / (processor.groupMasks()[27 + i + 1] * processor.globalFadeMasks()[27 + i + 1]);
        EXPECT_NEAR(left, right, 1e-5) << i;
    }
}

TEST(AudioSpectrum, RandomFactorsStayInTheirRanges) {
    std::vector<std::pair<float, float>> asked;
    AudioSpectrumProcessor processor([&](float lo, float hi) {
        asked.emplace_back(lo, hi);
        return hi;
    });
    processor.process(*toneBuffer(2048, 0.3F));
    ASSERT_EQ(asked.size(), 54U);  // two for each of the 27 outer positions
    for (std::size_t k = 0; k < asked.size(); ++k) {
        // Two calls belong to one position, so k / 2 is the distance from the middle, counted from
        // 0. Calls 0 to 13 are the seven inner positions with the wider range; call 14 starts the
        // narrower one.
        const bool inner = k / 2 < 7;
        EXPECT_FLOAT_EQ(asked[k].first, inner ? 0.7F : 0.8F) << k;
        EXPECT_FLOAT_EQ(asked[k].second, inner ? 1.3F : 1.2F) << k;
    }
    // With the default random source the values differ from run to run, so just the bounds are
    // checked, on a loud tone where a factor above 1 could push a bar past 1.
    AudioSpectrumProcessor unseeded;
    for (const double bar : unseeded.process(*toneBuffer(2048, 0.9F))) {
        EXPECT_GE(bar, 0.0);
        EXPECT_LE(bar, 1.0);
    }
}

}  // namespace

}  // namespace AudioSpectrumProcessorTests
