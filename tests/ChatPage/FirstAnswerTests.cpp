// The first answer of a launch, on the chat screen against the local service: what its text needs
// the first time (its fonts, the parser's memory) is opened while the prompt is written, not in the
// frames its words come in.
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/detail/PangoContext.hpp"
#include "src/foundation/ImageAssets.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/ActionAreaView.hpp"
#include "src/Pages/Session/SessionMessage/InputAreaView/SendButton.hpp"
#include "src/Views/UIKit/Markdown/Nodes/MermaidView.hpp"
#include "src/Views/UIKit/Markdown/ResponseMarkdownAdapter.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace FirstAnswerTests {

class FirstAnswer : public ChatScreenFixture {
  protected:
    // The chat screen with a prompt typed whose answer brings a diagram; the screen has settled.
    void typeADiagramsPrompt() {
        const std::string prompt = "a first diagram";
        useRecordedAnswer(
            prompt, piecedAnswer({"A diagram:\n\n```mermaid\ngraph TD\n  A --> B\n```\n\nThat is all."}));
        showScreen();
        type(prompt);
        settle();
    }
    // Sends it and waits for the answer to settle.
    void sendIt() {
        const auto& button = *composer().actionAreaView()->primaryButtons().send->sendButton;
        ASSERT_TRUE(tap(button));
        ASSERT_TRUE(runFrames([&] { return answerSettled(); }));
    }
};

// A prompt typed into the composer: before it is sent, every font of the answer's text (prose,
// headings, inline and block code) is open, so the answer's views find them so; and the answer
// then sent draws. Opened in the answer's first frame instead, they cost a few milliseconds each.
TEST_F(FirstAnswer, TheAnswersFontsAreOpenedWhileThePromptIsWritten) {
    const std::string prompt = "the first answer";
    useRecordedAnswer(prompt, piecedAnswer({"# A title\n\nSome words with `a bit of code`.\n\n",
                                            "```cpp\nint a = 1;\n```\n\nThat is all."}));
    showScreen();
    type(prompt);
    settle();

    const std::size_t before = UIKit::detail::fontDescriptionsMade();
    const MarkdownConfig& config = ResponseMarkdownAdapter::config();
    for (int level = 1; level <= 6; ++level) (void)config.headingFont(level)->ascender();
    for (const auto& font : {config.bodyFont, config.inlineCodeFont, config.blockCodeFont}) (void)font->ascender();
    EXPECT_EQ(UIKit::detail::fontDescriptionsMade() - before, 0u) << "fonts of the answer's text opened now";

    const auto& button = *composer().actionAreaView()->primaryButtons().send->sendButton;
    ASSERT_TRUE(tap(button));
    ASSERT_TRUE(runFrames([&] { return answerSettled(); }));
}

// So are the pictures a diagram's view shows the first time it is made: those of its buttons and of
// its loading row. Decoded in the turn the first diagram comes instead, they lengthen a turn that also
// parses and lays out the answer.
TEST_F(FirstAnswer, TheDiagramViewsPicturesAreDecodedWhileThePromptIsWritten) {
    typeADiagramsPrompt();

    const std::size_t pictures = UIKit::UIImage::namedDecodedOnThisThread();
    for (const auto* asset :
         {&Asset::Mermaid::fullscreen(), &Asset::Mermaid::download(), &Asset::Mermaid::loading()})
        EXPECT_NE(asset->image(), nullptr) << asset->name;
    EXPECT_EQ(UIKit::UIImage::namedDecodedOnThisThread() - pictures, 0u) << "pictures decoded now";

    sendIt();
}

// And the fonts a diagram's card is set in: the card made once the prompt is written opens none.
// Opened by the first card instead, they lengthen the turn the first diagram comes in.
TEST_F(FirstAnswer, TheDiagramCardsFontsAreOpenedWhileThePromptIsWritten) {
    typeADiagramsPrompt();

    const std::uint64_t before = UIKit::UIFont::fontsMeasured();
    const auto card = MermaidView<ResponseMarkdownAdapter>::make(nullptr);
    card->setFrame({0, 0, 361, 420});
    card->layoutIfNeeded();
    EXPECT_EQ(UIKit::UIFont::fontsMeasured() - before, 0u) << "fonts of the diagram's card opened now";

    sendIt();
}

}  // namespace FirstAnswerTests
