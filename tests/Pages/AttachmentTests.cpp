// Attachments from the pick to the prompt: a document, a library photo and a camera photo turned
// into upload data (with the size limits checked before anything is read), uploaded to the local
// service with the composer's toggles, followed through parsing on their tiles, removed from the
// strip while their upload runs, and sent with the prompt.
#include "tests/Pages/ComposerFixture.hpp"

#include <algorithm>

#include "platform/foundation/SecurityScopedResource.hpp"
#include "platform/photos/PHPickerViewController.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileInputContainerView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileTexts.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/InputFileCell.hpp"
#include "src/foundation/LocalizedFormat.hpp"
#include "tools/local-service/WireForms.hpp"

namespace AttachmentTests {

using Status = AppModels::Message::File::Status::Case;
using Reason = InputViewModel::CanNotSendReason::Case;
using ErrorCase = IntoFormDataError::Case;

namespace {
constexpr std::string_view uploadPath = "/api/v0/file/upload_file";
}

class AttachmentTests : public ComposerFixture {
  protected:
    IntoFormData::Result convert(const std::filesystem::path& path) {
        const auto url = Foundation::URL::fileURLWithPath(path);
        return run([url]() -> Concurrency::Task<IntoFormData::Result> {
            co_return co_await IntoFormData::intoFormData(url);
        });
    }
    IntoFormData::Result convert(Photos::PHPickerResult result) {
        return run([result]() -> Concurrency::Task<IntoFormData::Result> {
            co_return co_await IntoFormData::intoFormData(result);
        });
    }
    IntoFormData::Result convert(std::shared_ptr<const UIKit::UIImage> image) {
        return run([image]() -> Concurrency::Task<IntoFormData::Result> {
            co_return co_await IntoFormData::intoFormData(image);
        });
    }

    void finish(const Concurrency::TaskHandle<void>& upload) {
        ASSERT_TRUE(Concurrency::runUntilFinished(upload, std::chrono::seconds(20)));
        layout();
    }

    void setMaxUploadSize(std::int64_t bytes) {
        auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
        config->fileFeature->maxUploadFileSize = bytes;
        context->modelConfigService->current = config;
        layout();
    }

    // The strip's tiles, left to right.
    std::vector<std::shared_ptr<InputFileCell>> tiles() {
        auto& strip = *composer().chatFileContainer()->fileInputContainerView;
        std::vector<std::shared_ptr<InputFileCell>> cells;
        for (const auto& cell : strip.visibleCells())
            if (auto tile = std::dynamic_pointer_cast<InputFileCell>(cell)) cells.push_back(tile);
        std::sort(cells.begin(), cells.end(),
                  [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
        return cells;
    }
};

// A document: streamed from its file to the service with the reasoning toggle, its tile following
// the upload and the parse, then sent with the prompt under the service's id.
TEST_F(AttachmentTests, ADocumentUploadsParsesAndGoesWithThePrompt) {
    const std::string content(5000, 'r');
    const auto path = writeFile("report.txt", content);
    tap(*composer().actionAreaView()->reasonToggleButton);
    const auto data = convert(path);
    ASSERT_TRUE(data) << data.error().description();
    EXPECT_EQ(data->size, 5000);
    EXPECT_EQ(data->file->fileName.wrappedValue(), "report.txt");
    EXPECT_EQ(data->file->uploadSource, AppModels::Message::File::UploadSource::filePicker);
    EXPECT_EQ(data->file->status.wrappedValue().kind(), Status::uploading);
    const auto url = Foundation::URL::fileURLWithPath(path);
    EXPECT_EQ(Foundation::SecurityScopedResource::openAccesses(url), 1);
    const auto file = data->file;

    service->holdUploads();
    const auto upload = this->upload(*data);
    ASSERT_TRUE(runMainUntil([&] { return !session->uploading.wrappedValue().empty(); }));
    layout();
    // The strip opens with the tile while the upload runs.
    EXPECT_DOUBLE_EQ(composer().chatFileContainer()->height(), 72);
    ASSERT_EQ(tiles().size(), 1u);
    EXPECT_EQ(tiles()[0]->fileView->fileNameLabel->text(), "report.txt");
    EXPECT_EQ(tiles()[0]->fileView->fileStateLabel->text(), FileTexts::stateText(*file));
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileParsing));
    service->releaseUpload();
    finish(upload);

