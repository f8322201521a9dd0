/*
 * Turns PCM buffers into Opus packets in two stages. Each input buffer is flattened to interleaved
 * floats and put into an SDL stream, which changes rate and channel count; the result gathers in a
 * pending list, from which the encoder takes one packet's worth per call. Input is requested only
 * while that list is too short, and leftovers in the list and the stream carry over to the next
 * call. A converter exists only once its stream, the codec's functions and the encoder are all in
 * place, so later calls rely on them.
 */
#include "platform/media/AudioConverter.hpp"

#include <SDL.h>
#include <opus.h>

#include <algorithm>
#include <cmath>
#include <expected>
#include <string>
#include <vector>

#include "platform/foundation/Log.hpp"
#include "platform/foundation/RuntimeLibrary.hpp"
#include "platform/foundation/Try.hpp"

namespace Media {

namespace {

constexpr std::uint32_t opusMaxPacketBytes = 4000;  // what the encoder's documentation advises

// The encoder's library, loaded by the first converter: a start that records nothing maps none of it.
struct Opus {
    decltype(&::opus_encoder_create) encoder_create;
    decltype(&::opus_encoder_destroy) encoder_destroy;
    decltype(&::opus_encoder_ctl) encoder_ctl;
    decltype(&::opus_encode_float) encode_float;
    decltype(&::opus_strerror) strerror;
};

std::expected<Opus, std::string> loadOpus() {
    auto library = VT_TRY(Foundation::RuntimeLibrary::open("libopus.so.0", "the voice encoder"));
    Opus f{};
    library.find(f.encoder_create, "opus_encoder_create");
    library.find(f.encoder_destroy, "opus_encoder_destroy");
    library.find(f.encoder_ctl, "opus_encoder_ctl");
    library.find(f.encode_float, "opus_encode_float");
    library.find(f.strerror, "opus_strerror");
    // Checked once after the last lookup, so a table with a missing function becomes an error
    // instead of reaching a caller.
    if (auto missing = library.missingError(); !missing.empty()) return std::unexpected(std::move(missing));
    return f;
}

// Never freed: an encoder on another thread may still be in use while the process exits.
const std::expected<Opus, std::string>& opus() {
    // The load runs once, on the first call, even when several threads arrive together. A failure
    // is kept too: later calls get the same error without another attempt.
    static const auto& loaded = *new std::expected<Opus, std::string>(loadOpus());
    return loaded;
}

struct SdlStreamDeleter {
    void operator()(SDL_AudioStream* stream) const { SDL_FreeAudioStream(stream); }
};
struct OpusEncoderDeleter {
    // The result of opus() can be dereferenced here because an encoder is created only after the
    // load succeeded, and unique_ptr skips the deleter for null.
    void operator()(OpusEncoder* encoder) const { opus()->encoder_destroy(encoder); }
};

// One buffer's valid frames as interleaved floats.
void appendInterleaved(const AudioPCMBuffer& buffer, std::vector<float>& out) {
    const auto& format = buffer.format();
    const std::uint32_t channels = format.channelCount();
    const std::uint32_t frames = buffer.frameLength();
    const std::size_t start = out.size();
    out.resize(start + std::size_t{frames} * channels);
    float* dst = out.data() + start;
    if (const auto* f = buffer.floatChannelData()) {
        for (std::uint32_t i = 0; i < frames; ++i) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                // Interleaved buffers keep all channels in plane 0, so sample c of frame i is at i
                // * channels + c; otherwise each channel has its own plane, indexed by frame
                // alone.
                dst[i * channels + c] = format.isInterleaved() ? f[0][i * channels + c] : f[c][i];
            }
        }
        return;
    }
    if (const auto* s = buffer.int16ChannelData()) {
        // Maps the 16-bit range to -1 up to just below 1: -32768 becomes -1.0 and 16384 becomes
        // 0.5.
        constexpr float scale = 1.0F / 32768.0F;
        for (std::uint32_t i = 0; i < frames; ++i) {
            for (std::uint32_t c = 0; c < channels; ++c) {
                const std::int16_t v = format.isInterleaved() ? s[0][i * channels + c] : s[c][i];
                dst[i * channels + c] = static_cast<float>(v) * scale;
            }
        }
    }
}

}  // namespace

