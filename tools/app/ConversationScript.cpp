/*
 * Plays a signed-in person's conversation through the chat screen as a chain of named steps, then
 * starts the program again to see what was kept. Screen finds the controls and rows afresh for the
 * steps, which return a Failure text or nothing, and StepRunner takes them with the checks for
 * their pictures. The steps are joined by &&, so the first failure skips the rest, and later steps
 * lean on messages and sessions that earlier ones stored. What reached the service is read back
 * from the lines it printed. The second run, runReopen, finds the conversation by its id and
 * finally deletes all chats, so it must come last.
 */
#include "tools/app/ConversationScript.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>

#include <boost/json.hpp>

#include "platform/foundation/Settings.hpp"
#include "platform/media/AudioInputDevice.hpp"
#include "platform/media/WavFile.hpp"
#include "platform/photos/PHPhotoLibrary.hpp"
#include "platform/photos/PHPickerViewController.hpp"
#include "platform/photos/UIDocumentPickerViewController.hpp"
#include "platform/uikit/UIButtonMenuPresentation.hpp"
#include "platform/uikit/UIPasteboard.hpp"
#include "platform/uikit/UITextView.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "platform/uikit/UIWindowScene.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCell.hpp"
#include "src/Pages/Session/SessionList/SessionListCollectionView/SessionListCollectionView.hpp"
#include "src/Pages/Session/SessionList/SessionListFooterView.hpp"
#include "src/Pages/Session/SessionList/SessionListViewController.hpp"
#include "src/Pages/Session/SessionMessage/EmptyView/EmptyView.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaAndMuteView/ShareButtomView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/InputViewModel.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/PromptInputView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ReasoningOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SearchOperationView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/TextInputView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/AgentMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/BranchChooseView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/Cell/Views/UserMessageView.hpp"
#include "src/Pages/Session/SessionMessage/MessageList/MessageListView.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewController.hpp"
#include "src/Pages/Session/SessionMessage/MessageViewModel.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageHeaderButtonUIKitControl.hpp"
#include "src/Pages/Session/SessionMessage/TopBarView/SessionMessageTopBarUIKitView.hpp"
#include "src/Pages/Session/SessionMessage/VoiceInputMaskView/VoiceInputMaskView.hpp"
#include "src/Pages/Session/SessionViewController.hpp"
#include "src/Pages/Share/ShareImagePreviewViewController.hpp"
#include "src/app/Account/AccountContext.hpp"
#include "src/app/Account/AccountManager.hpp"
#include "src/Views/UIKit/Markdown/Nodes/RIDeverView.hpp"
#include "src/Views/UIKit/Navigation/VTNavigationBarCloseView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/app/Shell/SceneDelegate.hpp"
#include "tools/app/ChatScript.hpp"
#include "tools/app/ScriptSteps.hpp"

// POSIX leaves this declaration to the program. runAgain passes it on, so the second run sees the
// same environment as the first.
extern char** environ;

namespace ConversationScript {

namespace {

using namespace std::chrono_literals;
using AppModels::Message;
using AppModels::MessageRole;
using AppModels::MessageStatus;
using MessagePtr = std::shared_ptr<Message>;
using ChatScript::Failure;
using ChatScript::StepRunner;

// For waits that span a whole streamed answer, the drawing of the long image or the recognition of
// speech. Other waits take stepLimit, the default of Screen::waitFor, unless they name their own.
constexpr auto answerLimit = 40s;
constexpr auto stepLimit = 10s;

// Joins the response fragments in their order and passes over reasoning and searches. The text is
// empty until the first response fragment has content, so steps can poll it while the answer
// streams.
std::string answerText(const Message& message) {
    std::string text;
    for (const auto& fragment : message.fragments)
        if (const auto response = fragment.response()) text += response->content;
    return text;
}

// The reasoning counterpart of answerText. Steps use a non-empty result as the sign that an answer
// has begun to stream.
std::string thinkingText(const Message& message) {
    std::string text;
    for (const auto& fragment : message.fragments)
        if (const auto think = fragment.think()) text += think->content;
    return text;
}

bool hasSearchResults(const Message& message) {
    for (const auto& fragment : message.fragments) {
        const auto results = fragment.searchResults();
        // A search that has begun but brought nothing yet does not count, so a wait on this ends
        // only when there are results to show.
        if (fragment.search() && results && !results->empty()) return true;
    }
    return false;
}

// The words of a text, in lower case without punctuation.
std::vector<std::string> words(const std::string& text) {
    // Makes a spoken prompt and its recognised text comparable: "Don't stop, NOW!" gives don't,
    // stop and now. A piece that is punctuation alone, such as a dash between spaces, leaves
    // nothing and is dropped.
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        std::string plain;
        // The characters are taken as unsigned because isalnum and tolower are undefined for the
        // negative values that a plain char can have for bytes beyond ASCII.
        for (const unsigned char c : word)
            if (std::isalnum(c) || c == '\'') plain += static_cast<char>(std::tolower(c));
        if (!plain.empty()) found.push_back(plain);
    }
    return found;
}

// How long the machine's audio input speaks: the WAV file that stands in for the microphone.
std::expected<double, std::string> spokenSeconds() {
    // Three things end in an error text instead of a length: no file set, a file that cannot be
    // read, and a file without frames or with no positive sample rate. The voice step reports that
    // text as its own failure.
    const auto setting = Media::AudioInputDevice::inputFileSetting;
    const auto file = Foundation::Settings::shared().string(setting);
    if (!file || file->empty())
        return std::unexpected("no audio input file is set (" + std::string(setting) + ")");
    const auto audio = Media::readWavFile(*file);
    if (!audio) return std::unexpected("the audio input " + *file + " cannot be read: " + audio.error());
    if (audio->sampleRate <= 0 || audio->frameCount() == 0)
        return std::unexpected(std::string("the audio input is empty"));
    // The cast comes before the division, so fractions of a second survive: 40000 frames at 16000
    // a second are 2.5 s, not 2.
    return static_cast<double>(audio->frameCount()) / audio->sampleRate;
}

// The chat screen of the scene and what a step reaches through it.
class Screen {
  public:
    // Only the scene is kept. The accessors below look their objects up at each call, so a Screen
    // may be made before the chat screen exists, as runReopen does, and does not hold on to a page
    // that was replaced.
    explicit Screen(SceneDelegate& scene) : scene_(scene) {}

    bool shown() const { return ChatScript::chatScreen(scene_) != nullptr; }
    // Dereferences without a test, as do the accessors built on it, so shown() must hold before
    // they are used. The reference outlives the temporary pointer because the root view controller
    // keeps the screen.
    SessionViewController& chat() const { return *ChatScript::chatScreen(scene_); }
    MessageViewController& page() const { return *chat().main(); }
    MessageViewModel& model() const { return *page().viewModel(); }
    MessageListView& list() const { return *page().messageListView(); }
    InputAreaView& composer() const { return *page().composer(); }
    InputViewModel& input() const { return *composer().inputViewModel(); }
    UIKit::UITextView& field() const { return *composer().textInputView()->textView(); }
    UIKit::UIWindow& window() const { return *scene_.window; }
    std::shared_ptr<AppModels::Session> session() const { return model().currentSession(); }
    // Null when the page's top bar is a view of another class.
    SessionMessageTopBarUIKitView* topBar() const {
        return dynamic_cast<SessionMessageTopBarUIKitView*>(page().topBarView().get());
    }

    Failure waitFor(const std::string& what, const std::function<bool()>& done,
                    std::chrono::milliseconds limit = stepLimit) const {
        return ChatScript::waitFor(what, done, limit);
    }
    Failure tap(const UIKit::UIView& view, const std::string& what) const {
        // Puts the control's name before the reason, which gives messages such as "cannot tap the
        // send button: it is hidden".
        if (const auto error = ChatScript::tap(window(), view)) return "cannot tap " + what + ": " + *error;
        return std::nullopt;
    }

    // Walks from the newest row back, so it answers for the branch on display and not for the
    // whole conversation. Steps compare the pointer it returns to tell a new message from an old
    // one. Null when no row has the role.
    MessagePtr lastShown(MessageRole role) const {
        const auto messages = list().displayedMessages();
        for (auto it = messages.rbegin(); it != messages.rend(); ++it)
            if ((*it)->role == role) return *it;
        return nullptr;
    }
    // The last row is an answer that no longer streams, and no stream of the conversation runs.
    bool answerSettled() const {
        // True also for an answer that was stopped, so a step that needs a complete one checks for
        // the finished status as well. A chat of the type new_ is never settled, since nothing in
        // it has been sent. After a send, the callers pair this with a test that the message is a
        // new one, because the previous answer could satisfy it too.
        const auto current = session();
        if (!current || current->type == AppModels::SessionType::new_) return false;
        if (!current->streams->_stream.wrappedValue().empty() ||
            !current->streams->_preSending.wrappedValue().empty())
            return false;
        const auto messages = list().displayedMessages();
        return !messages.empty() && messages.back()->role == MessageRole::assistant &&
               messages.back()->status != MessageStatus::wip;
    }
    bool streaming() const { return model().sessionBinding.hasStoppableStream.wrappedValue(); }

