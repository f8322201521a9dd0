/*
 * Drives the text views as a user and the system would: text is typed, the text size category
 * changes, links are tapped, and fonts, line heights, attributes and calls are checked afterwards.
 * The form view styles text through setText and centres glyphs in its own layout manager, while a
 * proxy in its delegate slot updates the placeholder and passes calls on to an external delegate.
 * Category changes arrive through the main actor, so its queue has to be drained before the view
 * is looked at. The category and the first responder are shared, and the fixture resets both after
 * a test. The remaining tests cover the read-only link view, link taps and text field styling.
 */
#include <string>
#include <vector>

#include "KitTestSupport.hpp"
#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UITapGestureRecognizer.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "src/Views/UIKit/VTDynamicTextView.hpp"
#include "src/Views/UIKit/VTFixedLineHeightTextView.hpp"
#include "src/foundation/Typography.hpp"
#include "src/foundation/UITextFieldExtensions.hpp"
#include "src/foundation/UITextViewExtensions.hpp"

namespace TextViewTests {
using namespace UIKit;

namespace {

class TextViews : public KitTest {
protected:
    // The category goes back to large and is drained first, so that no change is left queued for
    // the next test. The first responder is given up before the base class takes its own set-up
    // down.
    void TearDown() override {
        setCategory(UIContentSizeCategory::large);
        if (auto* r = UIResponder::currentFirstResponder()) r->resignFirstResponder();
        KitTest::TearDown();
    }
    // Setting the category alone just queues the news for the views; the drain delivers it.
    // Without the drain the checks would still see the old font and line height.
    static void setCategory(UIContentSizeCategory category) {
        Typography::shared().contentSizeCategory = category;
        Concurrency::MainActor::drain();
    }
    // The feedback form's set-up: body, regular, insets 12/16/12/16, selectable, editable, scrolling.
    std::shared_ptr<VTFixedLineHeightTextView> makeForm(UIFontWeight weight = UIFontWeightRegular) {
        auto view = std::make_shared<VTFixedLineHeightTextView>(
            Typography::FontStyle::body, weight, UIEdgeInsets{12, 16, 12, 16}, true, true, true);
        host(*root->view(), view, {0, 0, 300, 200});
        return view;
    }
};

// Counts change calls, which shows whether the proxy passes them on and how often.
struct ChangeCounter : UITextViewDelegate {
    int changes = 0;
    void textViewDidChange(UITextView&) override { ++changes; }
};
// Turns down each edit, so text that stays the same proves that the answer came back through the
// proxy.
struct Refuser : UITextViewDelegate {
    bool textViewShouldChangeTextIn(UITextView&, NSRange, std::string_view) override { return false; }
};

}  // namespace

TEST_F(TextViews, FixedLineHeightViewTakesItsStyleAndInsets) {
    auto view = makeForm();
    const auto font = UIFont::systemFont(17);
    EXPECT_EQ(view->font()->pointSize(), 17);
    EXPECT_EQ(view->lineHeight(), 26);
    // The offset is half of what the 26-point line has over the font's natural height, which puts
    // the glyphs in the middle.
    EXPECT_DOUBLE_EQ(view->centerAlignedLayoutManager().baselineOffset, (26 - font->lineHeight()) * 0.5);
    EXPECT_EQ(&view->layoutManager(), &view->centerAlignedLayoutManager())
        << "the view draws with its own stack";
    // Without the usual padding at the line ends, the text starts exactly at the left inset. The
    // placeholder relies on the same position.
    EXPECT_EQ(view->textContainer().lineFragmentPadding, 0);
    EXPECT_EQ(view->textContainerInset(), (UIEdgeInsets{12, 16, 12, 16}));
    EXPECT_EQ(view->backgroundColor(), UIColor::clear());
    EXPECT_TRUE(view->isEditable() && view->isSelectable() && view->isScrollEnabled());
    EXPECT_EQ(view->typingAttributes.paragraphStyle->minimumLineHeight, 26);
    EXPECT_EQ(view->typingAttributes.paragraphStyle->maximumLineHeight, 26);
    EXPECT_DOUBLE_EQ(view->typingAttributes.paragraphStyle->lineHeightMultiple, 26 / font->lineHeight());
    EXPECT_EQ(view->typingAttributes.foregroundColor, Palette::textPrimary());
    // The proxy occupies the view's own delegate slot; a delegate from outside belongs in the
    // proxy's externalDelegate.
    EXPECT_EQ(view->delegate.lock(), view->delegateProxy());
    EXPECT_TRUE(view->initialized());

    // The opposite flags, to show that all three come from the arguments and are not fixed by the
    // class.
    auto still = std::make_shared<VTFixedLineHeightTextView>(
        Typography::FontStyle::footnote, UIFontWeightMedium, UIEdgeInsets{}, false, false, false);
    EXPECT_FALSE(still->isEditable() || still->isSelectable() || still->isScrollEnabled());
}

TEST_F(TextViews, SetTextFixesTheLinesAndLetsTheExtraAttributesWin) {
    auto view = makeForm(UIFontWeightSemibold);
    NSAttributes extra;
    // The kern is new to the style, whereas the colour competes with the red argument below, so
    // both adding and overriding are covered.
    extra.kern = 2;
    extra.foregroundColor = UIColor::blue();
    view->setText("Hello", UIColor::red(), NSTextAlignment::center, extra);
    const auto a = view->attributedText().attributesAt(0);
    EXPECT_EQ(a.font->pointSize(), 17);
    EXPECT_EQ(a.font->weight(), UIFontWeightSemibold);
    EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 26);
    EXPECT_EQ(a.paragraphStyle->maximumLineHeight, 26);
    // The multiple is taken over the point size here, 26 / 17 or about 1.53. The typing attributes
    // use the font's line height instead, so the two values differ.
    EXPECT_DOUBLE_EQ(a.paragraphStyle->lineHeightMultiple, 26.0 / 17);
    EXPECT_EQ(a.paragraphStyle->alignment, NSTextAlignment::center);
    EXPECT_EQ(a.baselineOffset, 0) << "the layout manager centres the glyphs, not the text";
    EXPECT_EQ(a.foregroundColor, UIColor::blue());
    EXPECT_EQ(a.kern, 2);
    // The view remembers the colour it was given as an argument, not the blue that won in the
    // text.
    EXPECT_EQ(view->color(), UIColor::red());
}

