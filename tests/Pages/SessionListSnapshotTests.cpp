// Pictures of the open sidebar, light and dark, written under the build's snapshots folder: pinned
// and dated groups with the current row marked, the folded pinned group, a row's context menu, the
// empty list and the profile footer. Each is checked at a few pixels as well.
#include "tests/Pages/SessionListScreenFixture.hpp"
#include "tests/support/TestPaths.hpp"

#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIContextMenuInteraction.hpp"
#include "src/Pages/PlaceholderViewController.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/Views/UIKit/Palette.hpp"

#include <cmath>
#include <filesystem>

namespace SessionListSnapshotTests {

namespace {

// Pixels per point in the window pictures. at() scales by the same factor, so both must use this
// constant: the point {350, 400} is read at pixel (700, 800).
constexpr UIKit::CGFloat pictureScale = 2;

// Compares red, green and blue one by one and ignores alpha. At a tolerance of 0.02, 0.50 against
// 0.51 passes, while a single channel off by 0.03 fails the whole colour.
bool near(const UIKit::CGColor& a, const UIKit::CGColor& b, double tolerance = 0.02) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string describe(const UIKit::CGColor& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}

}  // namespace

// The fixture supplies the window, service and screen; the parameter interface adds the style, so
// each TEST_P body runs once in light and once in dark.
class SessionListSnapshot : public SessionListScreenFixture,
                            public ::testing::WithParamInterface<UIKit::UIUserInterfaceStyle> {
  protected:
    void SetUp() override {
        SessionListScreenFixture::SetUp();
        // Set before a test shows its screen, so the first layout is already in the tested style.
        window.setOverrideUserInterfaceStyle(GetParam());
    }
    bool dark() const { return GetParam() == UIKit::UIUserInterfaceStyle::dark; }
    // The style goes into the file name so the two runs do not overwrite each other:
    // "sidebar-empty" becomes "sidebar-empty-dark.png" or "sidebar-empty-light.png".
    std::string named(const std::string& name) const { return name + (dark() ? "-dark" : "-light") + ".png"; }
    // Turns a dynamic colour into the fixed one for the tested style, so expected values follow
    // the same style as the window.
    UIKit::CGColor resolved(const UIKit::UIColor& color) const {
        UIKit::UITraitCollection traits;
        traits.userInterfaceStyle = GetParam();
        return color.cgColor(traits);
    }
    // Lays out first so pending changes reach the picture, then returns the very image it wrote,
    // so the pixel checks and the file on disk agree.
    std::shared_ptr<const UIKit::UIImage> picture(const std::string& name) {
        window.layoutIfNeeded();
        auto image = Render::Snapshot::ofWindows({&window}, pictureScale);
        write(*image, name);
        return image;
    }
    void write(const UIKit::UIImage& image, const std::string& name) {
        const auto folder = VtTest::binaryDir() / "snapshots";
        std::filesystem::create_directories(folder);
        // A failed write marks the test as failed but lets the pixel checks go on.
        EXPECT_TRUE(Render::Snapshot::writePNG(image, (folder / named(name)).string()));
    }
    // The colour at a point of the window.
    static UIKit::CGColor at(const UIKit::UIImage& image, UIKit::CGPoint point) {
        // The casts drop the fraction: x = 299.75 gives 599.5 and reads column 599, the last one
        // left of 300 points.
        return image.pixelColor(static_cast<int>(point.x * pictureScale),
                                static_cast<int>(point.y * pictureScale));
    }
    // Times are seconds before `today`. The row 20 * 3600 = 72000 seconds back falls on the
    // previous day only while `today` is earlier than 20:00. Titles must stay unique, because
    // row() finds rows by them.
    void seed() {
        service->addSession("Trip to Kyoto", true, today - 2 * day);
        service->addSession("Weekly groceries", true, today - 100);
        service->addSession("Rust lifetimes explained", false, today - 600);
        service->addSession("A haiku about autumn rain on the old temple roof at dusk", false, today - 3600);
        service->addSession("Birthday gift ideas", false, today - 20 * 3600);
        service->addSession("Tax forms checklist", false, today - 8 * day);
        service->addSession("Piano practice plan", false, today - 12 * day);
        service->addSession("Bread starter troubleshooting", false, today - 30 * day);
        service->addSession("New year resolutions", false, today - 75 * day);
    }
    std::shared_ptr<UIKit::UIViewController> chat() {
        return std::make_shared<PlaceholderViewController>("Chat", "The conversation shows here.");
    }
};

// Pinned first, then today, yesterday, this month and the months before; the current row on the
// selected fill, the rest on the sidebar's elevated background; the chat screen under the mask.
TEST_P(SessionListSnapshot, PinnedAndGroupedSessions) {
    seed();
    signIn();
    show(chat());
    const auto current = row("Rust lifetimes explained");
    ASSERT_TRUE(current);
    tap(centreOf(*current));
    // Looked up again instead of reusing `current`, so the check does not depend on the tap
    // leaving the same cell in place.
    ASSERT_TRUE(row("Rust lifetimes explained")->isActive());
    const auto image = picture("sidebar-sessions");

    const auto selected = row("Rust lifetimes explained");
    // A null target converts to window coordinates, which is what at() expects.
    const auto frame = selected->convertRectTo(selected->bounds(), nullptr);
    const auto fill = at(*image, {frame.maxX() - 40, frame.midY()});
    EXPECT_TRUE(near(fill, resolved(Palette::fillSelected()))) << describe(fill);
    const auto plain = row("Birthday gift ideas");
    const auto plainFrame = plain->convertRectTo(plain->bounds(), nullptr);
    // Close to the row's top right corner, because the sample must hit bare background and not a
    // letter.
    const auto background = at(*image, {plainFrame.maxX() - 4, plainFrame.minY() + 3});
    EXPECT_TRUE(near(background, resolved(Palette::backgroundElevated()))) << describe(background);
    const auto masked = at(*image, {350, 400});
    // Only a difference from the unmasked colour is asked for, with a tight tolerance so that a
    // light mask still counts.
    EXPECT_FALSE(near(masked, resolved(Palette::backgroundPrimary()), 0.01)) << "the mask darkens the chat";
    // A quarter point inside the sidebar's edge at 300, which lands on its last pixel column.
    const auto separator = at(*image, {300 - 0.25, 400});
    EXPECT_FALSE(near(separator, background, 0.005)) << "a hairline between sidebar and chat";
}

// More than ten pinned rows, folded into the header.
TEST_P(SessionListSnapshot, FoldedPinnedGroup) {
    // Each row is one second older than the one before, so no two share an update time.
    for (int i = 0; i < 12; ++i)
        service->addSession("Pinned note " + std::to_string(i + 1), true, today - 100 - i);
    service->addSession("Rust lifetimes explained", false, today - 600);
    service->addSession("Birthday gift ideas", false, today - 20 * 3600);
    signIn();
    show(chat());
    const auto header = list()->supplementaryView(UIKit::UICollectionElementKindSectionHeader, {0, 0});
    ASSERT_TRUE(header);
    tap(centreOf(*header));
    // A folded group still reports one item, not zero: the twelve rows become 1.
    ASSERT_EQ(list()->numberOfItemsInSection(0), 1);
    picture("sidebar-pinned-folded");
}

// A long press lifts the row and draws its menu over the window.
TEST_P(SessionListSnapshot, ContextMenu) {
    seed();
    signIn();
    show(chat());
    const auto cell = row("Birthday gift ideas");
    ASSERT_TRUE(cell);
    longPress(*cell->wrapper());
    std::shared_ptr<UIKit::UIContextMenuInteraction> menu;
    for (const auto& interaction : cell->wrapper()->interactions()) {
        if (auto found = std::dynamic_pointer_cast<UIKit::UIContextMenuInteraction>(interaction))
            menu = found;
    }
    // The null test comes first, since the loop leaves `menu` empty when the wrapper has no such
    // interaction.
    ASSERT_TRUE(menu && menu->isMenuPresented());
    const auto image = picture("sidebar-context-menu");
    const auto entries = menu->menuEntryViews();
    // Stops the test here on another count, because entries[0] and entries[2] are indexed below.
    ASSERT_EQ(entries.size(), 3u);
    const auto remove = entries[2]->convertRectTo(entries[2]->bounds(), nullptr);
    int red = 0;
    for (UIKit::CGFloat x = remove.minX(); x < remove.maxX(); x += 1) {
        const auto c = at(*image, {x, remove.midY()});
        // The condition covers both comparisons, so a point adds 1 only with high red and low
        // green.
        red += c.red > 0.8 && c.green < 0.4 ? 1 : 0;
    }
    EXPECT_GT(red, 3) << "the destructive entry is red";
    // The icons take the ink of the style: near white on the dark panel, near black on the light.
    const auto rename = entries[0]->convertRectTo(entries[0]->bounds(), nullptr);
    const auto ink = resolved(UIKit::UIColor::label());
    // Scans the right quarter of the entry in half-point steps, one pixel each at scale 2. The
    // wide tolerance of 0.15 also accepts softened edge pixels.
    int inked = 0;
    for (UIKit::CGFloat y = rename.minY(); y < rename.maxY(); y += 0.5)
        for (UIKit::CGFloat x = rename.maxX() - rename.size.width / 4; x < rename.maxX(); x += 0.5)
            inked += near(at(*image, {x, y}), ink, 0.15) ? 1 : 0;
    EXPECT_GT(inked, 10) << "the rename icon is drawn in the label's colour";
    tap({350, 100});
    EXPECT_FALSE(menu->isMenuPresented());
}

// No conversations: the invitation to start one, the footer below.
TEST_P(SessionListSnapshot, EmptyList) {
    signIn();
    show(chat());
    ASSERT_FALSE(screen->emptyView()->isHidden());
    const auto image = picture("sidebar-empty");
    // Relies on the button being the last subview; a view added after it would be sampled instead.
    const auto button = screen->emptyView()->current()->subviews().back();
    const auto frame = button->convertRectTo(button->bounds(), nullptr);
    // Three points below the top edge, to read the button's fill above its title.
    const auto fill = at(*image, {frame.midX(), frame.minY() + 3});
    EXPECT_TRUE(near(fill, resolved(Palette::accent()), 0.03)) << describe(fill);
}

// The profile footer alone: the avatar, the account's name and the dots.
TEST_P(SessionListSnapshot, Footer) {
    signIn();
    show(chat());
    // Needed here because this test does not go through picture(), which otherwise does the
    // layout.
    window.layoutIfNeeded();
    const auto image =
        Render::Snapshot::ofView(*screen->footer(), 3, resolved(Palette::backgroundElevated()));
    write(*image, "sidebar-footer");
    EXPECT_FALSE(screen->footer()->nameLabel()->text().empty());
    // The footer must end exactly where the bottom safe area starts: an inset of 34 would give 852
    // - 34 = 818.
    EXPECT_EQ(screen->footer()->frame().maxY(), 852 - window.safeAreaInsets().bottom);
}

INSTANTIATE_TEST_SUITE_P(Styles, SessionListSnapshot,
                         ::testing::Values(UIKit::UIUserInterfaceStyle::light,
                                           UIKit::UIUserInterfaceStyle::dark),
                         [](const auto& info) {
                             // Names the runs, as in "EmptyList/Dark"; GoogleTest requires these
                             // suffixes to be unique and would otherwise number them.
                             return info.param == UIKit::UIUserInterfaceStyle::dark ? std::string("Dark")
                                                                                    : std::string("Light");
                         });

}  // namespace SessionListSnapshotTests