    std::shared_ptr<AgentMessageView> answerRow(const MessagePtr& message) const {
        // Layout runs first so that the rows stand where the list now wants them. A null result
        // may just mean that the row is outside the part of the list that is built, which is why
        // reveal goes on scrolling when it gets one.
        window().layoutIfNeeded();
        for (const auto& row : ChatScript::shownViews<AgentMessageView>(window()))
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    std::shared_ptr<UserMessageView> promptRow(const MessagePtr& message) const {
        window().layoutIfNeeded();
        for (const auto& row : ChatScript::shownViews<UserMessageView>(window()))
            if (row->operationBar().vm->message.lock() == message) return row;
        return nullptr;
    }
    // The answer's display formula, when its row shows.
    RIDeverView* formula(const MessagePtr& message) const {
        // The first formula in the row, or null when the row or the formula does not show. The row
        // owns the view, so the pointer should be looked up again after scrolling and not stored.
        const auto row = answerRow(message);
        if (!row) return nullptr;
        const auto found = ChatScript::shownViews<RIDeverView>(*row);
        return found.empty() ? nullptr : found.front().get();
    }
    // The conversation's row in the sidebar, showing its title.
    std::shared_ptr<SessionListCell> sidebarRow(const std::string& sessionId) const {
        window().layoutIfNeeded();
        for (const auto& cell : chat().side()->collectionView()->visibleCells()) {
            const auto row = std::dynamic_pointer_cast<SessionListCell>(cell);
            const auto session = row ? row->session() : nullptr;
            if (!session || session->id != sessionId || row->isHidden()) continue;
            // A row whose label is empty or differs from the session's title is passed over.
            // Finding a row therefore proves that the title has arrived and is on display, which
            // the sidebar steps rely on in their messages.
            if (row->titleLabel()->text().empty() ||
                row->titleLabel()->text() != session->title.wrappedValue())
                continue;
            return row;
        }
        return nullptr;
    }

    // Turns the list's wheel toward the message's row until the view that `find` gives is there to
    // be touched.
    Failure reveal(const MessagePtr& message, const std::function<UIKit::UIView*()>& find,
                   const std::string& what) const {
        auto& rows = list();
        // The view is looked up again at every turn, because scrolling builds and drops rows and a
        // pointer from the turn before may no longer be good. The bound of 200 ends a search that
        // neither arrives nor comes to a stop.
        for (int turn = 0; turn < 200; ++turn) {
            window().layoutIfNeeded();
            auto* view = find();
            if (view && !ChatScript::untouchable(window(), *view)) return std::nullopt;
            const auto index = rows.indexPath(message);
            if (!index) return "the list has no row for " + what;
            // With the view built, the aim is its middle in the list's own coordinates. Before
            // that only the row's rectangle is known, and the aim is 20 points above its bottom
            // edge, which brings the row into view so that a later turn can find the view itself.
            const UIKit::CGFloat target =
                view ? view->convertPointTo({view->bounds().size.width / 2, view->bounds().size.height / 2},
                                            &rows)
                           .y
                     : rows.rectForRowAt(*index).maxY() - 20;
            // The view is brought a little above the middle of the list. At offset 1000 in a list
            // 600 high this is 1270, so a target at 1500 asks for 230 and the clamp turns the
            // wheel by 120; the next turn asks for the rest.
            const UIKit::CGFloat middle = rows.contentOffset().y + rows.bounds().size.height * 0.45;
            const UIKit::CGFloat before = rows.contentOffset().y;
            rows.scrollByWheel(0, std::clamp<UIKit::CGFloat>(target - middle, -120, 120));
            ChatScript::settle(30ms);
            // An offset that did not move means that the list is at its end or already where it
            // was asked to be. The lookup after the loop then decides whether the view can be
            // touched or what stands in the way.
            if (rows.contentOffset().y == before) break;
        }
        auto* view = find();
        if (!view) return what + " does not show";
        if (auto error = ChatScript::untouchable(window(), *view))
            return what + " cannot be reached: " + *error;
        return std::nullopt;
    }
    Failure revealAndTap(const MessagePtr& message, const std::function<UIKit::UIView*()>& find,
                         const std::string& what) const {
        if (auto failed = reveal(message, find, what)) return failed;
        // The lookup is repeated instead of returning the view from reveal. It cannot be null
        // here, since reveal succeeds only when the same lookup gave a view that can be touched,
        // and no frame runs in between.
        return tap(*find(), what);
    }
    UIKit::UIView* answerBarButton(const MessagePtr& message,
                                   VTImageButton& (AgentButtonGroup::*button)()) const {
        // The button is chosen by a pointer to a member function of the button group, so one
        // lookup serves copying, sharing, liking and regenerating. Null while the answer's row
        // does not show.
        const auto row = answerRow(message);
        return row ? &(row->operationBar().buttonsGroup().*button)() : nullptr;
    }
    // An arrow of the chooser: the label itself takes no touches.
    static UIKit::UIView* arrow(BranchChooseView* branches, bool previous) {
        // Null passes straight through, so a lookup chained from a row that is not built gives
        // null and reveal scrolls on.
        if (!branches) return nullptr;
        return previous ? static_cast<UIKit::UIView*>(&branches->leftImage()) : &branches->rightImage();
    }
    // The row's branch chooser, when it shows.
    template <typename Row>
    static BranchChooseView* shownBranches(const std::shared_ptr<Row>& row) {
        // A chooser that exists but is hidden is reported as null, the same as a row that does not
        // show, so callers have a single case to handle.
        return row && !row->operationBar().branchView().isHidden() ? &row->operationBar().branchView()
                                                                   : nullptr;
    }
    BranchChooseView* answerBranches(const MessagePtr& message) const { return shownBranches(answerRow(message)); }
    BranchChooseView* promptBranches(const MessagePtr& message) const { return shownBranches(promptRow(message)); }
    // What the chooser reads, against what it should.
    static Failure chooserReads(BranchChooseView* branches, const std::string& expected) {
        // The label gives position and count: after one regeneration it reads "2/2", and "1/2"
        // once the earlier answer is chosen again.
        if (!branches) return "the branch chooser does not show";
        const auto label = branches->label().text();
        return label == expected ? Failure() : Failure("the chooser reads " + label);
    }

    // The composer typing text: a composer in hold-to-talk mode is switched with its keyboard button.
    Failure useTextInput() const {
        // Does nothing when the composer takes text already; a tap in that state would have no
        // keyboard button to aim for or would change the wrong thing. The mode is then awaited,
        // since the tap only asks for the change.
        if (input().inputMode.wrappedValue() == AccountContext::InputMode::text) return std::nullopt;
        if (auto failed = tap(*composer().actionAreaView()->primaryButtons().text, "the keyboard button"))
            return failed;
        return waitFor("the composer to take text",
                       [&] { return input().inputMode.wrappedValue() == AccountContext::InputMode::text; });
    }
    // The composer in hold-to-talk mode, switched with its voice button.
    Failure useVoiceInput() const {
        // The mirror of useTextInput: at most one tap, then a wait until the mode itself reads
        // voice.
        if (input().inputMode.wrappedValue() == AccountContext::InputMode::voice) return std::nullopt;
        if (auto failed = tap(*composer().actionAreaView()->primaryButtons().voice, "the voice button"))
            return failed;
        return waitFor("the hold-to-talk face",
                       [&] { return input().inputMode.wrappedValue() == AccountContext::InputMode::voice; });
    }
    bool recording() const {
        using Case = InputViewModel::VoiceInputState::Case;
        return input().voiceInputState.wrappedValue().kind() == Case::recording;
    }
    bool recordingOverlayShows() const {
        // Looks for the overlay view in the window and not at the input's state, so together with
        // recording() it tells that the state and the screen agree.
        window().layoutIfNeeded();
        return !ChatScript::shownViews<VoiceInputMaskView>(window()).empty();
    }
    // A tap in the prompt field, then the text typed.
    Failure type(const std::string& text) const {
        // The text mode comes first, then the focus, then the text, because each needs the one
        // before. A field that has the focus already is not tapped again, which leaves its caret
        // where it is.
        if (auto failed = useTextInput()) return failed;
        if (!field().isFirstResponder()) {
            if (auto failed = tap(*composer().textInputView(), "the prompt field")) return failed;
            if (auto failed = waitFor("the keyboard", [&] { return field().isFirstResponder(); }))
                return failed;
        }
        // Inserts at the caret and keeps what the field holds. A caller that wants to replace the
        // text selects it first, as the "edited" step does.
        field().insertText(text);
        ChatScript::settle(100ms);
        return std::nullopt;
    }
    Failure tapSend(const std::string& what = "the send button") const {
        // The same button sends a prompt and stops a streaming answer, so the caller says which of
        // the two it means for the failure message.
        return tap(*composer().actionAreaView()->primaryButtons().send, what);
    }

  private:
    SceneDelegate& scene_;
};

// Starts the program again with the arguments and waits for it.
int runAgain(const std::vector<std::string>& command) {
    // The pointers refer into the strings of the command, which outlive the call. The list must
    // end with a null pointer, and the command must not be empty, as its first entry is the
    // program to start.
    std::vector<char*> argv;
    for (const auto& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    // posix_spawn does not search PATH, so the first entry has to be a path that holds from the
    // current folder.
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s again\n", argv[0]);
        return 1;
    }
    int status = 0;
    // A signal may interrupt the wait, and then it is taken up again. Any other error gives 1, as
    // the child's result cannot be learnt.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return 1;
    }
    // A child that was killed by a signal has no exit code and counts as failed with 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

// The prompts are compared as well as typed: the first is handed to the second run to be found
// there, the second must appear in the composer when it is edited, and the edited one tells which
// branch is shown after a switch of chats.
const std::string firstPrompt = "Which way across town is quickest?";
const std::string secondPrompt = "And on a rainy day?";
const std::string editedPrompt = "And on a sunny day?";
const std::string otherChatPrompt = "Pack list for a day hike";

// The settings opened as a person opens them: the sidebar, then its account row.
Failure openSettings(const Screen& s, ChatScript::Hand& hand, const UIKit::UIWindowScene& windows) {
    if (auto failed = s.tap(*s.topBar()->leftButton(), "the sidebar button")) return failed;
    if (auto failed = s.waitFor("the sidebar", [&] { return s.chat().isSiderOpen(); })) return failed;
    // The pause gives the sidebar time to come to rest, so that the tap on the account row below
    // lands on the row and not beside it.
    ChatScript::settle(600ms);
    // The account row is found by the name it shows, read from the footer itself, so the script
    // does not need to know who is signed in.
    if (auto failed = hand.tapText(s.chat().side()->footer()->nameLabel()->text())) return failed;
    return s.waitFor("the settings",
                     [&] { return ChatScript::shownText(windows, "Data controls") != nullptr; });
}

// A formula is drawn in the text colour of the appearance shown: in dark, light ink on the dark
// page. The last answer shown holds it.
ChatScript::Check formulaInDarkInk(const Screen& s) {
    // The check holds the Screen by reference and looks the formula up when the picture is
    // examined, so the Screen has to outlive the step.
    return [&s](const ChatScript::Picture& picture) -> Failure {
        auto* view = s.formula(s.lastShown(MessageRole::assistant));
        if (!view) return "the answer's formula does not show";
        // Both colours are resolved for dark explicitly and not for the window's present
        // appearance. A page still drawn in light therefore fails here instead of agreeing with
        // itself.
        UIKit::UITraitCollection dark;
        dark.userInterfaceStyle = UIKit::UIUserInterfaceStyle::dark;
        const auto region = ChatScript::onScreen(*view);
        if (auto failed =
                picture.regionIs(region, Palette::backgroundPrimary().cgColor(dark), "the formula's page"))
            return failed;
        // Formula strokes are thin and their edges blend into the page, so five pixels within 0.1
        // of the text colour are enough to show the ink, while none or very few mean another
        // colour.
        if (picture.pixelsNear(region, Palette::textPrimary().cgColor(dark), 0.1) < 5)
            return "the formula is not drawn in the dark appearance's text colour";
        return std::nullopt;
    };
}

// What the local service printed with the head word ("upload", "request"), the rest of each line.
std::vector<std::string> serviceLines(const std::filesystem::path& output, const std::string& head) {
    // The file is read from its start at each call, so lines printed since the last call are
    // found. A file that cannot be opened gives an empty list, which callers then report as
    // nothing taken by the service.
    std::vector<std::string> lines;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head + " ", 0) == 0) lines.push_back(line.substr(head.size() + 1));
    return lines;
}

