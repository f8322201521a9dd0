#pragma once

// Views and view controllers that re-apply their text sizes when the content size category
// changes. The launch-time hooks deliver the call (UIKitMethodExchanges).
class DynamicTextSize {
public:
    virtual ~DynamicTextSize() = default;
    virtual void contentSizeCategoryDidChange() = 0;
};