TEST_F(TextViews, ATextSizeChangeRestylesTheViewAndShowsTheTextAgain) {
    auto view = makeForm(UIFontWeightSemibold);
    NSAttributes extra;
    extra.kern = 2;
    view->setText("Hello", UIColor::red(), NSTextAlignment::right, extra);
    // Body goes from 17 to 19 points and its line height from 26 to 27. The view has to build the
    // text again from the string, colour, alignment and extra attributes of the last setText.
    setCategory(UIContentSizeCategory::extraLarge);
    EXPECT_EQ(view->font()->pointSize(), 19);
    EXPECT_EQ(view->font()->weight(), UIFontWeightSemibold) << "the weight stays";
    EXPECT_EQ(view->lineHeight(), 27);
    EXPECT_DOUBLE_EQ(view->centerAlignedLayoutManager().baselineOffset,
                     (27 - view->font()->lineHeight()) * 0.5);
    const auto a = view->attributedText().attributesAt(0);
    EXPECT_EQ(view->text(), "Hello");
    EXPECT_EQ(a.font->pointSize(), 19);
    EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 27);
    EXPECT_EQ(a.paragraphStyle->alignment, NSTextAlignment::right);
    EXPECT_EQ(a.foregroundColor, UIColor::red());
    EXPECT_EQ(a.kern, 2);
    EXPECT_EQ(view->typingAttributes.paragraphStyle->minimumLineHeight, 26) << "typing attributes stay";

    // Before any styled text only the font and line height follow.
    setCategory(UIContentSizeCategory::large);
    // Made after the return to large, so this view starts at 17 and 26 like the first one.
    auto plain = makeForm();
    // The qualified call goes past the styled setText, so the view has no colour or alignment
    // remembered and nothing to restyle with.
    plain->UITextView::setText("abc");
    setCategory(UIContentSizeCategory::extraExtraLarge);
    EXPECT_EQ(plain->font()->pointSize(), 21);
    EXPECT_EQ(plain->lineHeight(), 29);
    EXPECT_FALSE(plain->color());
    // The text took its 26 from the typing attributes when it was set and keeps it, although the
    // view's line height is now 29.
    EXPECT_EQ(plain->attributedText().attributesAt(0).paragraphStyle->minimumLineHeight, 26);

    // A released view hears nothing more, also of a change already on its way.
    std::weak_ptr<VTFixedLineHeightTextView> gone = plain;
    // The superview owns the view as well, so both references have to go before it can be
    // released.
    plain->removeFromSuperview();
    plain.reset();
    Typography::shared().contentSizeCategory = UIContentSizeCategory::large;
    EXPECT_TRUE(gone.expired());
    // No expectation follows: it is enough that running the queued work does not touch the
    // released view.
    Concurrency::MainActor::drain();
}

