#pragma once

#include <string_view>

#include "platform/uikit/NSAttributedString.hpp"

namespace UIKit {

class UITextField;

class UITextFieldDelegate {
public:
    virtual ~UITextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(UITextField& /*field*/) { return true; }
    virtual void textFieldDidBeginEditing(UITextField& /*field*/) {}
    virtual bool textFieldShouldEndEditing(UITextField& /*field*/) { return true; }
    virtual void textFieldDidEndEditing(UITextField& /*field*/) {}
    // Asked before typed or pasted text replaces range; false keeps the text.
    virtual bool textFieldShouldChangeCharactersIn(UITextField& /*field*/, NSRange /*range*/,
                                                   std::string_view /*replacement*/) {
        return true;
    }
    virtual bool textFieldShouldClear(UITextField& /*field*/) { return true; }
    virtual bool textFieldShouldReturn(UITextField& /*field*/) { return true; }
    virtual void textFieldDidChangeSelection(UITextField& /*field*/) {}
};

}  // namespace UIKit
