// The media layer without a device: stream descriptions, WAV files, the packed real FFT, the Hann
// window, and resampling with Opus encoding checked by decoding the packets with libopus.
#include "platform/media/AudioCompressedBuffer.hpp"
#include "platform/media/AudioConverter.hpp"
#include "platform/media/AudioFormat.hpp"
#include "platform/media/AudioPCMBuffer.hpp"
#include "platform/media/RealFFT.hpp"
#include "platform/media/SdlCaptureDevice.hpp"
#include "platform/media/WavFile.hpp"

#include <gtest/gtest.h>
#include <opus.h>

#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>

namespace MediaTests {

namespace {

// Looks for the library's name in the kernel's list of files mapped into this process, so it sees
// a library loaded later with dlopen as well as one linked at start. Where the list cannot be
// opened the loop never runs and the answer is false.
bool mediaLibraryIsMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("libSDL2") != std::string::npos) return true;
    return false;
}

// Only these four fields are set; the rest keep their defaults. Duration is frames over rate: 640
// frames at 16000 Hz are one packet of 40 ms.
Media::AudioStreamBasicDescription opusDescription(double rate, std::uint32_t channels,
                                                   std::uint32_t frames) {
    Media::AudioStreamBasicDescription d;
    d.sampleRate = rate;
    d.formatID = Media::kAudioFormatOpus;
    d.channelsPerFrame = channels;
    d.framesPerPacket = frames;
    return d;
}

// First in the file: it needs a process in which nothing has used the media library yet, as CTest
// gives each test.
TEST(MediaLibrary, IsLoadedWhenADeviceIsFirstUsedNotWhenOneIsMade) {
    // An assertion, since the checks after it show nothing once the library is mapped: they look
    // for the moment it appears.
    ASSERT_FALSE(mediaLibraryIsMapped()) << "the program maps the media library when it starts";
    const auto device = std::make_shared<Media::SdlCaptureDevice>();
    EXPECT_FALSE(mediaLibraryIsMapped());
    (void)device->format();
    // Asking the device for its format counts as a first use, so the call above must load the
    // library.
    EXPECT_TRUE(mediaLibraryIsMapped());
}

// The frame count is judged together with the rate. At 16000 Hz, 16 frames last 1 ms, 1000 last
// 62.5 ms and 1920 last 120 ms, all refused; 2880 frames are accepted at 48000 Hz because there
// they last 60 ms.
TEST(MediaFormat, OpusDescriptionsMustBeOnesTheEncoderTakes) {
    const auto voice = Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 640));
    ASSERT_TRUE(voice.has_value());
    EXPECT_FALSE(voice->isPCM());
    EXPECT_EQ(voice->sampleRate(), 16000);
    EXPECT_EQ(voice->channelCount(), 1U);
    // A compressed format has no fixed size per sample, which is reported as zero.
    EXPECT_EQ(voice->bytesPerSample(), 0U);

    EXPECT_FALSE(Media::AudioFormat::fromStreamDescription(opusDescription(44100, 1, 640)));   // rate
    EXPECT_FALSE(Media::AudioFormat::fromStreamDescription(opusDescription(16000, 3, 640)));   // channels
    EXPECT_FALSE(Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 16)));    // < 2.5 ms
    EXPECT_FALSE(Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 1000)));  // not a size
    EXPECT_FALSE(Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 1920)));  // > 60 ms
    EXPECT_TRUE(Media::AudioFormat::fromStreamDescription(opusDescription(48000, 2, 2880)));   // 60 ms
}

// Stride is the distance between two samples of one channel: 1 when each channel has its own
// buffer, the channel count when they share one. The channel accessor of the other sample type
// returns null instead of reinterpreting the data.
TEST(MediaFormat, PcmBuffersHaveOneBufferPerChannelUnlessInterleaved) {
    const auto planar = Media::AudioPCMBuffer::make(Media::AudioFormat::standard(48000, 2), 100);
    ASSERT_TRUE(planar);
    EXPECT_EQ(planar->audioBufferList().size(), 2U);
    EXPECT_EQ(planar->stride(), 1U);
    EXPECT_NE(planar->floatChannelData(), nullptr);
    EXPECT_EQ(planar->int16ChannelData(), nullptr);
    // A length above the capacity is cut to the capacity: 500 becomes 100, and the second channel
    // then holds 100 frames of 4-byte floats, 400 bytes.
    planar->setFrameLength(500);
    EXPECT_EQ(planar->frameLength(), 100U);
    EXPECT_EQ(planar->audioBufferList()[1].dataByteSize, 400U);

    const auto interleaved = Media::AudioPCMBuffer::make(
        Media::AudioFormat::pcm(Media::AudioCommonFormat::pcmFormatInt16, 16000, 2, true), 10);
    ASSERT_TRUE(interleaved);
    EXPECT_EQ(interleaved->audioBufferList().size(), 1U);
    EXPECT_EQ(interleaved->stride(), 2U);
    EXPECT_NE(interleaved->int16ChannelData(), nullptr);

    // No buffer is made for a capacity of zero or for a compressed format, so callers have to test
    // the result before using it.
    EXPECT_FALSE(Media::AudioPCMBuffer::make(Media::AudioFormat::standard(48000, 1), 0));
    EXPECT_FALSE(Media::AudioPCMBuffer::make(
        *Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 640)), 4));
}

