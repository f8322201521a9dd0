#include "platform/net/MultipartFormData.hpp"

#include <random>

namespace Net {

namespace {

std::string randomBoundary() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string out = "vt.boundary.";
    for (int i = 0; i < 16; ++i) out += "0123456789abcdef"[digit(device)];
    return out;
}

// Quotes in names would end the header parameter early.
std::string escapeQuoted(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '"') {
            out += "%22";
        } else if (c == '\r' || c == '\n') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

MultipartFormData::MultipartFormData() : boundary_(randomBoundary()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormData::append(std::string data, std::string name, std::optional<std::string> fileName,
                               std::optional<std::string> mimeType) {
    parts_.push_back(Part{std::move(name), std::move(fileName), std::move(mimeType), std::move(data)});
}

std::string MultipartFormData::partHeader(const Part& part) const {
    std::string header = "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + escapeQuoted(part.name) + "\"";
    if (part.fileName) header += "; filename=\"" + escapeQuoted(*part.fileName) + "\"";
    header += "\r\n";
    if (part.mimeType) header += "Content-Type: " + *part.mimeType + "\r\n";
    header += "\r\n";
    return header;
}

std::size_t MultipartFormData::contentLength() const {
    std::size_t total = 0;
    for (const auto& part : parts_) total += partHeader(part).size() + part.data.size() + 2;
    return total + boundary_.size() + 6;
}

std::string MultipartFormData::encode() const {
    std::string body;
    body.reserve(contentLength());
    for (const auto& part : parts_) {
        body += partHeader(part);
        body += part.data;
        body += "\r\n";
    }
    body += "--" + boundary_ + "--\r\n";
    return body;
}

}  // namespace Net
