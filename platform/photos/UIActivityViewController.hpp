#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/uikit/UIImage.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace UIKit {

class UIButton;
class UILabel;

// The name of what the user chose in a share sheet.
using UIActivityType = std::string;
namespace UIActivityTypes {
inline constexpr const char* copyToPasteboard = "copyToPasteboard";
inline constexpr const char* saveToPhotoLibrary = "saveToPhotoLibrary";
inline constexpr const char* openInBrowser = "openInBrowser";
}  // namespace UIActivityTypes

// One thing handed to a share sheet: a link, a text or an image.
using UIActivityItem = std::variant<Foundation::URL, std::string, std::shared_ptr<const UIImage>>;

// What a share sheet shows of a link or an image in its header.
struct LPLinkMetadata {
    std::optional<std::string> title;
    std::shared_ptr<const UIImage> image;
};

// An item given late: the sheet asks for a placeholder (which decides the activities offered),
// then for the item itself once an activity is chosen.
class UIActivityItemSource {
  public:
    virtual ~UIActivityItemSource() = default;
    virtual UIActivityItem placeholderItem() = 0;
    // None: the activity gets nothing from this source.
    virtual std::optional<UIActivityItem> itemForActivityType(const std::optional<UIActivityType>& type) = 0;
    virtual std::optional<LPLinkMetadata> linkMetadata() { return std::nullopt; }
};

// The system share sheet, as a card of ours at the bottom of the screen: Copy (the general
// pasteboard: the desktop clipboard in the window, memory headless), Save Image (the photo
// library, asking for add-only access) and, for links, Open in Browser (the system's browser).
// It keeps what it was given. The completion runs once, on the main thread, after the sheet is
// dismissed: with the activity and whether it was done, or with none when the sheet was cancelled.
class UIActivityViewController : public UIViewController {
  public:
    using Item = std::variant<UIActivityItem, std::shared_ptr<UIActivityItemSource>>;
    using CompletionWithItemsHandler = std::function<void(std::optional<UIActivityType> type, bool completed,
                                                          std::optional<std::string> error)>;

    explicit UIActivityViewController(std::vector<Item> activityItems);
    std::string_view className() const override { return "UIActivityViewController"; }

    const std::vector<Item>& activityItems() const { return activityItems_; }
    // The activities the items allow, in the order the sheet shows them.
    std::vector<UIActivityType> offeredActivities() const;
    CompletionWithItemsHandler completionWithItemsHandler;
    // Where a popover would point on a wide screen; the card ignores it.
    std::weak_ptr<UIView> sourceView;
    std::optional<CGRect> sourceRect;

    UIButton* activityButton(const UIActivityType& type) const;
    UIButton* cancelButton() const { return cancelButton_.get(); }
    UIView* card() const { return card_.get(); }

    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    // What a tap on an activity's button runs.
    void perform(const UIActivityType& type);
    void cancel();

  private:
    std::vector<UIActivityItem> placeholders() const;
    std::vector<UIActivityItem> itemsFor(const UIActivityType& type) const;
    void finish(std::optional<UIActivityType> type, bool completed, std::optional<std::string> error);

    std::vector<Item> activityItems_;
    std::shared_ptr<UIView> card_;
    std::shared_ptr<UILabel> titleLabel_;
    std::vector<std::pair<UIActivityType, std::shared_ptr<UIButton>>> buttons_;
    std::shared_ptr<UIButton> cancelButton_;
    bool finished_ = false;
    bool performing_ = false;
};

}  // namespace UIKit
