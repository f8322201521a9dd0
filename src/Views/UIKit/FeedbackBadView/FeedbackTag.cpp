/*
 * Translates the sheet's tags into string-table keys and request tags, and builds its light and
 * dark colours.
 */
#include "src/Views/UIKit/FeedbackBadView/FeedbackTag.hpp"

const char* feedbackTagTitleKey(FeedbackTag tag) {
    switch (tag) {
        case FeedbackTag::harmful:
            return "messageFeedbackTagHarmful";
        case FeedbackTag::fake:
            return "messageFeedbackTagFake";
        case FeedbackTag::nonsense:
            // This key does not follow the enumerator's name, so keys cannot be derived from the
            // names.
            return "messageFeedbackTagUseless";
        case FeedbackTag::other:
            return "messageFeedbackTagOthers";
    }
    // Reached just for a value outside the enumeration. Without a default case, compilers can warn
    // when a new tag is not handled above.
    return "";
}

std::optional<AppModels::Request::Feedback::Tag> requestTag(std::optional<FeedbackTag> tag) {
    using T = AppModels::Request::Feedback::Tag;
    if (!tag) return std::nullopt;
    switch (*tag) {
        case FeedbackTag::harmful:
            return T::harmful;
        case FeedbackTag::fake:
            return T::fake;
        case FeedbackTag::nonsense:
            return T::nonsense;
        case FeedbackTag::other:
            return T::other;
    }
    return std::nullopt;
}

UIKit::UIColor feedbackSheetColor(std::uint32_t light, std::uint32_t dark) {
    return UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(light), UIKit::UIColor::fromHex(dark));
}
