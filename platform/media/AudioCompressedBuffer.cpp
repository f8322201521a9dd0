/*
 * Keeps compressed packets back to back in one block of bytes sized at construction. The caller
 * writes a packet at data() + byteLength() and then calls commitPacket, which records where it
 * lies and moves the write position past it.
 */
#include "platform/media/AudioCompressedBuffer.hpp"

namespace Media {

std::shared_ptr<AudioCompressedBuffer> AudioCompressedBuffer::make(const AudioFormat& format,
                                                                   std::uint32_t packetCapacity,
                                                                   std::uint32_t maximumPacketSize) {
    if (format.isPCM() || packetCapacity == 0 || maximumPacketSize == 0) return nullptr;
    return std::shared_ptr<AudioCompressedBuffer>(
        new AudioCompressedBuffer(format, packetCapacity, maximumPacketSize));
}

AudioCompressedBuffer::AudioCompressedBuffer(const AudioFormat& format, std::uint32_t packetCapacity,
                                             std::uint32_t maximumPacketSize)
    : format_(format),
      packetCapacity_(packetCapacity),
      maximumPacketSize_(maximumPacketSize),
      bytes_(std::size_t{packetCapacity} * maximumPacketSize) {}

bool AudioCompressedBuffer::commitPacket(std::uint32_t size) {
    // A refused commit changes nothing. With room for 2 packets of 100 bytes, commits of 60 and
    // 100 succeed and leave byteLength_ at 160; a third fails on the packet count.
    if (packets_.size() >= packetCapacity_ || size > maximumPacketSize_ ||
        byteLength_ + size > bytes_.size()) {
        return false;
    }
    packets_.push_back({byteLength_, size});
    byteLength_ += size;
    return true;
}

void AudioCompressedBuffer::clear() {
    packets_.clear();
    byteLength_ = 0;
}

}  // namespace Media
