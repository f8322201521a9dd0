/*
 * Builds a multipart/form-data body from parts kept in the order they were added. encode() reads
 * the files at once and returns one string, while makeUploadBody() lays out segments whose readers
 * pull file bytes on demand. Both write a part as partHeader(), data and CRLF, then end with the
 * closing boundary line. contentLength() counts that same framing, so a change to the layout has
 * to be made in all three. Making a body leaves the form unchanged, so it can be done again.
 */
#include "platform/net/MultipartFormData.hpp"

#include <cstdio>
#include <random>
#include <system_error>

namespace Net {

namespace {

// Receivers split the body at this text, so it must not occur inside a part; 16 random hex digits
// give 2^64 possible endings. The result has 28 characters, within the 70 that multipart allows.
std::string randomBoundary() {
    std::random_device device;
    std::uniform_int_distribution<unsigned> digit(0, 15);
    std::string out = "vt.boundary.";
    for (int i = 0; i < 16; ++i) out += "0123456789abcdef"[digit(device)];
    return out;
}

// Quotes in names would end the header parameter early; line breaks would start a header of their own.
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

// Line breaks become spaces so that the value stays on its own header line. Quotes are kept,
// because the value is not written between quotes.
std::string multipartHeaderText(const std::string& text) {
    std::string out;
    for (const char c : text) out += (c == '\r' || c == '\n') ? ' ' : c;
    return out;
}

std::optional<std::uint64_t> multipartFileSize(const std::filesystem::path& file) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return std::nullopt;
    return size;
}

// One stretch of the body: bytes held in memory, or a file of a known size.
struct MultipartSegment {
    std::string bytes;
    std::optional<std::filesystem::path> file;
    std::uint64_t fileSize = 0;

    std::uint64_t size() const { return file ? fileSize : bytes.size(); }
};

struct MultipartFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

class MultipartBodyReader final : public UploadBodyReader {
  public:
    explicit MultipartBodyReader(std::shared_ptr<const std::vector<MultipartSegment>> segments)
        : segments_(std::move(segments)) {}

    std::expected<std::size_t, std::string> read(char* into, std::size_t capacity) override {
        std::size_t produced = 0;
        // One call can cross several segments, so headers and file data share a buffer. With a
        // capacity above zero, a result of 0 means the body has ended.
        while (produced < capacity && index_ < segments_->size()) {
            const MultipartSegment& segment = (*segments_)[index_];
            const std::uint64_t left = segment.size() - offset_;
            const auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, capacity - produced));
            if (!segment.file) {
                segment.bytes.copy(into + produced, wanted, static_cast<std::size_t>(offset_));
                produced += wanted;
                offset_ += wanted;
            } else {
                // Opened on first use and closed at the end of the segment, so a reader holds at
                // most one file open.
                if (!file_) {
                    file_.reset(std::fopen(segment.file->c_str(), "rb"));
                    if (!file_) return std::unexpected("cannot open " + segment.file->filename().string());
                }
                // An empty file gives wanted == 0. That is no premature end: it falls through to
                // the step that moves to the next segment.
                const std::size_t got = wanted == 0 ? 0 : std::fread(into + produced, 1, wanted, file_.get());
                // The size taken in makeUploadBody() is binding: a file that has shrunk fails
                // here, and one that has grown is cut at fileSize. With 100 bytes announced, 60
                // present and room for all, the first fread gives 60 and the next gives 0, which
                // is the error.
                if (got == 0 && wanted > 0) {
                    return std::unexpected(segment.file->filename().string() +
                                           " ended before its announced size");
                }
                produced += got;
                offset_ += got;
            }
            if (offset_ == segment.size()) {
                file_.reset();
                offset_ = 0;
                ++index_;
            }
        }
        return produced;
    }

  private:
    std::shared_ptr<const std::vector<MultipartSegment>> segments_;
    std::size_t index_ = 0;
    // Position within segment index_, not within the whole body.
    std::uint64_t offset_ = 0;
    std::unique_ptr<std::FILE, MultipartFileCloser> file_;
};

class MultipartUploadBody final : public UploadBody {
  public:
    explicit MultipartUploadBody(std::vector<MultipartSegment> segments)
        : segments_(std::make_shared<const std::vector<MultipartSegment>>(std::move(segments))) {
        for (const auto& segment : *segments_) size_ += segment.size();
    }
    std::uint64_t size() const override { return size_; }
    std::expected<std::unique_ptr<UploadBodyReader>, std::string> open() const override {
        // The new reader has its own position and file handle but shares the segments, so the body
        // can be sent again and a reader may outlive it.
        return std::make_unique<MultipartBodyReader>(segments_);
    }

