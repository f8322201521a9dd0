#pragma once

#include <optional>
#include <string>

#include "src/Mermaid/MermaidGenerationParams.hpp"

// One diagram's task in the pool: only the newest request's source and completion are kept.
class MermaidTaskValue {
  public:
    bool isRendering = false;
    std::optional<std::string> pending;  // source waiting to be rendered
    bool canTryFix = false;              // once true, true for every later render of the diagram
    MermaidGenerationParams::Completion completion = [](const MermaidGeneration&) {};
};