// The uploads the service took, each as the JSON object it printed.
std::vector<boost::json::object> uploadsTaken(const std::filesystem::path& output) {
    std::vector<boost::json::object> uploads;
    for (const auto& line : serviceLines(output, "upload")) {
        // The form of parse that takes an error code does not throw for bad text, so a line that
        // is no JSON object is passed over and the others still count.
        boost::system::error_code error;
        auto value = boost::json::parse(line, error);
        if (!error && value.is_object()) uploads.push_back(std::move(value.as_object()));
    }
    return uploads;
}

// The body of the last new prompt the service took with that text.
std::optional<boost::json::object> promptTaken(const std::filesystem::path& output,
                                               const std::string& prompt) {
    // The space at the end bounds the path, so requests to longer paths with the same beginning do
    // not match. What follows it on the line is parsed as the body.
    const std::string head = "/api/v0/chat/completion ";
    std::optional<boost::json::object> found;
    for (const auto& line : serviceLines(output, "request")) {
        if (line.rfind(head, 0) != 0) continue;
        boost::system::error_code error;
        auto value = boost::json::parse(line.substr(head.size()), error);
        if (error || !value.is_object()) continue;
        const auto* text = value.as_object().if_contains("prompt");
        // A later match replaces an earlier one, so a prompt that was sent twice gives the body of
        // its latest sending.
        if (text && text->is_string() && text->get_string() == prompt) found = std::move(value.as_object());
    }
    return found;
}

// The upload of the file, as the form for it must be: one part whose name and file name are the
// file's, of the content type when one is given, its bytes whole, the size header saying as much,
// taken with a file id.
Failure uploadedWhole(const std::filesystem::path& output, const std::filesystem::path& file,
                      std::optional<std::string> contentType, std::string* fileId) {
    const auto name = file.filename().string();
    const auto uploads = uploadsTaken(output);
    // Searched from the end, so of several uploads with the same name the newest is examined.
    const auto it = std::find_if(uploads.rbegin(), uploads.rend(), [&](const boost::json::object& upload) {
        const auto* fileName = upload.if_contains("file_name");
        return fileName && fileName->is_string() && fileName->get_string() == name;
    });
    if (it == uploads.rend()) return "the service took no upload of " + name;
    const auto& upload = *it;
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) return "cannot read the size of " + file.string();
    // A key that is absent or no string reads "(none)", which fits into the messages below and
    // does not equal a name, a type or a size that is expected.
    const auto text = [&](const char* key) {
        const auto* value = upload.if_contains(key);
        return value && value->is_string() ? std::string(value->get_string()) : std::string("(none)");
    };
    // The same idea for numbers: an absent value reads -1, which can be neither the one part, nor
    // a file's size, nor the code 0.
    const auto number = [&](const char* key) {
        const auto* value = upload.if_contains(key);
        return value && value->is_number() ? value->to_number<std::int64_t>() : std::int64_t(-1);
    };
    if (number("parts") != 1)
        return "the upload of " + name + " has " + std::to_string(number("parts")) + " parts";
    if (text("part_name") != name) return "the upload's part is named \"" + text("part_name") + "\"";
    // Compared only when the caller names a type; the text document is uploaded without that
    // demand, the photo must be image/png.
    if (contentType && text("content_type") != *contentType)
        return "the upload of " + name + " is of the type " + text("content_type");
    if (number("bytes") != static_cast<std::int64_t>(size))
        return "the service got " + std::to_string(number("bytes")) + " bytes of " + name + "'s " +
               std::to_string(size);
    // The size header is compared as text with the size written in plain digits, apart from the
    // count of bytes that the service itself received. The two together tell a wrong header from a
    // body that was cut short.
    if (text("x-file-size") != std::to_string(size))
        return "the upload of " + name + " says its size is \"" + text("x-file-size") + "\"";
    if (number("code") != 0)
        return "the service answered the upload of " + name + " with " + std::to_string(number("code"));
    *fileId = text("file_id");
    return std::nullopt;
}

// The width and height a PNG file says it has; none for a file that is not one.
std::optional<std::pair<int, int>> pngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    // The first 24 bytes hold what is needed: the signature, the header chunk's length and name,
    // then width at 16 and height at 20. A shorter file fails the read and gives none.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return std::nullopt;
    const auto big = [&](int at) {
        // PNG numbers have the highest byte first, so the bytes 0, 0, 4 and 56 give 4 * 256 + 56 =
        // 1080.
        return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
    };
    return std::pair{big(16), big(20)};
}

// The files of the folder, by name.
std::set<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    // Errors go to the error code and not to an exception, so a folder that does not exist yet
    // gives an empty set. The save step takes one set before and more sets after, and reads the
    // new photo from the difference.
    std::set<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) files.insert(it->path());
    return files;
}

// The screen of that kind presented over the window's root, when one is.
template <class Controller>
std::shared_ptr<Controller> presented(const UIKit::UIWindow& window) {
    // Follows the chain of presented controllers from the root outwards, the root included, and
    // returns the first of the class. A controller further inside a presented one, such as a
    // child, is not looked at.
    for (auto shown = window.rootViewController(); shown; shown = shown->presentedViewController())
        if (auto found = std::dynamic_pointer_cast<Controller>(shown)) return found;
    return nullptr;
}

// The attachment tiles of a view (the composer's strip, a prompt's row), with the name they read.
std::shared_ptr<FileView> tileReading(const UIKit::UIView& holder, const std::string& name) {
    // The name must equal the label exactly, and tiles that are hidden or transparent are left out
    // by shownViews.
    for (const auto& tile : ChatScript::shownViews<FileView>(holder))
        if (tile->fileNameLabel->text() == name) return tile;
    return nullptr;
}

// The strip of the composer's attachments, or of the last prompt's files.
UIKit::UIScrollView* fileStrip(const Screen& s, bool inComposer) {
    // The composer's strip is read directly from its container. The prompt's strip exists only
    // while the last prompt's row is built, so the result can be null and the callers test it.
    if (inComposer) return s.composer().chatFileContainer()->fileInputContainerView.get();
    const auto row = s.promptRow(s.lastShown(MessageRole::user));
    return row ? &row->fileView() : nullptr;
}

// The list turned by the wheel until the view that `find` gives stands whole between the top bar
// and the composer.
Failure showWhole(const Screen& s, const std::function<UIKit::UIView*()>& find, const std::string& what) {
    for (int turn = 0; turn < 100; ++turn) {
        s.window().layoutIfNeeded();
        auto* view = find();
        if (!view) return what + " does not show";
        const auto frame = ChatScript::onScreen(*view);
        const auto top = ChatScript::onScreen(*s.page().topBarView()).maxY();
        const auto bottom = ChatScript::onScreen(s.composer()).minY();
        UIKit::CGFloat turnBy = 0;
        // A cut at the top is dealt with before one at the bottom, and both aim for 20 points of
        // clearance. With the view starting at 40 and the bar ending at 90 the wheel turns by 40 -
        // 90 - 20 = -70, which puts the view at 110.
        if (frame.minY() < top)
            turnBy = frame.minY() - top - 20;
        else if (frame.maxY() > bottom)
            turnBy = frame.maxY() - bottom + 20;
        if (turnBy == 0) return std::nullopt;
        const auto before = s.list().contentOffset().y;
        s.list().scrollByWheel(0, std::clamp<UIKit::CGFloat>(turnBy, -120, 120));
        ChatScript::settle(30ms);
        // The list has reached its end while the view is still cut, so further turns cannot help
        // and the step fails below.
        if (s.list().contentOffset().y == before) break;
    }
    return what + " cannot be shown whole";
}

