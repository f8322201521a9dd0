#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

namespace Media {

// The samples of a RIFF/WAVE file as floats between -1 and 1, interleaved.
struct WavAudio {
    double sampleRate = 0;
    std::uint32_t channels = 0;
    std::vector<float> samples;

    std::uint32_t frameCount() const {
        return channels ? static_cast<std::uint32_t>(samples.size() / channels) : 0;
    }
};

// Reads 16-bit integer, 32-bit float (and 8- and 24-bit integer) PCM; any other content is an error
// with a reason.
std::expected<WavAudio, std::string> readWavFile(const std::filesystem::path& path);
std::expected<WavAudio, std::string> parseWav(const std::string& bytes);
// Writes 16-bit integer PCM.
std::expected<void, std::string> writeWavFile(const std::filesystem::path& path, const WavAudio& audio);

}  // namespace Media
