#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Data.hpp"
#include "platform/uikit/UIImage.hpp"

// What a successful render gave: a diagram, or nothing to draw.
class MermaidGenerationOutput {
  public:
    struct Nonempty {
        std::shared_ptr<const UIKit::UIImage> image;
        std::optional<Foundation::Data> data;  // the PNG bytes the image was decoded from
        std::string content;                   // the source it was rendered from
    };

    static MermaidGenerationOutput nonempty(std::shared_ptr<const UIKit::UIImage> image,
                                            std::optional<Foundation::Data> data, std::string content) {
        MermaidGenerationOutput output;
        output.diagram_ = Nonempty{std::move(image), std::move(data), std::move(content)};
        return output;
    }
    static MermaidGenerationOutput empty() { return MermaidGenerationOutput(); }

    bool isEmpty() const { return !diagram_; }
    // Null for an empty output.
    const Nonempty* diagram() const { return diagram_ ? &*diagram_ : nullptr; }

  private:
    MermaidGenerationOutput() = default;
    std::optional<Nonempty> diagram_;
};
