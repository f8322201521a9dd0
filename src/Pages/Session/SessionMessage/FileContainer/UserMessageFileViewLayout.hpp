/*
 * Takes the base layout's start and end attributes for an inserted or deleted tile and moves them
 * left through one shared helper, so both animations cover the same distance.
 */
#pragma once

#include "src/Pages/Session/SessionMessage/FileContainer/FilesCollectionViewLayout.hpp"

// A sent message's strip: tiles slide in from, and out to, the left by one tile and the spacing.
class UserMessageFileViewLayout : public FilesCollectionViewLayout {
  public:
    std::optional<UIKit::UICollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItem(
        UIKit::IndexPath indexPath) const override {
        return shifted(FilesCollectionViewLayout::initialLayoutAttributesForAppearingItem(indexPath));
    }
    std::optional<UIKit::UICollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItem(
        UIKit::IndexPath indexPath) const override {
        return shifted(FilesCollectionViewLayout::finalLayoutAttributesForDisappearingItem(indexPath));
    }

  private:
    std::optional<UIKit::UICollectionViewLayoutAttributes> shifted(
        std::optional<UIKit::UICollectionViewLayoutAttributes> attributes) const {
        // No attributes from the base layout means none here. Otherwise a tile 200 wide with
        // spacing 10 is moved by -210, added to any transform it already has.
        if (!attributes) return attributes;
        attributes->transform =
            attributes->transform.translatedBy(-(attributes->frame.width() + minimumInteritemSpacing), 0);
        return attributes;
    }
};
