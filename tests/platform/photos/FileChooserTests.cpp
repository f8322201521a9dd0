// The desktop's choosers in a window, walked by their own rows and buttons: the way up from any
// folder, a folder opening at its first entry, ticks that show, and a document picker that closes
// itself with its answer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "platform/concurrency/MainActor.hpp"
#include "platform/photos/PHPickerViewController.hpp"
#include "platform/photos/UIDocumentPickerViewController.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITableViewCell.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "tests/platform/storage/TemporaryFolder.hpp"

namespace FileChooserTests {
using namespace Photos;
using namespace UIKit;
namespace fs = std::filesystem;

namespace {

// Stands as delegate for both choosers. It dismisses the photo picker itself but leaves the
// document picker alone, so a document picker that is gone after its answer has closed on its own.
class Answers : public UIDocumentPickerDelegate, public PHPickerViewControllerDelegate {
  public:
    void didPickDocumentsAt(UIDocumentPickerViewController&, std::vector<Foundation::URL> urls) override {
        picked = std::move(urls);
    }
    void documentPickerWasCancelled(UIDocumentPickerViewController&) override { ++cancels; }
    void didFinishPicking(PHPickerViewController& picker, std::vector<PHPickerResult> results) override {
        photos = std::move(results);
        picker.dismiss(true);
    }
    std::vector<Foundation::URL> picked;
    std::vector<PHPickerResult> photos;
    int cancels = 0;
};

// Puts a bare root controller in a window the size of the main screen. Tests present a chooser
// with show and then act through tapRow, tapButton and dragUp, which send touches to the window,
// so hit testing and scrolling take part as they would for a finger.
class FileChooserTest : public ::testing::Test {
  protected:
    FileChooserTest() {
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }

    void show(const std::shared_ptr<FileChooserViewController>& chooser) {
        root->present(chooser, false);
        settle();
    }
    // The order matters: drained work can start animations and change views, so animations are
    // finished after it and layout comes last. The touch helpers end here, which lets a test read
    // the outcome on its next line.
    void settle() {
        Concurrency::MainActor::drain();
        UIAnimationClock::finishAll();
        window->layoutIfNeeded();
    }
    // The finger lifts where it landed, 0.05 s later. The clock then stands a second past the
    // landing, so the next touch starts 0.95 s after this one ended.
    void tapAt(CGPoint point) {
        window->sendTouch(1, UITouchPhase::began, point, touchTime);
        window->sendTouch(1, UITouchPhase::ended, point, touchTime + 0.05);
        touchTime += 1;
        settle();
    }
    // A finger drawn up the screen: the list scrolls on.
    void dragUp() {
        const CGFloat x = 200;
        window->sendTouch(1, UITouchPhase::began, {x, 800}, touchTime);
        // Ten moves of 60 points, 0.01 s apart, take the finger from y 800 to y 200.
        for (int i = 1; i <= 10; ++i)
            window->sendTouch(1, UITouchPhase::moved, {x, 800 - 60.0 * i}, touchTime + 0.01 * i);
        // The lift comes 0.4 s after the last move and at the same point, so the finger is at rest
        // when it leaves.
        window->sendTouch(1, UITouchPhase::ended, {x, 200}, touchTime + 0.5);
        touchTime += 2;
        settle();
    }
    // The last shown view of a kind in the window that matches.
    template <class View>
    std::shared_ptr<View> find(const std::function<bool(View&)>& matches) {
        // Later matches overwrite earlier ones, so with two equal views the one deeper or later in
        // the subview order is returned. Null means nothing matched.
        std::shared_ptr<View> found;
        // A std::function rather than auto, because the walk has to call itself by name. Children
        // of a hidden view are still visited: only the matching view's own hidden flag is looked
        // at.
        const std::function<void(const UIView&)> walk = [&](const UIView& view) {
            for (const auto& child : view.subviews()) {
                if (auto typed = std::dynamic_pointer_cast<View>(child);
                    typed && !typed->isHidden() && matches(*typed))
                    found = typed;
                walk(*child);
            }
        };
        walk(*window);
        return found;
    }
    // The row showing the name, when it is on screen: its middle is in the window and reaches it.
    std::shared_ptr<UITableViewCell> row(const std::string& name) {
        // Folder rows carry a trailing slash in their label, so a folder is asked for as "d29/"
        // and a file as "notes.txt".
        const auto found =
            find<UITableViewCell>([&](UITableViewCell& cell) { return cell.textLabel().text() == name; });
        if (!found) return nullptr;
        const CGPoint middle = middleOf(*found);
        if (!window->bounds().contains(middle)) return nullptr;
        // The hit is the deepest view at that point, often a label inside the cell, so the cell is
        // looked for among its superviews. A row lying under something else fails here although
        // its middle is inside the window.
        const auto hit = window->hitTest(middle, nullptr);
        for (const UIView* v = hit.get(); v; v = v->superviewPointer())
            if (v == found.get()) return found;
        return nullptr;
    }
    // A null target view means window coordinates, which is what sendTouch and hitTest on the
    // window take.
    static CGPoint middleOf(const UIView& view) {
        return view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, nullptr);
    }
    // False means the row is not on screen and nothing was tapped. Callers assert on it, so a test
    // stops there instead of checking a folder it did not reach.
    bool tapRow(const std::string& name) {
        const auto cell = row(name);
        if (!cell) return false;
        tapAt(middleOf(*cell));
        return true;
    }
    // Unlike row, this does no hit test: the touch goes to the middle of the last shown button
    // with that title, whatever lies over it.
    bool tapButton(const std::string& title) {
        const auto b = find<UIButton>(
            [&](UIButton& button) { return button.currentTitle() == std::optional<std::string>(title); });
        if (!b) return false;
        tapAt(middleOf(*b));
        return true;
    }
    // The content is the same text whatever the extension, so a .png made here holds no image
    // data.
    static void makeFile(const fs::path& path) {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "words";
    }