    ASSERT_EQ(service->uploads().size(), 1u);
    const auto sent = service->uploads()[0];
    EXPECT_EQ(sent.fileName, "report.txt");
    EXPECT_EQ(sent.fileSizeHeader, "5000");
    EXPECT_EQ(sent.thinkingHeader, "1");
    EXPECT_EQ(sent.bizCode, 0);
    ASSERT_TRUE(sent.fileId);
    const auto received = server.requestsTo(uploadPath);
    ASSERT_EQ(received.size(), 1u);
    const auto parts = LocalService::parseMultipart(received[0].body, received[0].header("Content-Type"));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 1u);
    EXPECT_EQ((*parts)[0].data, content);
    EXPECT_EQ((*parts)[0].contentType, "text/plain");
    // The body no longer needs the file.
    EXPECT_EQ(Foundation::SecurityScopedResource::openAccesses(url), 0);

    EXPECT_EQ(file->id, *sent.fileId);
    EXPECT_EQ(file->status.wrappedValue().kind(), Status::pending);
    EXPECT_EQ(file->fileSize.wrappedValue(), 5000u);
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::fileParsing));
    // Each state request moves the service's record on: pending, parsing, success.
    std::vector<Status> seen;
    for (int round = 0; round < 5 && file->status.wrappedValue().kind() != Status::success; ++round) {
        poll();
        seen.push_back(file->status.wrappedValue().kind());
        EXPECT_EQ(tiles()[0]->fileView->fileStateLabel->text(), FileTexts::stateText(*file));
    }
    ASSERT_EQ(file->status.wrappedValue().kind(), Status::success);
    EXPECT_NE(std::find(seen.begin(), seen.end(), Status::parsing), seen.end());

    ASSERT_TRUE(std::holds_alternative<InputViewModel::CanSend>(sendState()));
    tapSend();
    ASSERT_EQ(delegate->sent.size(), 1u);
    EXPECT_EQ(delegate->sent[0].files, std::vector<std::shared_ptr<AppModels::Message::File>>{file});
    EXPECT_EQ(delegate->sent[0].prompt.text, "");
    ASSERT_TRUE(runMainUntil([&] { return !eventsNamed("send_button_click").empty(); }));
    const auto click = eventsNamed("send_button_click").back();
    EXPECT_EQ(listOf(click, "file_extensions"), std::vector<std::string>{"txt"});
    EXPECT_EQ(listOf(click, "file_sources"), std::vector<std::string>{"file_picker"});
    EXPECT_EQ(integerOf(click, "is_think_enable"), 1);
}

// Quotes and line breaks in a file's name cannot break out of the multipart header.
TEST_F(AttachmentTests, AFileNameIsEscapedInTheMultipartHeader) {
    const auto path = writeFile("my \"quoted\"\r\nname.txt", "hello");
    const auto data = convert(path);
    ASSERT_TRUE(data) << data.error().description();
    EXPECT_EQ(data->file->fileName.wrappedValue(), "my \"quoted\"\r\nname.txt");
    finish(upload(*data));
    const auto received = server.requestsTo(uploadPath);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_NE(received[0].body.find("filename=\"my %22quoted%22  name.txt\""), std::string::npos);
    ASSERT_EQ(service->uploads().size(), 1u);
    EXPECT_EQ(service->uploads()[0].fileName, "my %22quoted%22  name.txt");
    EXPECT_EQ(service->uploads()[0].bizCode, 0);
}

