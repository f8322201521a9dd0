/*
 * Keeps text in a replaceable backend and the image in the pasteboard itself, counting writes of
 * either. Reads of text go straight to the backend, which is never null because setBackend() puts
 * a memory one in place of null.
 */
#include "platform/uikit/UIPasteboard.hpp"

#include "platform/uikit/UIImage.hpp"

namespace UIKit {

namespace {
class MemoryPasteboard final : public UIPasteboard::Backend {
public:
    std::optional<std::string> string() const override { return text_; }
    void setString(const std::string& text) override { text_ = text; }

private:
    std::optional<std::string> text_;
};
}  // namespace

UIPasteboard::UIPasteboard() : backend_(std::make_unique<MemoryPasteboard>()) {}

UIPasteboard& UIPasteboard::general() {
    static UIPasteboard board;
    return board;
}

std::optional<std::string> UIPasteboard::string() const { return backend_->string(); }

void UIPasteboard::setString(const std::string& text) {
    backend_->setString(text);
    image_.reset();
    ++changeCount_;
}

// Unlike setString(), this leaves the other kind alone: text already in the backend can still be
// read.
void UIPasteboard::setImage(std::shared_ptr<const UIImage> image) {
    image_ = std::move(image);
    ++changeCount_;
}

std::unique_ptr<UIPasteboard::Backend> UIPasteboard::setBackend(std::unique_ptr<Backend> backend) {
    // Swapping backends moves no text across and leaves the image and the change count as they
    // were.
    auto previous = std::move(backend_);
    backend_ = backend ? std::move(backend) : std::make_unique<MemoryPasteboard>();
    return previous;
}

}  // namespace UIKit