// Samples move from scratch through the resampler into pending and then to the encoder. scratch is
// refilled for each input buffer and kept here so that its memory is reused.
struct AudioConverter::Impl {
    std::unique_ptr<SDL_AudioStream, SdlStreamDeleter> resampler;
    std::unique_ptr<OpusEncoder, OpusEncoderDeleter> encoder;
    std::vector<float> pending;  // resampled, interleaved in the output's channel count
    std::vector<float> scratch;
    // Once set it stays set: convert then works off pending without calling the input again.
    bool inputEnded = false;
};

std::unique_ptr<AudioConverter> AudioConverter::make(const AudioFormat& from, const AudioFormat& to) {
    // Writing the rate test as !(rate > 0) also refuses NaN, which a test for rate <= 0 would let
    // through.
    if (!from.isPCM() || !(from.sampleRate() > 0) || from.channelCount() == 0) return nullptr;
    if (to.streamDescription().formatID != kAudioFormatOpus || to.streamDescription().framesPerPacket == 0) {
        return nullptr;
    }
    const int inRate = static_cast<int>(std::lround(from.sampleRate()));
    const int outRate = static_cast<int>(std::lround(to.sampleRate()));
    const int inChannels = static_cast<int>(from.channelCount());
    const int outChannels = static_cast<int>(to.channelCount());
    if (inChannels > 8) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->resampler.reset(SDL_NewAudioStream(AUDIO_F32SYS, static_cast<Uint8>(inChannels), inRate,
                                             AUDIO_F32SYS, static_cast<Uint8>(outChannels), outRate));
    if (!impl->resampler) return nullptr;
    // Comes after the format checks and the stream, so a refused format does not cause the library
    // to be loaded.
    const auto& codec = opus();
    if (!codec) {
        Foundation::log(Foundation::LogLevel::error, codec.error());
        return nullptr;
    }
    int status = OPUS_OK;
    impl->encoder.reset(codec->encoder_create(outRate, outChannels, OPUS_APPLICATION_VOIP, &status));
    if (status != OPUS_OK || !impl->encoder) return nullptr;
    return std::unique_ptr<AudioConverter>(new AudioConverter(from, to, std::move(impl)));
}

AudioConverter::AudioConverter(const AudioFormat& from, const AudioFormat& to, std::unique_ptr<Impl> impl)
    : from_(from), to_(to), impl_(std::move(impl)) {}

AudioConverter::~AudioConverter() = default;

void AudioConverter::setBitRateStrategy(AudioBitRateStrategy strategy) {
    strategy_ = strategy;
    // Two encoder switches express the four strategies: constant turns variable rate off,
    // variableConstrained turns on both variable rate and its constraint, and the other two turn
    // on variable rate without the constraint.
    const bool variable = strategy != AudioBitRateStrategy::constant;
    opus()->encoder_ctl(impl_->encoder.get(), OPUS_SET_VBR(variable ? 1 : 0));
    opus()->encoder_ctl(
        impl_->encoder.get(),
        OPUS_SET_VBR_CONSTRAINT(strategy == AudioBitRateStrategy::variableConstrained ? 1 : 0));
}

std::uint32_t AudioConverter::maximumOutputPacketSize() const {
    return opusMaxPacketBytes;
}

