/*
 * Plain values that say how an input wants to be typed into; UITextField keeps one set of them in
 * its traits member.
 */
#pragma once

namespace UIKit {

enum class UIKeyboardType { defaultType, asciiCapable, numbersAndPunctuation, URL, numberPad, phonePad, emailAddress, decimalPad };
enum class UIReturnKeyType { defaultType, go, next, search, send, done, continueType };
enum class UITextAutocapitalizationType { none, words, sentences, allCharacters };
enum class UITextAutocorrectionType { defaultType, no, yes };
enum class UITextContentType { none, username, password, newPassword, oneTimeCode, emailAddress, telephoneNumber, name };

// How the keyboard should look for an input; the stand-in's keyboard records them only.
struct UITextInputTraits {
    UIKeyboardType keyboardType = UIKeyboardType::defaultType;
    UIReturnKeyType returnKeyType = UIReturnKeyType::defaultType;
    UITextAutocapitalizationType autocapitalizationType = UITextAutocapitalizationType::sentences;
    UITextAutocorrectionType autocorrectionType = UITextAutocorrectionType::defaultType;
    UITextContentType textContentType = UITextContentType::none;
    // UITextField shows one dot per character while this is set; the stored text stays as typed.
    bool isSecureTextEntry = false;
    // When set, UITextView ignores Return for as long as its text is empty and no composition is
    // open.
    bool enablesReturnKeyAutomatically = false;
};

}  // namespace UIKit
