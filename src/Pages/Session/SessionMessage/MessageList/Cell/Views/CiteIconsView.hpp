#pragma once

#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImageView.hpp"
#include "platform/uikit/UIView.hpp"
#include "src/foundation/Themable.hpp"

// One round site icon of a source: it keeps its address, so giving it the same one again neither
// cancels nor restarts its download (a streaming row's icons do not blink).
class CiteIconImageView : public UIKit::UIImageView {
  public:
    CiteIconImageView();
    std::string_view className() const override { return "CiteIconImageView"; }

    void setURL(const std::optional<Foundation::URL>& url);
    const std::optional<Foundation::URL>& url() const { return url_; }
    const std::shared_ptr<UIKit::UIView>& placeholder() const { return placeholder_; }

  private:
    std::optional<Foundation::URL> url_;
    std::shared_ptr<UIKit::UIView> placeholder_;
};

// Up to four overlapping site icons of an answer's sources, each on the one before it.
class CiteIconsView : public UIKit::UIView, public Themable {
  public:
    static constexpr std::size_t capacity = 4;

    CiteIconsView();
    std::string_view className() const override { return "CiteIconsView"; }

    // One icon per address, in order, up to four; the rest of the icons are hidden.
    void setIconURLs(const std::vector<std::optional<Foundation::URL>>& urls);
    // The icons' borders in the page colour of the current theme.
    void applyBorderColors();
    void themeDidChange() override { applyBorderColors(); }

    const std::array<std::shared_ptr<CiteIconImageView>, capacity>& imageViews() const { return imageViews_; }

  private:
    std::array<std::shared_ptr<CiteIconImageView>, capacity> imageViews_;
};