// The strip turned by the wheel to its leading or its trailing end, as a person swipes it.
Failure turnStrip(const Screen& s, bool inComposer, bool toEnd) {
    auto* strip = fileStrip(s, inComposer);
    if (!strip) return std::string("the files' strip does not show");
    for (int turn = 0; turn < 50; ++turn) {
        // Turns until the offset stays the same, which is the end of the strip. A strip short
        // enough to show all its tiles does not move at the first turn and is left as it is.
        const auto before = strip->contentOffset().x;
        strip->scrollByWheel(toEnd ? 120 : -120, 0);
        ChatScript::settle(30ms);
        if (strip->contentOffset().x == before) break;
    }
    ChatScript::settle(200ms);
    return std::nullopt;
}

// The tile's state line reads the file's type and size once the service has read the file.
ChatScript::Check tileReads(const Screen& s, std::string name, bool inComposer) {
    // The name is moved into the check, since the check runs after this function has returned; the
    // Screen is held by reference and must live on. Strip and tile are looked up when the picture
    // is examined, after the step has scrolled them into place.
    return [&s, name = std::move(name), inComposer](const ChatScript::Picture& picture) -> Failure {
        const auto* strip = fileStrip(s, inComposer);
        const auto tile = strip ? tileReading(*strip, name) : nullptr;
        if (!tile) return "no tile reads " + name;
        // The label's text is asked of the picture too, because a label can hold a name that is
        // covered or lies outside the screen.
        if (auto failed = picture.showsText(tile->fileNameLabel->text())) return failed;
        if (tile->fileStateLabel->text().empty()) return "the tile of " + name + " has no state line";
        if (auto failed = picture.showsText(tile->fileStateLabel->text())) return failed;
        // The type icon is drawn, not left blank.
        const auto icon = ChatScript::onScreen(*tile->iconView);
        // The tile's most common colour stands for its background. For an icon of 20 by 20 points
        // the limit is 20 * 20 * 4 * 0.9 = 1440 pixels: more than that close to the background
        // count as an empty icon.
        const auto page = picture.mainColour(ChatScript::onScreen(*tile));
        if (picture.pixelsNear(icon, page, 0.1) > icon.size.width * icon.size.height * 4 * 0.9)
            return "the tile of " + name + " shows no icon";
        return std::nullopt;
    };
}

// The share buttons that stand in for the composer while messages are picked.
std::shared_ptr<ShareButtomView> shareBar(const Screen& s) {
    // Null while no share bar shows, which the share step uses as its wait condition and the
    // long-image step reports as a failure.
    s.window().layoutIfNeeded();
    const auto bars = ChatScript::shownViews<ShareButtomView>(s.window());
    return bars.empty() ? nullptr : bars.front();
}

// The long image shows in its preview: the conversation's page colour, with text drawn on it.
ChatScript::Check longImageShown(const Screen& s) {
    return [&s](const ChatScript::Picture& picture) -> Failure {
        const auto preview = presented<ShareImagePreviewViewController>(s.window());
        if (!preview) return "no preview of the long image";
        const auto region = ChatScript::onScreen(*preview->imageScrollView());
        // Guards the colour checks that follow, which would say little about a strip a few points
        // high.
        if (region.size.height < 100) return "the long image's preview is too small to see";
        if (auto failed = picture.regionIs(region, UIKit::CGColor{1, 1, 1, 1}, "the long image's page"))
            return failed;
        // The text colour is resolved for light whatever the app shows, to match the white page
        // that was just required of the image.
        UIKit::UITraitCollection light;
        light.userInterfaceStyle = UIKit::UIUserInterfaceStyle::light;
        // Close to the ink itself: a passing toast's dark card is not text.
        if (picture.pixelsNear(region, Palette::textPrimary().cgColor(light), 0.05) < 200)
            return "the long image shows no text";
        return std::nullopt;
    };
}

// Both files have to lie in their folders before the script starts. The "model-menu" step looks
// for them before anything is attached, so that their absence is reported by path and not as a
// chooser without an entry.
const std::string documentName = "trip-notes.txt";
// A photo already in the photo library, beside the long image that is saved there.
const std::string pictureName = "harbour.png";
// The text is also the key by which promptTaken finds this prompt's request among the service's
// lines, so it should differ from the other prompts of the run.
const std::string attachPrompt = "What do these two say?";

// The composer's attachment of that name, once the service has read it.
std::shared_ptr<AppModels::Message::File> attached(const Screen& s, const std::string& name) {
    // Null when the session lists no upload of that name, which is the case until the chooser has
    // handed the file over.
    for (const auto& file : s.session()->uploading.wrappedValue())
        if (file->fileName.wrappedValue() == name) return file;
    return nullptr;
}
bool readByService(const Screen& s, const std::string& name) {
    const auto file = attached(s, name);
    // Success is the one state that counts. An upload still under way or one that failed keeps the
    // wait going until its limit ends the step.
    return file && file->status.wrappedValue().kind() == AppModels::Message::File::Status::Case::success;
}

// The attach button's menu, then its entry: the chooser it opens shows the file.
Failure openChooser(const Screen& s, ChatScript::Hand& hand, const UIKit::UIWindowScene& windows,
                    const std::string& entry) {
    if (auto failed = hand.tap(*s.composer().actionAreaView()->primaryButtons().upload, "the attach button"))
        return failed;
    // The menu must be up and its entry on display before the tap, as hand.tapText needs a text
    // that shows. The chooser that opens is awaited by the caller, which knows what it has to
    // list.
    if (auto failed = s.waitFor("the attach menu", [&] {
            return UIKit::UIButtonMenuPresentation::presented() &&
                   ChatScript::shownText(windows, entry, true);
        }))
        return failed;
    return hand.tapText(entry);
}

// The file ticked in the open chooser and chosen; the composer shows it once the service read it.
Failure pickAndAttach(const Screen& s, ChatScript::Hand& hand, const std::filesystem::path& file) {
    const auto name = file.filename().string();
    if (auto failed = hand.tapText(name)) return failed;
    if (auto failed = hand.tapText("Choose")) return failed;
    // The chooser going away does not mean that the file is ready, since the upload goes on after
    // it, so both are awaited. Sending earlier could leave the file out of the prompt.
    return s.waitFor(name + " to be attached and read", [&] {
        return !presented<Photos::FileChooserViewController>(s.window()) && readByService(s, name);
    });
}