    TemporaryFolder scratch;
    std::shared_ptr<UIWindow> window = std::make_shared<UIWindow>(UIScreen::main().bounds());
    std::shared_ptr<UIViewController> root = std::make_shared<UIViewController>();
    std::shared_ptr<Answers> answers = std::make_shared<Answers>();
    double touchTime = 1;
};

}  // namespace

// A data folder given as a relative path (the photo library under it) still leads up to the root.
TEST_F(FileChooserTest, APhotosChooserOnARelativeFolderLeadsUpToTheRoot) {
    makeFile(scratch.path() / "app-data" / "Photos" / "cat.png");
    makeFile(scratch.path() / "elsewhere.png");
    const auto here = fs::current_path();
    // The working folder is the scratch folder only while the chooser is built, and is put back
    // before it is shown. The relative path must therefore be resolved in the constructor;
    // resolved later, it would point below the old working folder.
    fs::current_path(scratch.path());
    auto chooser = std::make_shared<PHPickerViewController>(PHPickerConfiguration{.selectionLimit = 9},
                                                            fs::path("app-data") / "Photos");
    fs::current_path(here);
    chooser->delegate = answers;
    show(chooser);
    // Both sides of each comparison go through weakly_canonical, so a symbolic link in the
    // temporary folder's path does not make equal folders look different.
    const auto start = fs::weakly_canonical(scratch.path() / "app-data" / "Photos");
    EXPECT_EQ(fs::weakly_canonical(chooser->currentFolder()), start);
    ASSERT_TRUE(tapRow(".."));
    EXPECT_EQ(fs::weakly_canonical(chooser->currentFolder()), start.parent_path());
    ASSERT_TRUE(tapRow("..")) << "the data folder has a way up too";
    EXPECT_EQ(fs::weakly_canonical(chooser->currentFolder()), start.parent_path().parent_path());
    // A picture outside the data folder can be ticked and chosen.
    ASSERT_TRUE(tapRow("elsewhere.png"));
    ASSERT_TRUE(tapButton("Choose"));
    ASSERT_EQ(answers->photos.size(), 1u);
    ASSERT_TRUE(answers->photos[0].assetIdentifier);
    EXPECT_EQ(fs::weakly_canonical(*answers->photos[0].assetIdentifier),
              fs::weakly_canonical(scratch.path() / "elsewhere.png"));
    // Answers dismissed the picker from its callback, and the settle at the end of the tap
    // finished that animation.
    EXPECT_FALSE(root->presentedViewController());
    // The root has no way further up.
    auto top = std::make_shared<PHPickerViewController>(PHPickerConfiguration{}, fs::path("/"));
    // The parent path of "/" is "/" itself, so a way up listed here would show as an entry equal
    // to the root.
    EXPECT_EQ(std::count(top->entries().begin(), top->entries().end(), fs::path("/")), 0);
}

