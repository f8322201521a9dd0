#pragma once

// Views and view controllers that keep palette colours where they do not re-resolve by
// themselves (layer borders, shape fills, gradient stops, attributed text) and re-apply them
// when light and dark may have switched. The launch-time hooks deliver the call.
class Themable {
public:
    virtual ~Themable() = default;
    virtual void themeDidChange() = 0;
};
