#pragma once

#include <string>

#include "platform/uikit/UIImage.hpp"

// What the diagram area of a Mermaid block shows.
struct MermaidPreviewState {
    enum class Case { temporarySuccess, finalSuccess, empty, idle, fail, loading };

    Case kind = Case::idle;
    // The success cases' image and the source that produced it.
    UIKit::UIImagePtr image;
    std::string content;

    static MermaidPreviewState of(Case kind) { return {kind, nullptr, {}}; }
    bool isSuccess() const { return kind == Case::temporarySuccess || kind == Case::finalSuccess; }

    // Cases without payload are equal by case; success cases also by image and content.
    friend bool operator==(const MermaidPreviewState& a, const MermaidPreviewState& b) {
        if (a.kind != b.kind) return false;
        return !a.isSuccess() || (a.image == b.image && a.content == b.content);
    }
};
