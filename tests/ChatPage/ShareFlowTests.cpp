// Sharing picked messages from the chat screen against the local service, driven by taps through
// hit testing: the share action of an answer's bar, the share buttons of the bottom bar, the link's
// confirmation sheet and system share sheet, and the long image's preview and its save.
#include "platform/foundation/Settings.hpp"
#include "platform/net/Session.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/photos/UIActivityViewController.hpp"
#include "platform/uikit/DesktopURLOpener.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaBackgroundView/InputAreaBackgroundView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Share/SnapshotGenerator.hpp"
#include "src/Pages/Share/ShareImagePreviewViewController.hpp"
#include "src/Pages/Share/ShareLinkActivityViewController.hpp"
#include "src/Pages/Share/ShareLinkConfirmViewController.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/network/SharePageURL.hpp"
#include "src/Views/UIKit/VTButtonIconTitleConfig.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace ShareFlowTests {

using AppModels::MessageRole;
using UIKit::CGColor;

class ShareFlow : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "vt-share-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(pattern.data()));
        temporaryFolder = pattern;
        Foundation::Settings::shared().set(SharePageURL::baseURLSetting, server.baseUrl());
        Photos::PHPhotoLibrary::setAuthorizationPrompt(
            [](Photos::PHAccessLevel) { return Photos::PHAuthorizationStatus::authorized; });
    }
    void TearDown() override {
        Photos::PHPhotoLibrary::setAuthorizationPrompt(nullptr);
        Foundation::Settings::shared().set(SharePageURL::baseURLSetting, std::nullopt);
        Foundation::Settings::shared().set("device.physicalMemory", std::nullopt);
        Foundation::Settings::shared().set(std::string(UIKit::DesktopURLOpener::programSetting),
                                           std::nullopt);
        std::filesystem::remove_all(temporaryFolder);
        ChatScreenFixture::TearDown();
    }

    std::filesystem::path temporaryFolder;

    std::shared_ptr<AppModels::Message> lastAnswer() const {
        const auto shown = list().displayedMessages();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if ((*it)->role == MessageRole::assistant) return *it;
        return nullptr;
    }
    std::shared_ptr<AgentMessageView> answerRow(const std::shared_ptr<AppModels::Message>& message) {
        window->layoutIfNeeded();
        for (const auto& row : shownViews<AgentMessageView>())
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    // The share action of the last answer's bar, as a person taps it.
    void startSharingLastAnswer() {
        list().scrollToBottom(false, MessageListView::ScrollToBottomReason::transaction);
        layout();
        const auto row = answerRow(lastAnswer());
        ASSERT_TRUE(row);
        ASSERT_TRUE(tap(row->operationBar().buttonsGroup().shareBtn()));
        ASSERT_TRUE(runFrames([&] { return model().sessionBinding.isInShareMode.wrappedValue(); }));
        layout();
    }
    std::shared_ptr<UserMessageView> promptRow(const std::shared_ptr<AppModels::Message>& message) {
        window->layoutIfNeeded();
        for (const auto& row : shownViews<UserMessageView>())
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    // In share mode, a tap on each prompt not yet picked picks its pair, as a person scrolls to it.
    // A tap on the prompt's row, which picks or unpicks its pair.
    void tapPrompt(const std::shared_ptr<AppModels::Message>& message) {
        const bool picked = message->clientStatus.isShareSelected;
        const auto path = list().indexPath(message);
        ASSERT_TRUE(path);
        list().scrollToRow(*path, UIKit::UITableViewScrollPosition::middle, false);
        layout();
        const auto row = promptRow(message);
        ASSERT_TRUE(row);
        ASSERT_TRUE(tap(*row));
        ASSERT_TRUE(runFrames([&] { return message->clientStatus.isShareSelected != picked; }));
    }
    void pickEveryPair() {
        for (const auto& message : list().displayedMessages()) {
            if (message->role != MessageRole::user || message->clientStatus.isShareSelected) continue;
            tapPrompt(message);
        }
    }
    ShareButtomView& shareButtons() {
        const auto buttons = page().inputAreaAndMuteView()->shareButtomView();
        EXPECT_TRUE(buttons);
        return *buttons;
    }
    // The screen on top of the window: the last of the chain of presented screens.
    std::shared_ptr<UIKit::UIViewController> topPresented() const {
        std::shared_ptr<UIKit::UIViewController> top;
        for (auto next = navigation->presentedViewController(); next; next = next->presentedViewController())
            top = next;
        return top;
    }
    template <class Controller>
    std::shared_ptr<Controller> presented() const {
        return std::dynamic_pointer_cast<Controller>(topPresented());
    }
    template <class Controller>
    std::shared_ptr<Controller> waitForPresented() {
        runFrames([&] { return presented<Controller>() != nullptr; });
        settle(std::chrono::milliseconds(600));
        return presented<Controller>();
    }
    bool tapActivity(UIKit::UIActivityViewController& sheet, const char* type) {
        auto* button = sheet.activityButton(type);
        return button && tap(*button);
    }

    // The colour of a point of a view in the window's snapshot (scale 2).
    static CGColor colorAt(const UIKit::UIImage& shot, const UIKit::UIView& view, UIKit::CGPoint point) {
        const auto p = view.convertPointTo(point, nullptr);
        return shot.pixelColor(static_cast<int>(p.x * 2), static_cast<int>(p.y * 2));
    }
    static bool near(const CGColor& a, const CGColor& b, double tolerance = 0.03) {
        return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
               std::abs(a.blue - b.blue) <= tolerance;
    }
    static CGColor hex(std::uint32_t rgb) {
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
    }
    // Pixels in the rows [top, bottom) of the image that differ from the colour.
    static int inkRows(const UIKit::UIImage& image, int top, int bottom, const CGColor& background) {
        int rows = 0;
        for (int y = std::max(0, top); y < std::min(bottom, image.pixelHeight()); ++y) {
            for (int x = 0; x < image.pixelWidth(); x += 3) {
                if (!near(image.pixelColor(x, y), background, 0.1)) {
                    ++rows;
                    break;
                }
            }
        }
        return rows;
    }
    // Ink where a view draws text: some pixels of its frame differ from the colour behind it.
    static bool hasInk(const UIKit::UIImage& shot, const UIKit::UIView& view, const CGColor& background) {
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        for (int y = static_cast<int>(frame.minY() * 2); y < static_cast<int>(frame.maxY() * 2); ++y)
            for (int x = static_cast<int>(frame.minX() * 2); x < static_cast<int>(frame.maxX() * 2); ++x)
                if (!near(shot.pixelColor(x, y), background, 0.15)) return true;
        return false;
    }

    std::vector<std::filesystem::path> savedPhotos() const {
        std::vector<std::filesystem::path> found;
        std::error_code error;
        for (const auto& entry :
             std::filesystem::directory_iterator(Photos::PHPhotoLibrary::libraryFolder(), error))
            if (entry.path().extension() == ".png") found.push_back(entry.path());
        return found;
    }

    // The body of a GET through the app's HTTP client, or nothing.
    std::optional<std::pair<long, std::string>> fetch(const std::string& url) {
        Net::Session http;
        std::optional<Net::DataResponse> got;
        http.request(url, Net::HTTPMethod::get)
            ->response(Concurrency::MainActor::executor(), [&](const Net::DataResponse& r) { got = r; });
        if (!runFrames([&] { return got.has_value(); })) return std::nullopt;
        if (!got->response) return std::nullopt;
        return std::make_pair(got->response->statusCode, got->data.value_or(""));
    }
};

// The share action turns share mode on with the answer and its prompt picked; the link button opens
// the confirmation sheet, whose create button makes the share on the service. The sheet leaves
// share mode, the link is copied and offered in the share sheet, and it opens the service's page of
// the shared messages.
TEST_F(ShareFlow, ALinkIsCreatedCopiedOfferedAndOpensTheSharedPage) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    startSharingLastAnswer();
    const auto answer = lastAnswer();
    ASSERT_TRUE(answer->clientStatus.isShareSelected);
    const auto prompt = list().adjacentMessage(answer, -1);
    ASSERT_TRUE(prompt && prompt->clientStatus.isShareSelected);

    for (const bool dark : {false, true}) {
        const auto shot = snapshot("share-selection", dark);
        const auto row = answerRow(answer);
        ASSERT_TRUE(row);
        // The picked pair's toggles show, and the bottom bar holds the two share buttons.
        EXPECT_FALSE(row->shareToggle().isHidden());
        EXPECT_TRUE(hasInk(*shot, *shareButtons().shareLinkButton, dark ? hex(0x0F0F0F) : hex(0xFFFFFF)));
        EXPECT_TRUE(near(colorAt(*shot, *shareButtons().shareImageButton, {6, 24}),
                         dark ? hex(0x507BF2) : hex(0x426EFE), 0.06));
    }

    ASSERT_TRUE(tap(*shareButtons().shareLinkButton));
    const auto sheet = waitForPresented<ShareLinkConfirmViewController>();
    ASSERT_TRUE(sheet);
    // A phone-wide window: a bottom sheet with its grabber, no header.
    EXPECT_EQ(sheet->view()->frame().width(), 393);
    EXPECT_EQ(sheet->view()->frame().maxY(), 852);
    EXPECT_EQ(sheet->dragIndicator()->alpha(), 1);
    EXPECT_EQ(sheet->headerView()->alpha(), 0);
    for (const bool dark : {false, true}) {
        const auto shot = snapshot("share-link-sheet", dark);
        const auto background = dark ? hex(0x1E1E1E) : hex(0xF8F8F8);
        EXPECT_TRUE(
            near(colorAt(*shot, *sheet->view(), {8, sheet->view()->bounds().height() / 2}), background));
        EXPECT_TRUE(near(colorAt(*shot, *sheet->createButton(), {30, 24}),
                         dark ? hex(0x507BF2) : hex(0x426EFE), 0.06));
        EXPECT_TRUE(hasInk(*shot, *sheet->titleLabel(), background));
        EXPECT_TRUE(hasInk(*shot, *sheet->descriptionLabel(), background));
        EXPECT_TRUE(
            near(colorAt(*shot, *sheet->iconView(), {4, 22}), dark ? hex(0x333333) : hex(0xEDF3FE), 0.06));
        const auto bottom =
            sheet->createButton()->convertRectTo(sheet->createButton()->bounds(), nullptr).maxY();
        EXPECT_LE(bottom, 852 - 12) << "the create button is cut off";
    }

    ASSERT_TRUE(tap(*sheet->createButton()));
    const auto linkSheet = waitForPresented<ShareLinkActivityViewController>();
    ASSERT_TRUE(linkSheet) << "no share sheet for the link";
    const auto shares = conversations->shares();
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].chatSessionId, current()->id);
    EXPECT_EQ(shares[0].messageIds, (std::vector<std::int64_t>{prompt->id, answer->id}));
    const auto link = server.baseUrl() + "/share/" + shares[0].id;
    EXPECT_EQ(UIKit::UIPasteboard::general().string(), link);
    EXPECT_FALSE(model().sessionBinding.isInShareMode.wrappedValue());
    EXPECT_FALSE(model().isGeneratingShareLink.wrappedValue());
    EXPECT_EQ(presented<ShareLinkConfirmViewController>(), nullptr);

    // The link sheet offers copying and opening; the desktop's browser gets the link.
    EXPECT_EQ(linkSheet->offeredActivities(),
              (std::vector<UIKit::UIActivityType>{UIKit::UIActivityTypes::copyToPasteboard,
                                                  UIKit::UIActivityTypes::openInBrowser}));
    for (const bool dark : {false, true}) {
        const auto shot = snapshot("share-link-activity", dark);
        const auto card = dark ? hex(0x000000) : hex(0xFFFFFF);
        ASSERT_TRUE(linkSheet->card());
        EXPECT_TRUE(
            near(colorAt(*shot, *linkSheet->card(), {8, linkSheet->card()->bounds().height() / 2}), card));
        const auto cardFrame = linkSheet->card()->convertRectTo(linkSheet->card()->bounds(), nullptr);
        EXPECT_LE(cardFrame.maxY(), 852) << "the card runs off the window";
        for (const auto* type :
             {UIKit::UIActivityTypes::copyToPasteboard, UIKit::UIActivityTypes::openInBrowser}) {
            auto* button = linkSheet->activityButton(type);
            ASSERT_TRUE(button) << type;
            EXPECT_TRUE(hasInk(*shot, *button, card)) << type << " has no title";
        }
    }
    // The desktop's opener is a script of the test's that writes down the link it was given.
    const auto opener = temporaryFolder / "opener";
    {
        std::ofstream out(opener);
        out << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (temporaryFolder / "opened.part").string()
            << "\"\nmv \"" << (temporaryFolder / "opened.part").string() << "\" \""
            << (temporaryFolder / "opened").string() << "\"\n";
    }
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    Foundation::Settings::shared().set(std::string(UIKit::DesktopURLOpener::programSetting), opener.string());
    std::optional<bool> launched;
    const auto handler = linkSheet->completionWithItemsHandler;
    linkSheet->completionWithItemsHandler = [&launched, handler](auto type, bool completed, auto error) {
        launched = completed;
        if (handler) handler(type, completed, error);
    };
    ASSERT_TRUE(tapActivity(*linkSheet, UIKit::UIActivityTypes::openInBrowser));
    ASSERT_TRUE(runFrames([&] { return launched.has_value(); })) << "the completion never came";
    EXPECT_EQ(launched, std::optional<bool>(true)) << "the completion reports the launch";
    settle(std::chrono::milliseconds(600));
    ASSERT_TRUE(Concurrency::MainActor::runUntil(
        [&] { return std::filesystem::exists(temporaryFolder / "opened"); }));
    {
        std::ifstream in(temporaryFolder / "opened");
        const std::string handed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(handed, link);
    }
    EXPECT_EQ(topPresented(), nullptr);

    const auto pageAnswer = fetch(link);
    ASSERT_TRUE(pageAnswer);
    EXPECT_EQ(pageAnswer->first, 200);
    EXPECT_NE(pageAnswer->second.find("hello there"), std::string::npos) << pageAnswer->second;
    const auto missing = fetch(server.baseUrl() + "/share/no-such-share");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->first, 404);
}