// The tolerance, 1/16384, is two steps of 1/32768. Some slack is needed at full scale, because the
// largest 16-bit value is 32767 and +1.0 has no exact counterpart at a scale of 32768.
TEST(MediaWav, SixteenBitFilesRoundTripWithinOneStep) {
    Media::WavAudio audio{22050, 2, {}};
    // Samples are interleaved, so 441 frames make 882 values. The first channel is a sine; the
    // second jumps between +1 and -1 on every frame, which exercises both ends of the range and
    // would show swapped channels.
    for (int i = 0; i < 441; ++i) {
        audio.samples.push_back(static_cast<float>(std::sin(i * 0.05)));
        audio.samples.push_back(i % 2 ? -1.0F : 1.0F);
    }
    const auto path = std::filesystem::path(testing::TempDir()) / "media-round-trip.wav";
    ASSERT_TRUE(Media::writeWavFile(path, audio).has_value());
    const auto back = Media::readWavFile(path);
    ASSERT_TRUE(back.has_value()) << back.error();
    EXPECT_EQ(back->sampleRate, 22050);
    EXPECT_EQ(back->channels, 2U);
    ASSERT_EQ(back->frameCount(), 441U);
    for (std::size_t i = 0; i < audio.samples.size(); ++i)
        EXPECT_NEAR(back->samples[i], audio.samples[i], 1.0 / 16384);
    // Removed before the last check below, which reads the same path again and expects an error
    // for a file that is not there.
    std::filesystem::remove(path);

    EXPECT_FALSE(Media::parseWav("RIFF\x04\0\0\0WAVE").has_value());
    EXPECT_FALSE(Media::parseWav("not a wave file at all").has_value());
    EXPECT_FALSE(Media::readWavFile(path).has_value());
}

// The transform of n real samples fits in n/2 complex slots because bins 0 and n/2 have no
// imaginary part: bin n/2 is stored in the imaginary half of slot 0. With n = 64 the outputs hold
// 32 floats each. Every value is twice that of the plain sum.
TEST(MediaFFT, ThePackedLayoutHoldsTwiceTheTransform) {
    constexpr std::size_t log2n = 6;
    constexpr std::size_t n = 1U << log2n;
    auto fft = Media::RealFFT::make(log2n);
    ASSERT_TRUE(fft);
    EXPECT_EQ(fft->size(), n);
    EXPECT_FALSE(Media::RealFFT::make(0));
    EXPECT_FALSE(Media::RealFFT::make(21));

    // A fixed seed gives the same samples on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> draw(-1, 1);
    std::vector<float> samples(n);
    for (auto& s : samples) s = draw(random);
    std::vector<float> re(n / 2), im(n / 2);
    ASSERT_TRUE(fft->forward(samples, {re, im}));

    // The reference is the defining sum, worked out in double precision for one bin at a time. It
    // shares no code with the fast transform, and its negative exponent fixes the sign expected of
    // the imaginary parts.
    auto dft = [&](std::size_t k) {
        std::complex<double> sum;
        for (std::size_t t = 0; t < n; ++t)
            sum +=
                static_cast<double>(samples[t]) *
                std::polar(1.0, -2 * std::numbers::pi * static_cast<double>(k * t) / static_cast<double>(n));
        return sum;
    };
    EXPECT_NEAR(re[0], 2 * dft(0).real(), 1e-3);
    // Slot 0 is checked apart from the loop, which starts at 1: its imaginary half holds the real
    // value of bin 32, not the imaginary part of bin 0.
    EXPECT_NEAR(im[0], 2 * dft(n / 2).real(), 1e-3);
    for (std::size_t k = 1; k < n / 2; ++k) {
        EXPECT_NEAR(re[k], 2 * dft(k).real(), 1e-3) << k;
        EXPECT_NEAR(im[k], 2 * dft(k).imag(), 1e-3) << k;
    }

    // Sizes must fit the transform: 16 output floats where 32 are needed, or 63 samples where 64
    // are needed, make the call return false.
    std::vector<float> shortOut(n / 4);
    EXPECT_FALSE(fft->forward(samples, {shortOut, shortOut}));
    EXPECT_FALSE(fft->forward(std::span<const float>(samples).first(n - 1), {re, im}));
}

