#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Net {

// A multipart/form-data body built part by part.
class MultipartFormData {
public:
    MultipartFormData();
    explicit MultipartFormData(std::string boundary);

    void append(std::string data, std::string name, std::optional<std::string> fileName = std::nullopt,
                std::optional<std::string> mimeType = std::nullopt);

    const std::string& boundary() const { return boundary_; }
    std::string contentType() const { return "multipart/form-data; boundary=" + boundary_; }
    // Size in bytes of the encoded body.
    std::size_t contentLength() const;
    std::string encode() const;

private:
    struct Part {
        std::string name;
        std::optional<std::string> fileName;
        std::optional<std::string> mimeType;
        std::string data;
    };
    std::string partHeader(const Part& part) const;

    std::string boundary_;
    std::vector<Part> parts_;
};

}  // namespace Net