// The document limit is the model's: a file of exactly that size is refused before it is read,
// with both sizes, and its access is ended; one byte less goes.
TEST_F(AttachmentTests, ADocumentAtTheLimitIsRefused) {
    setMaxUploadSize(1024);
    const auto path = writeFile("big.txt", std::string(1024, 'b'));
    const auto refused = convert(path);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind(), ErrorCase::overSize);
    EXPECT_EQ(refused.error().maxSize(), 1024);
    EXPECT_EQ(refused.error().originalSize(), 1024);
    EXPECT_EQ(Foundation::SecurityScopedResource::openAccesses(Foundation::URL::fileURLWithPath(path)), 0);
    EXPECT_TRUE(session->uploading.wrappedValue().empty());

    const auto fits = convert(writeFile("fits.txt", std::string(1023, 'b')));
    ASSERT_TRUE(fits);
    EXPECT_EQ(fits->size, 1023);
    fits->finish();
}

// What cannot be read is refused with its reason: no file, a folder, a model without files.
TEST_F(AttachmentTests, UnreadableDocumentsAreRefused) {
    const auto missing = convert(folder_ / "gone.txt");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind(), ErrorCase::fileNotPremitted);

    const auto remote = run([]() -> Concurrency::Task<IntoFormData::Result> {
        co_return co_await IntoFormData::intoFormData(
            *Foundation::URL::fromString("https://example.com/a.txt"));
    });
    ASSERT_FALSE(remote);
    EXPECT_EQ(remote.error().kind(), ErrorCase::urlNotFile);

    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->fileFeature.reset();
    context->modelConfigService->current = config;
    const auto noFiles = convert(writeFile("a.txt", "a"));
    ASSERT_FALSE(noFiles);
    EXPECT_EQ(noFiles.error().kind(), ErrorCase::noFileFeature);
}

// A library photo is checked against "max_upload_file_size" before it is read; one below the
// limit goes in memory under its own name and type, the PNG asked of the library before the
// generic image.
TEST_F(AttachmentTests, ALibraryPhotoIsSizeCheckedBeforeItIsRead) {
    const auto image = UIKit::UIImage::filled({40, 30}, UIKit::UIColor::fromHex(0x336699));
    const auto png = image->pngData();
    const auto path = folder_ / "holiday.png";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    const auto results = Photos::PHPickerViewController::results({path});
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(IntoFormData::preferredImageTypeIdentifier(results[0]), "public.png");

    // The setting is read once per process (the model's fallback read it already): a new process.
    applySettings(R"({"max_upload_file_size":{"id":1,"value":)" + std::to_string(png.size()) + "}}");
    AppSettings::maxUploadFileSize().resetForTesting();
    EXPECT_EQ(AppSettings::maxUploadFileSize().value(), static_cast<std::int64_t>(png.size()));
    const auto refused = convert(results[0]);
    ASSERT_FALSE(refused) << refused->size;
    EXPECT_EQ(refused.error().kind(), ErrorCase::overSize);
    EXPECT_EQ(refused.error().originalSize(), static_cast<std::int64_t>(png.size()));

    // Another process, one byte more.
    applySettings(R"({"max_upload_file_size":{"id":1,"value":)" + std::to_string(png.size() + 1) + "}}", 2);
    AppSettings::maxUploadFileSize().resetForTesting();
    const auto data = convert(results[0]);
    ASSERT_TRUE(data) << data.error().description();
    EXPECT_EQ(data->size, static_cast<std::int64_t>(png.size()));
    EXPECT_EQ(data->file->fileName.wrappedValue(), "holiday.png");
    EXPECT_EQ(data->file->uploadSource, AppModels::Message::File::UploadSource::photoLibrary);
    finish(upload(*data));
    const auto received = server.requestsTo(uploadPath);
    ASSERT_EQ(received.size(), 1u);
    const auto parts = LocalService::parseMultipart(received[0].body, received[0].header("Content-Type"));
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0].contentType, "image/png");
    EXPECT_EQ((*parts)[0].data, std::string(png.begin(), png.end()));

    // A photo the library no longer has.
    std::filesystem::remove(path);
    const auto gone = convert(results[0]);
    ASSERT_FALSE(gone);
    EXPECT_EQ(gone.error().kind(), ErrorCase::loadImageFileError);
}

