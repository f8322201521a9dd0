#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/uikit/UIColor.hpp"
#include "src/network/AppModels/Request/Feedback.hpp"

// A reason for disliking an answer, in the order the sheet shows them.
enum class FeedbackTag { harmful, fake, nonsense, other };
inline constexpr std::array<FeedbackTag, 4> allFeedbackTags{FeedbackTag::harmful, FeedbackTag::fake,
                                                            FeedbackTag::nonsense, FeedbackTag::other};

// The key of the tag's title in the string tables.
const char* feedbackTagTitleKey(FeedbackTag tag);
// What the feedback request carries for the tag; none for no choice.
std::optional<AppModels::Request::Feedback::Tag> requestTag(std::optional<FeedbackTag> tag);
// A colour of the sheet by its light and dark values.
UIKit::UIColor feedbackSheetColor(std::uint32_t light, std::uint32_t dark);
