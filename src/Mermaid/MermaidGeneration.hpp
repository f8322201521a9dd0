#pragma once

#include <expected>

#include "platform/uikit/Geometry.hpp"
#include "src/Mermaid/MermaidGenerationError.hpp"
#include "src/Mermaid/MermaidGenerationOutput.hpp"
#include "src/Mermaid/MermaidGenerationParams.hpp"
#include "src/Mermaid/MermaidTheme.hpp"

// The result of one render, with the request it was made for (after a repair, the quoted source)
// and the theme and container size the render used.
struct MermaidGeneration {
    MermaidGenerationParams params;
    MermaidTheme theme = MermaidTheme::light;
    UIKit::CGSize containerSize;
    std::expected<MermaidGenerationOutput, MermaidGenerationError> result;
};
