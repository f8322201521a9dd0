#pragma once

#include <string>

namespace AppModels {

// Where the composer keeps the text being typed: a session's draft, or a message under edit.
class PromptEditable {
public:
    virtual ~PromptEditable() = default;
    virtual void setPromptText(std::string text) = 0;
    virtual std::string promptText() const = 0;
};

}  // namespace AppModels
