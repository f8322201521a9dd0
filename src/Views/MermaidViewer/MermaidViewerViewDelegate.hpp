#pragma once

#include <cstdint>
#include <memory>

namespace UIKit {
class UIViewController;
}

// The viewer's screen as its web view sees it: the diagram it shows, and the screen that presents
// the photo-library prompts and is popped by the close button.
class MermaidViewerViewDelegate {
  public:
    virtual ~MermaidViewerViewDelegate() = default;
    virtual std::int64_t messageId() const = 0;
    virtual std::int64_t mermaidId() const = 0;
    virtual bool isInline() const = 0;
    virtual std::shared_ptr<UIKit::UIViewController> viewerViewController() = 0;
};
