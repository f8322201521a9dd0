#pragma once

#include <string>

#include "platform/uikit/UIView.hpp"
#include "src/Views/UIKit/Markdown/Nodes/TableNodeView.hpp"

// Large tables for the tests of answers that stream them into the message list.
namespace WideTables {

using Table = TableNodeView<ResponseMarkdownAdapter>;

// The first table shown under a view.
inline Table* tableIn(const UIKit::UIView& view) {
    for (const auto& sub : view.subviews()) {
        if (auto* table = dynamic_cast<Table*>(sub.get())) return table;
        if (auto* table = tableIn(*sub)) return table;
    }
    return nullptr;
}

// A table of `rows` rows of 12 cells under its head.
inline std::string wideTable(int rows) {
    std::string text;
    for (int c = 0; c < 12; ++c) text += "| column " + std::to_string(c) + " ";
    text += "|\n";
    for (int c = 0; c < 12; ++c) text += "|---";
    text += "|\n";
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < 12; ++c) text += "| r" + std::to_string(r) + "c" + std::to_string(c) + " ";
        text += "|\n";
    }
    return text;
}

}  // namespace WideTables
