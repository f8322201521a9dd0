#pragma once

#include "src/Markdown/MarkupData.hpp"

#include <memory>

class Markup;

// The typed node for the raw node's kind, holding `data` unchanged.
std::shared_ptr<const Markup> makeMarkup(MarkupData data);