// A folder opens at its first entry, whatever the one before was scrolled to.
TEST_F(FileChooserTest, AnOpenedFolderStartsAtItsFirstEntry) {
    char name[8];
    for (int i = 0; i < 30; ++i) {
        std::snprintf(name, sizeof name, "d%02d", i);
        // Counting from 100 keeps the numbers at three digits, f100 to f129, so name order is
        // number order and f100.txt is the first file.
        for (int j = 0; j < 30; ++j)
            makeFile(scratch.path() / name / ("f" + std::to_string(100 + j) + ".txt"));
    }
    auto chooser = std::make_shared<UIDocumentPickerViewController>(
        std::vector<UniformTypes::UTType>{UniformTypes::UTType::data()}, scratch.path());
    show(chooser);
    ASSERT_TRUE(row("d00/"));
    // Stops as soon as the row can be tapped. The limit of four drags ends the loop even if the
    // list does not scroll.
    for (int i = 0; i < 4 && !row("d29/"); ++i) dragUp();
    ASSERT_TRUE(tapRow("d29/")) << "the last folder is reached by scrolling";
    EXPECT_EQ(chooser->currentFolder().filename(), "d29");
    // The list was scrolled down to reach d29. Had that offset been kept, the first rows of the
    // new folder would be above the screen and row would return null.
    EXPECT_TRUE(row("..")) << "the way back is the first row, on screen";
    EXPECT_TRUE(row("f100.txt"));
}

// Ticked files show their tick; the document picker closes itself once it has its answer, on
// Choose and on Cancel.
TEST_F(FileChooserTest, TicksShowAndTheDocumentPickerClosesWithItsAnswer) {
    makeFile(scratch.path() / "notes.txt");
    makeFile(scratch.path() / "plan.txt");
    auto chooser = std::make_shared<UIDocumentPickerViewController>(
        std::vector<UniformTypes::UTType>{UniformTypes::UTType::data()}, scratch.path());
    chooser->setAllowsMultipleSelection(true);
    chooser->delegate = answers;
    show(chooser);
    ASSERT_TRUE(tapRow("notes.txt"));
    // Looked up again after the tap, so the cell examined is the one now on screen.
    const auto ticked = row("notes.txt");
    ASSERT_TRUE(ticked);
    EXPECT_EQ(ticked->accessoryType(), UITableViewCellAccessoryType::checkmark);
    // The tick is drawn in the tint at the row's trailing end; the unticked row has none there.
    const auto image = Render::Snapshot::ofView(*window, 1, CGColor{1, 1, 1, 1});
    ASSERT_TRUE(image);
    const auto inkAtEnd = [&](const UITableViewCell& cell) {
        // A strip 24 points wide, from 32 to 8 points before the cell's trailing edge, over its
        // whole height.
        const CGRect r =
            cell.convertRectTo({cell.bounds().maxX() - 32, 0, 24, cell.bounds().height()}, nullptr);
        int blue = 0;
        for (int y = static_cast<int>(r.minY()); y < static_cast<int>(r.maxY()); ++y)
            for (int x = static_cast<int>(r.minX()); x < static_cast<int>(r.maxX()); ++x) {
                const auto p = image->pixelColor(x, y);
                // White has red 1 and dark text has little blue, so neither is counted.
                if (p.blue > 0.6 && p.red < 0.4) ++blue;
            }
        return blue;
    };
    EXPECT_GT(inkAtEnd(*ticked), 5);
    EXPECT_EQ(inkAtEnd(*row("plan.txt")), 0);

    ASSERT_TRUE(tapButton("Choose"));
    ASSERT_EQ(answers->picked.size(), 1u);
    EXPECT_EQ(answers->picked[0].lastPathComponent(), "notes.txt");
    // Answers did nothing but store the URLs, so the dismissal came from the picker.
    EXPECT_FALSE(root->presentedViewController()) << "the picker closed itself";

    auto again = std::make_shared<UIDocumentPickerViewController>(
        std::vector<UniformTypes::UTType>{UniformTypes::UTType::data()}, scratch.path());
    again->delegate = answers;
    show(again);
    ASSERT_TRUE(tapButton("Cancel"));
    // Exactly one also shows that the first picker, which ended with Choose, did not report a
    // cancel as well.
    EXPECT_EQ(answers->cancels, 1);
    EXPECT_FALSE(root->presentedViewController());
}

}  // namespace FileChooserTests
