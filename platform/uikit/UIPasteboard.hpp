#pragma once

#include <memory>
#include <optional>
#include <string>

namespace UIKit {

class UIImage;

// The general pasteboard: text copied and pasted between inputs. Headless it keeps the text in
// memory; the window host backs it with the desktop clipboard while it runs. Main thread only.
class UIPasteboard {
public:
    // Where the text is kept.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual std::optional<std::string> string() const = 0;
        virtual void setString(const std::string& text) = 0;
    };

    static UIPasteboard& general();

    std::optional<std::string> string() const;
    void setString(const std::string& text);
    bool hasStrings() const { return string().has_value(); }
    // A copied image stays in the process: the desktop clipboard here carries text only. Copying
    // text drops it.
    std::shared_ptr<const UIImage> image() const { return image_; }
    void setImage(std::shared_ptr<const UIImage> image);
    // Counts every write through this pasteboard.
    int changeCount() const { return changeCount_; }

    // Installs a backend and returns the previous one; null goes back to the in-memory one.
    std::unique_ptr<Backend> setBackend(std::unique_ptr<Backend> backend);

private:
    UIPasteboard();
    std::unique_ptr<Backend> backend_;
    std::shared_ptr<const UIImage> image_;
    int changeCount_ = 0;
};

}  // namespace UIKit
