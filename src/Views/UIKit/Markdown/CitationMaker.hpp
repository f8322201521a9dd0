#pragma once

#include <cstdint>
#include <memory>
#include <variant>

#include "platform/uikit/NSTextAttachment.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UITraitCollection.hpp"

// Citation and reference badges: the small rounded pills in answer text that stand for a source.
// A badge is a bitmap drawn once per content and appearance and kept in a process-wide cache.
// Main thread only.
struct CitationMaker {
    CitationMaker() = delete;

    // What a badge shows: a number, or the list icon.
    struct Display {
        struct Number {
            std::int64_t value;
            friend bool operator==(const Number&, const Number&) = default;
        };
        struct SearchList {
            friend bool operator==(const SearchList&, const SearchList&) = default;
        };
        std::variant<Number, SearchList> value;

        static Display number(std::int64_t n) { return {Number{n}}; }
        static Display searchList() { return {SearchList{}}; }
        friend bool operator==(const Display&, const Display&) = default;
    };

    // A badge in text, with what a tap on it opens.
    class ClickableAttachment final : public UIKit::NSTextAttachment {
      public:
        struct AttachmentType {
            struct Citation {
                std::int64_t index;
                friend bool operator==(const Citation&, const Citation&) = default;
            };
            struct Reference {
                std::int64_t index;
                std::int64_t responseId;
                friend bool operator==(const Reference&, const Reference&) = default;
            };
            std::variant<Citation, Reference> value;

            static AttachmentType citation(std::int64_t index) { return {Citation{index}}; }
            static AttachmentType reference(std::int64_t index, std::int64_t responseId) {
                return {Reference{index, responseId}};
            }
            friend bool operator==(const AttachmentType&, const AttachmentType&) = default;
        };

        explicit ClickableAttachment(AttachmentType type) : type(type) {}
        static std::shared_ptr<ClickableAttachment> make(AttachmentType type) {
            return std::make_shared<ClickableAttachment>(type);
        }

        // The index written in the text, not the number shown.
        const AttachmentType type;
    };

    // The badge image of a display in a style, from the cache or drawn and stored.
    static UIKit::UIImagePtr badgeImage(const Display& display, UIKit::UIUserInterfaceStyle style);
    // Draws one badge image: the pill with 4 transparent points on each side, 18 points high.
    static UIKit::UIImagePtr makeBadgeImage(const Display& display, UIKit::UIUserInterfaceStyle style);
    // The style badges are made for: the app's colour theme, or the main screen's style when the
    // theme follows the system.
    static UIKit::UIUserInterfaceStyle currentInterfaceStyle();

    // The cache's total cost limit (bytes: 4 per square point).
    static constexpr std::int64_t badgeCacheCostLimit = 1024 * 1024;
};