// The answer shared as a long image and saved to the photo library; a new chat on another model,
// picked in the title's menu, sending a file and a photo, each picked in its chooser.
bool sharedAttachedSwitched(StepRunner& run, const Screen& s, ChatScript::Hand& hand,
                            const UIKit::UIWindowScene& windows, const Options& options,
                            const MessagePtr& answer) {
    using ChatScript::lacksText;
    using ChatScript::showsText;
    // The paths are built once from the choosers' own folders, so the files picked on the screen
    // by name are the same files whose bytes and sizes are compared with the uploads.
    const auto document = Photos::UIDocumentPickerViewController::defaultFolder() / documentName;
    const auto picture = Photos::PHPhotoLibrary::libraryFolder() / pictureName;
    // Set by the save step and needed by the photos chooser, which must list the new image. The
    // ids below are passed on in the same way, from the two uploads to the prompt's request.
    std::filesystem::path saved;
    std::string documentId, pictureId;
    const auto newChat = [&]() -> Failure {
        if (auto failed = s.tap(*s.topBar()->rightButton(), "new chat")) return failed;
        // An empty chat is known by two signs together: the session has the type new_ and the
        // welcome view is not hidden. The first alone could hold before the page has changed.
        return s.waitFor("an empty chat", [&] {
            return s.session()->type == AppModels::SessionType::new_ && !s.page().emptyView()->isHidden();
        });
    };
    if (!run.step("share-picked",
                  [&]() -> Failure {
                      if (auto failed = s.revealAndTap(
                              answer, [&] { return s.answerBarButton(answer, &AgentButtonGroup::shareBtn); },
                              "the answer's share button"))
                          return failed;
                      return s.waitFor("the share buttons", [&] {
                          // The session's share mode and the buttons on the screen are both
                          // awaited, so the picture is not taken between the change of state and
                          // its display.
                          return s.session()->clientStatus.isInShareMode.wrappedValue() &&
                                 shareBar(s) != nullptr;
                      });
                  },
                  {showsText("1 message selected"), showsText("Share image"), showsText("Share link")}))
        return false;
    if (!run.step("long-image",
                  [&]() -> Failure {
                      const auto bar = shareBar(s);
                      if (!bar) return "the share buttons do not show";
                      if (auto failed = hand.tap(*bar->shareImageButton, "the share-image button"))
                          return failed;
                      // Gets the longer limit, because the image of the conversation has to be
                      // made before the preview can show it.
                      return s.waitFor(
                          "the long image's preview",
                          [&] {
                              return presented<ShareImagePreviewViewController>(s.window()) &&
                                     ChatScript::shownText(windows, "Save image", true);
                          },
                          answerLimit);
                  },
                  {showsText("Save image"), longImageShown(s)}))
        return false;
    if (!run.step("long-image-saved",
                  [&]() -> Failure {
                      const auto preview = presented<ShareImagePreviewViewController>(s.window());
                      if (!preview) return "no preview of the long image";
                      // The size is read before saving, since the preview goes away on success and
                      // its image could no longer be asked.
                      const std::pair size{preview->previewImage()->pixelWidth(),
                                           preview->previewImage()->pixelHeight()};
                      const auto folder = Photos::PHPhotoLibrary::libraryFolder();
                      // The set is taken before the tap. Without it a photo that was already in
                      // the library, such as pictureName, could be mistaken for the saved one.
                      const auto before = filesIn(folder);
                      if (auto failed = hand.tapText("Save image")) return failed;
                      // Three things have to come together: a new file, the preview gone and the
                      // message shown. The path is noted as soon as the file appears, and the wait
                      // then goes on for the other two.
                      if (auto failed = s.waitFor("the image in the photo library", [&] {
                              for (const auto& file : filesIn(folder))
                                  if (!before.contains(file)) saved = file;
                              return !saved.empty() &&
                                     !presented<ShareImagePreviewViewController>(s.window()) &&
                                     ChatScript::shownText(windows, "Saved to Photos");
                          }))
                          return failed;
                      const auto written = pngSize(saved);
                      if (!written) return saved.string() + " is not a PNG";
                      // The file on disk must have the preview's pixel size exactly, so an image
                      // saved smaller or cropped fails with both sizes in the message.
                      if (*written != size)
                          return saved.string() + " is " + std::to_string(written->first) + "x" +
                                 std::to_string(written->second) + ", the preview's image " +
                                 std::to_string(size.first) + "x" + std::to_string(size.second);
                      if (s.session()->clientStatus.isInShareMode.wrappedValue())
                          return "the chat is still picking messages";
                      return std::nullopt;
                  },
                  {showsText("Saved to Photos"), lacksText("Save image")}))
        return false;
    if (!run.step("model-menu",
                  [&]() -> Failure {
                      // Tested before the new chat is opened, so a run that was not prepared stops
                      // with the path of the file and without having touched the choosers.
                      for (const auto& file : {document, picture})
                          if (!std::filesystem::is_regular_file(file))
                              return "there is no " + file.string() + " to attach";
                      if (auto failed = newChat()) return failed;
                      const auto title = s.topBar()->headerControl();
                      // The new chat must start on "Quick". That makes the change to "Thorough" in
                      // the next step a real one, and it is also what opens the menu with a known
                      // entry.
                      if (auto failed = s.waitFor("the title to name the model", [&] {
                              return title->primaryTitleLabel()->text() == "Quick";
                          }))
                          return failed;
                      if (auto failed = hand.tap(*title, "the chat title")) return failed;
                      return s.waitFor("the model menu", [&] {
                          return UIKit::UIButtonMenuPresentation::presented() &&
                                 ChatScript::shownText(windows, "Thorough", true);
                      });
                  },
                  {showsText("Quick"), showsText("Fast everyday answers"), showsText("Thorough"),
                   showsText("Plain")}))
        return false;
    if (!run.step("model-picked",
                  [&]() -> Failure {
                      if (auto failed = hand.tapText("Thorough")) return failed;
                      const auto title = s.topBar()->headerControl();
                      // The menu must be gone and the title must read the new model, since either
                      // can come first.
                      if (auto failed = s.waitFor("the title to read the model", [&] {
                              return !UIKit::UIButtonMenuPresentation::presented() &&
                                     title->primaryTitleLabel()->text() == "Thorough";
                          }))
                          return failed;
                      // The composer offers what the model does: reasoning and files, no web search.
                      s.window().layoutIfNeeded();
                      const auto& actions = *s.composer().actionAreaView();
                      // The switches have to follow the chosen model at once: reasoning stays,
                      // search goes, and the attach button must be within reach because the steps
                      // that follow use it.
                      if (actions.reasonToggleButton->isHidden()) return "the reasoning switch went away";
                      if (!actions.searchToggleButton->isHidden()) return "the search switch still shows";
                      if (ChatScript::untouchable(s.window(), *actions.primaryButtons().upload))
                          return "the attach button cannot be reached";
                      return std::nullopt;
                  },
                  {showsText("Thorough"), lacksText("Plain")}))
        return false;
    if (!run.step("attach-menu",
                  [&]() -> Failure {
                      // The menu is opened here and left open for its picture; the "files-chooser"
                      // step goes on from that state, while the photo goes through openChooser,
                      // which does both in one step.
                      if (auto failed = hand.tap(*s.composer().actionAreaView()->primaryButtons().upload,
                                                 "the attach button"))
                          return failed;
                      return s.waitFor("the attach menu", [&] {
                          return UIKit::UIButtonMenuPresentation::presented() != nullptr;
                      });
                  },
                  {showsText("Files"), showsText("Photos"), showsText("Camera")}))
        return false;
    if (!run.step("files-chooser",
                  [&]() -> Failure {
                      if (auto failed = hand.tapText("Files")) return failed;
                      return s.waitFor("the files chooser", [&] {
                          return presented<Photos::UIDocumentPickerViewController>(s.window()) &&
                                 ChatScript::shownText(windows, documentName, true);
                      });
                  },
                  {showsText(documentName)}))
        return false;
    if (!run.step("file-attached",
                  [&]() -> Failure {
                      if (auto failed = pickAndAttach(s, hand, document)) return failed;
                      // Run after the tile has reached its success state, so the service has
                      // answered the upload and its line can be expected in the output. The file
                      // id it yields is compared with the prompt's request later.
                      return uploadedWhole(options.serviceOutput, document, std::nullopt, &documentId);
                  },
                  {tileReads(s, documentName, true)}))
        return false;
    if (!run.step("photos-chooser",
                  [&]() -> Failure {
                      if (auto failed = openChooser(s, hand, windows, "Photos")) return failed;
                      // The saved image is where the photo library keeps its photos, and the chooser lists
                      // it.
                      return s.waitFor("the photos chooser", [&] {
                          // Two entries are required: the photo that was there from the start and
                          // the image saved a few steps ago, which proves that saving and choosing
                          // use the same library.
                          return presented<Photos::PHPickerViewController>(s.window()) &&
                                 ChatScript::shownText(windows, saved.filename().string(), true) &&
                                 ChatScript::shownText(windows, pictureName, true);
                      });
                  },
                  {showsText(saved.filename().string()), showsText(pictureName)}))
        return false;
    if (!run.step("picture-attached",
                  [&]() -> Failure {
                      if (auto failed = pickAndAttach(s, hand, picture)) return failed;
                      if (auto failed =
                              uploadedWhole(options.serviceOutput, picture, "image/png", &pictureId))
                          return failed;
                      // With two tiles the newer one may lie beyond the edge of the strip, so the
                      // strip is turned to its end before the picture is checked for it.
                      return turnStrip(s, true, true);
                  },
                  {tileReads(s, pictureName, true)}))
        return false;
    if (!run.step(
            "attachments-sent",
            [&]() -> Failure {
                const auto& actions = *s.composer().actionAreaView();
                // The switches are read before sending, as the comparison is with what the
                // composer offered at that moment and sending may change it.
                const bool reasoning = actions.reasonToggleButton->operation->isSelected();
                const bool searching = actions.searchToggleButton->operation->isSelected();
                if (auto failed = s.type(attachPrompt)) return failed;
                if (auto failed = s.tapSend()) return failed;
                if (auto failed = s.waitFor(
                        "the answer",
                        [&] {
                            const auto prompt = s.lastShown(MessageRole::user);
                            // The prompt's text is part of the condition because answerSettled
                            // says nothing about which prompt was answered.
                            return prompt && prompt->promptText() == attachPrompt && s.answerSettled();
                        },
                        answerLimit))
                    return failed;
                const auto body = promptTaken(options.serviceOutput, attachPrompt);
                if (!body) return "the service took no prompt \"" + attachPrompt + "\"";
                const auto* ids = body->if_contains("ref_file_ids");
                // JSON arrays are equal only in the same order, so the document's id has to come
                // before the photo's, as they were attached.
                const boost::json::value expected = boost::json::array{documentId.c_str(), pictureId.c_str()};
                if (!ids || *ids != expected)
                    return "the prompt went with the files " +
                           (ids ? boost::json::serialize(*ids) : std::string("(none)")) + ", not " +
                           boost::json::serialize(expected);
                // The wire names no model: what it carries of one is the switches the model offers.
                const auto flag = [&](const char* key) {
                    // Three outcomes are kept apart: true, false and not there. An absent flag
                    // equals neither state of a switch, so the request has to carry both flags
                    // even when they are off.
                    const auto* value = body->if_contains(key);
                    return value && value->is_bool() ? std::optional(value->get_bool()) : std::nullopt;
                };
                if (flag("thinking_enabled") != reasoning)
                    return "the prompt's reasoning is not the composer's";
                if (flag("search_enabled") != searching)
                    return "the prompt's web search is not the composer's";
                const auto* parent = body->if_contains("parent_message_id");
                // The key must be present with the value null. Leaving it out fails as well, and a
                // number would mean that the prompt was added to an earlier conversation.
                if (!parent || !parent->is_null()) return "the prompt did not start a conversation";
                ChatScript::settle(300ms);
                const auto prompt = s.lastShown(MessageRole::user);
                if (auto failed = s.reveal(
                        prompt,
                        [&]() -> UIKit::UIView* {
                            const auto row = s.promptRow(prompt);
                            return row ? &row->bubbleView() : nullptr;
                        },
                        "the prompt"))
                    return failed;
                // Reaching the bubble does not bring the files above or below it fully into view,
                // so the strip is fitted between the bars in a second move. It is then turned to
                // its leading end, where the document's tile is.
                if (auto failed = showWhole(
                        s, [&] { return fileStrip(s, false); }, "the prompt's files"))
                    return failed;
                return turnStrip(s, false, false);
            },
            {tileReads(s, documentName, false), showsText(attachPrompt)}))
        return false;
    // A step of its own, since one picture may not hold both tiles: the same strip is turned to
    // its other end and the photo's tile is checked there.
    return run.step("attachments-sent-picture", [&] { return turnStrip(s, false, true); },
                    {tileReads(s, pictureName, false)});
}

