#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace LocalService {

// One utterance through Opus decoding and the English speech recogniser (16 kHz mono).
class SpeechRecognizer {
  public:
    // nullptr when the recogniser's model cannot be loaded.
    static std::unique_ptr<SpeechRecognizer> make();
    ~SpeechRecognizer();
    SpeechRecognizer(const SpeechRecognizer&) = delete;
    SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;

    void startUtterance();
    // Decodes one Opus packet and feeds its samples; false when the packet does not decode.
    bool addOpusPacket(std::string_view packet);
    void addSamples(std::span<const std::int16_t> samples);
    // The best transcript so far (empty when nothing was recognised).
    std::string partial();
    // Ends the utterance and gives the final transcript.
    std::string endUtterance();

  private:
    struct Impl;
    explicit SpeechRecognizer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace LocalService