AudioConverterOutputStatus AudioConverter::convert(AudioCompressedBuffer& output,
                                                   std::optional<AudioError>* error,
                                                   const AudioConverterInputBlock& input) {
    const std::uint32_t packetFrames = to_.streamDescription().framesPerPacket;
    const std::size_t outChannels = to_.channelCount();
    const std::size_t wanted = std::size_t{packetFrames} * outChannels;
    auto* resampler = impl_->resampler.get();
    // Moves what the resampler has ready to the end of pending. SDL counts in bytes and pending in
    // floats, hence the divisions. The list is grown first and then cut to what was really read,
    // so a failed read leaves it as it was.
    const auto drain = [&] {
        const int available = SDL_AudioStreamAvailable(resampler);
        if (available <= 0) return;
        const std::size_t start = impl_->pending.size();
        impl_->pending.resize(start + static_cast<std::size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(resampler, impl_->pending.data() + start, available);
        impl_->pending.resize(start + static_cast<std::size_t>(std::max(got, 0)) / sizeof(float));
    };
    output.clear();
    while (impl_->pending.size() < wanted && !impl_->inputEnded) {
        // Converts the shortfall into input frames, rounded up. For a 960-frame packet at 48000 Hz
        // from 44100 Hz input with nothing pending, it asks for 960 * 44100 / 48000 = 882. The
        // resampler may hold some frames back, so the loop can ask again for a smaller remainder.
        const std::size_t missingFrames = (wanted - impl_->pending.size()) / outChannels;
        const auto ask = static_cast<std::uint32_t>(std::max<double>(
            1, std::ceil(static_cast<double>(missingFrames) * from_.sampleRate() / to_.sampleRate())));
        // Preset so that an empty input function, or one that leaves the status alone, counts as
        // having no data.
        AudioConverterInputStatus status = AudioConverterInputStatus::noDataNow;
        const auto buffer = input ? input(ask, status) : nullptr;
        if (status == AudioConverterInputStatus::endOfStream) {
            // The resampler keeps back samples while it expects more input; without the flush the
            // tail of the recording would stay inside it. A buffer returned together with
            // endOfStream is not used.
            SDL_AudioStreamFlush(resampler);
            drain();
            impl_->inputEnded = true;
            break;
        }
        // Leaving here loses nothing: pending and the resampler keep their samples, and the next
        // call resumes from them.
        if (status != AudioConverterInputStatus::haveData || !buffer)
            return AudioConverterOutputStatus::inputRanDry;
        // The resampler was set up for this channel count and reads a plain run of floats, so
        // another count would shift samples between channels.
        if (buffer->format().channelCount() != from_.channelCount()) {
            if (error)
                *error =
                    AudioError{AudioError::osStatusDomain, fourCharCode("!dat"), "input format mismatch"};
            return AudioConverterOutputStatus::error;
        }
        impl_->scratch.clear();
        appendInterleaved(*buffer, impl_->scratch);
        if (!impl_->scratch.empty() &&
            SDL_AudioStreamPut(resampler, impl_->scratch.data(),
                               static_cast<int>(impl_->scratch.size() * sizeof(float))) != 0) {
            if (error) *error = AudioError{AudioError::osStatusDomain, fourCharCode("!dat"), SDL_GetError()};
            return AudioConverterOutputStatus::error;
        }
        drain();
    }
    // Empty is possible here only after the input ended, as the loop otherwise runs until a packet
    // is full. With 2000 mono samples left and 960 per packet, the calls encode 960, 960, then 80
    // plus 880 zeros, and the next returns endOfStream.
    if (impl_->pending.empty()) return AudioConverterOutputStatus::endOfStream;
    if (impl_->pending.size() < wanted) impl_->pending.resize(wanted, 0.0F);  // the last, padded packet
    const std::uint32_t room = std::min(output.maximumPacketSize(), output.byteCapacity());
    const opus_int32 written =
        opus()->encode_float(impl_->encoder.get(), impl_->pending.data(), static_cast<int>(packetFrames),
                             output.data(), static_cast<opus_int32>(room));
    // Removed before the result is checked, so a failed encode drops this packet's samples and the
    // next call goes on with the following ones.
    impl_->pending.erase(impl_->pending.begin(),
                         impl_->pending.begin() + static_cast<std::ptrdiff_t>(wanted));
    if (written < 0) {
        if (error) *error = AudioError{"opus", written, opus()->strerror(written)};
        return AudioConverterOutputStatus::error;
    }
    // This fits: output was cleared above, and the encoder was limited to the smaller of the
    // packet limit and the byte capacity.
    output.commitPacket(static_cast<std::uint32_t>(written));
    return AudioConverterOutputStatus::haveData;
}

}  // namespace Media