// An id from the service cannot steer where its link points: it is percent-encoded into one path
// segment of the share-page base.
TEST_F(ShareFlow, TheShareIdStaysOnePathSegmentOfTheBase) {
    Foundation::Settings::shared().set(SharePageURL::baseURLSetting, "https://share.example.com/");
    EXPECT_EQ(SharePageURL::link("abc-123"), "https://share.example.com/share/abc-123");
    EXPECT_EQ(SharePageURL::link("../x?y=1#z"), "https://share.example.com/share/..%2Fx%3Fy%3D1%23z");
    EXPECT_EQ(SharePageURL::link("@evil.example"), "https://share.example.com/share/%40evil.example");
}

// The service refusing the share (past the link limit) keeps the sheet open with its toast, and
// share mode and the picks stay.
TEST_F(ShareFlow, ARefusedShareKeepsTheSheetAndThePicks) {
    conversations.reset();
    auto options = conversationOptions();
    options.maxShares = 0;
    conversations.emplace(server, options);
    completions->setRecorder([this](const LocalService::CompletionService::Exchange& exchange) {
        conversations->recordExchange(exchange);
    });
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    startSharingLastAnswer();
    ASSERT_TRUE(tap(*shareButtons().shareLinkButton));
    const auto sheet = waitForPresented<ShareLinkConfirmViewController>();
    ASSERT_TRUE(sheet);
    clearToast();
    ASSERT_TRUE(tap(*sheet->createButton()));
    ASSERT_TRUE(runFrames([&] { return !shownToastText().empty(); }));
    settle();
    EXPECT_EQ(shownToastText(), Foundation::localizedString("shareCreateLinkExceedLimitToast"));
    EXPECT_EQ(presented<ShareLinkConfirmViewController>(), sheet);
    EXPECT_TRUE(model().sessionBinding.isInShareMode.wrappedValue());
    EXPECT_TRUE(lastAnswer()->clientStatus.isShareSelected);
    EXPECT_FALSE(model().isGeneratingShareLink.wrappedValue());
}