// The mean square of a plain Hann window is 3/8, so the normalised one is scaled by the square
// root of 8/3, about 1.633. Windowing then leaves the average power of a steady signal unchanged.
TEST(MediaFFT, TheNormalisedHannWindowHasAMeanSquareOfOne) {
    std::vector<float> plain(2048), normalised(2048);
    Media::hannWindow(plain, false);
    Media::hannWindow(normalised, true);
    EXPECT_FLOAT_EQ(plain[0], 0);
    EXPECT_FLOAT_EQ(plain[1024], 1);  // periodic: the peak sits at n/2
    // Periodic symmetry pairs i with n - i, so index 1 matches 2047 and index 0 has no partner. A
    // window symmetric about 1023.5 would pair 0 with 2047 instead.
    EXPECT_NEAR(plain[1], plain[2047], 1e-6);
    double meanSquare = 0;
    for (std::size_t i = 0; i < normalised.size(); ++i) {
        EXPECT_NEAR(normalised[i], plain[i] * std::sqrt(8.0 / 3.0), 1e-5);
        meanSquare += normalised[i] * normalised[i];
    }
    EXPECT_NEAR(meanSquare / 2048, 1.0, 1e-3);
}

// A 440 Hz tone of `seconds` at 44.1 kHz stereo, handed out in buffers of 1024 frames.
struct ToneSource {
    Media::AudioFormat format = Media::AudioFormat::standard(44100, 2);
    std::uint32_t total;
    // Frames handed out so far. It marks the end of the tone and also carries the phase from one
    // buffer to the next.
    std::uint32_t given = 0;

    // The product is truncated to whole frames. Zero seconds gives a source that ends on its first
    // call, which is enough where only its format is wanted.
    explicit ToneSource(double seconds) : total(static_cast<std::uint32_t>(seconds * 44100)) {}

    // Serves as the converter's input callback: a buffer with haveData, or null with endOfStream
    // once everything is given. One second is 44100 frames, handed out as 43 buffers of 1024 and a
    // last one of 68.
    std::shared_ptr<Media::AudioPCMBuffer> next(Media::AudioConverterInputStatus& status) {
        if (given >= total) {
            status = Media::AudioConverterInputStatus::endOfStream;
            return nullptr;
        }
        const std::uint32_t frames = std::min<std::uint32_t>(1024, total - given);
        auto buffer = Media::AudioPCMBuffer::make(format, frames);
        buffer->setFrameLength(frames);
        // The sine is computed from given + i, not from i alone; restarting the phase in each
        // buffer would put a click at every join and spread energy away from 440 Hz.
        for (std::uint32_t i = 0; i < frames; ++i) {
            const float v =
                0.5F * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * (given + i) / 44100.0));
            buffer->floatChannelData()[0][i] = v;
            buffer->floatChannelData()[1][i] = v;
        }
        given += frames;
        status = Media::AudioConverterInputStatus::haveData;
        return buffer;
    }
};

