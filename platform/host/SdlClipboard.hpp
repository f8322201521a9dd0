#pragma once

#include "platform/uikit/UIPasteboard.hpp"

namespace Render::detail {

// The general pasteboard on the desktop's clipboard (SDL's video subsystem must be up).
class SdlClipboard final : public UIKit::UIPasteboard::Backend {
public:
    std::optional<std::string> string() const override;
    void setString(const std::string& text) override;
};

}  // namespace Render::detail