// A conversation of several screens' height, every pair picked, becomes one image within the
// pixel budget of a device with little memory: a header with the logo, the content cut at the
// budget and faded into the page colour, and the footer. The preview shows it with the tip, and its
// save button puts the PNG into the photo library.
TEST_F(ShareFlow, ALongConversationBecomesAClampedFadedImageThatIsPreviewedAndSaved) {
    // A twentieth of this is under 50 MiB: the budget is 13,107,200 pixels.
    Foundation::Settings::shared().set("device.physicalMemory", "1000000000");
    useLongAnswer();
    showScreen();
    for (int round = 0; round < 5; ++round) ASSERT_TRUE(sendAndWait("long answer please"));
    startSharingLastAnswer();
    pickEveryPair();
    const auto shown = list().displayedMessages();
    ASSERT_EQ(shown.size(), 10u);
    for (const auto& message : shown) EXPECT_TRUE(message->clientStatus.isShareSelected);

    ASSERT_TRUE(tap(*shareButtons().shareImageButton));
    ASSERT_TRUE(runFrames([&] { return presented<ShareImagePreviewViewController>() != nullptr; },
                          std::chrono::minutes(3)));
    settle(std::chrono::milliseconds(600));
    const auto preview = presented<ShareImagePreviewViewController>();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(model().sessionBinding.isInShareMode.wrappedValue());
    EXPECT_FALSE(model().isTakingSnapshot.wrappedValue());

    const auto& image = *preview->previewImage();
    EXPECT_TRUE(Render::Snapshot::writePNG(
        image, (VtTest::binaryDir() / "snapshots" / "share-long-image.png").string()));
    EXPECT_TRUE(preview->isClamped());
    const double scale = 3;
    // ceil(13,107,200 / (393 × 3²)) points in all, header and footer included.
    const double budgetPoints = std::ceil(13'107'200.0 / (393 * scale * scale));
    EXPECT_EQ(image.pixelWidth(), 393 * 3);
    EXPECT_NEAR(image.pixelHeight(), budgetPoints * scale, 4);
    EXPECT_GT(image.size().height, 4 * 852) << "not several screens high";

    const auto white = hex(0xFFFFFF);
    // The header: page colour, with the logo's ink 72 points down.
    EXPECT_TRUE(near(image.pixelColor(10, 10), white));
    EXPECT_EQ(inkRows(image, 0, 72 * 3, white), 0);
    EXPECT_GT(inkRows(image, 72 * 3, 132 * 3, white), 0);
    // Content under the header, and the last content row faded all the way into the page colour.
    const int footerTop = [&] {
        int y = image.pixelHeight() - 1;
        while (y > 0 && inkRows(image, y, y + 1, white) == 0) --y;  // below the footer text
        while (y > 0 && inkRows(image, y, y + 1, white) > 0) --y;   // the footer text
        return y;
    }();
    EXPECT_GT(inkRows(image, 132 * 3, 132 * 3 + 600, white), 100);
    const int fadeRows = static_cast<int>(SnapshotGenerator::gradientHeight * scale);
    const int contentEnd = footerTop - static_cast<int>(58 * scale);
    EXPECT_EQ(inkRows(image, contentEnd - 30, contentEnd, white), 0) << "the cut is not faded out";
    EXPECT_GT(inkRows(image, contentEnd - 3 * fadeRows, contentEnd - fadeRows, white), 0);
    EXPECT_GT(inkRows(image, footerTop, image.pixelHeight(), white), 10) << "no footer text";

    const auto ok = eventsNamed("share_generate_image_ok");
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(integerOf(ok[0], "is_clamped"), 1);
    EXPECT_EQ(integerOf(ok[0], "message_count"), 10);
    EXPECT_EQ(integerOf(ok[0], "image_height"), image.pixelHeight());

    // The bottom sheet keeps 132 points above it; the image scrolls inside it at its width.
    EXPECT_EQ(preview->view()->frame().minY(), 132);
    EXPECT_EQ(preview->imageView()->frame().width(), 393 - 40);
    EXPECT_GT(preview->imageScrollView()->contentSize().height,
              preview->imageScrollView()->bounds().height());
    ASSERT_TRUE(preview->clampedTextLabel());
    for (const bool dark : {false, true}) {
        const auto shot = snapshot("share-image-preview", dark);
        const auto sheet = dark ? hex(0x1E1E1E) : hex(0xF8F8F8);
        EXPECT_TRUE(near(colorAt(*shot, *preview->view(), {8, 200}), sheet));
        EXPECT_TRUE(hasInk(*shot, *preview->clampedTextLabel(), sheet));
        EXPECT_TRUE(near(colorAt(*shot, *preview->saveButton(), {10, 24}),
                         dark ? hex(0x507BF2) : hex(0x426EFE), 0.06));
        EXPECT_TRUE(hasInk(*shot, *preview->moreButton(), sheet));
        // The top of the image, its header, in the scroll view.
        EXPECT_TRUE(near(colorAt(*shot, *preview->imageView(), {20, 20}), white));
        // The buttons sit 16 points above the content's end, clear of the container's bottom inset.
        const auto saveBottom =
            preview->saveButton()->convertRectTo(preview->saveButton()->bounds(), nullptr).maxY();
        const auto containerInset = preview->view()->superview()->safeAreaInsets().bottom;
        EXPECT_EQ(saveBottom, 852 - containerInset - 16);
    }

    ASSERT_TRUE(tap(*preview->saveButton()));
    ASSERT_TRUE(runFrames([&] { return !savedPhotos().empty(); })) << "nothing reached the photo library";
    settle(std::chrono::milliseconds(600));
    const auto photos = savedPhotos();
    ASSERT_EQ(photos.size(), 1u);
    // The preview names no file: the library gives the photo its own name, as it does a camera's.
    EXPECT_TRUE(photos[0].filename().string().starts_with("IMG_")) << photos[0];
    const auto saved = UIKit::UIImage::fromFile(photos[0].string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->pixelWidth(), image.pixelWidth());
    EXPECT_EQ(saved->pixelHeight(), image.pixelHeight());
    EXPECT_EQ(topPresented(), nullptr) << "a saved image closes the preview";
    // The confirmation stays on screen over the page once the preview has gone.
    const auto& bubble = toastWindow->toastViewController()->toastContainerView()->toastView();
    EXPECT_EQ(bubble->text, Foundation::localizedString("mermaidSaveSuccessfully"));
    EXPECT_FALSE(toastWindow->isHidden());
    EXPECT_GT(UIKit::presentationState(*bubble).alpha, 0.9);
    {
        const auto screen = Render::Snapshot::ofScene(*scene, 1);
        const auto area = bubble->convertRectTo(bubble->bounds(), nullptr);
        ASSERT_GT(area.width(), 0);
        EXPECT_TRUE(near(screen->pixelColor(static_cast<int>(area.minX() + 6), static_cast<int>(area.midY())),
                         hex(0x000000), 0.35))
            << "no toast bubble on screen";
    }
    const auto handled = eventsNamed("share_handle_generated_image");
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(textOf(handled[0], "share_generated_image_activity"), "save");
    EXPECT_EQ(integerOf(handled[0], "is_success"), 1);
}

