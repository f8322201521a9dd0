/*
 * Checks the size tables of Typography and the path by which a text-size change reaches its shared
 * instance. The lookups take the category as an argument and need no set-up. The other two tests
 * work on process-wide singletons: one posts the change notification by hand, the other sets the
 * size on the application and expects the published value to follow. Both end by setting a
 * category again, because the shared value outlives a test.
 */
#include <gtest/gtest.h>

#include <any>

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "src/foundation/Typography.hpp"

namespace TypographyTests {

using UIKit::UIContentSizeCategory;

namespace {

// With nullopt the notification goes out under the right name but without the new-value key, which
// is the case a listener must ignore.
void postCategory(std::optional<UIContentSizeCategory> category) {
    Foundation::Notification n{{Typography::contentSizeCategoryDidChangeNotification}, nullptr, {}};
    if (category) n.userInfo[Typography::contentSizeCategoryNewValueKey] = *category;
    Foundation::NotificationCenter::defaultCenter().post(n);
}

}  // namespace

// Unspecified shares the row of Large, 17 over 26, and both accessibility sizes stop at the 23
// over 33 of extraExtraExtraLarge.
TEST(Typography, LookupsMapCategoriesToTheStandardColumns) {
    struct Case {
        UIContentSizeCategory category;
        double bodySize, bodyLine;
    };
    const Case cases[] = {
        {UIContentSizeCategory::extraSmall, 14, 23},
        {UIContentSizeCategory::large, 17, 26},
        {UIContentSizeCategory::unspecified, 17, 26},
        {UIContentSizeCategory::extraLarge, 19, 27},
        {UIContentSizeCategory::extraExtraExtraLarge, 23, 33},
        // The accessibility sizes never reach the ax columns.
        {UIContentSizeCategory::accessibilityMedium, 23, 33},
        {UIContentSizeCategory::accessibilityExtraExtraExtraLarge, 23, 33},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Typography::FontStyle::body.fontSize(c.category), c.bodySize) << static_cast<int>(c.category);
        EXPECT_EQ(Typography::FontStyle::body.lineHeightFor(c.category), c.bodyLine) << static_cast<int>(c.category);
    }
    // An unknown value reads Large.
    EXPECT_EQ(Typography::FontStyle::callout.fontSize(static_cast<UIContentSizeCategory>(99)), 15);
    for (auto c : {UIContentSizeCategory::extraExtraLarge, UIContentSizeCategory::accessibilityExtraLarge})
        EXPECT_EQ(Typography::FontStyle::navigationTitle.fontSize(c), 21);
}

TEST(Typography, ChangeNotificationPublishesOnlyWithANewValue) {
    auto& shared = Typography::shared();
    const auto start = shared.contentSizeCategory.wrappedValue();
    std::vector<UIContentSizeCategory> seen;
    // The publisher hands a new subscriber its current value first; dropFirst skips that, so seen
    // holds later changes only.
    auto subscription = shared.contentSizeCategory.publisher().dropFirst().sink([&](UIContentSizeCategory c) {
        seen.push_back(c);
    });
    postCategory(std::nullopt);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(shared.contentSizeCategory.wrappedValue(), start);

    postCategory(UIContentSizeCategory::extraLarge);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(shared.contentSizeCategory.wrappedValue(), UIContentSizeCategory::extraLarge);
    // Puts the starting category back, or later tests would begin at extraLarge.
    postCategory(start);
}

TEST(Typography, FollowsTheSystemTextSize) {
    auto& shared = Typography::shared();
    auto& app = UIKit::UIApplication::shared();
    app.setPreferredContentSizeCategory(UIContentSizeCategory::accessibilityLarge);
    EXPECT_EQ(shared.contentSizeCategory.wrappedValue(), UIContentSizeCategory::accessibilityLarge);
    // The main screen must report the same category as Typography, since views may read it from
    // either place.
    EXPECT_EQ(UIKit::UIScreen::main().preferredContentSizeCategory, UIContentSizeCategory::accessibilityLarge);
    app.setPreferredContentSizeCategory(UIContentSizeCategory::large);
    EXPECT_EQ(shared.contentSizeCategory.wrappedValue(), UIContentSizeCategory::large);
}

}  // namespace TypographyTests
