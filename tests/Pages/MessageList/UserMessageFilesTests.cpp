/*
 * Lays out one user prompt with attached files in a window and checks what its row shows: tiles in
 * a strip, a retry item or button after a failure, or one placeholder for files that cannot be
 * previewed. Each test sets its case through prompt(), which rewrites the store, shows the list
 * and settles the layout, and then reads the row, the strip's items and its cells. Those are
 * looked up again after another prompt() call. Taps travel through the window and are judged by
 * the strings recorded in the model's calls. The share tests configure a cell directly from the
 * message, outside the list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileRetryCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/ShareUserMessageCell.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/UserMessageCell.hpp"
#include "tests/Pages/MessageList/MessageListFixture.hpp"

// The file strip of a sent prompt: its tiles, the retry item of a failed prompt of files alone and
// where the strip puts them.
namespace UserMessageFilesTests {

using namespace MessageListTestSupport;
using UIKit::CGPoint;

// The expected calls spell this id out as "resend -3", so a new value here needs new strings
// there.
constexpr MessageId kLocalPrompt = -3;

// The window gives taps a path to the views and gives frames one common coordinate space. Layout
// direction belongs to the shared application object, so a test may change it but TearDown has to
// put it back.
struct Strip : Fixture {
    void SetUp() override {
        Fixture::SetUp();
        window.setHidden(false);
    }
    void TearDown() override {
        // The window is a member here and is destroyed before anything the base class holds, so
        // the list is detached while both still exist. It is null if a test ends before showing
        // one.
        if (list) list->removeFromSuperview();
        // Left at right to left, this would carry over into the next test in the process and
        // reverse its items.
        UIKit::UIApplication::shared().userInterfaceLayoutDirection =
            UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        Fixture::TearDown();
    }
    // A conversation of one prompt not yet sent, with its files and text, in the window.
    // `hidden`: how many of the files (the last ones) cannot be previewed.
    std::shared_ptr<Message> prompt(int files, const std::string& text, bool failed, int hidden = 0) {
        std::vector<std::shared_ptr<Message::File>> attached;
        for (int i = 0; i < files; ++i) {
            ServerModels::File record;
            record.id = "f" + std::to_string(i);
            record.file_name = "report-" + std::to_string(i) + ".pdf";
            // The last files are the hidden ones: with 3 files and 1 hidden, indexes 0 and 1 pass
            // i < 2 and index 2 does not.
            record.previewable = i < files - hidden;
            auto file = std::make_shared<Message::File>(record);
            // The files are in the success state in every case, so a failed prompt differs from a
            // sent one just by canRetry on the message.
            file->status = Message::File::Status(Message::File::Status::Case::success);
            file->fileSize = 1'572'864;
            attached.push_back(file);
        }
        // A prompt of files alone still carries a request fragment, with empty text, so the row
        // has to judge by the text and not by a missing fragment.
        std::vector<Message::Fragment> fragments{
            Message::Fragment(std::make_shared<Message::RequestFragment>(1, text))};
        auto message = std::make_shared<Message>(kLocalPrompt, rootMessageId, "DEFAULT", MessageRole::user,
                                                 attached, false, fragments, MessageStatus::finished,
                                                 ServerModels::MessageStatus::FINISHED, MessageChild());
        message->clientStatus.canRetry = failed;
        // A fresh root drops whatever children an earlier call or a test gave it, such as a second
        // branch, so each prompt starts as the sole child.
        session->messageStore[rootMessageId] =
            Message::makeVirtualRoot(MessageChild(std::vector<MessageId>{kLocalPrompt}));
        session->messageStore[kLocalPrompt] = message;
        // A test may call this several times; the earlier list leaves the window first so that two
        // lists do not overlap there and compete for touches.
        if (list) list->removeFromSuperview();
        show({0, 0, 393, 500});
        window.addSubview(list);
        list->layoutIfNeeded();
        // The first layout builds the row, the drain runs work queued on the main actor meanwhile,
        // and the second layout applies its results. Without these steps a test could read frames
        // or items that are not settled yet.
        Concurrency::MainActor::drain();
        list->layoutIfNeeded();
        return message;
    }
    // Null when the row is not on screen or is of another cell type; items() and stripCell() use
    // it unchecked, so they need a prompt that is showing.
    std::shared_ptr<UserMessageCell> row() {
        return std::dynamic_pointer_cast<UserMessageCell>(cellOf(kLocalPrompt));
    }
    // What the strip holds, in order: "retry" or the file's name.
    std::vector<std::string> items() {
        std::vector<std::string> names;
        // Read from the strip's data snapshot and not from its cells, so items scrolled out of
        // view count too. The retry check comes first because the file is read just for the other
        // items.
        for (const auto& item : row()->innerView().fileView().files()->snapshot().itemIdentifiers())
            names.push_back(item.isRetry() ? "retry" : item.file->fileName.wrappedValue());
        return names;
    }
    std::shared_ptr<UIKit::UICollectionViewCell> stripCell(int index) {
        return row()->innerView().fileView().cellForItemAt(UIKit::IndexPath::forItem(index, 0));
    }
    UIKit::CGRect inWindow(const UIKit::UIView& view) { return view.convertRectTo(view.bounds(), &window); }
    // Presses and lifts the same touch at the view's centre 0.05 s later, so that point must lie
    // inside the window. Moving the clock on by 1 s keeps touch times rising and separates one tap
    // from the next.
    void tap(const UIKit::UIView& view) {
        const auto r = inWindow(view);
        const CGPoint at{r.midX(), r.midY()};
        window.sendTouch(1, UIKit::UITouchPhase::began, at, clock);
        window.sendTouch(1, UIKit::UITouchPhase::ended, at, clock + 0.05);
        clock += 1;
    }

    UIKit::UIWindow window{UIKit::CGRect{0, 0, 393, 500}};
    double clock = 1;
};

TEST_F(Strip, AFailedPromptOfFilesAloneRetriesFromItsStripAndOtherFailuresFromTheButton) {
    struct Case {
        int files;
        std::string text;
        bool failed;
        bool rightToLeft;
        std::vector<std::string> items;
        bool button;
    };
    // A failure is offered in one place at a time: in the strip for files without text, on the
    // button once there is text. Right to left puts the retry item last in the data instead of
    // first.
    const Case cases[] = {
        {2, "", true, false, {"retry", "report-0.pdf", "report-1.pdf"}, false},
        {2, "", true, true, {"report-0.pdf", "report-1.pdf", "retry"}, false},
        {1, "Read this.", true, false, {"report-0.pdf"}, true},
        {0, "Hello?", true, false, {}, true},
        {2, "", false, false, {"report-0.pdf", "report-1.pdf"}, false},
    };
    for (const auto& c : cases) {
        const auto label = std::to_string(c.files) + " files, \"" + c.text + "\"" +
                           (c.failed ? ", failed" : "") + (c.rightToLeft ? ", right to left" : "");
        // Set before prompt() because the strip orders its items as it is built; a later change
        // waits until the application becomes active.
        UIKit::UIApplication::shared().userInterfaceLayoutDirection =
            c.rightToLeft ? UIKit::UIUserInterfaceLayoutDirection::rightToLeft
                          : UIKit::UIUserInterfaceLayoutDirection::leftToRight;
        prompt(c.files, c.text, c.failed);
        ASSERT_TRUE(row()) << label;
        auto& view = row()->innerView();
        EXPECT_EQ(items(), c.items) << label;
        EXPECT_EQ(view.fileView().showRetry(), c.failed && c.files > 0 && c.text.empty()) << label;
        EXPECT_EQ(!view.retryView().isHidden(), c.button) << label;
        EXPECT_EQ(view.fileView().isHidden(), c.files == 0) << label;
        EXPECT_EQ(view.bubbleHidden(), c.files > 0 && c.text.empty()) << label;
        // Sizes are checked where retry is item 0 and a tile is item 1, so the right-to-left case
        // stops here as well. The empty check must come first, since front() needs an element.
        if (c.items.empty() || c.items.front() != "retry") continue;
        const auto retry = std::dynamic_pointer_cast<FileRetryCell>(stripCell(0));
        ASSERT_TRUE(retry) << label;
        EXPECT_EQ(retry->frame().size, (UIKit::CGSize{24, 58})) << label;
        EXPECT_EQ(stripCell(1)->frame().size, (UIKit::CGSize{200, 58})) << label;
    }
}

TEST_F(Strip, TheRetryItemAndTheTilesOfAFailedPromptSendItAgain) {
    prompt(1, "", true);
    ASSERT_EQ(items(), (std::vector<std::string>{"retry", "report-0.pdf"}));
    const auto retry = std::dynamic_pointer_cast<FileRetryCell>(stripCell(0));
    ASSERT_TRUE(retry);
    tap(*retry->retryView);
    EXPECT_EQ(model->calls, (std::vector<std::string>{"resend -3"}));
    // While the strip offers retry, a tile's tap retries too instead of opening the file.
    tap(*stripCell(1));
    EXPECT_EQ(model->calls, (std::vector<std::string>{"resend -3", "resend -3"}));

    // Calls accumulate, so the two resends have to go before checking for none. Without a retry
    // item, index 0 is now the file's tile.
    model->calls.clear();
    prompt(1, "", false);
    tap(*stripCell(0));
    EXPECT_TRUE(model->calls.empty()) << "a sent prompt's tile sends nothing";
}

TEST_F(Strip, BecomingActiveRebuildsTheItemsByTheRules) {
    prompt(2, "", true);
    ASSERT_EQ(items().front(), "retry");
    UIKit::UIApplication::shared().userInterfaceLayoutDirection =
        UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    EXPECT_EQ(items().front(), "retry") << "nothing changes by itself";
    // The items are read straight after posting, with no drain or layout between, so the strip has
    // to rebuild them while the notification is being delivered.
    Foundation::NotificationCenter::defaultCenter().post(
        Foundation::Notification::Name{UIKit::UIApplicationDidBecomeActiveNotification});
    EXPECT_EQ(items(), (std::vector<std::string>{"report-0.pdf", "report-1.pdf", "retry"}));
}

// Tiles are 200 points wide: one fits between the 20-point insets of a 393-point row and ends at
// 373, while three need at least 600 and so start at 20.
TEST_F(Strip, FilesThatFitStandAtTheTrailingEndAndWiderOnesStartAtTheLeadingInset) {
    prompt(1, "Read this.", false);
    auto tile = stripCell(0);
    ASSERT_TRUE(tile);
    EXPECT_NEAR(inWindow(*tile).maxX(), 393 - 20, 0.5) << "one tile: at the trailing inset";
    prompt(3, "Read these.", false);
    tile = stripCell(0);
    ASSERT_TRUE(tile);
    EXPECT_NEAR(inWindow(*tile).minX(), 20, 0.5) << "too many to fit: from the leading inset";
}

// A prompt's parts stand in one column and end at one trailing edge, 20 points in: its file, its
// bubble, the stream's hint and the branch chooser, 6 points apart (the strip keeps 6 more above the
// bubble). Without a bubble the gap alone follows the strip.
TEST_F(Strip, ThePromptsPartsEndAtOneTrailingEdgeSixPointsApart) {
    for (const std::string text : {"Read this.", ""}) {
        const std::string name = text.empty() ? "a file alone" : "a file and a prompt";
        const auto message = prompt(1, text, false);
        // A second try beside the prompt, so that its bar shows the branches.
        auto& tries = session->messageStore.at(rootMessageId)->child;
        // Emptied so that the prompt is listed as a branch alone, beside -5.
        tries.pileUpIds.clear();
        tries.branchIds = {-5, kLocalPrompt};
        session->messageStore[-5] = makeMessage(-5, rootMessageId, MessageRole::user, "Another try");
        message->clientStatus.hint = Message::Hint{Message::HintType::error, "The answer stopped."};
        // The hint and the branches were set after the row was laid out, so both kinds of change
        // are committed and laid out before anything is measured.
        commitUpdate(kLocalPrompt, MessageUpdateType::hint | MessageUpdateType::children);
        list->layoutIfNeeded();
        auto& view = row()->innerView();
        ASSERT_FALSE(view.operationBar().isHidden()) << name;
        ASSERT_FALSE(view.retryHintWrapper().isHidden()) << name;
        ASSERT_EQ(view.bubbleHidden(), text.empty()) << name;
        const double edge = 393 - 20;
        const auto strip = inWindow(view.fileView());
        const auto hint = inWindow(view.retryHintWrapper());
        const auto bar = inWindow(view.operationBar());
        // The trailing edge, 373, is measured on the tile, the label and the branch view
        // themselves, while the gaps below use the frames of the views that hold them.
        EXPECT_NEAR(inWindow(*stripCell(0)).maxX(), edge, 0.5) << name << ": the file";
        EXPECT_NEAR(inWindow(view.retryHintLabel()).maxX(), edge, 0.5) << name << ": the hint";
        EXPECT_NEAR(inWindow(view.operationBar().branchView()).maxX(), edge, 0.5) << name << ": the branches";
        EXPECT_NEAR(bar.minY() - hint.maxY(), 6, 0.5) << name;
        if (text.empty()) {
            EXPECT_NEAR(hint.minY() - strip.maxY(), 6, 0.5) << name;
            continue;
        }
        const auto bubble = inWindow(view.bubbleView());
        EXPECT_NEAR(bubble.maxX(), edge, 0.5) << name << ": the bubble";
        EXPECT_NEAR(bubble.minY() - strip.maxY(), 12, 0.5) << name;
        EXPECT_NEAR(hint.minY() - bubble.maxY(), 6, 0.5) << name;
    }
}

// Nothing is compared with a stored picture: the test passes when each row can be drawn and its
// PNG written.
TEST_F(Strip, SnapshotsOfFailedPromptsInLightAndDark) {
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        for (const bool withText : {false, true}) {
            // Built inside the callback, so the row is created under the appearance being drawn.
            // Two files without text give the retry item; one file with text gives the button.
            prompt(withText ? 1 : 2, withText ? "Read this, please." : "", true);
            const auto cell = row();
            ASSERT_TRUE(cell);
            const auto image = Render::Snapshot::ofView(*cell);
            ASSERT_TRUE(image);
            const std::string name = withText ? "failed-prompt-button" : "failed-files-retry-item";
            EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / (name + suffix)).string()));
        }
    });
}

// A file that cannot be previewed stands in for all of them: one fixed tile, no strip.
TEST_F(Strip, AnUnpreviewableFileShowsOnlyThePlaceholderTile) {
    struct Case {
        int files, hidden;
        bool strip, placeholder;
    };
    // In the middle case one hidden file out of three is enough to replace the strip, although the
    // other two could be previewed.
    for (const auto& c : {Case{2, 0, true, false}, Case{3, 1, false, true}, Case{0, 0, false, false}}) {
        const auto label = std::to_string(c.files) + " files, " + std::to_string(c.hidden) + " hidden";
        prompt(c.files, "Read this.", false, c.hidden);
        auto& view = row()->innerView();
        EXPECT_EQ(!view.fileView().isHidden(), c.strip) << label;
        EXPECT_EQ(!view.unpreviewableFileView().isHidden(), c.placeholder) << label;
        if (!c.placeholder) continue;
        const auto tile = inWindow(*view.unpreviewableFileView().tile);
        EXPECT_GE(tile.width(), 200) << label;
        EXPECT_GE(tile.height(), 58) << label;
        // The placeholder ends at 377, since its margin is 16 points where the strip's inset is
        // 20.
        EXPECT_NEAR(tile.maxX(), 393 - 16, 0.5) << "at the trailing margin";
        EXPECT_FALSE(view.unpreviewableFileView().tile->isUserInteractionEnabled());
    }
    // In a share image too.
    const auto message = prompt(2, "Read this.", false, 1);
    // Just the hidden flags are read here, so configuring the cell is enough and it needs no frame
    // or layout.
    auto cell = std::make_shared<ShareUserMessageCell>();
    cell->configure(message);
    EXPECT_TRUE(cell->shareRoot().fileView().isHidden());
    EXPECT_FALSE(cell->shareRoot().unpreviewableFileView().isHidden());
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        prompt(3, "Read this.", false, 1);
        const auto image = Render::Snapshot::ofView(*row());
        ASSERT_TRUE(image);
        EXPECT_TRUE(Render::Snapshot::writePNG(*image, (folder / ("unpreviewable-file" + suffix)).string()));
    });
}

// A share image draws a prompt's files off screen, in one pass, at the image's wider inset.
TEST_F(Strip, AShareImageDrawsThePromptsTilesAtItsInset) {
    const auto message = prompt(1, "Read this.", false);
    const auto folder = snapshotFolder();
    inLightAndDark([&](const std::string& suffix) {
        // A new cell for each appearance, while the message is shared between them because
        // configuring starts from its data.
        auto cell = std::make_shared<ShareUserMessageCell>();
        cell->configure(message);
        // No list sizes this cell, so the order matters: ask for the height at 393 points wide,
        // set the frame, then lay out. The strip's cells and their positions are read after that.
        const auto size = cell->sizeThatFits({393, 0});
        cell->setFrame({0, 0, 393, size.height});
        cell->layoutIfNeeded();
        auto& strip = cell->shareRoot().fileView();
        EXPECT_EQ(strip.horizontalInset(), 32);
        // Unlike the live row, nothing drains the main actor here, so the strip must have its tile
        // in place after this single layout pass or the image would miss it.
        const auto tiles = strip.visibleCells();
        ASSERT_EQ(tiles.size(), 1u);
        EXPECT_NEAR(tiles[0]->convertRectTo(tiles[0]->bounds(), cell.get()).maxX(), 393 - 32, 0.5);
        auto& bubble = cell->shareRoot().bubbleView();
        EXPECT_NEAR(bubble.convertRectTo(bubble.bounds(), cell.get()).minY() -
                        strip.convertRectTo(strip.bounds(), cell.get()).maxY(),
                    12, 0.5)
            << "the strip stands 12 points above the bubble, as in the live row";
        const auto image = Render::Snapshot::ofView(*cell);
        ASSERT_TRUE(image);
        EXPECT_TRUE(
            Render::Snapshot::writePNG(*image, (folder / ("share-prompt-with-file" + suffix)).string()));
    });
}

}  // namespace UserMessageFilesTests
