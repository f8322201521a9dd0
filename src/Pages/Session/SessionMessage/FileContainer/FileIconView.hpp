/*
 * An image view that remembers which file type it shows, so that setting the same type again costs
 * nothing; it starts without one.
 */
#pragma once

#include <optional>

#include "platform/uikit/UIImageView.hpp"

// The type icon of an attachment tile.
class FileIconView : public UIKit::UIImageView {
  public:
    enum class IconType { pdf, image, xls, text };

    FileIconView();
    std::string_view className() const override { return "VTFileIconView"; }

    const std::optional<IconType>& iconType() const { return iconType_; }
    void setIconType(std::optional<IconType> type);

  private:
    std::optional<IconType> iconType_;
};
