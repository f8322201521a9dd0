#pragma once

#include "platform/media/AudioFormat.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace Media {

// Where one packet lies in a compressed buffer.
struct AudioStreamPacketDescription {
    std::int64_t startOffset = 0;
    std::uint32_t dataByteSize = 0;
};

// A buffer of compressed packets (Opus here): room for `packetCapacity` packets of at most
// `maximumPacketSize` bytes each; `packetCount` packets and `byteLength` bytes are valid.
class AudioCompressedBuffer {
  public:
    // nullptr when the format is linear PCM or a size is 0.
    static std::shared_ptr<AudioCompressedBuffer> make(const AudioFormat& format,
                                                       std::uint32_t packetCapacity,
                                                       std::uint32_t maximumPacketSize);

    const AudioFormat& format() const { return format_; }
    std::uint32_t packetCapacity() const { return packetCapacity_; }
    std::uint32_t maximumPacketSize() const { return maximumPacketSize_; }
    std::uint32_t byteCapacity() const { return static_cast<std::uint32_t>(bytes_.size()); }

    std::uint32_t packetCount() const { return static_cast<std::uint32_t>(packets_.size()); }
    std::uint32_t byteLength() const { return byteLength_; }
    const std::uint8_t* data() const { return bytes_.data(); }
    std::uint8_t* data() { return bytes_.data(); }
    const std::vector<AudioStreamPacketDescription>& packetDescriptions() const { return packets_; }

    // Appends a packet whose bytes were written at data() + byteLength(); false when it does not fit.
    bool commitPacket(std::uint32_t size);
    void clear();

    AudioCompressedBuffer(const AudioCompressedBuffer&) = delete;
    AudioCompressedBuffer& operator=(const AudioCompressedBuffer&) = delete;

  private:
    AudioCompressedBuffer(const AudioFormat& format, std::uint32_t packetCapacity,
                          std::uint32_t maximumPacketSize);

    AudioFormat format_;
    std::uint32_t packetCapacity_ = 0;
    std::uint32_t maximumPacketSize_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::uint32_t byteLength_ = 0;
    std::vector<AudioStreamPacketDescription> packets_;
};

}  // namespace Media
