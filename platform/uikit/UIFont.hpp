#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/Geometry.hpp"

namespace UIKit {

// Weights on the platform's scale (-1 ... 1).
using UIFontWeight = double;
inline constexpr UIFontWeight UIFontWeightUltraLight = -0.8;
inline constexpr UIFontWeight UIFontWeightThin = -0.6;
inline constexpr UIFontWeight UIFontWeightLight = -0.4;
inline constexpr UIFontWeight UIFontWeightRegular = 0;
inline constexpr UIFontWeight UIFontWeightMedium = 0.23;
inline constexpr UIFontWeight UIFontWeightSemibold = 0.3;
inline constexpr UIFontWeight UIFontWeightBold = 0.4;
inline constexpr UIFontWeight UIFontWeightHeavy = 0.56;
inline constexpr UIFontWeight UIFontWeightBlack = 0.62;

// A font: family, size in points, weight and slant, matched to installed fonts through
// fontconfig. The system font is Inter, which has every weight; Han text falls back to Noto Sans
// CJK SC. A weight a family lacks draws with its nearest heavier face. Metrics come from the
// matched face.
class UIFont {
public:
    static std::shared_ptr<const UIFont> systemFont(CGFloat size, UIFontWeight weight = UIFontWeightRegular);
    static std::shared_ptr<const UIFont> boldSystemFont(CGFloat size) { return systemFont(size, UIFontWeightBold); }
    static std::shared_ptr<const UIFont> italicSystemFont(CGFloat size);
    static std::shared_ptr<const UIFont> monospacedSystemFont(CGFloat size, UIFontWeight weight = UIFontWeightRegular);
    // The system font whose digits all take the same width (its tabular figures), so that numbers
    // that change keep their place.
    static std::shared_ptr<const UIFont> monospacedDigitSystemFont(CGFloat size,
                                                                   UIFontWeight weight = UIFontWeightRegular);
    // A named family; absent when fontconfig knows no such family.
    static std::shared_ptr<const UIFont> named(const std::string& family, CGFloat size,
                                               UIFontWeight weight = UIFontWeightRegular);

    // Starts the text machinery early: the font map is made and fontconfig reads its configuration
    // and caches on a thread of its own while the caller goes on, so that the first text measured
    // waits for less of it. Main thread; later calls do nothing.
    static void prepareFonts();
    // How many fonts have had their metrics read from the font files so far.
    static std::uint64_t fontsMeasured();

    static constexpr const char* systemFamily = "Inter";
    static constexpr const char* monospacedFamily = "Noto Sans Mono";
    // The family every font falls back to for Chinese.
    static constexpr const char* hanFamily = "Noto Sans CJK SC";

    const std::string& familyName() const { return family_; }
    CGFloat pointSize() const { return size_; }
    UIFontWeight weight() const { return weight_; }
    bool isItalic() const { return italic_; }
    bool isBold() const { return weight_ >= UIFontWeightSemibold; }
    bool hasMonospacedDigits() const { return monospacedDigits_; }

    std::shared_ptr<const UIFont> withSize(CGFloat size) const;
    std::shared_ptr<const UIFont> withWeight(UIFontWeight weight) const;
    std::shared_ptr<const UIFont> withItalic(bool italic) const;

    // Positive above the baseline; the descender is negative, as on the platform.
    CGFloat ascender() const;
    CGFloat descender() const;
    CGFloat lineHeight() const { return ascender() - descender(); }
    CGFloat capHeight() const;

    // The fontconfig/pango description, such as "Inter, Noto Sans CJK SC Semi-Bold 15".
    std::string description() const;
    // 100...900.
    int cssWeight() const;

    friend bool operator==(const UIFont& a, const UIFont& b) {
        return a.family_ == b.family_ && a.size_ == b.size_ && a.weight_ == b.weight_ && a.italic_ == b.italic_ &&
               a.monospacedDigits_ == b.monospacedDigits_;
    }

    UIFont(std::string family, CGFloat size, UIFontWeight weight, bool italic, bool monospacedDigits = false);

private:
    struct Metrics {
        CGFloat ascender, descender, capHeight;
    };
    const Metrics& metrics() const;

    std::string family_;
    CGFloat size_;
    UIFontWeight weight_;
    bool italic_;
    bool monospacedDigits_;
    mutable std::optional<Metrics> metrics_;
};

using UIFontPtr = std::shared_ptr<const UIFont>;

}  // namespace UIKit