TEST_F(TextViews, ThePlaceholderShowsWhileTheTextIsEmpty) {
    auto view = makeForm();
    view->placeholderText = "Tell us more";
    view->placeholderColor = Palette::textTertiary();
    view->placeholderAlignment = NSTextAlignment::natural;
    // Setting the three properties does not build the label; this call does. It also needs the
    // layout pass below before the frame can be read.
    view->updatePlaceholder();
    root->view()->layoutIfNeeded();
    auto label = view->placeholderLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), "Tell us more");
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->frame().minX(), 16);
    EXPECT_EQ(label->frame().minY(), 12);
    // The label spans the view's width less the left and right insets of 16 each, so it wraps
    // where typed text would.
    EXPECT_EQ(label->frame().width(), 300 - 32);
    const auto a = label->attributedText().attributesAt(0);
    EXPECT_EQ(a.foregroundColor, Palette::textTertiary());
    EXPECT_EQ(a.paragraphStyle->minimumLineHeight, 26);
    // The label carries the centring offset in its text, while typed text has 0 there and is moved
    // by the layout manager.
    EXPECT_DOUBLE_EQ(*a.baselineOffset, (26 - view->font()->lineHeight()) * 0.5);

    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("a");
    EXPECT_FALSE(view->placeholderLabel()) << "the proxy's change call takes it away";
    // The label has really left the view and is not just hidden.
    EXPECT_EQ(label->superviewPointer(), nullptr);
    // Deleting the one letter empties the text again, and the label must return without another
    // call to updatePlaceholder.
    view->deleteBackward();
    EXPECT_TRUE(view->placeholderLabel());

    // Without colour and alignment the label is there but empty; an empty text never shows one.
    auto bare = makeForm();
    bare->placeholderText = "x";
    bare->updatePlaceholder();
    ASSERT_TRUE(bare->placeholderLabel());
    EXPECT_EQ(bare->placeholderLabel()->text(), "");
    auto empty = makeForm();
    empty->placeholderText = "";
    empty->placeholderColor = Palette::textTertiary();
    empty->placeholderAlignment = NSTextAlignment::natural;
    empty->updatePlaceholder();
    EXPECT_FALSE(empty->placeholderLabel());
}

TEST_F(TextViews, TheProxyHandsDelegateCallsOn) {
    auto view = makeForm();
    auto counter = std::make_shared<ChangeCounter>();
    // Assigned to the proxy because replacing view->delegate would cut the proxy off, and the
    // placeholder updates with it.
    view->delegateProxy()->externalDelegate = counter;
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText("ab");
    // Two characters inserted in one go count as one change.
    EXPECT_EQ(counter->changes, 1);
    EXPECT_EQ(view->delegateProxy()->textView(), view.get());

    auto refuser = std::make_shared<Refuser>();
    view->delegateProxy()->externalDelegate = refuser;
    view->insertText("c");
    EXPECT_EQ(view->text(), "ab") << "a should-change answer reaches the view through the proxy";
    // This drops the last strong reference. The proxy does not keep its external delegate alive,
    // so the next insert finds none.
    refuser.reset();
    view->insertText("c");
    EXPECT_EQ(view->text(), "abc") << "without an external delegate the defaults apply";
}

TEST_F(TextViews, DynamicTextViewIsAReadOnlyTextViewWithLinkColours) {
    auto view = std::make_shared<VTDynamicTextView>(UIFont::systemFont(14), LineHeight::absolute(22),
                                                    [](const Foundation::URL&) {});
    EXPECT_FALSE(view->isEditable());
    EXPECT_FALSE(view->isSelectable());
    EXPECT_FALSE(view->canBecomeFirstResponder());
    // Set before the raw text, because the shown text is made from the raw text and these
    // attributes.
    view->linkTextAttributes.foregroundColor = Palette::textPrimary();
    NSAttributes link;
    link.link = "https://example.com";
    link.foregroundColor = UIColor::red();
    NSAttributedString text("See ");
    text.append("this", link);
    view->setRawText(text);
    const auto& shown = view->attributedText();
    // Index 5 lies inside "this", which starts at 4. The view's link colour replaces the run's own
    // red.
    EXPECT_EQ(shown.attributesAt(5).foregroundColor, Palette::textPrimary());
    EXPECT_EQ(shown.attributesAt(0).paragraphStyle->minimumLineHeight, 22);
    EXPECT_EQ(view->rawText(), text) << "the raw text keeps its own attributes";
}

