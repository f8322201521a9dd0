// The account rows' trailing text with its spinner.
#include "platform/uikit/UIActivityIndicatorView.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIStackView.hpp"
#include "src/Pages/Profile/Account/LoadableTextCellAccessoryView.hpp"
#include "src/Pages/Profile/ProfileForwardChevron.hpp"

#include <gtest/gtest.h>

// The equality needs the label to set the width, so the text is picked long enough to be wider
// than the spinner and the ASSERT proves that first. With a shorter text the spinner could decide
// the size.
TEST(LoadableTextCellAccessoryView, WithoutTheChevronItIsAsWideAsItsText) {
    LoadableTextCellAccessoryView view(false);
    view.setText("138****8000");
    const auto label = view.label()->sizeThatFits({0, 0});
    ASSERT_GT(label.width, view.activityIndicator()->intrinsicContentSize().width);
    EXPECT_DOUBLE_EQ(view.intrinsicContentSize().width, label.width);
    EXPECT_DOUBLE_EQ(view.bounds().size.width, label.width) << "setting the text resizes the view";
    EXPECT_FALSE(view.chevron()->superview()) << "no chevron asked for";
}

TEST(LoadableTextCellAccessoryView, TheChevronFollowsTheTextAtItsGap) {
    LoadableTextCellAccessoryView view(true);
    view.setText("Bound");
    const auto label = view.label()->sizeThatFits({0, 0});
    const auto chevron = view.chevron()->sizeThatFits({0, 0});
    // Label, gap and chevron add up: a label 40 points wide with a chevron of 10 gives 40 + 8 + 10
    // = 58.
    EXPECT_DOUBLE_EQ(view.intrinsicContentSize().width, label.width + 8 + chevron.width);
    // The frames are read after a layout pass, since setting the text does not by itself promise
    // placed subviews.
    view.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(view.stackView()->frame().maxX(), view.bounds().maxX()) << "on the trailing edge";
}

TEST(LoadableTextCellAccessoryView, AnEmptyTextStillHasTheSpinnersSize) {
    LoadableTextCellAccessoryView view(false);
    view.setText(std::nullopt);
    const auto spinner = view.activityIndicator()->intrinsicContentSize();
    EXPECT_GE(view.intrinsicContentSize().width, spinner.width);
    EXPECT_GE(view.intrinsicContentSize().height, spinner.height);
    // No text and an empty text are different inputs, and both must leave room for the spinner.
    view.setText("");
    EXPECT_GE(view.intrinsicContentSize().width, spinner.width);
}

TEST(LoadableTextCellAccessoryView, ALongerTextWhileUpdatingShowsWhenItEnds) {
    LoadableTextCellAccessoryView view(true);
    view.setText("138****8000");
    view.setUpdating(true);
    EXPECT_TRUE(view.stackView()->isHidden());
    EXPECT_TRUE(view.activityIndicator()->isAnimating());
    // The new text arrives while the stack is hidden: it must be stored without ending the update,
    // and show once setUpdating(false) brings the stack back.
    view.setText("139****9000 and more");
    EXPECT_TRUE(view.stackView()->isHidden()) << "the spinner stays";
    EXPECT_TRUE(view.activityIndicator()->isAnimating());
    view.setUpdating(false);
    EXPECT_FALSE(view.stackView()->isHidden());
    EXPECT_FALSE(view.activityIndicator()->isAnimating());
    EXPECT_EQ(view.label()->text(), "139****9000 and more");
    EXPECT_EQ(view.text(), std::optional<std::string>("139****9000 and more"));
}
