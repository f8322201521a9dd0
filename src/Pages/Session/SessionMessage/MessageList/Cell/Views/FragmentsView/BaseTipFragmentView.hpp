#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIView.hpp"

// The text style of a tip kind.
struct BaseTipFragmentLayout {
    UIKit::CGFloat fontSize;
    UIKit::CGFloat lineHeight;
    bool italic;
};

// A tip among an answer's fragments: a short note, drawn in the style of its layout (size, line
// height, slant). Reused from update to update; only its text changes.
class BaseTipFragmentView : public UIKit::UIView {
  public:
    using Model = std::string;

    std::string_view className() const override { return "BaseTipFragmentView"; }

    const std::string& content() const { return content_; }
    // Restyles the label only when the text changes.
    void setContent(const std::string& content);
    void configure(const std::string& content) { setContent(content); }

    const std::shared_ptr<UIKit::UILabel>& label() const { return label_; }
    const BaseTipFragmentLayout& layout() const { return layout_; }

  protected:
    explicit BaseTipFragmentView(BaseTipFragmentLayout layout);
    // The text alone, below a top padding of 6. Each most-derived class runs its own once.
    virtual void setupLayout();
    // Lays out and makes the tip one element for assistive technologies.
    void finishSetup();

  private:
    BaseTipFragmentLayout layout_;
    std::string content_;
    std::shared_ptr<UIKit::UILabel> label_;
};

// An information tip: upright 17-point text on 26-point lines.
class InfoTipFragmentView final : public BaseTipFragmentView {
  public:
    static constexpr BaseTipFragmentLayout layoutStyle{17, 26, false};
    InfoTipFragmentView() : BaseTipFragmentView(layoutStyle) { finishSetup(); }
    std::string_view className() const override { return "InfoTipFragmentView"; }
};

// A warning tip: italic 15-point text on 22-point lines.
class WarningTipFragmentView final : public BaseTipFragmentView {
  public:
    static constexpr BaseTipFragmentLayout layoutStyle{15, 22, true};
    WarningTipFragmentView() : BaseTipFragmentView(layoutStyle) { finishSetup(); }
    std::string_view className() const override { return "WarningTipFragmentView"; }
};

// A tip of a style the app does not know: the information text beside a 16-point icon.
class UnknownTipFragmentView final : public BaseTipFragmentView {
  public:
    UnknownTipFragmentView() : BaseTipFragmentView(InfoTipFragmentView::layoutStyle) { finishSetup(); }
    std::string_view className() const override { return "UnknownTipFragmentView"; }
    const std::shared_ptr<UIKit::UIView>& iconView() const { return iconView_; }

  protected:
    void setupLayout() override;

  private:
    std::shared_ptr<UIKit::UIView> iconView_;
};

// Which view a tip's style asks for.
enum class TipKind { info, warning, unknown };
TipKind tipKind(const std::optional<std::string>& style);
