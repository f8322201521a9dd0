/*
 * Picks files through the composer's upload menu and checks which of them become uploads under a
 * model that takes two files of type txt or pdf. Each test stages its picks with choose, opens the
 * source from the menu, then compares the toast, the recorded uploads and the session's uploading
 * files.
 */
#include "platform/foundation/Bundle.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPagePickerTests {

class ChatPagePicker : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        useFileModel(2, {"txt", "pdf"});
        folder = makeScratchFolder("picker");
        for (const auto* name : {"notes.txt", "PLAN.TXT", "photo.exe"})
            std::ofstream(folder / name) << "some words";
    }
    void TearDown() override {
        // Goes before the base teardown, and takes the three files written in SetUp with it.
        std::filesystem::remove_all(folder);
        ChatScreenFixture::TearDown();
    }
    void choose(const std::vector<std::string>& names) {
        std::vector<std::filesystem::path> paths;
        for (const auto& n : names) paths.push_back(folder / n);
        chooseFiles(std::move(paths));
    }
    std::filesystem::path folder;
};

TEST_F(ChatPagePicker, ChosenDocumentsGoToTheUploadFlowWithinTheModelsLimits) {
    showScreen();
    // An unsupported kind is dropped with a toast; an allowed extension in capitals is kept.
    choose({"notes.txt", "photo.exe", "PLAN.TXT"});
    ASSERT_TRUE(chooseUploadSource(0)) << "no file source in the composer's menu";
    // Three files are chosen against a limit of two, yet the limit is not hit: photo.exe drops out
    // first, and 3 - 1 = 2 still fits.
    ASSERT_TRUE(runFrames([&] { return conversations->uploads().size() == 2; }));
    EXPECT_EQ(shownToastText(), Foundation::localizedString("fileExtNotSupportedToast"));
    EXPECT_EQ(model().sessionBinding.uploadingFile.wrappedValue().size(), 2u);
    settle();
    EXPECT_FALSE(page().presentedViewController()) << "the picker closed";

    // The composer is full: its "+" opens no menu and no picker, the limit is told instead.
    clearToast();
    ASSERT_TRUE(tap(*composer().actionAreaView()->primaryButtons().upload));
    settle();
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented());
    EXPECT_FALSE(page().presentedViewController());
    EXPECT_EQ(shownToastText(), LocalizedFormat::fileCountLimitExceededToast(2));
    EXPECT_EQ(conversations->uploads().size(), 2u);
}

TEST_F(ChatPagePicker, APickOverTheLimitUploadsNothing) {
    showScreen();
    // The repeated notes.txt counts again: three entries but only two different files, so merging
    // duplicates would bring the pick within the limit. The whole pick is refused, not cut down to
    // the first two.
    choose({"notes.txt", "PLAN.TXT", "notes.txt"});
    ASSERT_TRUE(chooseUploadSource(0)) << "no file source in the composer's menu";
    settle();
    EXPECT_EQ(shownToastText(), LocalizedFormat::fileCountLimitExceededToast(2));
    EXPECT_TRUE(conversations->uploads().empty());
    EXPECT_TRUE(model().sessionBinding.uploadingFile.wrappedValue().empty());
}

}  // namespace ChatPagePickerTests
