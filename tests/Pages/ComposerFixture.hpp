/*
 * Builds a signed-in chat page around the bottom bar, drives it with touches, text, files and
 * service answers, and records what comes out. Setup runs from the service and the login to the
 * conversation, the window and last the bar, as the later stages use the earlier ones. Tests push
 * state in through the session and the published `canStop` and `canSendNext`; results are read
 * from the recording delegate, the page controller and rendered pictures. The login, the stream
 * feeds and the screen style are process-wide, so teardown has to put them back for the next test.
 * Most input helpers end in `layout()`, which lets queued main-actor work reach the views before a
 * test looks at them.
 */
#pragma once

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.hpp"
#include "platform/render/Snapshot.hpp"
#include "platform/uikit/UIAnimationClock.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UIScreen.hpp"
#include "platform/uikit/UITouch.hpp"
#include "platform/uikit/UIViewController.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionMessage/AttachmentFormData/IntoFormData.hpp"
#include "src/Pages/Session/SessionMessage/ChatPageController.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/InputAreaAndMuteView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/SessionStreamFeeds.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/storage/VTColorThemeStore.hpp"
#include "src/app/Account/ModelConfigService.hpp"
#include "src/foundation/NotificationNames.hpp"
#include "src/foundation/UIKitMethodExchanges.hpp"
#include "src/network/Api.hpp"
#include "tests/app/Account/AccountFixture.hpp"
#include "tests/support/TestPaths.hpp"
#include "tools/local-service/ConversationService.hpp"

// What the composer hands the page controller.
// Whether sending is refused, for that reason.
inline bool isRefusedFor(const InputViewModel::SendButtonState& state, InputViewModel::CanNotSendReason::Case reason) {
    // `get_if` gives null when the state holds another alternative, so a state that can send or
    // stop answers false here, where `std::get` would throw.
    const auto* refused = std::get_if<InputViewModel::CannotSend>(&state);
    return refused && refused->reason.kind() == reason;
}

// Takes the page's place behind the composer and keeps the calls in order for a test to compare.
// Besides recording, `savePromptDraft` also writes to the model, because the composer's draft must
// survive a switch into and out of editing as it does on the page.
class RecordingComposerDelegate final : public InputAreaViewDelegate {
  public:
    // One send from either entry point; `toNewChat` tells them apart. The files are shared, not
    // copied, so a status that changes after the send shows in this record too.
    struct Sent {
        UserPrompt prompt;
        std::vector<std::shared_ptr<File>> files;
        std::set<ChatOperationType> operations;
        bool toNewChat = false;
        // Stored and not called: a send stays unfinished for the composer until the test invokes
        // this itself.
        Completion completion;
    };

    explicit RecordingComposerDelegate(UIKit::UIView* page) : page_(page) {}

    UIKit::UIView* delegateView() override { return page_; }
    void sendUserPrompt(const UserPrompt& prompt, const std::vector<std::shared_ptr<File>>& files,
                        const std::set<ChatOperationType>& operations, Completion completion) override {
        sent.push_back({prompt, files, operations, false, std::move(completion)});
    }
    // The parameters are taken by value because a coroutine can outlive the caller's arguments;
    // its own copies can then be moved into the record.
    Concurrency::Task<void> sendUserPromptToNewChat(UserPrompt prompt,
                                                    std::vector<std::shared_ptr<File>> files,
                                                    std::set<ChatOperationType> operations,
                                                    Completion completion) override {
        sent.push_back(
            {std::move(prompt), std::move(files), std::move(operations), true, std::move(completion)});
        // Makes the function a coroutine. Without it the body would be a plain function that never
        // returns its `Task`.
        co_return;
    }
    void composerHeightDidChange(bool keepBottom) override { heights.push_back(keepBottom); }
    // As the page stores it: the edited message's prompt while editing, else the conversation's draft.
    void savePromptDraft(const std::string& text) override {
        // Recorded before the account and session checks, so `drafts` also holds a text that had
        // no conversation to go to.
        drafts.push_back(text);
        const auto account = AccountManager::shared().accountContext().wrappedValue();
        if (!account) return;
        const auto current = account->sessionManager->sessionChanger().currentSession.wrappedValue();
        if (!current) return;
        // Editing information without a message counts as not editing: the text then goes to the
        // conversation's draft.
        if (const auto editing = current->editingInfo.wrappedValue(); editing && editing->editMessage)
            editing->editMessage->setPromptText(text);
        else
            current->setPromptText(text);
    }
    void updateListInsets() override { ++insetUpdates; }
    void onRequireLogin() override { ++loginRequests; }
    void preview(const std::shared_ptr<File>& file) override { previews.push_back(file); }