// A pick redraws its own rows; on a pad also the picked answer just above it and the picked prompt
// just below it.
TEST_F(ShareFlow, OnAPadAPickRedrawsThePickedPairsAroundIt) {
    UIKit::UIScreen::main().idiom = UIKit::UIUserInterfaceIdiom::pad;
    showScreen();
    for (const char* prompt : {"first", "second", "third"}) ASSERT_TRUE(sendAndWait(prompt));
    startSharingLastAnswer();
    const auto shown = list().displayedMessages();
    ASSERT_EQ(shown.size(), 6u);
    tapPrompt(shown[0]);
    std::vector<std::set<AppModels::MessageId>> redrawn;
    const auto watch = model().currentSession()->transactionCommitNotifier.sink([&](const auto& t) {
        std::set<AppModels::MessageId> ids;
        for (const auto& [id, type] : t->messageUpdate)
            if (type.contains(AppModels::MessageUpdateType::shareSelection)) ids.insert(id);
        redrawn.push_back(std::move(ids));
    });
    tapPrompt(shown[2]);
    ASSERT_FALSE(redrawn.empty());
    EXPECT_EQ(redrawn.front(),
              (std::set<AppModels::MessageId>{shown[1]->id, shown[2]->id, shown[3]->id, shown[4]->id}))
        << "the middle pair, the answer above it and the prompt below it";

    UIKit::UIScreen::main().idiom = UIKit::UIUserInterfaceIdiom::phone;
    redrawn.clear();
    tapPrompt(shown[2]);
    ASSERT_FALSE(redrawn.empty());
    EXPECT_EQ(redrawn.front(), (std::set<AppModels::MessageId>{shown[2]->id, shown[3]->id}));
}

