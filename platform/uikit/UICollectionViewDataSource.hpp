/*
 * Interface through which a collection view gets its contents: the section and item counts, the
 * cells and the supplementary views. A source must supply the item count and the cells; the
 * defaults describe a single section and give null for a supplementary view.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/uikit/IndexPath.hpp"

namespace UIKit {

class UICollectionView;
class UICollectionViewCell;
class UICollectionReusableView;

class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual int numberOfSections(UICollectionView& /*view*/) { return 1; }
    virtual int numberOfItemsInSection(UICollectionView& view, int section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAt(UICollectionView& view, IndexPath indexPath) = 0;
    virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElement(UICollectionView& /*view*/,
                                                                                 const std::string& /*kind*/,
                                                                                 IndexPath /*indexPath*/) {
        return nullptr;
    }
};

}  // namespace UIKit