    std::vector<Sent> sent;
    // The `keepBottom` flag of each height change, not a height; the size is the number of
    // changes.
    std::vector<bool> heights;
    std::vector<std::string> drafts;
    int insetUpdates = 0;
    int loginRequests = 0;
    std::vector<std::shared_ptr<File>> previews;

  private:
    UIKit::UIView* page_;
};

// The page controller as the view model and the composer reach it.
class TestPageController final : public ChatPageController {
  public:
    UIKit::UIView* pageView() override { return page; }
    InputAreaView* composer() override { return composerView; }
    // Only notes the type asked for. No picker opens, so a test supplies the file itself, for
    // example with `attach()`.
    void presentUploadPicker(FileInputType type) override { pickers.push_back(type); }
    void presentTextSelection(const std::shared_ptr<AppModels::Message>&) override {}

    // Plain pointers into views owned elsewhere: the page by the root controller, the composer by
    // the host view. Both are null until `SetUp` fills them.
    UIKit::UIView* page = nullptr;
    InputAreaView* composerView = nullptr;
    std::vector<FileInputType> pickers;
};

// Signed in against the local service, with a conversation shown, the bottom bar at the foot of a
// visible window, animations at their end, and the streams of the conversation scripted.
class ComposerFixture : public AccountFixture {
  protected:
    void SetUp() override {
        AccountFixture::SetUp();
        UIKitMethodExchanges::install();
        // With animations at their end at once, alphas and frames can be checked right after a
        // layout, with no waiting.
        UIKit::UIAnimationClock::setMode(UIKit::UIAnimationClock::Mode::immediate);
        UIKit::UIPasteboard::general().setBackend(nullptr);
        LocalService::ConversationService::Options options;
        options.accountOfToken = accountOfToken();
        options.seedOwner = accountId;
        service = std::make_unique<LocalService::ConversationService>(server, options);
        HttpHooks::shared().authedPowFunctions = [] { return std::vector<std::string>{}; };
        AppModels::User user;
        user.id = "u-composer";
        user.token = issuedToken();
        context = AccountManager::shared().login(user);
        ASSERT_TRUE(context);
        // Sign-in goes on after `login` returns, so the main loop is pumped until it settles. A
        // failed ASSERT leaves `SetUp` here with the session, window and host still null;
        // `TearDown` runs all the same.
        ASSERT_TRUE(runMainUntil([&] { return signInSettled(*context); }));

        // These closures capture the fixture but live in a shared object, so `TearDown` has to
        // replace them before the fixture is gone.
        auto& feeds = SessionStreamFeeds::shared();
        feeds.canStop = [this](AppModels::Session&) { return canStop.publisher(); };
        feeds.canSendNextMessage = [this](AppModels::Session&) { return canSendNext.publisher(); };
        // Stopping is noted and nothing more: `canStop` keeps its value until the test changes it.
        feeds.stopAllStreams = [this](AppModels::Session& s, VTEvent::Properties::StopStreamReason) {
            stopped.push_back(s.id);
        };

        session = std::make_shared<AppModels::Session>("s-1", "", AppModels::SessionType::normal,
                                                       std::nullopt, AppModels::SessionTitleType::system);
        // Held only here: the page must not fetch a history the service does not have.
        session->clientStatus.banHistory = true;
        // The history ban must be set before this assignment, which makes the session visible to
        // the observers of the current session.
        context->sessionManager->sessionChanger().currentSession = session;
        // As the shell sets it at launch.
        VTEvent::setCurrentChatSessionIdSource([] {
            // Looks the account up on each call and captures nothing, so the closure follows a
            // logout or a change of session and may outlive the fixture.
            const auto account = AccountManager::shared().accountContext().wrappedValue();
            if (!account) return std::string();
            const auto current = account->sessionManager->sessionChanger().currentSession.wrappedValue();
            // A conversation of type `new_` reports an empty id, the same as having no
            // conversation; the session made above reports "s-1".
            return current && current->type != AppModels::SessionType::new_ ? current->id : std::string();
        });

        scene = UIKit::UIWindowScene::make();
        window = std::make_shared<UIKit::UIWindow>(scene);
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        page = root->view().get();

        viewModel = MessageViewModel::make();
        controller = std::make_shared<TestPageController>();
        controller->page = page;
        viewModel->vc = controller;
        delegate = std::make_shared<RecordingComposerDelegate>(page);
        host = InputAreaAndMuteView::make(viewModel, delegate,
                                          [this](ShareType type) { shares.push_back(type); });
        // Can be filled only now: the host creates the bar, and it needs the view model and the
        // delegate first.
        controller->composerView = host->bottomBarView.get();
        // `snapshot()` resolves this colour for the current style and draws it behind the bar, so
        // colour checks on translucent parts depend on these two values.
        page->setBackgroundColor(
            UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xFFFFFF), UIKit::UIColor::fromHex(0x161616)));
        page->addSubview(host);
        // Otherwise the constraints made from the autoresizing mask would conflict with the ones
        // below.
        host->setTranslatesAutoresizingMaskIntoConstraints(false);
        // No top or height is fixed: the content decides the height, and the bar grows upward from
        // the foot of the page.
        UIKit::NSLayoutConstraint::activate({host->leadingAnchor().constraintEqualTo(page->leadingAnchor()),
                                             host->trailingAnchor().constraintEqualTo(page->trailingAnchor()),
                                             host->bottomAnchor().constraintEqualTo(page->bottomAnchor())});
        layout();
    }

    // The host is checked for null because `SetUp` may have stopped before making it.
    void TearDown() override {
        if (host) host->removeFromSuperview();
        host.reset();
        delegate.reset();
        viewModel.reset();
        controller.reset();
        window.reset();
        root.reset();
        scene.reset();
        SessionStreamFeeds::shared() = SessionStreamFeeds{};
        UIKit::UIScreen::main().reset();
        VTColorThemeStore::install(nullptr);
        // Sent after the screen and the theme are reset, so that whatever reacts to it reads the
        // restored values.
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        // The service was built on `server`, so it goes before the base class takes down its own
        // part.
        service.reset();
        context.reset();
        session.reset();
        AccountFixture::TearDown();
    }

    // These accessors dereference without a check and hold only between a completed `SetUp` and
    // `TearDown`.
    InputAreaView& composer() const { return *host->bottomBarView; }
    InputViewModel& model() const { return *composer().inputViewModel(); }
    TextInputView& field() const { return *composer().textInputView(); }
    UIKit::UITextView& textView() const { return *field().textView(); }
    InputViewModel::SendButtonState sendState() const { return model().sendButtonState.wrappedValue(); }

    void layout() {
        page->setNeedsLayout();
        page->layoutIfNeeded();
        // Runs the work queued by the first pass or by the input before it. That work may mark
        // views as needing layout again, which the second pass then settles; a network answer is
        // not waited for.
        Concurrency::MainActor::drain();
        page->layoutIfNeeded();
    }

    // A finger down and up at the middle of a view, through the window's hit testing.
    void tap(const UIKit::UIView& view) {
        // A null target means window coordinates, which `sendTouch` expects. A view 40 wide
        // starting at x 300 is touched at x 320; if another view covers that point, hit testing
        // gives the touch to that one.
        const auto frame = view.convertRectTo(view.bounds(), nullptr);
        const UIKit::CGPoint point{frame.midX(), frame.midY()};
        window->sendTouch(1, UIKit::UITouchPhase::began, point, touchTime_);
        window->sendTouch(1, UIKit::UITouchPhase::ended, point, touchTime_ + 0.05);
        // Times are passed in, not waited for. The first tap runs from 1 to 1.05 and the second
        // starts at 2, so time keeps rising and taps stay well apart.
        touchTime_ += 1;
        layout();
    }

    // The send button's tap, where a finger would land on it.
    void tapSend() { tap(*composer().actionAreaView()->primaryButtons().send->sendButton); }

    void type(const std::string& text) {
        (void)textView().becomeFirstResponder();
        // Inserts at the selection, so a second call adds to the text already there instead of
        // replacing it.
        textView().insertText(text);
        layout();
    }

    std::shared_ptr<AppModels::Message::File> attach(const std::string& name,
                                                     AppModels::Message::File::Status status,
                                                     std::uint64_t tokens = 0, std::uint64_t size = 0) {
        // The id is a fresh UUID, so two files of the same name stay distinct. No upload takes
        // place; the record simply starts in the given status.
        auto file = std::make_shared<AppModels::Message::File>(Foundation::UUID().uuidString(), name);
        file->status = status;
        file->tokenUsage = tokens;
        file->fileSize = size;
        // Comes after the fields are set, so observers of the list first see a complete record.
        // Unlike `setStatus()`, this posts no "pollFile".
        session->uploading.mutate([&](auto& files) { files.push_back(file); });
        layout();
        return file;
    }

    // What the chat page does with converted upload data (its flow, not the composer's): the
    // record joins the session's attachments, the body goes to the service, the answer updates the
    // record (also one no longer attached), and "pollFile" is posted.
    Concurrency::TaskHandle<void> upload(IntoFormData::FormData data) {
        return Concurrency::spawnOnMainActor([this, data = std::move(data)]() -> Concurrency::Task<void> {
            const auto file = data.file;
            // Joins the list before the request starts, so the file already shows as attached
            // while it uploads.
            session->uploading.mutate([&](auto& files) { files.push_back(file); });
            auto [handle, task] = context->api->uploadFile(data.size, *data.body, host->bottomBarView);
            // Stored before the wait, so the record carries its upload handle while the request is
            // in flight.
            file->uploadTask = handle;
            const auto result = co_await task.value();
            // Runs whether the upload succeeded or not, before the answer is examined.
            data.finish();
            // Code 0 with readable data updates the record; code 0 with data that does not decode
            // leaves it unchanged; a missing answer or another code marks a system error.
            if (result && result->bizCode == 0) {
                if (const auto record = result->decodeBizData()) file->update(*record);
            } else {
                file->status = AppModels::Message::File::Status::Case::_systemError;
            }
            Foundation::NotificationCenter::defaultCenter().post(NotificationName::pollFile);
        });
    }

    // One state request for the attached files that are still pending or parsing.
    void poll() {
        // The ids are copied out first, because the list of attachments may change while the
        // request is under way.
        std::vector<std::string> ids;
        for (const auto& file : session->uploading.wrappedValue()) {
            const auto kind = file->status.wrappedValue().kind();
            if (kind == AppModels::Message::File::Status::Case::pending ||
                kind == AppModels::Message::File::Status::Case::parsing)
                ids.push_back(file->id);
        }
        // Nothing is waiting, so no request is made and no notification is posted.
        if (ids.empty()) return;
        const auto answer = run([this, ids]() -> Concurrency::Task<bool> {
            const auto fetched = co_await context->api->fetchFiles(ids);
            if (!fetched) co_return false;
            for (const auto& record : fetched->files) {
                // Reads the list afresh after the wait: a file removed meanwhile matches nothing,
                // and its record is passed over.
                for (const auto& file : session->uploading.wrappedValue())
                    if (file->id == record.id) file->update(record);
            }
            Foundation::NotificationCenter::defaultCenter().post(NotificationName::pollFile);
            co_return true;
        });
        EXPECT_TRUE(answer);
        layout();
    }

    // A new status of an attached file, as the upload flow sets it: "pollFile" follows.
    void setStatus(const std::shared_ptr<AppModels::Message::File>& file,
                   AppModels::Message::File::Status status) {
        // The status must change before the notification, since observers read the file when
        // "pollFile" arrives.
        file->status = status;
        Foundation::NotificationCenter::defaultCenter().post(NotificationName::pollFile);
        layout();
    }

    std::filesystem::path writeFile(const std::string& name, const std::string& content) {
        const auto path = folder_ / name;
        // Binary mode writes the bytes as given, without newline translation. The temporary stream
        // closes at the end of this statement, so the file is complete when its path is returned;
        // an existing file of that name is overwritten.
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    void setStyle(UIKit::UIUserInterfaceStyle style) {
        UIKit::UIScreen::main().userInterfaceStyle = style;
        UIKit::UIApplication::shared().traitEnvironmentDidChange();
        layout();
    }

    // The bar's pictures at scale 2, in light and in dark.
    struct Shots {
        // A picture that could not be rendered stays null, so tests check both before using them.
        std::shared_ptr<const UIKit::UIImage> light, dark;
    };

    // The bottom bar in light and in dark, as PNGs under the build folder; back in light after.
    Shots snapshot(const std::string& name) {
        const auto folder = VtTest::binaryDir() / "snapshots" / "composer";
        std::filesystem::create_directories(folder);
        Shots shots;
        for (const auto style : {UIKit::UIUserInterfaceStyle::light, UIKit::UIUserInterfaceStyle::dark}) {
            setStyle(style);
            // The bar over the page colour.
            const auto background = page->backgroundColor()->cgColor(page->traitCollection());
            // Only the host is drawn, not the page behind it, hence the separate background. The
            // scale of 2 is repeated as a factor in `pictured()` and `pixelsNear()`; the three
            // must change together.
            const auto image = Render::Snapshot::ofView(*host, 2, background);
            EXPECT_TRUE(image);
            // A failed style is reported above and skipped, and the loop still reaches the other
            // style and the return to light.
            if (!image) continue;
            const bool light = style == UIKit::UIUserInterfaceStyle::light;
            // The name gets the style as a suffix: "01-empty" becomes "01-empty-light.png" and
            // "01-empty-dark.png".
            EXPECT_TRUE(Render::Snapshot::writePNG(
                *image, (folder / (name + (light ? "-light.png" : "-dark.png"))).string()));
            (light ? shots.light : shots.dark) = image;
        }
        setStyle(UIKit::UIUserInterfaceStyle::light);
        return shots;
    }

    // The colour of a point of a view (its own coordinates) in a picture of the bar.
    UIKit::CGColor pictured(const UIKit::UIImage& shot, const UIKit::UIView& view, UIKit::CGPoint point) const {
        // The picture's origin is the host's top left corner, so a view's point is first moved
        // into host coordinates.
        const auto at = view.convertPointTo(point, host.get());
        // Points become pixels. Point (4, 18) of a view placed at (300, 50) in the host is (304,
        // 68), thus pixel (608, 136); fractions are cut off, so 20.6 reads pixel 20.
        return shot.pixelColor(static_cast<int>(at.x * 2), static_cast<int>(at.y * 2));
    }
    UIKit::CGColor picturedCentre(const UIKit::UIImage& shot, const UIKit::UIView& view) const {
        return pictured(shot, view, {view.bounds().midX(), view.bounds().midY()});
    }
    // How many pixels of the view's area (sampled every other pixel) lie within the tolerance of a colour.
    int pixelsNear(const UIKit::UIImage& shot, const UIKit::UIView& view, std::uint32_t rgb,
                   double tolerance = 0.06) const {
        const auto frame = view.convertRectTo(view.bounds(), host.get());
        const auto wanted = hexColor(rgb);
        int count = 0;
        // A step of 2 pixels at scale 2 takes one sample per point each way: a 36 by 36 view gives
        // 1296 samples, not 5184. Compare counts with the area in points. Samples outside the
        // picture are skipped, so a view that reaches past the bar is counted in part.
        for (int y = static_cast<int>(frame.minY() * 2); y < static_cast<int>(frame.maxY() * 2); y += 2)
            for (int x = static_cast<int>(frame.minX() * 2); x < static_cast<int>(frame.maxX() * 2); x += 2)
                if (x >= 0 && y >= 0 && x < shot.pixelWidth() && y < shot.pixelHeight() &&
                    colorsNear(shot.pixelColor(x, y), wanted, tolerance))
                    ++count;
        return count;
    }
    static UIKit::CGColor hexColor(std::uint32_t rgb) {
        // Splits 0xRRGGBB into channels from 0 to 1, opaque. 0x426EFE gives 66, 110 and 254 out of
        // 255, about 0.259, 0.431 and 0.996.
        return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1};
    }
    static bool colorsNear(const UIKit::CGColor& a, const UIKit::CGColor& b, double tolerance = 0.03) {
        // Each channel must be near by itself, and alpha is ignored. At 0.03 a channel may differ
        // by 7 steps of 255: 0xF8 matches 0xFF (0.027), 0xF0 does not (0.059), though it would at
        // 0.06.
        return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
               std::abs(a.blue - b.blue) <= tolerance;
    }

    std::unique_ptr<LocalService::ConversationService> service;
    std::shared_ptr<AccountContext> context;
    std::shared_ptr<AppModels::Session> session;
    // The starting values describe an idle conversation: nothing to stop, and the next message
    // allowed. A test assigns these to play a stream, then calls `layout()`.
    CurrentValuePublished<bool> canStop{false};
    CurrentValuePublished<bool> canSendNext{true};
    std::vector<std::string> stopped;
    std::vector<ShareType> shares;

    std::shared_ptr<UIKit::UIWindowScene> scene;
    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
    // Owned by `root`, so it is valid only as long as that controller keeps its view.
    UIKit::UIView* page = nullptr;
    std::shared_ptr<MessageViewModel> viewModel;
    std::shared_ptr<TestPageController> controller;
    std::shared_ptr<RecordingComposerDelegate> delegate;
    std::shared_ptr<InputAreaAndMuteView> host;

  private:
    double touchTime_ = 1;
};
