// The account, code and password checks, and the login text fields that feed them.
#include "platform/foundation/Bundle.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UIWindow.hpp"
#include "src/Pages/Login/Validation/AccountChecker.hpp"
#include "src/Pages/Login/Validation/PassCodeChecker.hpp"
#include "src/Pages/Login/Validation/PasswordChecker.hpp"
#include "src/Pages/Login/Validation/StringBinding.hpp"
#include "src/Pages/Login/Views/AccountInputView.hpp"
#include "src/Pages/Login/Views/PlaceholderTextField.hpp"

#include <gtest/gtest.h>

namespace ValidationTests {

namespace {

// A binding over a string of the test's, counting the writes.
struct Held {
    std::string text;
    int writes = 0;
    // Both closures capture this, so the Held must stay alive and in place while the binding is
    // used. The setter counts even a write of the same text, which lets a test tell an untouched
    // string from one rewritten with equal content.
    StringBinding binding() {
        return {[this] { return text; },
                [this](const std::string& value) {
                    text = value;
                    ++writes;
                }};
    }
};

// An empty optional means the account passed; otherwise it holds the failing case. A corrected
// number is written back through the binding, so the tests read it from held.text.
std::optional<AccountChecker> mobileOf(Held& held) {
    return AccountChecker::checkMobile(held.binding());
}
std::optional<AccountChecker> emailOf(Held& held) {
    return AccountChecker::checkEmail(held.binding());
}

}  // namespace

TEST(AccountChecks, PhoneNumbersLoseTheirSpacesAndTheirCountryCodeWhenTheyPass) {
    // Dropping the spaces gives +8613800138000, and dropping +86 leaves the eleven digits
    // 13800138000. The second input has no spaces, so it exercises the prefix step alone.
    Held spaced{"+86 138 0013 8000"};
    EXPECT_EQ(mobileOf(spaced), std::nullopt);
    EXPECT_EQ(spaced.text, "13800138000");
    Held prefixed{"+8613800138000"};
    EXPECT_EQ(mobileOf(prefixed), std::nullopt);
    EXPECT_EQ(prefixed.text, "13800138000");

    Held wrongStart{"23800138000"};
    EXPECT_EQ(mobileOf(wrongStart), AccountChecker::Case::invalidMobile);
    // Hyphens and a tab are not removed as spaces are. The last two entries have ten and twelve
    // digits, one either side of the required eleven.
    for (const char* typed : {"138-0013-8000", "138\t00138000", "1380013800", "138001380001"}) {
        Held held{typed};
        EXPECT_EQ(mobileOf(held), AccountChecker::Case::invalidMobile) << typed;
        EXPECT_EQ(held.text, typed) << "a failing check keeps the typed text";
        EXPECT_EQ(held.writes, 0);
    }
    Held empty{""};
    EXPECT_EQ(mobileOf(empty), AccountChecker::Case::emptyMobile);
    Held blank{"  "};
    EXPECT_EQ(mobileOf(blank), AccountChecker::Case::invalidMobile) << "spaces are not empty";
}

TEST(AccountChecks, AddressesAreTrimmedAndJudgedOnTheWholeText) {
    Held spaced{"  ada@example.com \n"};
    EXPECT_EQ(emailOf(spaced), std::nullopt);
    EXPECT_EQ(spaced.text, "ada@example.com");
    Held blank{"  "};
    EXPECT_EQ(emailOf(blank), AccountChecker::Case::invalidEmail);
    Held empty{""};
    EXPECT_EQ(emailOf(empty), AccountChecker::Case::emptyEmail);
    // In turn: no at sign, a one-letter last label, a combining accent (U+0301) after an otherwise
    // good address, and a space inside, which trimming the ends cannot remove. The third shows
    // that a valid beginning is not enough.
    for (const char* typed :
         {"ada.example.com", "ada@example.c", "ada@example.com\xCC\x81", "a da@example.com"}) {
        Held held{typed};
        EXPECT_EQ(emailOf(held), AccountChecker::Case::invalidEmail) << typed;
        EXPECT_EQ(held.writes, 0);
    }
}

// The result holds the account kind on success and an AccountChecker error on failure. A success
// also writes the cleaned text back, as the single-kind checks do.
TEST(AccountChecks, EitherKindGoesByTheAtSign) {
    Held email{" ada@example.com"};
    EXPECT_EQ(AccountChecker::checkAutomatically(email.binding()), AccountKind::email);
    EXPECT_EQ(email.text, "ada@example.com");
    Held phone{"+86 138 0013 8000"};
    EXPECT_EQ(AccountChecker::checkAutomatically(phone.binding()), AccountKind::mobile);
    EXPECT_EQ(phone.text, "13800138000");

    // An "@" makes it an address: the phone rule is never tried, and the failure is the either-kind one.
    Held badEmail{"13800138000@"};
    EXPECT_EQ(AccountChecker::checkAutomatically(badEmail.binding()).error(),
              AccountChecker::Case::invalidAccount);
    Held badPhone{"12345"};
    EXPECT_EQ(AccountChecker::checkAutomatically(badPhone.binding()).error(),
              AccountChecker::Case::invalidAccount);
    Held empty{""};
    EXPECT_EQ(AccountChecker::checkAutomatically(empty.binding()).error(),
              AccountChecker::Case::emptyAccount);
}

TEST(CodeAndPasswordChecks, CountCharactersAsTheUserSeesThem) {
    // Each call gets its own Held, and the check for zero writes covers passing and failing codes
    // alike: a code is judged without being rewritten.
    const auto code = [](std::string text) {
        Held held{std::move(text)};
        const auto result = PassCodeChecker::check(held.binding());
        EXPECT_EQ(held.writes, 0);
        return result;
    };
    EXPECT_EQ(code("abcdef"), std::nullopt) << "the characters are not checked";
    EXPECT_EQ(code("123456"), std::nullopt);
    // The letter e followed by U+0301 is two code points and three bytes but one visible
    // character, so with 12345 the count is six, not seven or eight. The literal is split to keep
    // the digits out of the hex escape.
    EXPECT_EQ(code("e\xCC\x81"
                   "12345"),
              std::nullopt)
        << "an accented letter is one character";
    EXPECT_EQ(code("12345"), PassCodeChecker::Case::invalid);
    EXPECT_EQ(code("1234567"), PassCodeChecker::Case::invalid);
    EXPECT_EQ(code(""), PassCodeChecker::Case::empty);

    const auto password = [](std::string text) {
        Held held{std::move(text)};
        return PasswordChecker::check(held.binding());
    };
    // Lengths 7, 8, 50 and 51 sit on both sides of each bound: 8 to 50 characters pass, both ends
    // included. The fifty 1s also show that digits alone are accepted.
    EXPECT_EQ(password(std::string(7, 'a')), PasswordChecker::Case::invalid);
    EXPECT_EQ(password(std::string(8, 'a')), std::nullopt);
    EXPECT_EQ(password(std::string(50, '1')), std::nullopt);
    EXPECT_EQ(password(std::string(51, 'a')), PasswordChecker::Case::invalid);
    EXPECT_EQ(password(""), PasswordChecker::Case::empty);
}

TEST(CodeAndPasswordChecks, MessagesComeFromTheirKeys) {
    EXPECT_EQ(AccountChecker(AccountChecker::Case::invalidMobile).message(),
              Foundation::localizedString("authWarnMobileInvalid"));
    EXPECT_EQ(AccountChecker(AccountChecker::Case::emptyAccount).message(),
              Foundation::localizedString("authWarnAccountEmpty"));
    EXPECT_EQ(PassCodeChecker(PassCodeChecker::Case::invalid).message(),
              Foundation::localizedString("authWarnPassCodeInvalid"));
    EXPECT_EQ(PasswordChecker(PasswordChecker::Case::empty).message(),
              Foundation::localizedString("authWarnPasswordEmpty"));
    EXPECT_NE(PasswordChecker(PasswordChecker::Case::invalid).message().find("50"), std::string::npos)
        << "the message names the rule's own bounds";
}

class LoginFields : public ::testing::Test {
  protected:
    // Builds a visible key window around an empty controller, so that fields hosted in it can
    // become first responder and be laid out.
    void SetUp() override {
        window = std::make_shared<UIKit::UIWindow>(UIKit::CGRect{0, 0, 393, 852});
        root = std::make_shared<UIKit::UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void host(const std::shared_ptr<UIKit::UIView>& view) {
        root->view()->addSubview(view);
        view->setFrame({20, 100, 353, 50});
        window->layoutIfNeeded();
    }
    // A paste or a typed key: the selection replaced through the field's own edit path.
    static void type(UIKit::UITextField& field, std::string_view text) { field.insertText(text); }

    std::shared_ptr<UIKit::UIWindow> window;
    std::shared_ptr<UIKit::UIViewController> root;
};

TEST_F(LoginFields, ThePlaceholderShowsExactlyWhileTheFieldIsEmpty) {
    const auto field = PlaceholderTextField::make("Code", 16);
    host(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->placeholderLabel()->isHidden());
    type(*field, "1");
    EXPECT_TRUE(field->placeholderLabel()->isHidden());
    field->deleteBackward();
    EXPECT_EQ(field->text(), "");
    EXPECT_FALSE(field->placeholderLabel()->isHidden());
    // Text set from code must update the label as well, not just edits made through insertText and
    // deleteBackward.
    field->setText("12");
    EXPECT_TRUE(field->placeholderLabel()->isHidden());
    field->setText("");
    EXPECT_FALSE(field->placeholderLabel()->isHidden());

    // Return ends editing and adds nothing.
    field->setText("12");
    field->insertNewline();
    EXPECT_EQ(field->text(), "12");
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(LoginFields, AnInsertionInTheMiddleLeavesTheCaretAfterIt) {
    const auto field = PlaceholderTextField::make("Code", 16);
    host(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    type(*field, "1256");
    // A zero-length range is a caret, here between 12 and 56. Inserting 34 gives 123456, and the
    // caret must land at 2 + 2 = 4 rather than jump to the end at 6.
    field->setSelectedRange({2, 0});
    type(*field, "34");
    EXPECT_EQ(field->text(), "123456");
    EXPECT_EQ(field->selectedRange().location, 4u);
    EXPECT_EQ(field->selectedRange().length, 0u);
}

TEST_F(LoginFields, ThePhoneRowFixesAPastedNumberButNeverTypedDigits) {
    const auto row = std::make_shared<AccountInputView>(AccountInputView::Mode::phone);
    host(row);
    auto& field = *row->textField();
    ASSERT_TRUE(field.becomeFirstResponder());
    // The whole string arrives in one insertion, as a paste does; the spaces and +86 are gone from
    // the text that lands.
    type(field, "+86 138 0013 8000");
    EXPECT_EQ(field.text(), "13800138000");

    field.setText("");
    // Each digit is its own insertion, and the last character is checked after each one, so a
    // changed digit is caught at the step that changed it.
    for (const char digit : std::string("13800138000")) {
        type(field, std::string(1, digit));
        EXPECT_EQ(field.text().back(), digit) << "typed digits stay as typed";
    }
    EXPECT_EQ(field.text(), "13800138000");

    field.setText("");
    type(field, "+1 555 0100");
    EXPECT_EQ(field.text(), "+1 555 0100") << "what does not fix to a number goes in as pasted";

    // A number already in its final form gives an empty optional rather than a copy of itself, so
    // a caller can tell a correction from no change.
    EXPECT_EQ(AccountInputView::fixPhoneNumber("+8613800138000"), std::optional<std::string>("13800138000"));
    EXPECT_EQ(AccountInputView::fixPhoneNumber("13800138000"), std::nullopt) << "nothing to fix";
}

TEST_F(LoginFields, TheAreaCodeLabelFocusesTheFieldAndEitherKindRowsAreNeverRewritten) {
    const auto row = std::make_shared<AccountInputView>(AccountInputView::Mode::phone);
    host(row);
    ASSERT_TRUE(row->areaCodeLabel());
    EXPECT_EQ(row->areaCodeLabel()->text(), "+86");
    // hitTest takes a point in the receiver's own coordinates, so the label's centre is converted
    // to the row's space first. Getting the text field back means a tap on +86 lands in the field.
    const auto labelCentre = row->areaCodeLabel()->convertPointTo(
        {row->areaCodeLabel()->bounds().midX(), row->areaCodeLabel()->bounds().midY()}, row.get());
    EXPECT_EQ(row->hitTest(labelCentre, nullptr), row->textField());

    const auto either = std::make_shared<AccountInputView>(AccountInputView::Mode::emailOrPhone);
    host(either);
    EXPECT_FALSE(either->areaCodeLabel() && !either->areaCodeLabel()->isHidden());
    ASSERT_TRUE(either->textField()->becomeFirstResponder());
    // The phone row cuts this same paste to 13800138000; in this mode it stays whole.
    // checkAutomatically accepts that form and does the cleaning itself.
    type(*either->textField(), "+86 138 0013 8000");
    EXPECT_EQ(either->textField()->text(), "+86 138 0013 8000");
}

}  // namespace ValidationTests
