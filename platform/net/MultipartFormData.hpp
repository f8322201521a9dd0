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
// read only while the body is sent.
class MultipartFormData {
public:
    MultipartFormData();
    explicit MultipartFormData(std::string boundary);

    void append(std::string data, std::string name, std::optional<std::string> fileName = std::nullopt,
                std::optional<std::string> mimeType = std::nullopt);
    // The file's bytes as one part; the file is opened when the body is sent, not now.
    void appendFile(std::filesystem::path file, std::string name,
                    std::optional<std::string> fileName = std::nullopt,
                    std::optional<std::string> mimeType = std::nullopt);

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
    bool hasFileParts() const;
    // Size in bytes of the encoded body, with the files' current sizes (an unreadable file counts 0).
    std::size_t contentLength() const;
    // The whole body in memory, files included (for small forms).
    std::string encode() const;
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
