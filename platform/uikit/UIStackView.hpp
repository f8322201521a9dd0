/*
 * Holds two kinds of state: what the caller sets (the arranged list, axis, distribution, alignment
 * and spacing) and what rebuild derives from it (constraints, spacer guides and hidden flags).
 * Setters touch only the first kind and request an update; the second is replaced as a whole.
 */
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/uikit/NSLayoutConstraint.hpp"
#include "platform/uikit/UIView.hpp"

namespace UIKit {

class UILayoutGuide;

enum class UIStackViewDistribution { fill, fillEqually, fillProportionally, equalSpacing, equalCentering };
// A horizontal stack aligns across its height, where leading means the top edge, hence the shared
// values of top and bottom.
enum class UIStackViewAlignment { fill, leading, top = leading, firstBaseline, center, trailing, bottom = trailing, lastBaseline };

// Lines up its arranged subviews along an axis with constraints of its own; hidden arranged
// views take no room.
class UIStackView : public UIView {
public:
    explicit UIStackView(std::vector<std::shared_ptr<UIView>> arranged = {});
    static std::shared_ptr<UIStackView> make(std::vector<std::shared_ptr<UIView>> arranged = {}) {
        return std::make_shared<UIStackView>(std::move(arranged));
    }
    std::string_view className() const override { return "UIStackView"; }

    const std::vector<std::shared_ptr<UIView>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<UIView>& view);
    // An index past the end appends; a null view is ignored.
    void insertArrangedSubview(const std::shared_ptr<UIView>& view, std::size_t index);
    // The view stays a subview, as on the platform.
    void removeArrangedSubview(const UIView& view);

    UILayoutConstraintAxis axis() const { return axis_; }
    void setAxis(UILayoutConstraintAxis axis);
    UIStackViewDistribution distribution() const { return distribution_; }
    void setDistribution(UIStackViewDistribution distribution);
    UIStackViewAlignment alignment() const { return alignment_; }
    void setAlignment(UIStackViewAlignment alignment);
    CGFloat spacing() const { return spacing_; }
    void setSpacing(CGFloat spacing);
    // Overrides the general spacing in the gap that follows this view, until the view is removed
    // from the arrangement.
    void setCustomSpacing(CGFloat spacing, const UIView& after);
    bool isLayoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool relative);

    void updateConstraints() override;
    void layoutSubviews() override;

protected:
    void subviewHiddenChanged(const UIView& subview) override;

private:
    void rebuild();
    std::vector<std::shared_ptr<UIView>> arranged_;
    // The constraints made by the last rebuild, kept so that the next one can deactivate exactly
    // these.
    std::vector<NSLayoutConstraintPtr> own_;
    std::vector<std::shared_ptr<UILayoutGuide>> spacers_;
    // One flag for each arranged view as of the last rebuild, in list order.
    std::vector<bool> hiddenWhenBuilt_;
    // The keys serve only for lookup by address and do not keep a view alive.
    std::map<const UIView*, CGFloat> customSpacing_;
    UILayoutConstraintAxis axis_ = UILayoutConstraintAxis::horizontal;
    UIStackViewDistribution distribution_ = UIStackViewDistribution::fill;
    UIStackViewAlignment alignment_ = UIStackViewAlignment::fill;
    CGFloat spacing_ = 0;
    bool marginsRelative_ = false;
};

}  // namespace UIKit