// A camera photo goes as a JPEG under a new name.
TEST_F(AttachmentTests, ACameraPhotoGoesAsJpeg) {
    const auto data = convert(UIKit::UIImage::filled({64, 48}, UIKit::UIColor::fromHex(0xCC8844)));
    ASSERT_TRUE(data) << data.error().description();
    const auto name = data->file->fileName.wrappedValue();
    EXPECT_TRUE(name.ends_with(".jpeg")) << name;
    EXPECT_EQ(name.size(), 36u + 5u);
    EXPECT_EQ(data->file->uploadSource, AppModels::Message::File::UploadSource::camera);
    finish(upload(*data));
    const auto received = server.requestsTo(uploadPath);
    ASSERT_EQ(received.size(), 1u);
    const auto parts = LocalService::parseMultipart(received[0].body, received[0].header("Content-Type"));
    ASSERT_TRUE(parts);
    EXPECT_EQ((*parts)[0].contentType, "image/jpeg");
    EXPECT_TRUE((*parts)[0].data.starts_with("\xFF\xD8"));
    EXPECT_EQ(static_cast<std::int64_t>((*parts)[0].data.size()), data->size);

    const auto none = convert(std::shared_ptr<const UIKit::UIImage>());
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().kind(), ErrorCase::jpegDataError);
}

// The close button of a tile removes it from the prompt while its upload goes on: the answer still
// updates the removed record, and nothing more is sent for it.
TEST_F(AttachmentTests, RemovingATileDoesNotCancelItsUpload) {
    const auto data = convert(writeFile("draft.txt", "draft"));
    ASSERT_TRUE(data);
    const auto file = data->file;
    service->holdUploads();
    const auto upload = this->upload(*data);
    ASSERT_TRUE(runMainUntil([&] { return service->uploadEvents().size() == 1; }));
    layout();
    ASSERT_EQ(tiles().size(), 1u);
    tap(*tiles()[0]->closeIcon);
    EXPECT_TRUE(session->uploading.wrappedValue().empty());
    EXPECT_TRUE(isRefusedFor(sendState(), Reason::emptyInput));
    EXPECT_TRUE(runMainUntil([&] { return tiles().empty(); }, std::chrono::seconds(2)));

    service->releaseUpload();
    finish(upload);
    ASSERT_EQ(service->uploads().size(), 1u);
    EXPECT_EQ(service->uploads()[0].bizCode, 0);
    EXPECT_EQ(file->id, *service->uploads()[0].fileId);
    EXPECT_EQ(file->status.wrappedValue().kind(), Status::pending);
    EXPECT_TRUE(session->uploading.wrappedValue().empty());
    EXPECT_DOUBLE_EQ(composer().chatFileContainer()->height(), 0);
}

// The upload button counts the attachments against the model's limit.
TEST_F(AttachmentTests, TheFileCountLimitHoldsTheUploadButton) {
    using Upload = InputViewModel::UploadBtnState::Case;
    auto config = std::make_shared<AppModels::ModelConfig>(*AppModels::ModelConfig::makeDefault());
    config->fileFeature->maxInputFileCount = 2;
    context->modelConfigService->current = config;
    attach("a.txt", Status::success);
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), Upload::enable);
    attach("b.txt", Status::success);
    EXPECT_EQ(model().uploadBtnState.wrappedValue().kind(), Upload::enableButCannotClick);
    EXPECT_EQ(model().uploadBtnState.wrappedValue().toastReason(),
              LocalizedFormat::fileCountLimitExceededToast(2));
    // Two tiles side by side in the strip, the first one at the strip's leading inset.
    ASSERT_EQ(tiles().size(), 2u);
    EXPECT_LT(tiles()[0]->frame().maxX(), tiles()[1]->frame().minX());
    auto& strip = *composer().chatFileContainer()->fileInputContainerView;
    EXPECT_NEAR(tiles()[0]->convertRectTo(tiles()[0]->bounds(), &strip).minX() - strip.contentOffset().x, 10,
                0.5);
}