TEST_F(TextViews, LinkTapsHitOnlyTheGlyphsOfValidLinks) {
    auto view = UITextView::make();
    view->setEditable(false);
    view->setScrollEnabled(false);
    view->setTextContainerInset({10, 20, 10, 20});
    host(*root->view(), view, {0, 100, 360, 80});
    std::vector<std::string> calls;
    auto recognizer = UITapGestureRecognizer::make([&](UIGestureRecognizer& r) {
        // The recognizer may report other states too; handling just the end gives one call for a
        // tap.
        if (r.state() != UIGestureRecognizerState::ended) return;
        handleLinkTap(
            *view, r, [&](const Foundation::URL& url) { calls.push_back(url.absoluteString()); },
            [&] { calls.push_back("other"); });
    });
    view->addGestureRecognizer(recognizer);
    NSAttributes font, good, bad;
    font.font = UIFont::systemFont(17);
    good = bad = font;
    good.link = "https://example.com/a";
    bad.link = "not a url";
    // The characters fall at: "plain " 0 to 5, "bad" 6 to 8, a space at 9, "good" 10 to 13. The
    // cases below pick their targets by these indices.
    NSAttributedString text("plain ", font);
    text.append("bad", bad);
    text.append(" ", font);
    text.append("good", good);
    view->setAttributedText(text);

    auto& manager = view->layoutManager();
    // The layout manager measures inside the text container, so the insets of 20 and 10 are added
    // to reach the view's coordinates, and the null target converts on to the window.
    const auto inWindow = [&](std::size_t index, CGFloat dx = 0, CGFloat dy = 0) {
        const CGRect g = manager.boundingRectForCharacterRange({index, 1});
        return view->convertPointTo({20 + g.midX() + dx, 10 + g.midY() + dy}, nullptr);
    };
    const CGRect last = manager.boundingRectForCharacterRange({text.length() - 1, 1});
    // A tap beside the link on the same line must not count as a hit, even if the nearest
    // character belongs to the link. A tap below the text calls neither closure, unlike one on
    // plain text.
    struct Case {
        const char* what;
        CGPoint at;
        std::vector<std::string> expected;
    } cases[] = {
        {"the link's glyph, measured inside the inset", inWindow(12), {"https://example.com/a"}},
        {"plain text", inWindow(1), {"other"}},
        {"a link that is no URL", inWindow(7), {"other"}},
        {"the empty end of the line next to the link", inWindow(13, last.width() + 60), {"other"}},
        {"below the text", inWindow(1, 0, 30), {}},
    };
    double at = 0;
    for (const auto& c : cases) {
        calls.clear();
        tap(*window, c.at, at += 1);
        EXPECT_EQ(calls, c.expected) << c.what;
    }
    view->setAttributedText(NSAttributedString());
    calls.clear();
    tap(*window, inWindow(0), at + 1);
    EXPECT_TRUE(calls.empty()) << "empty text calls neither";
}

TEST_F(TextViews, TextFieldStyleCoversShownTypedAndDefaultText) {
    auto field = UITextField::make({0, 0, 200, 40});
    window->addSubview(field);
    field->setText("123");
    const auto font = UIFont::systemFont(20, UIFontWeightMedium);
    // The addresses are compared because the helper returns the very field it was given, which
    // allows chaining.
    EXPECT_EQ(&setTextStyle(*field, font, Palette::textPrimary()), field.get());
    NSAttributes expected;
    expected.font = font;
    expected.foregroundColor = Palette::textPrimary();
    EXPECT_EQ(field->font(), font);
    EXPECT_EQ(field->defaultTextAttributes(), expected);
    EXPECT_EQ(field->typingAttributes, expected);
    EXPECT_EQ(field->text(), "123");
    EXPECT_EQ(field->attributedText().attributesAt(0), expected);

    // With no text there is nothing to attribute, so the style has to show on the field itself,
    // and no text may appear.
    auto empty = UITextField::make();
    setTextStyle(*empty, font, UIColor::red());
    EXPECT_TRUE(empty->attributedText().empty());
    EXPECT_EQ(empty->textColor(), UIColor::red());
}

}  // namespace TextViewTests
