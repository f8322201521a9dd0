#pragma once

#include "src/Pages/Session/SessionMessage/FileContainer/FileCell.hpp"
#include "src/foundation/Themable.hpp"

// The tile in the attachment strip of a sent user message.
class UserMessageFileCell : public FileCell, public Themable {
  public:
    explicit UserMessageFileCell(const UIKit::CGRect& frame = {});
    std::string_view className() const override { return "VTUserMessageFileCell"; }

    void setupViews() override;
    void themeDidChange() override;
};
