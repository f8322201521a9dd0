#pragma once

#include <memory>
#include <optional>
#include <string>

// The URL a parsed document came from, or none. Every location of a node keeps one, so the text is
// shared between copies instead of stored in each: a copy costs a reference count, not a string.
// Reads like an optional string; two names are equal when both are absent or their texts are equal.
class SourceName {
  public:
    SourceName() = default;
    SourceName(std::nullopt_t) {}
    SourceName(std::string text) : text_(std::make_shared<const std::string>(std::move(text))) {}
    SourceName(const char* text) : SourceName(std::string(text)) {}
    SourceName(const std::optional<std::string>& text) {
        if (text) text_ = std::make_shared<const std::string>(*text);
    }

    bool has_value() const { return text_ != nullptr; }
    explicit operator bool() const { return has_value(); }
    const std::string& operator*() const { return *text_; }
    const std::string* operator->() const { return text_.get(); }
    std::string value_or(std::string fallback) const { return text_ ? *text_ : std::move(fallback); }

    operator std::optional<std::string>() const {
        if (!text_) return std::nullopt;
        return *text_;
    }

    friend bool operator==(const SourceName& a, const SourceName& b) {
        if (a.text_ == b.text_) return true;
        if (!a.text_ || !b.text_) return false;
        return *a.text_ == *b.text_;
    }
    friend bool operator==(const SourceName& a, std::nullopt_t) { return !a.text_; }

  private:
    std::shared_ptr<const std::string> text_;
};