// A tap on "+" opens the sources menu (file, photo library, camera) and reports its opening and its
// end; a chosen source goes to the page's picker. While the button refuses, a tap only explains why.
TEST_F(AttachmentTests, TheUploadButtonOpensTheSourcesMenuOrSaysWhyNot) {
    auto& upload = *composer().actionAreaView()->primaryButtons().upload;
    const auto clicks = [] {
        std::vector<std::int64_t> enabled;
        for (const auto& event : eventsNamed("file_upload_click")) enabled.push_back(integerOf(event, "is_enabled"));
        return enabled;
    };
    struct Choice {
        std::size_t row;
        FileInputType type;
        const char* title;
    };
    const Choice choices[] = {{0, FileInputType::localFile, "fileFromFile"},
                              {1, FileInputType::photo, "fileFromPhoto"},
                              {2, FileInputType::camera, "fileFromCamera"}};
    std::vector<FileInputType> wanted;
    std::vector<std::int64_t> reported;
    for (const auto& choice : choices) {
        tap(upload);
        const auto menu = UIKit::UIButtonMenuPresentation::presented();
        ASSERT_TRUE(menu) << choice.title;
        ASSERT_EQ(menu->rows().size(), 3u);
        EXPECT_EQ(menu->rows()[choice.row]->currentTitle(), Foundation::localizedString(choice.title));
        reported.push_back(1);
        EXPECT_EQ(clicks(), reported) << choice.title;
        tap(*menu->rows()[choice.row]);
        EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented()) << choice.title;
        reported.push_back(0);
        wanted.push_back(choice.type);
        EXPECT_EQ(clicks(), reported) << choice.title;
        EXPECT_EQ(controller->pickers, wanted) << choice.title;
    }
    // A touch beside the open menu ends it without a choice.
    tap(upload);
    ASSERT_TRUE(UIKit::UIButtonMenuPresentation::presented());
    tap(*page);
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented());
    EXPECT_EQ(clicks(), (std::vector<std::int64_t>{1, 0, 1, 0, 1, 0, 1, 0}));
    EXPECT_EQ(controller->pickers.size(), 3u);

    // Search on refuses files: the button is faint, announced as not enabled with the reason, and a
    // tap shows the reason instead of the menu.
    tap(*composer().actionAreaView()->searchToggleButton);
    const std::string reason = Foundation::localizedString("fileCannotWithSearchToast");
    ASSERT_EQ(model().uploadBtnState.wrappedValue().kind(), InputViewModel::UploadBtnState::Case::enableButCannotClick);
    EXPECT_DOUBLE_EQ(upload.alpha(), 0.25);
    EXPECT_TRUE(upload.accessibilityNotEnabled());
    EXPECT_EQ(upload.accessibilityHint(), reason);
    const auto toastsBefore = toasts->toasts().size();
    tap(upload);
    EXPECT_FALSE(UIKit::UIButtonMenuPresentation::presented());
    ASSERT_EQ(toasts->toasts().size(), toastsBefore + 1);
    EXPECT_EQ(toasts->toasts().back().content, reason);
    EXPECT_EQ(clicks().size(), 8u);

    // Search off again: the menu is back at full strength.
    tap(*composer().actionAreaView()->searchToggleButton);
    EXPECT_DOUBLE_EQ(upload.alpha(), 1);
    EXPECT_FALSE(upload.accessibilityNotEnabled());
    tap(upload);
    EXPECT_TRUE(UIKit::UIButtonMenuPresentation::presented());
    tap(*page);
}

}  // namespace AttachmentTests
