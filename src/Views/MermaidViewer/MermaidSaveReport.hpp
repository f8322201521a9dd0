#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/photos/PHPhotosError.hpp"

// "mermaid_save_result": how a save of a diagram ended, with the failure's code.
void reportMermaidSaveResult(std::int64_t messageId, std::int64_t mermaidId, bool isInline,
                             const std::optional<std::string>& errorReason);

// A failure of the photo library itself: "SAVE_FAILED" followed by the error's description.
void reportMermaidSaveFailure(const Photos::PHPhotosError& error, std::int64_t messageId,
                              std::int64_t mermaidId, bool isInline);
