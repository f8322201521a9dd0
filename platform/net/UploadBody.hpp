#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

namespace Net {

// Reads a request body piece by piece while it is sent.
class UploadBodyReader {
  public:
    virtual ~UploadBodyReader() = default;
    // Up to `capacity` bytes into `into`; 0 once the body has ended. An error text when the source
    // fails or no longer matches the size the body announced.
    virtual std::expected<std::size_t, std::string> read(char* into, std::size_t capacity) = 0;
};

// A request body that is streamed rather than held in memory (a large file, for example). Its size is
// fixed when it is made; every attempt of a request opens a reader of its own from the first byte.
class UploadBody {
  public:
    virtual ~UploadBody() = default;
    virtual std::uint64_t size() const = 0;
    virtual std::expected<std::unique_ptr<UploadBodyReader>, std::string> open() const = 0;
};

}  // namespace Net
