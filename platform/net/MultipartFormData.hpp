#pragma once

#include "platform/net/UploadBody.hpp"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Net {

// A multipart/form-data body built part by part. A part is either bytes held here or a file that is
// read only when a body is made from the form.
class MultipartFormData {
public:
    // Forms of at most this many bytes are encoded in memory when a request is made; larger ones
    // are streamed from their files as they are sent.
    static constexpr std::size_t encodingMemoryThreshold = 10'000'000;

    MultipartFormData();
    explicit MultipartFormData(std::string boundary);

    void append(std::string data, std::string name, std::optional<std::string> fileName = std::nullopt,
                std::optional<std::string> mimeType = std::nullopt);
    // The file's bytes as one part; the file is opened when a body is made, not now.
    void appendFile(std::filesystem::path file, std::string name,
                    std::optional<std::string> fileName = std::nullopt,
                    std::optional<std::string> mimeType = std::nullopt);

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
    bool hasFileParts() const;
    // Size in bytes of the encoded body, with the files' current sizes (an unreadable file counts 0).
    std::size_t contentLength() const;
    // The whole body in memory, files read now (for small forms). An error text when a file cannot
    // be read.
    std::expected<std::string, std::string> encode() const;
    // The body as a stream: the files' sizes are taken now, their bytes read as the body is sent. An
    // error text when a file cannot be found.
    std::expected<std::shared_ptr<const UploadBody>, std::string> makeUploadBody() const;

  private:
    struct Part {
        std::string name;
        std::optional<std::string> fileName;
        std::optional<std::string> mimeType;
        std::string data;
        std::optional<std::filesystem::path> file;
    };
    std::string partHeader(const Part& part) const;

    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace Net
