#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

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
        return MermaidGenerationOutput(Nonempty{std::move(image), std::move(data), std::move(content)});
    }
    static MermaidGenerationOutput empty() { return MermaidGenerationOutput(std::monostate{}); }

    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    // Null for an empty output.
    const Nonempty* diagram() const { return std::get_if<Nonempty>(&value_); }

private:
    explicit MermaidGenerationOutput(std::variant<std::monostate, Nonempty> value) : value_(std::move(value)) {}
    std::variant<std::monostate, Nonempty> value_;
};
