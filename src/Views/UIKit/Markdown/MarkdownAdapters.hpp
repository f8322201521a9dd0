#pragma once

// The two style adapters every node view, cache and flattener exists for.
#include "src/Views/UIKit/Markdown/MarkdownAdapter.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "src/Views/UIKit/Markdown/ThinkingMarkdownAdapter.hpp"
