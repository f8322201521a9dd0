#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/URL.hpp"
#include "platform/photos/FileChooserViewController.hpp"
#include "platform/uniformtypes/UTType.hpp"

namespace Photos {

class UIDocumentPickerViewController;

class UIDocumentPickerDelegate {
  public:
    virtual ~UIDocumentPickerDelegate() = default;
    virtual void didPickDocumentsAt(UIDocumentPickerViewController& picker,
                                    std::vector<Foundation::URL> urls) = 0;
    virtual void documentPickerWasCancelled(UIDocumentPickerViewController& /*picker*/) {}
};

// The document picker: files of the given types (or conforming to them) from the user's folders.
class UIDocumentPickerViewController : public FileChooserViewController {
  public:
    explicit UIDocumentPickerViewController(std::vector<UniformTypes::UTType> contentTypes,
                                            std::filesystem::path folder = defaultFolder());
    std::string_view className() const override { return "UIDocumentPickerViewController"; }

    // The user's home folder.
    static std::filesystem::path defaultFolder();

    std::weak_ptr<UIDocumentPickerDelegate> delegate;
    // One file (the default), or any number ticked and chosen together.
    void setAllowsMultipleSelection(bool allows) { setSelectionLimit(allows ? 0 : 1); }

  protected:
    void deliver(std::vector<std::filesystem::path> files) override;
};

}  // namespace Photos