// How long a speaker goes on holding after the last word, before letting go.
constexpr auto holdAfterSpeaking = 800ms;

}  // namespace

// Expects a signed-in app with the chat screen up. Returns 1 at the first step that fails and
// otherwise 0, or the exit code of the second run when a command for it was given.
int runConversation(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options) {
    const Screen s(scene);
    StepRunner run(windows, options.folder, options.firstStep);
    // Comes before the finger is made, which already needs the window of the scene. The message
    // has the form of a failed step, although no step has run.
    if (!s.shown()) {
        std::fputs("step chat-screen failed: the chat screen is not shown\n", stderr);
        return 1;
    }
    std::shared_ptr<AppModels::Session> conversation;
    // Lives outside the steps because one step puts it down and the next lifts it. When the chain
    // ends in between, its destructor still ends the touch.
    ChatScript::Finger finger(s.window());
    ChatScript::Hand hand(windows);
    // Messages handed from step to step. They are null until their step has run, which the order
    // of the chain guarantees for the steps that read them, and they are compared by pointer, as
    // two branches can hold the same text.
    MessagePtr spokenAfter, spokenPrompt;
    MessagePtr firstAnswer, stoppedAnswer, regenerated, secondPrompt_, editedPrompt_, editedAnswer;

    const bool passed = run.step("new-chat", [&]() -> Failure {
        // The welcome view shows that the chat is empty. The composer may start in hold-to-talk
        // mode, so it is switched to text before the typing step.
        if (auto failed = s.waitFor("the welcome view", [&] { return !s.page().emptyView()->isHidden(); }))
            return failed;
        return s.useTextInput();
    }) && run.step("typed", [&] {
        return s.type(firstPrompt);
    }) && run.step("thinking", [&]() -> Failure {
        if (auto failed = s.tapSend()) return failed;
        // This step and the two after it catch one answer at three moments while it streams:
        // reasoning, search results, text. Their order must follow the stream, or a picture would
        // show a later moment than its name says.
        return s.waitFor("the reasoning to stream", [&] {
            const auto answer = s.lastShown(MessageRole::assistant);
            return answer && !thinkingText(*answer).empty();
        });
    }) && run.step("searched", [&] {
        return s.waitFor("the search results", [&] {
            const auto answer = s.lastShown(MessageRole::assistant);
            return answer && hasSearchResults(*answer);
        });
    }) && run.step("answering", [&] {
        return s.waitFor("the answer's text", [&] {
            const auto answer = s.lastShown(MessageRole::assistant);
            // Waits for the beginning of a Markdown table's header row, so the picture shows the
            // answer with its table under way and not just the first words.
            return answer && answerText(*answer).find("| Option") != std::string::npos;
        });
    }) && run.step("answered", [&]() -> Failure {
        if (auto failed = s.waitFor(
                "the answer to end", [&] { return s.answerSettled(); }, answerLimit))
            return failed;
        ChatScript::settle(300ms);
        // The session is stored now that it is a real conversation; before the first prompt it had
        // the type new_. Later steps use it to find the sidebar's row and to hand its id to the
        // second run.
        conversation = s.session();
        firstAnswer = s.lastShown(MessageRole::assistant);
        // Settled covers stopped and failed answers too, hence the separate test of the status.
        if (firstAnswer->status != MessageStatus::finished) return "the answer did not finish";
        if (s.streaming()) return "the composer still offers stop";
        // The title is awaited apart from the answer, since it need not be there when the answer
        // ends, and sidebarRow finds no conversation without one.
        return s.waitFor("the conversation's title", [&] {
            const auto title = s.model().sessionBinding.sessionTitle.wrappedValue();
            return title && !title->empty();
        });
    }) && run.step("streaming-second", [&]() -> Failure {
        if (auto failed = s.type(secondPrompt)) return failed;
        if (auto failed = s.tapSend()) return failed;
        return s.waitFor("the second answer to stream", [&] {
            const auto answer = s.lastShown(MessageRole::assistant);
            // Compared with the first answer, which also has reasoning and would satisfy the rest
            // at once. The stream must still be running, as the next step is there to stop it.
            return answer && answer != firstAnswer && !thinkingText(*answer).empty() && s.streaming();
        });
    }) && run.step("stopped", [&]() -> Failure {
        const auto mode = s.input().inputMode.wrappedValue();
        // Without a running stream the button would no longer mean stop, and the tap would test
        // something else.
        if (!s.streaming()) return "the answer ended before the stop";
        if (auto failed = s.tapSend("the stop button")) return failed;
        // Five seconds instead of the limit for answers, because a stop has to work promptly. An
        // answer that ran to its end in that time is caught below by its finished status.
        if (auto failed = s.waitFor(
                "the answer to stop", [&] { return s.answerSettled(); }, 5s))
            return failed;
        ChatScript::settle(300ms);
        stoppedAnswer = s.lastShown(MessageRole::assistant);
        secondPrompt_ = s.lastShown(MessageRole::user);
        if (stoppedAnswer->status == MessageStatus::finished) return "the answer finished anyway";
        // The button that stops stands among the buttons that switch the composer, so the mode
        // noted before the tap has to be unchanged after it.
        if (s.input().inputMode.wrappedValue() != mode) return "the stop changed the composer's mode";
        return std::nullopt;
    }) && run.step("regenerated", [&]() -> Failure {
        if (auto failed = s.revealAndTap(
                stoppedAnswer,
                [&] { return s.answerBarButton(stoppedAnswer, &AgentButtonGroup::regenerateBtn); },
                "the stopped answer's regenerate button"))
            return failed;
        if (auto failed = s.waitFor(
                "the new answer",
                [&] { return s.lastShown(MessageRole::assistant) != stoppedAnswer && s.answerSettled(); },
                answerLimit))
            return failed;
        ChatScript::settle(300ms);
        regenerated = s.lastShown(MessageRole::assistant);
        if (regenerated->status != MessageStatus::finished) return "the new answer did not finish";
        // Reveals the previous arrow and not the label, as the label takes no touches and reveal
        // would not accept it. The chooser then has to count two answers, with the new one in
        // second place.
        if (auto failed = s.reveal(
                regenerated, [&] { return Screen::arrow(s.answerBranches(regenerated), true); },
                "the new answer's branch chooser"))
            return failed;
        return Screen::chooserReads(s.answerBranches(regenerated), "2/2");
    }) && run.step("answer-branch-1", [&]() -> Failure {
        if (auto failed = s.revealAndTap(
                regenerated,
                [&] { return Screen::arrow(s.answerBranches(regenerated), true); },
                "the previous-answer arrow"))
            return failed;
        // Going back must give the very message object that was stopped before, so the pointers
        // are compared and not the texts.
        if (auto failed = s.waitFor("the first answer",
                                    [&] { return s.lastShown(MessageRole::assistant) == stoppedAnswer; }))
            return failed;
        ChatScript::settle(300ms);
        // On the first of two answers the next arrow is the one that can be used, hence the other
        // side than in the step before.
        if (auto failed = s.reveal(
                stoppedAnswer, [&] { return Screen::arrow(s.answerBranches(stoppedAnswer), false); },
                "the first answer's branch chooser"))
            return failed;
        return Screen::chooserReads(s.answerBranches(stoppedAnswer), "1/2");
    }) && run.step("editing", [&]() -> Failure {
        // A tap on the bubble is what starts editing. The wait looks at the session's editing
        // state, and after a pause the composer has to hold the old prompt word for word.
        if (auto failed = s.revealAndTap(
                secondPrompt_,
                [&]() -> UIKit::UIView* {
                    const auto row = s.promptRow(secondPrompt_);
                    return row ? &row->bubbleView() : nullptr;
                },
                "the prompt's bubble"))
            return failed;
        if (auto failed =
                s.waitFor("edit mode", [&] { return s.session()->editingInfo.wrappedValue().has_value(); }))
            return failed;
        ChatScript::settle(400ms);
        if (s.field().text() != secondPrompt) return "the composer holds \"" + s.field().text() + "\"";
        return std::nullopt;
    }) && run.step("edited", [&]() -> Failure {
        // Selecting first makes the insertion replace the old prompt. Without it the two texts
        // would be joined, and the later comparison with editedPrompt would fail.
        s.field().selectAll();
        s.field().insertText(editedPrompt);
        ChatScript::settle(100ms);
        if (auto failed = s.tapSend()) return failed;
        if (auto failed = s.waitFor(
                "the edited prompt's answer",
                [&] {
                    const auto prompt = s.lastShown(MessageRole::user);
                    // An edited prompt is a new message beside the old one, so the step waits for
                    // another object in the last prompt's place before it trusts a settled answer.
                    return prompt && prompt != secondPrompt_ && s.answerSettled();
                },
                answerLimit))
            return failed;
        ChatScript::settle(300ms);
        editedPrompt_ = s.lastShown(MessageRole::user);
        if (s.session()->editingInfo.wrappedValue()) return "still editing";
        if (auto failed = s.reveal(
                editedPrompt_, [&] { return Screen::arrow(s.promptBranches(editedPrompt_), true); },
                "the edited prompt's branch chooser"))
            return failed;
        // Here the prompt's own chooser is read, not the answer's: the edit made a second version
        // of the prompt, and it is the one on display.
        return Screen::chooserReads(s.promptBranches(editedPrompt_), "2/2");
    }) && run.step("prompt-branch-1", [&]() -> Failure {
        if (auto failed = s.revealAndTap(
                editedPrompt_,
                [&] { return Screen::arrow(s.promptBranches(editedPrompt_), true); },
                "the previous-prompt arrow"))
            return failed;
        if (auto failed = s.waitFor("the first prompt",
                                    [&] { return s.lastShown(MessageRole::user) == secondPrompt_; }))
            return failed;
        ChatScript::settle(300ms);
        // The old prompt has two answers of its own, and the "answer-branch-1" step left the first
        // of them chosen. That choice has to be kept while the other prompt is shown, so the
        // stopped answer is expected and not the regenerated one.
        if (s.lastShown(MessageRole::assistant) != stoppedAnswer)
            return "the first prompt's answer does not show";
        return std::nullopt;
    }) && run.step("prompt-branch-2", [&]() -> Failure {
        // The way back starts from the old prompt, so its row is searched for the chooser and the
        // next arrow is taken.
        if (auto failed = s.revealAndTap(
                secondPrompt_, [&] { return Screen::arrow(s.promptBranches(secondPrompt_), false); },
                "the next-prompt arrow"))
            return failed;
        if (auto failed = s.waitFor("the edited prompt",
                                    [&] { return s.lastShown(MessageRole::user) == editedPrompt_; }))
            return failed;
        ChatScript::settle(300ms);
        // Stored here, with the edited branch on display again; copying, liking and sharing all
        // act on this answer.
        editedAnswer = s.lastShown(MessageRole::assistant);
        if (!editedAnswer || editedAnswer->status != MessageStatus::finished)
            return "the edited prompt's answer does not show";
        return std::nullopt;
    }) && run.step("copied", [&]() -> Failure {
        // Emptied first, so that text left by an earlier copy cannot make the step pass.
        UIKit::UIPasteboard::general().setString("");
        if (auto failed = s.revealAndTap(
                editedAnswer, [&] { return s.answerBarButton(editedAnswer, &AgentButtonGroup::copyBtn); },
                "the answer's copy button"))
            return failed;
        ChatScript::settle(300ms);
        const auto copied = UIKit::UIPasteboard::general().string().value_or("");
        if (copied.find("A short answer") == std::string::npos)
            return "the pasteboard holds \"" + copied + "\"";
        // The answer has headings in Markdown; the copy should carry their words without the
        // marks.
        if (copied.find("## ") != std::string::npos) return "the copy kept the Markdown";
        return std::nullopt;
    }) && run.step("liked", [&]() -> Failure {
        if (auto failed = s.revealAndTap(
                editedAnswer,
                [&] { return s.answerBarButton(editedAnswer, &AgentButtonGroup::feedbackGoodButton); },
                "the answer's like button"))
            return failed;
        if (auto failed =
                s.waitFor("the like", [&] { return editedAnswer->feedback == Message::Feedback::good; }))
            return failed;
        // The like is awaited in the message first. The row may be built anew for it, and a short
        // limit of one second makes sure that the answer does not stay away from the list.
        return s.waitFor(
            "the list to show the answer again", [&] { return s.answerRow(editedAnswer) != nullptr; }, 1s);
    }) && sharedAttachedSwitched(run, s, hand, windows, options, editedAnswer) &&
        run.step("second-chat", [&]() -> Failure {
        auto* bar = s.topBar();
        if (!bar) return "no top bar";
        if (auto failed = s.tap(*bar->rightButton(), "new chat")) return failed;
        if (auto failed = s.waitFor("an empty chat", [&] {
                return s.session()->type == AppModels::SessionType::new_ && !s.page().emptyView()->isHidden();
            }))
            return failed;
        if (auto failed = s.type(otherChatPrompt)) return failed;
        if (auto failed = s.tapSend()) return failed;
        // Other than the first conversation and settled: a chat of the type new_ does not count as
        // settled, so this also waits until the prompt has made a conversation of it.
        if (auto failed = s.waitFor(
                "its answer", [&] { return s.session() != conversation && s.answerSettled(); }, answerLimit))
            return failed;
        ChatScript::settle(300ms);
        return std::nullopt;
    }) && run.step("voice-recording", [&]() -> Failure {
        // The audio comes from a file, so the script has to be told its words to judge what was
        // recognised. Without them the step fails at once and not after the recording.
        if (options.spokenPrompt.empty()) return "no spoken prompt was given (--script-spoken-prompt)";
        const auto seconds = spokenSeconds();
        if (!seconds) return seconds.error();
        if (auto failed = s.useVoiceInput()) return failed;
        ChatScript::settle(300ms);
        // Noted before the recording, so that the next step can tell the spoken prompt from the
        // one typed before it.
        spokenAfter = s.lastShown(MessageRole::user);
        if (auto error = finger.press(*s.composer().promptInputView()->voiceInput))
            return "cannot hold the hold-to-talk face: " + *error;
        // The finger stays down while frames run, which lets the press grow into a long one. The
        // recording state and its overlay must both appear before the speaking time is counted.
        if (!finger.holdUntil([&] { return s.recording() && s.recordingOverlayShows(); }, stepLimit))
            return "held 10 s without the recording overlay";
        // Held as long as the speaker speaks, and a moment more.
        const auto spoken = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::duration<double>(*seconds)) +
                            holdAfterSpeaking;
        const auto began = std::chrono::steady_clock::now();
        // Holds for the length of the audio and 800 ms more: 2.5 s of speech give 3300 ms, with a
        // limit of 4300 ms, so the condition is met before the limit. A recording that stops by
        // itself ends the hold early, and the test below reports it.
        finger.holdUntil([&] { return !s.recording() || std::chrono::steady_clock::now() - began >= spoken; },
                         spoken + 1s);
        if (!s.recording()) return "the recording ended while the finger was down";
        if (!s.recordingOverlayShows()) return "the recording overlay went away while the finger was down";
        return std::nullopt;
    }) && run.step("voice-sent", [&]() -> Failure {
        // The finger was left down at the end of the step before, so that its picture shows the
        // recording; letting go here is what sends the prompt.
        finger.lift();
        if (auto failed = s.waitFor(
                "the spoken prompt to be sent",
                [&] {
                    const auto prompt = s.lastShown(MessageRole::user);
                    // The row must be built as well as the message known, so the picture shows the
                    // prompt that was sent.
                    return prompt && prompt != spokenAfter && s.promptRow(prompt) != nullptr;
                },
                answerLimit))
            return failed;
        spokenPrompt = s.lastShown(MessageRole::user);
        if (s.recordingOverlayShows()) return "the recording overlay still shows";
        const auto heard = spokenPrompt->promptText();
        const auto said = words(options.spokenPrompt);
        const auto sent = words(heard);
        std::size_t recognised = 0;
        // Counts the words of the expected prompt that occur anywhere in the recognised one,
        // without regard to order or repetition.
        for (const auto& word : said) recognised += std::find(sent.begin(), sent.end(), word) != sent.end();
        // The recogniser may miss a word or two, not most of them.
        if (recognised * 2 < said.size())
            return "the prompt sent was \"" + heard + "\" for \"" + options.spokenPrompt + "\"";
        std::printf("heard \"%s\"\n", heard.c_str());
        return std::nullopt;
    }) && run.step("voice-answered", [&]() -> Failure {
        if (auto failed = s.waitFor(
                "the spoken prompt's answer", [&] { return s.answerSettled(); }, answerLimit))
            return failed;
        ChatScript::settle(300ms);
        if (s.lastShown(MessageRole::assistant)->status != MessageStatus::finished)
            return "the spoken prompt's answer did not finish";
        // Back to the prompt, with the answer below it.
        return s.reveal(
            spokenPrompt,
            [&]() -> UIKit::UIView* {
                const auto row = s.promptRow(spokenPrompt);
                return row ? &row->bubbleView() : nullptr;
            },
            "the spoken prompt");
    }) && run.step("sidebar", [&]() -> Failure {
        if (auto failed = s.tap(*s.topBar()->leftButton(), "the sidebar button")) return failed;
        if (auto failed = s.waitFor("the sidebar", [&] { return s.chat().isSiderOpen(); })) return failed;
        ChatScript::settle(600ms);
        // sidebarRow compares the label with the session's title, so this fails for a conversation
        // that is listed without it.
        if (!s.sidebarRow(conversation->id)) return "the first conversation is not listed with its title";
        return std::nullopt;
    }) && run.step("switched", [&]() -> Failure {
        const auto row = s.sidebarRow(conversation->id);
        if (!row) return "the first conversation is not listed";
        if (auto failed = s.tap(*row, "the first conversation")) return failed;
        if (auto failed = s.waitFor("the first conversation", [&] {
                // The same session object is expected, not just an equal id. The sidebar has to
                // close by itself and the messages have to be there before the branch is looked
                // at.
                return s.session() == conversation && !s.chat().isSiderOpen() &&
                       !s.list().displayedMessages().empty();
            }))
            return failed;
        ChatScript::settle(600ms);
        const auto prompt = s.lastShown(MessageRole::user);
        // The edited prompt was the branch on display when the chat was left, and coming back must
        // show it again.
        if (!prompt || prompt->promptText() != editedPrompt) return "it shows another branch";
        return std::nullopt;
    }) && run.step("settings", [&]() -> Failure {
        return openSettings(s, hand, windows);
    }, {ChatScript::showsText("Settings")}) && run.step("appearance-menu", [&]() -> Failure {
        if (auto failed = hand.tapText("Appearance")) return failed;
        return s.waitFor("the appearance menu",
                         [&] { return ChatScript::shownText(windows, "Dark", true) != nullptr; });
    }, {ChatScript::showsText("Light")}) && run.step("dark", [&]() -> Failure {
        if (auto failed = hand.tapText("Dark")) return failed;
        if (auto failed = s.waitFor("the menu to close", [&] {
                // The entry "Light" stands for the open menu: once Dark is chosen, the settings'
                // row no longer reads Light, so its absence means that the menu has closed.
                return ChatScript::shownText(windows, "Light", true) == nullptr;
            }))
            return failed;
        ChatScript::settle(400ms);
        // The settings do not cover the sidebar's state: the sidebar is still open behind them. So
        // there are two things to close here, the settings by their button and then the sidebar.
        const auto close = ChatScript::shownViews<VTNavigationBarCloseView>(s.window());
        if (close.empty()) return "the settings have no close button";
        if (auto failed = hand.tap(*close.front(), "the settings' close button")) return failed;
        if (auto failed = s.waitFor("the settings to close", [&] {
                return ChatScript::shownText(windows, "Appearance") == nullptr;
            }))
            return failed;
        ChatScript::settle(400ms);
        // Back to the chat: a tap on the page beside the sidebar.
        const auto screen = s.window().bounds();
        // 20 points from the right edge at half height lies on the strip of the page that the open
        // sidebar leaves free.
        if (auto failed = hand.tapAt({screen.maxX() - 20, screen.midY()})) return failed;
        if (auto failed = s.waitFor("the sidebar to close", [&] { return !s.chat().isSiderOpen(); }))
            return failed;
        ChatScript::settle(600ms);
        const auto answer = s.lastShown(MessageRole::assistant);
        // Scrolls to the formula, because the check on this step's picture needs it on the screen
        // to judge the ink.
        return s.reveal(answer, [&] { return s.formula(answer); }, "the answer's formula");
    }, {formulaInDarkInk(s)});
    if (!passed) return 1;
    // Without a command to start again the run ends here as passed, and what is kept across a
    // start is not examined.
    if (options.reopenCommand.empty()) return 0;

    std::printf("the app starts again on the same data\n");
    // The child writes to the same output. What is still in this process's buffer would otherwise
    // come out after the child's lines.
    std::fflush(stdout);
    auto command = options.reopenCommand;
    // Added after the caller's own arguments. The step number goes on from this run, so the
    // pictures of both runs share one folder in order, and the id and first prompt tell the second
    // run what to look for.
    for (const auto& argument :
         {std::string("--script"), std::string("reopen"), std::string("--script-folder"),
          options.folder.string(), std::string("--script-first-step"), std::to_string(run.next()),
          std::string("--reopen-session"), conversation->id, std::string("--reopen-prompt"), firstPrompt})
        command.push_back(argument);
    return runAgain(command);
}

