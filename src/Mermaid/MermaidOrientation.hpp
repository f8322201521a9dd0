#pragma once

#include "platform/uikit/Geometry.hpp"

// How the screen is held when a diagram is rendered; its container size is part of the cache key.
enum class MermaidOrientation { vertical, horizontal };

// Horizontal when the main screen is wider than tall (a square counts as vertical). Main thread.
MermaidOrientation currentMermaidOrientation();

// The main screen laid out in the orientation, in points; computed once per process.
UIKit::CGSize containerSize(MermaidOrientation orientation);

// The largest image the generator page may produce, in points: the container width capped at 768,
// less the answer's margins (16 + 48), by 368.
UIKit::CGSize maxGenerationSize(MermaidOrientation orientation);
// The same rule for any container.
UIKit::CGSize maxGenerationSize(UIKit::CGSize containerSize);
