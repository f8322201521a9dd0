/*
 * Converts between RIFF/WAVE bytes and interleaved float samples. Reading loads the whole file
 * into a string, then parseWav walks its chunks, keeping the format fields until the first data
 * chunk, where it decodes the samples and returns. Writing builds a 44-byte header and 16-bit
 * samples in memory before it opens the path, so a refused channel count or rate leaves an
 * existing file untouched. Both directions go through the little-endian helpers, which work the
 * same on any host byte order.
 */
#include "platform/media/WavFile.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Media {

namespace {

// Does no bounds check: the caller must have made sure that at + size lies within bytes. The bytes
// 34 12 read with size 2 give 0x1234.
std::uint32_t readLE(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    return v;
}

void writeLE(std::string& out, std::uint32_t v, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

std::expected<WavAudio, std::string> parseWav(const std::string& bytes) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        return std::unexpected("not a RIFF/WAVE file");
    }
    std::uint32_t formatTag = 0, channels = 0, rate = 0, bits = 0;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = readLE(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // Only a data chunk may claim more than the file holds; its length is cut to the bytes
        // present below.
        if (body + size > bytes.size() && id != "data") return std::unexpected("chunk runs past the end");
        if (id == "fmt ") {
            if (size < 16) return std::unexpected("short format chunk");
            formatTag = readLE(bytes, body, 2);
            channels = readLE(bytes, body + 2, 2);
            rate = readLE(bytes, body + 4, 4);
            bits = readLE(bytes, body + 14, 2);
            // The extensible layout keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24, hence the need for 26 bytes.
            if (formatTag == 0xFFFE && size >= 26) formatTag = readLE(bytes, body + 24, 2);  // extensible
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return std::unexpected("data before format");
            if (channels == 0 || rate == 0) return std::unexpected("no channels or no rate");
            const bool isFloat = formatTag == 3 && bits == 32;
            const bool isInt = formatTag == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!isFloat && !isInt) return std::unexpected("unsupported sample format");
            const std::size_t sampleBytes = bits / 8;
            const std::size_t available = std::min<std::size_t>(size, bytes.size() - body);
            // Rounds down to whole frames: 11 bytes of 16-bit stereo hold 5 samples, of which 4
            // are kept.
            const std::size_t count = available / sampleBytes / channels * channels;
            WavAudio audio{static_cast<double>(rate), channels, {}};
            audio.samples.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                const std::size_t p = body + i * sampleBytes;
                float v = 0;
                if (isFloat) {
                    const std::uint32_t raw = readLE(bytes, p, 4);
                    std::memcpy(&v, &raw, sizeof v);
                } else if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -1 and 255
                    // about 0.992.
                    v = (static_cast<float>(static_cast<unsigned char>(bytes[p])) - 128.0F) / 128.0F;
                } else {
                    const auto raw = readLE(bytes, p, static_cast<int>(sampleBytes));
                    const int shift = 32 - static_cast<int>(bits);
                    // Moves the sample's sign bit to bit 31 and shifts back arithmetically to
                    // extend it: 24-bit 0x800000 becomes -8388608, which the division by 2^23
                    // turns into -1.
                    const auto value = static_cast<std::int32_t>(raw << shift) >> shift;
                    v = static_cast<float>(value) / static_cast<float>(1U << (bits - 1));
                }
                // Float files can hold NaN, infinity or values beyond full scale; the first two
                // become silence, the rest are clamped.
                audio.samples[i] = std::isfinite(v) ? std::clamp(v, -1.0F, 1.0F) : 0.0F;
            }
            return audio;
        }
        // Chunks are padded to an even length that their size field leaves out: a size of 5
        // advances 14 bytes, header included.
        at = body + size + (size & 1U);
    }
    return std::unexpected("no data chunk");
}

std::expected<WavAudio, std::string> readWavFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::unexpected("cannot open " + path.string());
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parseWav(bytes);
}

std::expected<void, std::string> writeWavFile(const std::filesystem::path& path, const WavAudio& audio) {
    // Written as a negated comparison so that a NaN rate is refused too.
    if (audio.channels == 0 || !(audio.sampleRate > 0)) return std::unexpected("no channels or no rate");
    const auto rate = static_cast<std::uint32_t>(std::lround(audio.sampleRate));
    const auto dataBytes = static_cast<std::uint32_t>(audio.samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36.
    writeLE(out, 36 + dataBytes, 4);
    out += "WAVEfmt ";
    writeLE(out, 16, 4);
    writeLE(out, 1, 2);
    writeLE(out, audio.channels, 2);
    writeLE(out, rate, 4);
    writeLE(out, rate * audio.channels * 2, 4);
    writeLE(out, audio.channels * 2, 2);
    writeLE(out, 16, 2);
    out += "data";
    writeLE(out, dataBytes, 4);
    for (const float s : audio.samples) {
        // Scaling by 32767 keeps +1 within 16 bits; -1 becomes -32767, and 0.5 rounds to 16384.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0F, 1.0F) * 32767.0F));
        writeLE(out, static_cast<std::uint16_t>(v), 2);
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return std::unexpected("cannot write " + path.string());
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    return file ? std::expected<void, std::string>{} : std::unexpected("cannot write " + path.string());
}

}  // namespace Media
