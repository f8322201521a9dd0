// The composer's file tiles as a person sees them: the icon and the two lines each file gets, the
// tiles that take a tap, and the press that is too long to be one. The string tables are emptied so
// that each label shows the key it chose.
#include "tests/Pages/ComposerFixture.hpp"

#include "platform/concurrency/Clock.hpp"
#include "platform/uikit/UIViewPresentation.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/InputFileCell.hpp"
#include "src/foundation/TapGesture.hpp"
#include "tests/support/KeysAsTexts.hpp"

namespace FileTileTests {

using File = AppModels::Message::File;
using Status = File::Status;
using Icon = FileIconView::IconType;

class FileTileTests : public ComposerFixture {
  protected:
    void TearDown() override {
        TapGesture::clock() = [] { return Concurrency::currentMediaTime(); };
        ComposerFixture::TearDown();
    }

    std::shared_ptr<InputFileCell> tileOf(const std::shared_ptr<File>& file) {
        auto& strip = *composer().chatFileContainer()->fileInputContainerView;
        for (const auto& cell : strip.visibleCells())
            if (auto tile = std::dynamic_pointer_cast<InputFileCell>(cell); tile && tile->file() == file)
                return tile;
        return nullptr;
    }

    // Down and up on the middle of the view, `held` seconds apart on the press clock.
    void press(const UIKit::UIView& view, double held) {
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        const UIKit::CGPoint point{frame.midX(), frame.midY()};
        TapGesture::clock() = [this] { return pressClock_; };
        window->sendTouch(1, UIKit::UITouchPhase::began, point, pressClock_);
        pressClock_ += held;
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, pressClock_);
        pressClock_ += 1;
        layout();
    }

    double pressClock_ = 100;
};

TEST_F(FileTileTests, EachFileShowsItsIconNameAndStateLine) {
    const VtTest::KeysAsTexts keys;
    struct Row {
        const char* name;
        Status status;
        std::uint64_t size;
        const char* stateLine;
        Icon icon;
        bool error;
    };
    const Row rows[] = {
        {"a.txt", Status::Case::success, 1023, "txt 1023B", Icon::text, false},
        {"b.txt", Status::Case::success, 1024, "txt 1.00KB", Icon::text, false},
        {"c.txt", Status::Case::success, 1048576, "txt 1.00MB", Icon::text, false},
        {"d.pdf", Status::Case::success, 1572864, "pdf 1.50MB", Icon::pdf, false},
        {"", Status::Case::success, 2048, "2.00KB", Icon::text, false},
        {"notes", Status::Case::success, 10, "notes 10B", Icon::text, false},
        {"sheet.xlsx", Status::Case::success, 1, "xlsx 1B", Icon::xls, false},
        {"SHEET.XLSX", Status::Case::success, 1, "XLSX 1B", Icon::text, false},
        {"photo.png", Status::Case::uploading, 0, "uploadFileStatusUploading", Icon::image, false},
        {"q.txt", Status::Case::pending, 0, "fileParseQueuing", Icon::text, false},
        {"p.txt", Status::Case::parsing, 0, "uploadFileStatusParsing", Icon::text, false},
        {"f.txt", Status::Case::failed, 0, "uploadFileStatusFailed", Icon::text, true},
        {"g.txt", Status::Case::contentFilter, 0, "uploadFileStatusContentFilter", Icon::text, true},
        {"h.txt", Status::Case::contentTooLong, 0, "fileContentTooLong", Icon::text, true},
        {"i.txt", Status::Case::contentEmpty, 0, "uploadFileStatusContentEmpty", Icon::text, true},
        {"j.txt", Status::Case::_systemError, 0, "fileUploadCommonError", Icon::text, true},
        {"k.txt", Status::uploadError(1), 0, "fileNameCannotBeEmpty", Icon::text, true},
        {"l.txt", Status::uploadError(6), 0, "", Icon::text, true},
        {"m.txt", Status::uploadError(14), 0, "fileUploadCommonError", Icon::text, true},
        {"n.txt", Status::uploadError(15), 0, "fileServerBusyToast", Icon::text, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name + std::string(" ") + row.stateLine);
        const auto file = attach(row.name, row.status, 0, row.size);
        const auto tile = tileOf(file);
        ASSERT_TRUE(tile);
        EXPECT_EQ(tile->fileView->fileNameLabel->text(), row.name);
        EXPECT_EQ(tile->fileView->fileStateLabel->text(), row.stateLine);
        EXPECT_EQ(tile->fileView->iconView->iconType(), row.icon);
        const auto traits = tile->traitCollection();
        EXPECT_EQ(tile->fileView->fileStateLabel->textColor().resolvedColor(traits),
                  (row.error ? FileTexts::errorColor() : FileTexts::stateColor()).resolvedColor(traits));
        session->uploading.mutate([](auto& files) { files.clear(); });
        layout();
    }
}

