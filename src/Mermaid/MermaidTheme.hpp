#pragma once

#include <string_view>

// The colours a diagram is rendered in; part of the cache key.
enum class MermaidTheme { light, dark };

// "light" or "dark", as the generator page takes it.
std::string_view toRaw(MermaidTheme theme);

// The theme diagrams are rendered in now: the app's colour theme, or for "system" the main screen's
// interface style. Main thread.
MermaidTheme currentMermaidTheme();