// With the budget of a large memory, a short conversation is not cut: header, the rows and the
// footer, no fade, no tip; the share sheet of the preview saves it too.
TEST_F(ShareFlow, AShortConversationIsWholeAndTheShareSheetSavesIt) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    startSharingLastAnswer();
    ASSERT_TRUE(tap(*shareButtons().shareImageButton));
    ASSERT_TRUE(runFrames([&] { return presented<ShareImagePreviewViewController>() != nullptr; },
                          std::chrono::minutes(2)));
    settle(std::chrono::milliseconds(600));
    const auto preview = presented<ShareImagePreviewViewController>();
    ASSERT_TRUE(preview);
    EXPECT_FALSE(preview->isClamped());
    EXPECT_FALSE(preview->clampedTextLabel());
    const auto& image = *preview->previewImage();
    EXPECT_GT(image.size().height, SnapshotGenerator::headerHeight + 100);
    EXPECT_LT(image.size().height, 852);

    ASSERT_TRUE(tap(*preview->moreButton()));
    const auto sheet = waitForPresented<UIKit::UIActivityViewController>();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->offeredActivities(),
              (std::vector<UIKit::UIActivityType>{UIKit::UIActivityTypes::copyToPasteboard,
                                                  UIKit::UIActivityTypes::saveToPhotoLibrary}));
    ASSERT_TRUE(tapActivity(*sheet, UIKit::UIActivityTypes::saveToPhotoLibrary));
    ASSERT_TRUE(runFrames([&] { return !savedPhotos().empty(); }));
    settle(std::chrono::milliseconds(600));
    EXPECT_EQ(topPresented(), nullptr) << "a completed share closes the preview";
    const auto completion = eventsNamed("share_activity_completion");
    ASSERT_EQ(completion.size(), 1u);
    EXPECT_EQ(textOf(completion[0], "share_type"), "image");
    EXPECT_EQ(textOf(completion[0], "ios_activity_type"), UIKit::UIActivityTypes::saveToPhotoLibrary);

    // Sharing again shows the image button as the first time: its icon beside its title, the two
    // centred in the button together.
    startSharingLastAnswer();
    const auto& button = *shareButtons().shareImageButton;
    std::shared_ptr<VTButton::IconTitleConfig> look;
    for (const auto& config : button.configs())
        if (auto iconTitle = std::dynamic_pointer_cast<VTButton::IconTitleConfig>(config)) look = iconTitle;
    ASSERT_TRUE(look && look->image);
    const auto& icon = *look->image->first;
    const auto iconFrame = icon.convertRectTo(icon.bounds(), nullptr);
    const auto titleFrame = look->lb()->convertRectTo(look->lb()->bounds(), nullptr);
    const auto whole = button.convertRectTo(button.bounds(), nullptr);
    EXPECT_NEAR(titleFrame.minX() - iconFrame.maxX(), look->iconPadding, 0.5) << "the icon beside its title";
    EXPECT_NEAR((iconFrame.minX() + titleFrame.maxX()) / 2, whole.midX(), 0.5) << "centred together";
}

