#pragma once

#include "platform/uikit/UILabel.hpp"
#include "src/foundation/DynamicTextSize.hpp"

#include <memory>
#include <string>

// A section's title above its group, in the secondary colour; the table's header height sets the
// space above it.
class ProfileSectionHeader : public UIKit::UIView, public DynamicTextSize {
  public:
    explicit ProfileSectionHeader(std::string text);
    std::string_view className() const override { return "ProfileViewController.SectionHeader"; }

    const std::string& text() const { return text_; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }

    void updateTextSize();
    void contentSizeCategoryDidChange() override { updateTextSize(); }
    void layoutSubviews() override;

    // The height of a header: 34 for the table's first section and 26 for the others at the large
    // category, growing with the section style's line height.
    static UIKit::CGFloat height(bool firstSection);

  private:
    std::string text_;
    std::shared_ptr<UIKit::UILabel> label_;
};

// The explanatory text under a section's group, on as many lines as it needs.
class ProfileSectionFooter : public UIKit::UIView, public DynamicTextSize {
  public:
    explicit ProfileSectionFooter(std::string text);
    std::string_view className() const override { return "ProfileViewController.SectionFooter"; }

    const std::string& text() const { return text_; }
    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }

    void updateTextSize();
    void contentSizeCategoryDidChange() override { updateTextSize(); }
    void layoutSubviews() override;
    UIKit::CGSize sizeThatFits(UIKit::CGSize size) const override;

  private:
    std::string text_;
    std::shared_ptr<UIKit::UILabel> label_;
};
