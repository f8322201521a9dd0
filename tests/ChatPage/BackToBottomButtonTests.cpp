/*
 * Drives a round button through two published values, a wish to show it and an editing flag, and
 * checks its opacity, scale and touch handling after each change. The fixture owns both values and
 * binds them before the button goes into the window; they start as false, so each test begins with
 * it hidden. The tests publish values and never set visibility themselves. The last one moves the
 * button onto a coloured background and reads pixels from a snapshot.
 */
#include "src/Pages/Session/SessionMessage/BackToBottomButton/BackToBottomButton.hpp"
#include "tests/ChatPage/ChatPageFixture.hpp"

#include "platform/combine/CurrentValueSubject.hpp"

namespace BackToBottomButtonTests {

class BackToBottom : public ChatPageFixture {
  protected:
    void SetUp() override {
        ChatPageFixture::SetUp();
        button = BackToBottomButton::make();
        button->bind(wish, editing);
        host(button, {346, 500, 34, 34});
    }
    // All three must agree: a button that is opaque but ignores touches, or still scaled down,
    // does not count as shown.
    bool looksShown() const {
        return button->alpha() == 1 && button->transform().a == 1 && button->isUserInteractionEnabled();
    }
    bool looksHidden() const {
        return button->alpha() == 0 && button->transform().a == 0.85 && !button->isUserInteractionEnabled();
    }
    std::shared_ptr<BackToBottomButton> button;
    Combine::CurrentValueSubject<BackToBottomButton::ShowState> wish{{false, false}};
    Combine::CurrentValueSubject<bool> editing{false};
};

TEST_F(BackToBottom, ShownOnlyWhenWantedAndNotEditing) {
    EXPECT_EQ(button->alpha(), 0);
    EXPECT_FALSE(button->isUserInteractionEnabled());
    struct Case {
        bool show, editing, visible;
    };
    for (const auto& c : std::vector<Case>{{true, false, true},
                                           {true, true, false},
                                           {false, true, false},
                                           {false, false, false},
                                           {true, false, true}}) {
        // Both values are published before anything is checked, so the state between the two sends
        // is not judged.
        editing.send(c.editing);
        wish.send({c.show, false});
        EXPECT_EQ(button->isVisible(), c.visible);
        EXPECT_TRUE(c.visible ? looksShown() : looksHidden()) << c.show << c.editing;
    }
}

TEST_F(BackToBottom, LeavingEditModeBringsItBackAnimated) {
    wish.send({true, false});
    editing.send(true);
    EXPECT_TRUE(looksHidden());
    editing.send(false);
    EXPECT_TRUE(looksShown()) << "model values take their end state at once";
    // Publishing show twice keeps it shown, animated from where it stands.
    wish.send({true, true});
    wish.send({true, true});
    // The clock stops shortly after the second publish, to check that repeating it has not reset
    // the button.
    UIKit::UIAnimationClock::advance(0.1);
    EXPECT_TRUE(looksShown());
}

TEST_F(BackToBottom, RoundDiscInLightAndDark) {
    wish.send({true, false});
    const auto background = UIKit::UIView::make();
    background->setBackgroundColor(
        UIKit::UIColor::dynamic(UIKit::UIColor::fromHex(0xF0F0F0), UIKit::UIColor::fromHex(0x000000)));
    host(background, {0, 400, 120, 120});
    // The snapshot takes in just the background's own tree, so the button has to become its child.
    button->removeFromSuperview();
    background->addSubview(button);
    button->setFrame({43, 43, 34, 34});
    background->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->layer()->cornerRadius, 17);
    for (const bool dark : {false, true}) {
        const auto image = snapshot(*background, "back-to-bottom", dark);
        // Two pixels per point: pixel 100 is point 50, about 14 points from the disc's centre at
        // 60 and so inside the radius of 17.
        const auto fill = image->pixelColor(static_cast<int>(60 * 2 - 20), static_cast<int>(60 * 2 - 20));
        EXPECT_NEAR(fill.red, dark ? 0x29 / 255.0 : 1.0, 0.03) << "disc fill";
        // Point 44 lies inside the button's square frame, which starts at 43, but about 23 points
        // from the centre, so a square button would show its fill here.
        const auto corner = image->pixelColor(static_cast<int>(44 * 2), static_cast<int>(44 * 2));
        EXPECT_LT(std::abs(corner.red - (dark ? 0.0 : 0xF0 / 255.0)), 0.06)
            << "round: the corner is background";
        EXPECT_GT(inkPixels(*image, {100, 100, 40, 40}, dark), 10) << "arrow drawn";
    }
}

}  // namespace BackToBottomButtonTests