// Behind the composer a floating card: rounded, bordered, with a shadow below it and one on each
// side, each drawn only outside the card. Selecting messages to share flattens it into a strip of
// the page colour without shadows, corners or border; cancelling the selection brings the card back.
TEST_F(ShareFlow, TheComposerCardFlattensWhileMessagesAreSelected) {
    showScreen();
    ASSERT_TRUE(sendAndWait("hello there"));
    auto& card = *page().inputAreaBackgroundView();
    const auto h = card.bounds().height();
    const auto w = card.bounds().width();

    struct Shadow {
        const char* name;
        std::shared_ptr<ShadowView> view;
        float opacity;
        UIKit::CGSize offset;
        UIKit::CGFloat radius, spread;
    };
    const Shadow shadows[] = {
        {"below", card.shadowView1(), 0.04F, {0, 10}, 5, 6},
        {"right", card.shadowView2(), 0.013F, {4, 4}, 2.5, 0},
        {"left", card.shadowView3(), 0.013F, {-4, 4}, 2, 0},
    };
    const auto cardLook = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const auto& shadow : shadows) {
            SCOPED_TRACE(shadow.name);
            ASSERT_TRUE(shadow.view);
            ASSERT_EQ(shadow.view->superview().get(), &card);
            EXPECT_FALSE(shadow.view->isHidden());
            EXPECT_EQ(shadow.view->bounds().size, card.bounds().size);
            EXPECT_FLOAT_EQ(shadow.view->layer()->shadowOpacity, shadow.opacity);
            EXPECT_EQ(shadow.view->layer()->shadowOffset, shadow.offset);
            EXPECT_DOUBLE_EQ(shadow.view->layer()->shadowRadius, shadow.radius);
            EXPECT_EQ(shadow.view->layer()->shadowPath->bounds(),
                      (UIKit::CGRect{-shadow.spread, -shadow.spread, w + 2 * shadow.spread, h + 2 * shadow.spread}));
        }
        EXPECT_EQ(card.glassShadowView()->alpha(), 0) << "no glass, no glass shadow";
        const auto shot = snapshot("composer-card", false);
        EXPECT_TRUE(near(colorAt(*shot, card, {0.5, h / 2}), hex(0xF0F0F0), 0.01)) << "the border";
        EXPECT_TRUE(near(colorAt(*shot, card, {w / 2, h / 2 - 1}), hex(0xFFFFFF), 0.01)) << "the fill";
        EXPECT_LT(colorAt(*shot, card, {w / 2, h + 8}).red, 0.985) << "the shadow below";
        EXPECT_TRUE(near(colorAt(*shot, card, {1, 1}), hex(0xFFFFFF), 0.01)) << "a rounded corner";
        // The shadow is kept outside the card: painted alone, the card's middle stays clear.
        const auto below = Render::Snapshot::ofView(*card.shadowView1(), 2, UIKit::CGColor{1, 1, 1, 1});
        ASSERT_TRUE(below);
        EXPECT_TRUE(near(below->pixelColor(below->pixelWidth() / 2, below->pixelHeight() / 2), hex(0xFFFFFF), 0.002));
        const auto dark = snapshot("composer-card", true);
        EXPECT_TRUE(near(colorAt(*dark, card, {w / 2, h / 2 - 1}), hex(0x242424), 0.01)) << "the dark fill";
    };
    cardLook("before sharing");

    startSharingLastAnswer();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto shot = snapshot("composer-strip", dark);
        const auto pageColour = dark ? hex(0x0F0F0F) : hex(0xFFFFFF);
        for (const auto& shadow : shadows) EXPECT_TRUE(shadow.view->isHidden()) << shadow.name;
        EXPECT_TRUE(near(colorAt(*shot, card, {0.5, h / 2}), pageColour, 0.01)) << "no border";
        EXPECT_TRUE(near(colorAt(*shot, card, {0.5, 0.5}), pageColour, 0.01)) << "a square corner";
        EXPECT_TRUE(near(colorAt(*shot, card, {w / 2, h + 8}), pageColour, 0.01)) << "no shadow";
    }

    const auto bar = std::dynamic_pointer_cast<SessionMessageTopBarUIKitView>(page().topBarView());
    ASSERT_TRUE(bar);
    ASSERT_TRUE(tap(*bar->leftButton()));
    ASSERT_TRUE(runFrames([&] { return !model().sessionBinding.isInShareMode.wrappedValue(); }));
    layout();
    cardLook("after sharing");
}

}  // namespace ShareFlowTests
