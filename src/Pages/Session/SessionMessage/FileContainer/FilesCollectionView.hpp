/*
 * Turns a list of files into a snapshot and lets the data source ask back for cells, which report
 * taps to the strip as their delegate. The snapshot is the one record of what is shown:
 * shownFiles(), remove() and sizeForItemAt() read it back instead of keeping a second list. Much
 * of the class needs a shared_ptr to itself, so the strip must be owned by one and finishSetup()
 * must run after construction.
 */
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/concurrency/MainActor.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/uikit/UIApplication.hpp"
#include "platform/uikit/UICollectionView.hpp"
#include "platform/uikit/UICollectionViewDelegateFlowLayout.hpp"
#include "platform/uikit/UICollectionViewDiffableDataSource.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileCell.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FileRetryCell.hpp"
#include "src/Pages/Session/SessionMessage/FileContainer/FilesCollectionItem.hpp"

// A horizontal strip of attachment tiles of one cell class, fed by a diffable data source, with
// an optional retry button in front. Taps on tiles, close buttons and the retry button become
// calls on its owner. Made with make(), which wires the delegates.
template <class Cell>
class FilesCollectionView : public UIKit::UICollectionView,
                            public UIKit::UICollectionViewDelegateFlowLayout,
                            public FileCell::Delegate,
                            public FileRetryCell::Delegate {
  public:
    using File = AppModels::MessageParts::File;
    using Section = FilesCollectionItem::Section;
    using DataSource = UIKit::UICollectionViewDiffableDataSource<Section, FilesCollectionItem>;

    FilesCollectionView(std::shared_ptr<UIKit::UICollectionViewLayout> layout,
                        std::function<void(std::shared_ptr<File>)> onClick)
        : UICollectionView(UIKit::CGRect{}, std::move(layout)), onClick_(std::move(onClick)) {
        setBackgroundColor(UIKit::UIColor::clear());
        registerClass<Cell>("FileCell");
        registerClass<FileRetryCell>("RetryCell");
        showsHorizontalScrollIndicator = false;
    }
    std::string_view className() const override { return "VTFilesCollectionView"; }

    std::function<void()> onRetry;

    bool showRetry() const { return showRetry_; }
    // Rebuilds the strip from the files already in the snapshot; an unchanged flag returns early
    // and so starts no animation.
    void setShowRetry(bool show) {
        if (show == showRetry_) return;
        showRetry_ = show;
        reapply();
    }

    // Made on first use because self() does not work inside the constructor. The cell closure
    // holds the strip weakly, since the strip owns the data source and a strong pointer would keep
    // both alive forever.
    const std::shared_ptr<DataSource>& files() {
        if (!files_) {
            std::weak_ptr<FilesCollectionView> weak = self();
            files_ = DataSource::make(
                self(),
                [weak](UIKit::UICollectionView& view, UIKit::IndexPath indexPath,
                       const FilesCollectionItem& item) -> std::shared_ptr<UIKit::UICollectionViewCell> {
                    const auto strip = weak.lock();
                    if (!strip) return nullptr;
                    if (item.isRetry()) return strip->dequeueRetryCell(view, indexPath);
                    return strip->dequeueFileCell(view, indexPath, item.file);
                });
        }
        return files_;
    }

    // Replaces the whole content. With files A and B and the retry button on, the items are
    // [retry, A, B], or [A, B, retry] when the layout runs right to left. The files must be
    // non-null and distinct: a null one would count as a retry item, and a diffable snapshot needs
    // unique identifiers.
    void update(const std::vector<std::shared_ptr<File>>& shown, bool animated) {
        typename DataSource::Snapshot snapshot;
        snapshot.appendSections({Section::main});
        std::vector<FilesCollectionItem> items;
        const bool rightToLeft = isRightToLeft();
        if (showRetry_ && !rightToLeft) items.push_back(FilesCollectionItem::retry());
        for (const auto& file : shown) items.push_back(FilesCollectionItem::of(file));
        if (showRetry_ && rightToLeft) items.push_back(FilesCollectionItem::retry());
        snapshot.appendItems(items, Section::main);
        files()->apply(snapshot, animated);
    }

    // The files shown, in order.
    std::vector<std::shared_ptr<File>> shownFiles() {
        std::vector<std::shared_ptr<File>> result;
        for (const auto& item : files()->snapshot().itemIdentifiers())
            if (!item.isRetry()) result.push_back(item.file);
        return result;
    }

    // The work is posted, and the snapshot is read when it runs, so changes made in between are
    // kept. A second tap on the same close button finds the item gone and does nothing. The
    // closure keeps the file alive but not the strip.
    virtual void remove(const std::shared_ptr<File>& file) {
        std::weak_ptr<FilesCollectionView> weak = self();
        Concurrency::MainActor::post([weak, file] {
            const auto strip = weak.lock();
            if (!strip) return;
            auto snapshot = strip->files()->snapshot();
            const auto item = FilesCollectionItem::of(file);
            if (!snapshot.indexPathForItem(item)) return;
            snapshot.deleteItems({item});
            strip->files()->apply(snapshot, true);
        });
    }
    // While the retry button is on, a tap on a tile means retry too, and onClick_ is not called
    // even if onRetry is empty.
    virtual void click(const std::shared_ptr<File>& file) {
        if (showRetry_) {
            if (onRetry) onRetry();
            return;
        }
        if (onClick_) onClick_(file);
    }
    virtual void retry() {
        if (onRetry) onRetry();
    }

    void didClickClose(const std::shared_ptr<File>& file) override { remove(file); }
    void didClick(const std::shared_ptr<File>& file) override { click(file); }
    void didClickRetry() override { retry(); }

    // With the retry button first, item 0 is 24 points wide and the tiles after it 200, all 58
    // high. An index path that is not in the snapshot gets a zero size.
    std::optional<UIKit::CGSize> sizeForItemAt(UIKit::UICollectionView&, UIKit::UICollectionViewLayout&,
                                               UIKit::IndexPath indexPath) override {
        const auto item = files()->snapshot().itemIdentifierAt(indexPath);
        if (!item) return UIKit::CGSize{0, 0};
        return item->isRetry() ? UIKit::CGSize{24, 58} : UIKit::CGSize{200, 58};
    }

  protected:
    // Wires the delegates and the become-active re-apply; make() of each strip calls it.
    void finishSetup() {
        const auto strip = self();
        delegate = std::static_pointer_cast<UIKit::UICollectionViewDelegate>(strip);
        std::weak_ptr<FilesCollectionView> weak = strip;
        // The observer holds the strip weakly, so waiting for the notification does not keep a
        // closed strip alive.
        becomeActive_ = Foundation::NotificationCenter::defaultCenter().observe(
            Foundation::Notification::Name{UIKit::UIApplicationDidBecomeActiveNotification}, nullptr,
            [weak](const Foundation::Notification&) {
                if (const auto s = weak.lock()) s->reapply();
            });
    }

    std::shared_ptr<UIKit::UICollectionViewCell> dequeueFileCell(UIKit::UICollectionView& view,
                                                                 UIKit::IndexPath indexPath,
                                                                 const std::shared_ptr<File>& file) {
        auto cell = view.dequeue<Cell>("FileCell", indexPath);
        if (!cell) return nullptr;
        // Cells are reused, so the delegate and the file are both set again on every dequeue. The
        // cast picks the FileCell side of the strip, which is a delegate for both cell kinds.
        cell->delegate = std::static_pointer_cast<FileCell::Delegate>(self());
        cell->update(file);
        return cell;
    }
    std::shared_ptr<UIKit::UICollectionViewCell> dequeueRetryCell(UIKit::UICollectionView& view,
                                                                  UIKit::IndexPath indexPath) {
        auto cell = view.dequeue<FileRetryCell>("RetryCell", indexPath);
        if (cell) cell->delegate = std::static_pointer_cast<FileRetryCell::Delegate>(self());
        return cell;
    }

  private:
    // Needs a shared_ptr that already owns the strip, so nothing that leads here may run in the
    // constructor.
    std::shared_ptr<FilesCollectionView> self() {
        return std::dynamic_pointer_cast<FilesCollectionView>(shared_from_this());
    }
    static bool isRightToLeft() {
        return UIKit::UIApplication::shared().userInterfaceLayoutDirection ==
               UIKit::UIUserInterfaceLayoutDirection::rightToLeft;
    }
    // Runs the current files through update() again, which picks up the present showRetry_ and
    // layout direction.
    void reapply() { update(shownFiles(), true); }

    std::shared_ptr<DataSource> files_;
    bool showRetry_ = false;
    std::function<void(std::shared_ptr<File>)> onClick_;
    Foundation::NotificationCenter::Observation becomeActive_;
};