// A packet of 640 frames at 16 kHz needs 1764 frames at 44.1 kHz, more than one buffer of 1024.
// The converter therefore has to join input buffers and keep what is left over for the next
// packet.
TEST(MediaConverter, ResampledOpusPacketsDecodeBackToTheTone) {
    const auto opus = *Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 640));
    auto converter = Media::AudioConverter::make(ToneSource(0).format, opus);
    ASSERT_TRUE(converter);
    converter->setBitRateStrategy(Media::AudioBitRateStrategy::constant);
    // Room for a single packet of the largest size the converter reports, so each convert() call
    // yields at most one.
    auto packet = Media::AudioCompressedBuffer::make(opus, 1, converter->maximumOutputPacketSize());
    ASSERT_TRUE(packet);

    int error = 0;
    // The decoder runs at the rate and channel count of the packets, so a 40 ms packet decodes to
    // exactly 640 samples.
    OpusDecoder* decoder = opus_decoder_create(16000, 1, &error);
    ASSERT_EQ(error, OPUS_OK);
    ToneSource source(1.0);
    std::vector<float> decoded;
    int packets = 0;
    for (;;) {
        // The same buffer serves every round; emptying it first is what makes the count of one
        // below mean one new packet.
        packet->clear();
        std::optional<Media::AudioError> failure;
        const auto status =
            converter->convert(*packet, &failure, [&](std::uint32_t, auto& s) { return source.next(s); });
        if (status == Media::AudioConverterOutputStatus::endOfStream) break;
        ASSERT_EQ(status, Media::AudioConverterOutputStatus::haveData);
        ASSERT_EQ(packet->packetCount(), 1U);
        // Far more room than 640 samples, so a packet of the wrong length shows up in the returned
        // count instead of failing for lack of space. A decoding error is negative and fails the
        // same check.
        std::vector<float> pcm(5760);
        const int samples = opus_decode_float(
            decoder, packet->data(), static_cast<opus_int32>(packet->byteLength()), pcm.data(), 5760, 0);
        ASSERT_EQ(samples, 640) << "packet " << packets;
        decoded.insert(decoded.end(), pcm.begin(), pcm.begin() + samples);
        ++packets;
    }
    opus_decoder_destroy(decoder);
    // One second of 16 kHz is exactly 25 packets of 40 ms; the resampler may hold back a few frames,
    // padded into a last packet.
    EXPECT_GE(packets, 25);
    EXPECT_LE(packets, 26);

    // The tone survives: most of the energy of the middle is at 440 Hz.
    const std::span<const float> middle = std::span<const float>(decoded).subspan(4000, 8000);
    // Power at one frequency: the signal is correlated with a complex exponential and the squared
    // magnitude divided by the length. The 8000 samples last half a second, which holds 220 whole
    // cycles of 440 Hz and 500 of 1000 Hz, so a pure tone at one adds nothing at the other.
    auto power = [&](double hz) {
        std::complex<double> sum;
        for (std::size_t t = 0; t < middle.size(); ++t)
            sum += static_cast<double>(middle[t]) *
                   std::polar(1.0, -2 * std::numbers::pi * hz * static_cast<double>(t) / 16000);
        return std::norm(sum) / static_cast<double>(middle.size());
    };
    double energy = 0;
    for (float s : middle) energy += static_cast<double>(s) * s;
    // A real sine splits its energy between positive and negative frequency, hence the factor 2.
    // For amplitude 0.5 over 8000 samples the power is 500 and the energy 1000, so a perfect tone
    // gives a ratio of 1, and 0.8 leaves room for coding loss.
    EXPECT_GT(power(440) * 2, 0.8 * energy);
    EXPECT_LT(power(1000), 0.01 * power(440));
}

// Making a converter yields nothing for a default-constructed input format, for Opus input, and
// for PCM output, even where only the rate would change.
TEST(MediaConverter, OnlyPcmToOpusIsMade) {
    const auto opus = *Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 640));
    EXPECT_FALSE(Media::AudioConverter::make(Media::AudioFormat(), opus));
    EXPECT_FALSE(Media::AudioConverter::make(opus, opus));
    EXPECT_FALSE(Media::AudioConverter::make(Media::AudioFormat::standard(48000, 1),
                                             Media::AudioFormat::standard(16000, 1)));
}

TEST(MediaConverter, AnInputWithNothingNowKeepsWhatItGave) {
    const auto opus = *Media::AudioFormat::fromStreamDescription(opusDescription(16000, 1, 640));
    auto converter = Media::AudioConverter::make(Media::AudioFormat::standard(16000, 1), opus);
    ASSERT_TRUE(converter);
    auto packet = Media::AudioCompressedBuffer::make(opus, 1, converter->maximumOutputPacketSize());
    // 320 frames are half of the 640 a packet needs, and the rates are equal, so two of these fill
    // one packet without resampling.
    auto half = [] {
        auto b = Media::AudioPCMBuffer::make(Media::AudioFormat::standard(16000, 1), 320);
        b->setFrameLength(320);
        for (std::uint32_t i = 0; i < 320; ++i) b->floatChannelData()[0][i] = 0.1F;
        return b;
    };
    int calls = 0;
    // Within one convert() call the first request gets half a packet and each later one hears
    // noDataNow, which, unlike endOfStream, promises that more may come.
    auto oneHalfThenDry = [&](std::uint32_t,
                              Media::AudioConverterInputStatus& s) -> std::shared_ptr<Media::AudioPCMBuffer> {
        if (calls++ == 0) {
            s = Media::AudioConverterInputStatus::haveData;
            return half();
        }
        s = Media::AudioConverterInputStatus::noDataNow;
        return nullptr;
    };
    std::optional<Media::AudioError> failure;
    EXPECT_EQ(converter->convert(*packet, &failure, oneHalfThenDry),
              Media::AudioConverterOutputStatus::inputRanDry);
    EXPECT_EQ(packet->packetCount(), 0U);
    // Resetting the count lets the callback give one more half. That completes a packet only if
    // the converter kept the first half from the call that ran dry.
    calls = 0;
    EXPECT_EQ(converter->convert(*packet, &failure, oneHalfThenDry),
              Media::AudioConverterOutputStatus::haveData);
    EXPECT_EQ(packet->packetCount(), 1U);
    // Running dry is an outcome of its own, not a failure, so the error stays unset through both
    // calls.
    EXPECT_FALSE(failure.has_value());
}

}  // namespace

}  // namespace MediaTests
