#pragma once

#include "platform/uikit/UICollectionViewFlowLayout.hpp"

// One horizontal line of attachment tiles, 10 points apart.
class FilesCollectionViewLayout : public UIKit::UICollectionViewFlowLayout {
  public:
    FilesCollectionViewLayout() {
        scrollDirection = UIKit::UICollectionViewScrollDirection::horizontal;
        minimumInteritemSpacing = 10;
    }
};
