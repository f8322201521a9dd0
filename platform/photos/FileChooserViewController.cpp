/*
 * Lists a folder, lets rows be tapped to walk folders or pick files, and hands the result over
 * once. open() rebuilds the rows from disk; the table reads them back through its data-source
 * calls, and a tap opens another folder, ticks a file or goes to choose(). Both choose() and
 * cancel() end in finish(), which lets just the first answer through to deliver(). The constructor
 * already opens the first folder, so open() has to work before loadView() has made any views.
 */
#include "platform/photos/FileChooserViewController.hpp"

#include <algorithm>
#include <system_error>

#include "platform/concurrency/MainActor.hpp"
#include "platform/uikit/UITableViewCell.hpp"

namespace Photos {

namespace fs = std::filesystem;
using namespace UIKit;

namespace {

// Shared by all choosers in the process; while it is empty, the answer is left to the user.
FileChooserViewController::Script& chooserScript() {
    static FileChooserViewController::Script script;
    return script;
}

constexpr CGFloat chooserBarHeight = 52;

}  // namespace

FileChooserViewController::FileChooserViewController(Request request, Answer answer)
    : request_(std::move(request)), answer_(std::move(answer)) {
    title = request_.title;
    open(request_.folder);
}

void FileChooserViewController::setScript(Script script) {
    chooserScript() = std::move(script);
}

void FileChooserViewController::open(const fs::path& requested) {
    // Absolute, so that ".." leads up from any folder to the root, even from a relative data folder.
    std::error_code absoluteError;
    // Normalising works on the text alone and does not resolve symbolic links: /a/link/../b
    // becomes /a/b.
    fs::path folder = fs::absolute(requested, absoluteError).lexically_normal();
    if (absoluteError) folder = requested;
    // With a trailing separator the parent of /home/pics/ would be /home/pics, and the ".." row
    // would lead back to the same folder. The root has no relative part and stays as it is.
    if (folder.has_relative_path() && !folder.has_filename()) folder = folder.parent_path();
    folder_ = folder;
    entries_.clear();
    // Ticks do not survive a change of folder, so ticked files come from one folder.
    ticked_.clear();
    std::vector<fs::path> folders, files;
    std::error_code error;
    // The error_code overloads keep a missing or unreadable folder from throwing; the list then
    // holds what was read so far, perhaps only the parent row.
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const auto& path = it->path();
        if (path.filename().string().starts_with(".")) continue;
        std::error_code kindError;
        // Both tests follow symbolic links: a link to a folder is listed as a folder, and a broken
        // link gets no row.
        if (it->is_directory(kindError))
            folders.push_back(path);
        else if (it->is_regular_file(kindError) && (!request_.accepts || request_.accepts(path)))
            files.push_back(path);
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    // The root's parent is the root itself, so it gets no parent row.
    if (folder.has_parent_path() && folder.parent_path() != folder) entries_.push_back(folder.parent_path());
    entries_.insert(entries_.end(), folders.begin(), folders.end());
    entries_.insert(entries_.end(), files.begin(), files.end());
    if (titleLabel_)
        titleLabel_->setText(request_.title.empty() ? folder.string()
                                                    : request_.title + " — " + folder.string());
    if (table_) {
        table_->reloadData();
        // A folder opens at its first entry, whatever the last one was scrolled to.
        table_->setContentOffset({0, -table_->adjustedContentInset().top});
    }
}

void FileChooserViewController::loadView() {
    UIViewController::loadView();
    auto& root = *view();
    root.setBackgroundColor(UIColor::systemBackground());
    titleLabel_ = UILabel::make();
    titleLabel_->setFont(UIFont::systemFont(15, UIFontWeightSemibold));
    titleLabel_->setTextAlignment(NSTextAlignment::center);
    titleLabel_->setText(request_.title.empty() ? folder_.string()
                                                : request_.title + " — " + folder_.string());
    cancelButton_ = UIButton::make(UIButtonType::system);
    cancelButton_->setTitle(std::string("Cancel"), UIControlState::normal);
    // The button closures hold the chooser weakly, because it owns the buttons and a strong
    // pointer would form a cycle.
    std::weak_ptr<FileChooserViewController> weak =
        std::static_pointer_cast<FileChooserViewController>(shared_from_this());
    cancelButton_->addAction(
        [weak](UIControl&) {
            if (const auto self = weak.lock()) self->cancel();
        },
        UIControlEvents::touchUpInside);
    chooseButton_ = UIButton::make(UIButtonType::system);
    chooseButton_->setTitle(std::string("Choose"), UIControlState::normal);
    // With a limit of one, tapping a file answers at once and the button has no use. The limit is
    // read here once, so a subclass sets it before the view loads.
    chooseButton_->setHidden(request_.selectionLimit == 1);
    chooseButton_->addAction(
        [weak](UIControl&) {
            // The ticks are a sorted set, so files are answered in path order, not in the order
            // they were tapped.
            if (const auto self = weak.lock()) self->choose({self->ticked_.begin(), self->ticked_.end()});
        },
        UIControlEvents::touchUpInside);
    table_ = UITableView::make();
    table_->registerClass<UITableViewCell>("FileChooserCell");
    table_->dataSource = std::static_pointer_cast<UITableViewDataSource>(
        std::static_pointer_cast<FileChooserViewController>(shared_from_this()));
    table_->delegate = std::static_pointer_cast<UITableViewDelegate>(
        std::static_pointer_cast<FileChooserViewController>(shared_from_this()));
    root.addSubview(titleLabel_);
    root.addSubview(cancelButton_);
    root.addSubview(chooseButton_);
    root.addSubview(table_);
}

void FileChooserViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (!chooserScript()) return;
    std::weak_ptr<FileChooserViewController> weak =
        std::static_pointer_cast<FileChooserViewController>(shared_from_this());
    auto answer = chooserScript()(request_);
    // The answer is posted so that the chooser does not end while its view is still loading. If
    // the chooser is gone by then, nothing is answered.
    Concurrency::MainActor::post([weak, answer = std::move(answer)] {
        const auto self = weak.lock();
        if (!self) return;
        if (answer)
            self->choose(*answer);
        else
            self->cancel();
    });
}

void FileChooserViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    const CGRect b = view()->bounds();
    const CGFloat top = view()->safeAreaInsets().top;
    cancelButton_->setFrame({12, top, 80, chooserBarHeight});
    chooseButton_->setFrame({b.width() - 92, top, 80, chooserBarHeight});
    // At a width of 400 the title spans 96 to 304 and the Choose button starts at 308. The maximum
    // keeps a view narrower than 192 from giving a negative width.
    titleLabel_->setFrame({96, top, std::max<CGFloat>(0, b.width() - 192), chooserBarHeight});
    table_->setFrame(
        {0, top + chooserBarHeight, b.width(), std::max<CGFloat>(0, b.height() - top - chooserBarHeight)});
}

int FileChooserViewController::numberOfRowsInSection(UITableView&, int) {
    return static_cast<int>(entries_.size());
}

std::shared_ptr<UITableViewCell> FileChooserViewController::cellForRowAt(UITableView& view,
                                                                         IndexPath indexPath) {
    auto cell = view.dequeueReusableCell("FileChooserCell", indexPath);
    if (!cell || indexPath.row() < 0 || indexPath.row() >= static_cast<int>(entries_.size())) return cell;
    const auto& path = entries_[static_cast<std::size_t>(indexPath.row())];
    std::error_code error;
    const bool isFolder = fs::is_directory(path, error);
    // At the root, row 0 is an ordinary entry and fails the path comparison, so it keeps its name.
    const bool isParent = path == folder_.parent_path() && indexPath.row() == 0;
    cell->textLabel().setText(isParent ? std::string("..")
                                       : path.filename().string() + (isFolder ? "/" : ""));
    cell->setAccessoryType(isFolder                 ? UITableViewCellAccessoryType::disclosureIndicator
                           : ticked_.contains(path) ? UITableViewCellAccessoryType::checkmark
                                                    : UITableViewCellAccessoryType::none);
    return cell;
}

void FileChooserViewController::didSelectRowAt(UITableView& view, IndexPath indexPath) {
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<int>(entries_.size())) return;
    // Copied, because open() clears the list a reference would point into.
    const auto path = entries_[static_cast<std::size_t>(indexPath.row())];
    std::error_code error;
    if (fs::is_directory(path, error)) {
        open(path);
        return;
    }
    if (request_.selectionLimit == 1) {
        choose({path});
        return;
    }
    // At the limit a new file is ignored until a tick is removed: with a limit of 3 and three
    // ticks, tapping a fourth file changes nothing.
    if (ticked_.contains(path))
        ticked_.erase(path);
    else if (request_.selectionLimit == 0 || ticked_.size() < request_.selectionLimit)
        ticked_.insert(path);
    view.reloadData();
}

void FileChooserViewController::choose(std::vector<fs::path> files) {
    // A script or another caller may pass more files than allowed; the first ones are kept. A
    // limit of 0 cuts nothing.
    if (request_.selectionLimit > 0 && files.size() > request_.selectionLimit)
        files.resize(request_.selectionLimit);
    finish(std::move(files));
}

void FileChooserViewController::cancel() {
    finish({});
}

void FileChooserViewController::finish(std::vector<fs::path> files) {
    // The flag is set before delivering, so an answer that calls back into choose() or cancel()
    // cannot answer twice.
    if (answered_) return;
    answered_ = true;
    deliver(std::move(files));
}

void FileChooserViewController::deliver(std::vector<fs::path> files) {
    if (answer_) answer_(std::move(files));
}

}  // namespace Photos
