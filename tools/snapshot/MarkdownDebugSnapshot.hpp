#pragma once

#include <filesystem>
#include <string>

// Renders a Markdown file as answer text in the debug view and writes it in light and dark as
// <folder>/markdown-light.png and markdown-dark.png, as tall as the content. False on failure.
bool writeMarkdownSnapshots(const std::filesystem::path& markdownFile, const std::filesystem::path& folder);
