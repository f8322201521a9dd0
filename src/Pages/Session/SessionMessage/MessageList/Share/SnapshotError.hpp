#pragma once

#include <string>
#include <variant>

#include "platform/uikit/Geometry.hpp"

// Why a long share image could not be drawn, with the point size of the bitmap that failed.
struct SnapshotMakeContextError {
    UIKit::CGSize expectedSize;
};
struct SnapshotMakeImageError {
    UIKit::CGSize expectedSize;
};
using SnapshotError = std::variant<SnapshotMakeContextError, SnapshotMakeImageError>;

inline UIKit::CGSize expectedSize(const SnapshotError& error) {
    return std::visit([](const auto& e) { return e.expectedSize; }, error);
}

// "make context error" or "make cg image error", as the failure event reports it.
inline std::string errorDescription(const SnapshotError& error) {
    return std::holds_alternative<SnapshotMakeContextError>(error) ? "make context error"
                                                                   : "make cg image error";
}
