#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/uikit/UIButton.hpp"
#include "platform/uikit/UILabel.hpp"
#include "platform/uikit/UITableView.hpp"
#include "platform/uikit/UITableViewDataSource.hpp"
#include "platform/uikit/UITableViewDelegate.hpp"
#include "platform/uikit/UIViewController.hpp"

namespace Photos {

// The desktop's stand-in for the system's pickers: a list of a folder's subfolders and of the files
// it accepts, walked by tapping folders. Choosing a file (or, with a selection limit above one,
// ticking files and choosing them) or cancelling answers once and dismisses the chooser. A script
// (tests, scripted runs) answers instead of the list, on the main queue after the chooser loads.
class FileChooserViewController : public UIKit::UIViewController,
                                  public UIKit::UITableViewDataSource,
                                  public UIKit::UITableViewDelegate {
  public:
    struct Request {
        std::filesystem::path folder;
        std::function<bool(const std::filesystem::path&)> accepts;
        // 0: no limit.
        std::size_t selectionLimit = 1;
        std::string title;
    };
    // The chosen files, empty when cancelled.
    using Answer = std::function<void(std::vector<std::filesystem::path>)>;
    // nullopt cancels.
    using Script = std::function<std::optional<std::vector<std::filesystem::path>>(const Request&)>;

    FileChooserViewController(Request request, Answer answer);
    std::string_view className() const override { return "VTFileChooserViewController"; }

    static void setScript(Script script);

    const Request& request() const { return request_; }
    const std::filesystem::path& currentFolder() const { return folder_; }
    // The rows: the parent (when there is one), then folders, then accepted files, by name.
    const std::vector<std::filesystem::path>& entries() const { return entries_; }
    void open(const std::filesystem::path& folder);
    void choose(std::vector<std::filesystem::path> files);
    void cancel();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    int numberOfRowsInSection(UIKit::UITableView& view, int section) override;
    std::shared_ptr<UIKit::UITableViewCell> cellForRowAt(UIKit::UITableView& view,
                                                         UIKit::IndexPath indexPath) override;
    void didSelectRowAt(UIKit::UITableView& view, UIKit::IndexPath indexPath) override;

  protected:
    void setSelectionLimit(std::size_t limit) { request_.selectionLimit = limit; }
    // Ends the chooser once with the chosen files (empty: cancelled).
    void finish(std::vector<std::filesystem::path> files);
    // Where the answer goes: the answer closure, unless a picker hands it to its delegate.
    virtual void deliver(std::vector<std::filesystem::path> files);

  private:
    Request request_;
    Answer answer_;
    std::filesystem::path folder_;
    std::vector<std::filesystem::path> entries_;
    std::set<std::filesystem::path> ticked_;
    bool answered_ = false;
    std::shared_ptr<UIKit::UILabel> titleLabel_;
    std::shared_ptr<UIKit::UIButton> cancelButton_;
    std::shared_ptr<UIKit::UIButton> chooseButton_;
    std::shared_ptr<UIKit::UITableView> table_;
};

}  // namespace Photos