// Runs in a freshly started app on the data of the first run and takes the conversation's id and
// first prompt from it. Its last steps delete the chats, so it cannot be repeated on the same
// data. Returns 0 when the chain passed, otherwise 1.
int runReopen(SceneDelegate& scene, const UIKit::UIWindowScene& windows, const Options& options,
              const std::string& sessionId, const std::string& prompt) {
    const Screen s(scene);
    StepRunner run(windows, options.folder, options.firstStep);
    ChatScript::Hand hand(windows);
    std::shared_ptr<AppModels::Session> listed;
    // Keeps the match once it is found, so later calls stay true. It dereferences the account
    // context, which is why the first step tests that somebody is signed in before it waits on
    // this.
    const auto findListed = [&] {
        for (const auto& session : AccountManager::shared()
                                       .accountContext()
                                       .wrappedValue()
                                       ->sessionManager->sourcedSessionList()
                                       .data)
            if (session->id == sessionId) listed = session;
        return listed != nullptr;
    };
    const bool passed = run.step("reopened", [&]() -> Failure {
        if (auto failed = s.waitFor("the chat screen", [&] { return s.shown(); })) return failed;
        // The list is loaded after the screen appears; the pause and the wait below give it time,
        // and the sign-in is tested in between.
        ChatScript::settle(500ms);
        if (!AccountManager::shared().accountContext().wrappedValue()) return "nobody is signed in";
        return s.waitFor("the conversation in the list", findListed);
    }) && run.step("reopened-sidebar", [&]() -> Failure {
        if (auto failed = s.tap(*s.topBar()->leftButton(), "the sidebar button")) return failed;
        if (auto failed = s.waitFor("the sidebar", [&] { return s.chat().isSiderOpen(); })) return failed;
        ChatScript::settle(600ms);
        if (!s.sidebarRow(sessionId)) return "the conversation is not listed with its title";
        return std::nullopt;
    }) && run.step("reopened-conversation", [&]() -> Failure {
        const auto row = s.sidebarRow(sessionId);
        if (!row) return "the conversation is not listed";
        if (auto failed = s.tap(*row, "the conversation")) return failed;
        if (auto failed = s.waitFor("its messages", [&] {
                // Four messages are the least that the shown branch can have: the first prompt
                // with its answer and the edited one with its answer. Waiting for them keeps the
                // search below from starting on a list that is half loaded.
                return s.session()->id == sessionId && !s.chat().isSiderOpen() &&
                       s.list().displayedMessages().size() >= 4;
            }))
            return failed;
        ChatScript::settle(600ms);
        bool promptShown = false;
        // The first prompt is searched for among all displayed messages, since the last one shown
        // is a later prompt.
        for (const auto& message : s.list().displayedMessages())
            promptShown |= message->role == MessageRole::user && message->promptText() == prompt;
        if (!promptShown) return "the first prompt is not among its messages";
        // The appearance chosen before is the one the app starts in.
        const auto answer = s.lastShown(MessageRole::assistant);
        // The formula is brought into view for the same dark-ink check as before the restart,
        // which now proves that the chosen appearance was stored.
        return s.reveal(answer, [&] { return s.formula(answer); }, "the answer's formula");
    }, {formulaInDarkInk(s)}) && run.step("reopened-settings", [&]() -> Failure {
        return openSettings(s, hand, windows);
    }, {ChatScript::showsText("Voice input language")}) && run.step("speech-languages", [&]() -> Failure {
        if (auto failed = hand.tapText("Same as app language")) return failed;
        return s.waitFor("the speech languages", [&] {
            // The languages are up when "English" shows and the settings' own row title is gone,
            // so a match on the page behind cannot end the wait.
            return ChatScript::shownTexts(windows, "English", true).size() >= 1 &&
                   ChatScript::shownText(windows, "Voice input language", true) == nullptr;
        });
    }) && run.step("speech-language", [&]() -> Failure {
        if (auto failed = hand.tapText("English")) return failed;
        return s.waitFor("the row to read the language", [&] {
            // Back in the settings the row's title has to show again and its old value must have
            // gone; the check on the picture then looks for "English" in its place.
            return ChatScript::shownText(windows, "Same as app language") == nullptr &&
                   ChatScript::shownText(windows, "Voice input language", true) != nullptr;
        });
    }, {ChatScript::showsText("English")}) && run.step("appearance-light", [&]() -> Failure {
        // Dark and back: the settings come back in the light appearance, the row reading it.
        if (auto failed = hand.tapText("Appearance")) return failed;
        // "System" is the sign of the open menu here, as the settings' row reads Dark at this
        // point and so does not show that word.
        if (auto failed = s.waitFor("the appearance menu",
                                    [&] { return ChatScript::shownText(windows, "System", true) != nullptr; }))
            return failed;
        if (auto failed = hand.tapText("Light")) return failed;
        if (auto failed = s.waitFor("the menu to close and the row to read Light", [&] {
                // Three conditions, because the word "Light" alone is also an entry of the menu:
                // the menu has closed, the row reads the new value, and the window itself has
                // changed to light.
                return ChatScript::shownText(windows, "System", true) == nullptr &&
                       ChatScript::shownText(windows, "Light", true) != nullptr &&
                       s.window().traitCollection().userInterfaceStyle == UIKit::UIUserInterfaceStyle::light;
            }))
            return failed;
        ChatScript::settle(400ms);
        return std::nullopt;
    }, {ChatScript::showsText("Light")}) && run.step("data-controls", [&]() -> Failure {
        if (auto failed = hand.tapText("Data controls")) return failed;
        return s.waitFor("the data controls",
                         [&] { return ChatScript::shownText(windows, "Delete all chats", true) != nullptr; });
    }) && run.step("delete-all-asked", [&]() -> Failure {
        if (auto failed = hand.tapText("Delete all chats")) return failed;
        return s.waitFor("the alert", [&] {
            // The question mark sets the alert's title apart from the row "Delete all chats" that
            // was tapped and that stays on the page behind.
            return ChatScript::shownText(windows, "Delete all chats?", true) != nullptr;
        });
    }, {ChatScript::showsText("All chats will be deleted. This cannot be undone.")}) &&
        run.step("deleted-all", [&]() -> Failure {
        if (auto failed = hand.tapText("Delete all")) return failed;
        // The open conversation goes with the others: the chat screen behind the sheet is a new chat.
        const auto& sessions = *AccountManager::shared().accountContext().wrappedValue()->sessionManager;
        return s.waitFor("every chat to go", [&] {
            // The list of sessions has to be empty, and the chat screen has to have left the
            // deleted conversation for a new chat without messages. An empty list alone would not
            // show that the open chat was dealt with.
            return s.session()->type == AppModels::SessionType::new_ &&
                   s.list().displayedMessages().empty() && sessions.sourcedSessionList().data.empty();
        });
    }, {ChatScript::lacksText("Delete all chats?")});
    return passed ? 0 : 1;
}

}  // namespace ConversationScript
