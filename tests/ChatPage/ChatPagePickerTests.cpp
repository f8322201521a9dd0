#include "platform/foundation/Bundle.hpp"
#include "platform/photos/FileChooserViewController.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace ChatPagePickerTests {

class ChatPagePicker : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        // The sign-in's settings rebuild the current model: the file limits go in after them.
        ASSERT_TRUE(runFrames([] { return !RemoteSettingsManager::shared().isFetching(); }));
        settle();
        auto model =
            std::make_shared<AppModels::ModelConfig>(*context->modelConfigService->current.wrappedValue());
        AppModels::ModelConfig::FileFeature files;
        files.maxInputFileCount = 2;
        files.maxUploadFileSize = 1 << 20;
        files.supportFileExts = {"txt", "pdf"};
        model->fileFeature = files;
        context->modelConfigService->current = model;
        folder = makeScratchFolder("picker");
        for (const auto* name : {"notes.txt", "PLAN.TXT", "photo.exe"})
            std::ofstream(folder / name) << "some words";
    }
    void TearDown() override {
        Photos::FileChooserViewController::setScript({});
        std::filesystem::remove_all(folder);
        ChatScreenFixture::TearDown();
    }
    // The document picker answers with the files as a person would choose them.
    void choose(std::vector<std::string> names) {
        Photos::FileChooserViewController::setScript(
            [this, names](const Photos::FileChooserViewController::Request&)
                -> std::optional<std::vector<std::filesystem::path>> {
                std::vector<std::filesystem::path> paths;
                for (const auto& n : names) paths.push_back(folder / n);
                return paths;
            });
    }
    std::filesystem::path folder;
};

TEST_F(ChatPagePicker, ChosenDocumentsGoToTheUploadFlowWithinTheModelsLimits) {
    showScreen();
    // An unsupported kind is dropped with a toast; an allowed extension in capitals is kept.
    choose({"notes.txt", "photo.exe", "PLAN.TXT"});
    page().presentUploadPicker(FileInputType::localFile);
    ASSERT_TRUE(runFrames([&] { return conversations->uploads().size() == 2; }));
    EXPECT_EQ(shownToastText(), Foundation::localizedString("fileExtNotSupportedToast"));
    EXPECT_EQ(model().sessionBinding.uploadingFile.wrappedValue().size(), 2u);
    settle();
    EXPECT_FALSE(page().presentedViewController()) << "the picker closed";

    // The composer is full: no picker opens, the limit is told instead.
    clearToast();
    page().presentUploadPicker(FileInputType::localFile);
    settle();
    EXPECT_FALSE(page().presentedViewController());
    EXPECT_EQ(shownToastText(), LocalizedFormat::fileCountLimitExceededToast(2));
    EXPECT_EQ(conversations->uploads().size(), 2u);
}

TEST_F(ChatPagePicker, APickOverTheLimitUploadsNothing) {
    showScreen();
    std::vector<UploadType> items;
    for (const auto* name : {"notes.txt", "PLAN.TXT", "notes.txt"})
        items.push_back(UploadType::file(Foundation::URL::fileURLWithPath(folder / name)));
    page().handlePickedItems(std::move(items));
    settle();
    EXPECT_EQ(shownToastText(), LocalizedFormat::fileCountLimitExceededToast(2));
    EXPECT_TRUE(conversations->uploads().empty());
    EXPECT_TRUE(model().sessionBinding.uploadingFile.wrappedValue().empty());
}

}  // namespace ChatPagePickerTests
