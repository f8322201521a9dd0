/*
 * Builds the cache key and its hash. The source is normalized once, at construction, and both
 * equality and the hash use that form.
 */
#include "src/Mermaid/MermaidCacheKey.hpp"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>
#include <functional>

namespace {

// Falls back to the text as given when ICU fails, so a key can always be built. "é" as one code
// point and as "e" with a combining accent come out the same.
std::string nfcForm(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status)) return text;
    const auto source =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (nfc->isNormalized(source, status) && U_SUCCESS(status)) return text;
    status = U_ZERO_ERROR;
    const auto normalized = nfc->normalize(source, status);
    if (U_FAILURE(status)) return text;
    std::string out;
    normalized.toUTF8String(out);
    return out;
}

// Zero hashes the same for either sign, as it compares equal.
std::size_t hashLength(UIKit::CGFloat value) {
    return std::hash<double>{}(value == 0 ? 0.0 : static_cast<double>(value));
}

}  // namespace

// `normalized_` reads `content_`, which must therefore stay declared before it.
MermaidCacheKey::MermaidCacheKey(std::string content, MermaidTheme theme, UIKit::CGSize containerSize)
    : content_(std::move(content)),
      normalized_(nfcForm(content_)),
      theme_(theme),
      containerSize_(containerSize) {}

// Hashes what `operator==` compares and not `content_`, whose bytes may differ between equal keys.
std::size_t MermaidCacheKey::hash() const {
    std::size_t h = std::hash<std::string>{}(normalized_);
    const auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(std::hash<int>{}(static_cast<int>(theme_)));
    mix(hashLength(containerSize_.width));
    mix(hashLength(containerSize_.height));
    return h;
}