// A tile takes a tap while its file uploads and once it is parsed, not while it waits or is parsed;
// a press longer than 0.8 seconds is no tap, while the close button takes a press of any length.
TEST_F(FileTileTests, TapsReachATileOnlyWhileItUploadsOrIsParsed) {
    const std::pair<Status, bool> rows[] = {
        {Status::Case::uploading, true}, {Status::Case::pending, false}, {Status::Case::parsing, false},
        {Status::Case::success, true},   {Status::Case::failed, false},  {Status::uploadError(3), false},
    };
    for (const auto& [status, taken] : rows) {
        SCOPED_TRACE(static_cast<int>(status.kind()));
        const auto file = attach("a.txt", status, 0, 10);
        const auto tile = tileOf(file);
        ASSERT_TRUE(tile);
        const auto before = delegate->previews.size();
        press(*tile->fileView, 0.1);
        EXPECT_EQ(delegate->previews.size(), before + (taken ? 1 : 0));
        if (taken) {
            EXPECT_EQ(delegate->previews.back(), file);
        }
        session->uploading.mutate([](auto& files) { files.clear(); });
        layout();
    }

    const auto file = attach("b.txt", Status::Case::success, 0, 10);
    const auto tile = tileOf(file);
    ASSERT_TRUE(tile);
    const auto before = delegate->previews.size();
    press(*tile->fileView, 0.9);
    EXPECT_EQ(delegate->previews.size(), before) << "too long for a tap";
    press(*tile->fileView, 0.78);
    EXPECT_EQ(delegate->previews.size(), before + 1) << "short enough for a tap";

    auto& strip = *composer().chatFileContainer()->fileInputContainerView;
    press(*tile->closeIcon, 3.0);
    ASSERT_TRUE(runMainUntil([&] { return strip.shownFiles().empty(); }));
}

// The strip above the prompt grows from 0 to 72 points with its first file and back to 0 with its
// last, each over 0.3 seconds easing out (most of the way in the first half); a further file only
// slides its tile in. The strip empties at once when it collapses.
TEST_F(FileTileTests, TheStripGrowsWithItsFirstFileAndShrinksWithItsLast) {
    auto& wrapper = *composer().chatFileContainer();
    auto& strip = *wrapper.fileInputContainerView;
    const auto shownHeight = [&] { return UIKit::presentationState(wrapper).bounds.height(); };
    UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::stepped);
    struct Immediate {
        ~Immediate() {
            UIKit::UIAnimationClock::finishAll();
            UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        }
    } immediate;
    ASSERT_DOUBLE_EQ(shownHeight(), 0);

    const auto first = attach("a.txt", Status::Case::success, 0, 10);
    EXPECT_DOUBLE_EQ(wrapper.frame().height(), 72) << "layout sees the end at once";
    EXPECT_LT(shownHeight(), 10) << "the screen starts from the collapsed strip";
    UIKit::UIAnimationClock::advance(0.15);
    EXPECT_GT(shownHeight(), 36 + 5) << "easing out: past the middle at half the time";
    EXPECT_LT(shownHeight(), 72);
    UIKit::UIAnimationClock::advance(0.16);
    EXPECT_DOUBLE_EQ(shownHeight(), 72);

    attach("b.txt", Status::Case::success, 0, 10);
    EXPECT_DOUBLE_EQ(shownHeight(), 72) << "a further file leaves the height alone";
    EXPECT_EQ(strip.shownFiles().size(), 2u);
    UIKit::UIAnimationClock::advance(0.5);

    session->uploading.mutate([](auto& files) { files.clear(); });
    layout();
    EXPECT_TRUE(strip.shownFiles().empty()) << "emptied without waiting for the collapse";
    EXPECT_DOUBLE_EQ(wrapper.frame().height(), 0);
    EXPECT_GT(shownHeight(), 62);
    UIKit::UIAnimationClock::advance(0.15);
    EXPECT_LT(shownHeight(), 36 - 5);
    EXPECT_GT(shownHeight(), 0);
    UIKit::UIAnimationClock::advance(0.16);
    EXPECT_DOUBLE_EQ(shownHeight(), 0);
    (void)first;
}

// A tile redraws its file's status on "pollFile" from the upload flow, which posts it without a
// sender; the same name from another sender leaves the tiles alone. A touch on the strip beside
// its tiles is not the strip's: it goes to what lies behind.
TEST_F(FileTileTests, TilesFollowTheUploadFlowsPollAndEmptyStripPartsPassTouches) {
    const VtTest::KeysAsTexts keys;
    const auto file = attach("a.txt", Status::Case::parsing, 0, 10);
    const auto tile = tileOf(file);
    ASSERT_TRUE(tile);
    ASSERT_EQ(tile->fileView->fileStateLabel->text(), "uploadFileStatusParsing");

    file->status = Status::Case::failed;
    const int sender = 0;
    Foundation::NotificationCenter::defaultCenter().post(NotificationName::pollFile, &sender);
    layout();
    EXPECT_EQ(tileOf(file)->fileView->fileStateLabel->text(), "uploadFileStatusParsing");
    Foundation::NotificationCenter::defaultCenter().post(NotificationName::pollFile);
    layout();
    EXPECT_EQ(tileOf(file)->fileView->fileStateLabel->text(), "uploadFileStatusFailed");

    auto& wrapper = *composer().chatFileContainer();
    auto& strip = *wrapper.fileInputContainerView;
    const auto tileFrame = tileOf(file)->convertRectTo(tileOf(file)->bounds(), nullptr);
    const auto wrapperFrame = wrapper.convertRectTo(wrapper.bounds(), nullptr);
    const struct {
        const char* where;
        UIKit::CGPoint point;
    } empties[] = {
        {"beside the tile", {tileFrame.maxX() + 40, tileFrame.midY()}},
        {"in the wrapper's margin above the strip", {tileFrame.midX(), wrapperFrame.minY() + 3}},
    };
    for (const auto& empty : empties) {
        SCOPED_TRACE(empty.where);
        const auto hit = window->hitTest(empty.point, nullptr);
        ASSERT_TRUE(hit);
        EXPECT_NE(hit.get(), &strip);
        EXPECT_NE(hit.get(), &wrapper);
    }
    const auto onTile = window->hitTest({tileFrame.midX(), tileFrame.midY()}, nullptr);
    ASSERT_TRUE(onTile);
    EXPECT_TRUE(onTile->isDescendant(*tileOf(file))) << "the tile still takes its own";
}

}  // namespace FileTileTests