  private:
    std::shared_ptr<const std::vector<MultipartSegment>> segments_;
    std::uint64_t size_ = 0;
};

}  // namespace

MultipartFormData::MultipartFormData() : boundary_(randomBoundary()) {}

MultipartFormData::MultipartFormData(std::string boundary) : boundary_(std::move(boundary)) {}

void MultipartFormData::append(std::string data, std::string name, std::optional<std::string> fileName,
                               std::optional<std::string> mimeType) {
    parts_.push_back(
        Part{std::move(name), std::move(fileName), std::move(mimeType), std::move(data), std::nullopt});
}

void MultipartFormData::appendFile(std::filesystem::path file, std::string name,
                                   std::optional<std::string> fileName, std::optional<std::string> mimeType) {
    // A set file is what marks the part as file-backed. No name is taken from the path: without
    // fileName the header has no filename parameter.
    parts_.push_back(Part{std::move(name), std::move(fileName), std::move(mimeType), {}, std::move(file)});
}

bool MultipartFormData::hasFileParts() const {
    for (const auto& part : parts_) {
        if (part.file) return true;
    }
    return false;
}

std::string MultipartFormData::partHeader(const Part& part) const {
    std::string header = "--" + boundary_ + "\r\nContent-Disposition: form-data; name=\"" + escapeQuoted(part.name) + "\"";
    if (part.fileName) header += "; filename=\"" + escapeQuoted(*part.fileName) + "\"";
    header += "\r\n";
    if (part.mimeType) header += "Content-Type: " + multipartHeaderText(*part.mimeType) + "\r\n";
    header += "\r\n";
    return header;
}

std::size_t MultipartFormData::contentLength() const {
    std::size_t total = 0;
    for (const auto& part : parts_) {
        const std::size_t data = part.file
                                     ? static_cast<std::size_t>(multipartFileSize(*part.file).value_or(0))
                                     : part.data.size();
        total += partHeader(part).size() + data + 2;
    }
    // The 6 is the closing line's two "--" and CRLF; the 2 above is the CRLF after a part's data.
    // With boundary "B" and one part named "a" holding "hi", the header is 49 bytes, the part 49 +
    // 2 + 2 = 53, and the total 53 + 1 + 6 = 60.
    return total + boundary_.size() + 6;
}

std::expected<std::string, std::string> MultipartFormData::encode() const {
    std::string body;
    body.reserve(contentLength());
    for (const auto& part : parts_) {
        body += partHeader(part);
        if (part.file) {
            std::unique_ptr<std::FILE, MultipartFileCloser> file(std::fopen(part.file->c_str(), "rb"));
            if (!file) return std::unexpected("cannot open " + part.file->filename().string());
            char buffer[65536];
            while (true) {
                const std::size_t got = std::fread(buffer, 1, sizeof buffer, file.get());
                if (got == 0) break;
                body.append(buffer, got);
            }
            // fread returns 0 both at the end of the file and on an error; ferror tells them
            // apart.
            if (std::ferror(file.get()))
                return std::unexpected("cannot read " + part.file->filename().string());
        } else {
            body += part.data;
        }
        body += "\r\n";
    }
    body += "--" + boundary_ + "--\r\n";
    return body;
}

std::expected<std::shared_ptr<const UploadBody>, std::string> MultipartFormData::makeUploadBody() const {
    std::vector<MultipartSegment> segments;
    // Neighbouring in-memory stretches join into one segment.
    const auto appendBytes = [&segments](std::string bytes) {
        // A file segment must stay on its own, so bytes after it start a new segment. A text, a
        // file and a text part give three segments: all bytes up to the file, the file, and all
        // bytes after it.
        if (!segments.empty() && !segments.back().file) {
            segments.back().bytes += bytes;
        } else {
            segments.push_back(MultipartSegment{std::move(bytes), std::nullopt, 0});
        }
    };
    for (const auto& part : parts_) {
        appendBytes(partHeader(part));
        if (part.file) {
            const auto size = multipartFileSize(*part.file);
            if (!size) return std::unexpected("no file " + part.file->filename().string());
            segments.push_back(MultipartSegment{{}, *part.file, *size});
            appendBytes("\r\n");
        } else {
            appendBytes(part.data + "\r\n");
        }
    }
    appendBytes("--" + boundary_ + "--\r\n");
    return std::make_shared<const MultipartUploadBody>(std::move(segments));
}

}  // namespace Net
