#pragma once

namespace AppModels::MessageParts {

// The user's like or dislike of an answer; absent means neither.
enum class Feedback { good, bad };

}  // namespace AppModels::MessageParts
