// Back from voice input to typing, in the window, as a person at the desktop does it: the keyboard
// button focuses the prompt field and the on-screen keyboard rises over where the field was.
#include <stdlib.h>

#include <SDL.h>

#include "platform/host/WindowHost.hpp"
#include "tests/ChatPage/ChatScreenFixture.hpp"

namespace BackToTypingTests {

class BackToTyping : public ChatScreenFixture {
  protected:
    void SetUp() override {
        ChatScreenFixture::SetUp();
        showScreen();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        auto opened = Render::WindowHost::open({});
        ASSERT_TRUE(opened) << opened.error();
        host = std::move(*opened);
        rest();
    }
    void TearDown() override {
        host.reset();
        ChatScreenFixture::TearDown();
    }

    // Turns the window's loop until a turn draws nothing: what the last input started has ended.
    void rest() {
        for (int i = 0; i < 200; ++i)
            if (!host->turn(std::chrono::steady_clock::now() + std::chrono::milliseconds(300))) return;
        ADD_FAILURE() << "the window never came to rest";
    }
    static UIKit::CGPoint middle(const UIKit::UIView& view) {
        return view.convertPointTo({view.bounds().midX(), view.bounds().midY()}, nullptr);
    }
    // A click of the desktop's mouse at a point of the window, as SDL queues it.
    void click(UIKit::CGPoint at) {
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<int>(at.x);
            e.button.y = static_cast<int>(at.y);
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        rest();
    }
    void typeKeys(const std::string& text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        ASSERT_LT(text.size(), sizeof e.text.text);
        text.copy(e.text.text, text.size());
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        rest();
    }
    InputViewModel& input() const { return *composer().inputViewModel(); }

    std::unique_ptr<Render::WindowHost> host;
};

// The keyboard lies over the page where the field was: a click there, as a person clicks the field
// they saw, stays on the keyboard, and the keys typed next go into the field.
TEST_F(BackToTyping, AClickWhereTheFieldWasKeepsItsFocusAndTheTypedKeysReachIt) {
    const auto& buttons = composer().actionAreaView()->primaryButtons();
    const UIKit::CGPoint fieldWas = middle(*composer().textInputView());
    click(middle(*buttons.voice));
    ASSERT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::voice);
    click(middle(*buttons.text));
    ASSERT_EQ(input().inputMode.wrappedValue(), AccountContext::InputMode::text);
    ASSERT_TRUE(field().isFirstResponder()) << "the keyboard button focuses the field";
    ASSERT_TRUE(UIKit::UIKeyboard::isVisible());
    ASSERT_TRUE(UIKit::UIKeyboard::frame().contains(fieldWas)) << "the keyboard rose over the field's place";

    click(fieldWas);
    EXPECT_TRUE(field().isFirstResponder()) << "the click went through the keyboard to the page";
    EXPECT_TRUE(UIKit::UIKeyboard::isVisible());
    typeKeys("where to next");
    EXPECT_EQ(field().text(), "where to next");

    // The field where it is now takes the click and the keys as well.
    click(middle(field()));
    typeKeys("?");
    EXPECT_EQ(field().text(), "where to next?");
}

}  // namespace BackToTypingTests
