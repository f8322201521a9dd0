/*
 * Turns 16 kHz mono speech into text: Opus packets are decoded to samples, and PocketSphinx
 * searches them for words. One Impl holds both decoders and the flag that tells whether an
 * utterance is open. Audio opens an utterance by itself when none is open, while asking for a
 * transcript outside one gives an empty string. Nothing here locks, so calls on one object must
 * not overlap.
 */
#include "tools/local-service/SpeechRecognizer.hpp"

#include <opus.h>
#include <pocketsphinx.h>

#include <filesystem>
#include <vector>

namespace LocalService {

namespace {
constexpr const char* modelFolder = "/usr/share/pocketsphinx/model/en-us";
}

struct SpeechRecognizer::Impl {
    cmd_ln_t* config = nullptr;
    ps_decoder_t* decoder = nullptr;
    OpusDecoder* opus = nullptr;
    bool inUtterance = false;
    // At 16 kHz these 5760 samples are 360 ms; an Opus packet holds at most 120 ms, so a valid one
    // fits.
    std::vector<opus_int16> pcm = std::vector<opus_int16>(5760);

    // Each pointer is tested because make() can give up halfway, with only the first of them set.
    ~Impl() {
        if (decoder) ps_free(decoder);
        if (config) cmd_ln_free_r(config);
        if (opus) opus_decoder_destroy(opus);
    }
};

std::unique_ptr<SpeechRecognizer> SpeechRecognizer::make() {
    const std::filesystem::path folder(modelFolder);
    // Looks for one file of the model first, so a machine without it gets nullptr before
    // PocketSphinx tries to load anything.
    if (!std::filesystem::exists(folder / "en-us" / "mdef")) return nullptr;
    auto impl = std::make_unique<Impl>();
    const std::string hmm = (folder / "en-us").string();
    const std::string lm = (folder / "en-us.lm.bin").string();
    const std::string dict = (folder / "cmudict-en-us.dict").string();
    // The final nullptr ends the variable argument list and must stay last; "-logfn" keeps the
    // library's log off stderr.
    impl->config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-lm", lm.c_str(), "-dict",
                               dict.c_str(), "-logfn", "/dev/null", nullptr);
    if (!impl->config) return nullptr;
    impl->decoder = ps_init(impl->config);
    if (!impl->decoder) return nullptr;
    int status = OPUS_OK;
    impl->opus = opus_decoder_create(16000, 1, &status);
    if (status != OPUS_OK) return nullptr;
    return std::unique_ptr<SpeechRecognizer>(new SpeechRecognizer(std::move(impl)));
}

SpeechRecognizer::SpeechRecognizer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SpeechRecognizer::~SpeechRecognizer() = default;

void SpeechRecognizer::startUtterance() {
    // Starting over inside an open utterance closes it and drops its transcript. The Opus state is
    // reset because the decoder predicts from earlier packets, which do not belong to the new
    // utterance.
    if (impl_->inUtterance) ps_end_utt(impl_->decoder);
    opus_decoder_ctl(impl_->opus, OPUS_RESET_STATE);
    ps_start_utt(impl_->decoder);
    impl_->inUtterance = true;
}

bool SpeechRecognizer::addOpusPacket(std::string_view packet) {
    const int samples = opus_decode(impl_->opus, reinterpret_cast<const unsigned char*>(packet.data()),
                                    static_cast<opus_int32>(packet.size()), impl_->pcm.data(),
                                    static_cast<int>(impl_->pcm.size()), 0);
    if (samples <= 0) return false;
    addSamples(std::span<const std::int16_t>(impl_->pcm.data(), static_cast<std::size_t>(samples)));
    return true;
}

void SpeechRecognizer::addSamples(std::span<const std::int16_t> samples) {
    if (!impl_->inUtterance) startUtterance();
    // The two FALSE flags mean "search now" and "more audio may follow"; the first is what gives
    // partial() words before the end.
    ps_process_raw(impl_->decoder, samples.data(), samples.size(), FALSE, FALSE);
}

std::string SpeechRecognizer::partial() {
    if (!impl_->inUtterance) return {};
    int score = 0;
    const char* hypothesis = ps_get_hyp(impl_->decoder, &score);
    return hypothesis ? hypothesis : "";
}

std::string SpeechRecognizer::endUtterance() {
    if (!impl_->inUtterance) return {};
    // The search is finished before the hypothesis is read, so the text is the final one; a second
    // call finds the flag cleared and gives an empty string.
    ps_end_utt(impl_->decoder);
    impl_->inUtterance = false;
    int score = 0;
    const char* hypothesis = ps_get_hyp(impl_->decoder, &score);
    return hypothesis ? hypothesis : "";
}

}  // namespace LocalService
