#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/uikit/UIViewController.hpp"

// Renders a Markdown file as the chat page shows a settled answer (its parse, the answer's width in
// the row of a phone-sized window) in the debug view, and writes it in light and dark as
// <folder>/markdown-light.png and markdown-dark.png, as tall as the content. An answer taller than
// an image can be is written in pages instead: markdown-light-1.png, markdown-light-2.png, ...
// False on failure.
bool writeMarkdownSnapshots(const std::filesystem::path& markdownFile, const std::filesystem::path& folder);

// A screen that scrolls through the debug view of a Markdown file (the --window mode); null when
// the file cannot be read.
std::shared_ptr<UIKit::UIViewController> makeMarkdownDebugScreen(const std::filesystem::path& markdownFile);
