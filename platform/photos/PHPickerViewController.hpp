#pragma once

#include <memory>
#include <vector>

#include "platform/photos/FileChooserViewController.hpp"
#include "platform/photos/PHPickerResult.hpp"

namespace Photos {

class PHPickerViewController;

class PHPickerViewControllerDelegate {
  public:
    virtual ~PHPickerViewControllerDelegate() = default;
    // Also when cancelled (no results); the delegate dismisses the picker.
    virtual void didFinishPicking(PHPickerViewController& picker, std::vector<PHPickerResult> results) = 0;
};

struct PHPickerConfiguration {
    // 0: no limit.
    std::size_t selectionLimit = 1;
    // Images only.
    bool imagesOnly = true;
};

// The photo picker: the photos of the library folder (or another folder), as a chooser.
class PHPickerViewController : public FileChooserViewController {
  public:
    explicit PHPickerViewController(PHPickerConfiguration configuration,
                                    std::filesystem::path folder = defaultFolder());
    std::string_view className() const override { return "PHPickerViewController"; }

    // The library folder when it holds anything, else the user's pictures folder.
    static std::filesystem::path defaultFolder();

    const PHPickerConfiguration configuration;
    std::weak_ptr<PHPickerViewControllerDelegate> delegate;
    // The results of the files, as the picker would hand them.
    static std::vector<PHPickerResult> results(const std::vector<std::filesystem::path>& files);

  protected:
    void deliver(std::vector<std::filesystem::path> files) override;
};

}  // namespace Photos
