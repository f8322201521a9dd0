/*
 * Builds a list-style section from a list configuration, settling its row height, insets,
 * background and separator colour up front.
 */
#include "platform/uikit/NSCollectionLayoutSection.hpp"

namespace UIKit {

std::shared_ptr<NSCollectionLayoutSection> NSCollectionLayoutSection::list(
    const UICollectionLayoutListConfiguration& configuration, const NSCollectionLayoutEnvironment&) {
    auto section = make(NSCollectionLayoutDimension::estimated(44));
    section->listConfiguration = configuration;
    using A = UICollectionLayoutListConfiguration::Appearance;
    const bool inset = configuration.appearance == A::insetGrouped;
    if (inset) section->contentInsets = {0, 20, 0, 20};
    // An explicit colour with alpha 0 leaves the section's background unset, meaning none, while
    // no colour at all falls back to the system background.
    if (configuration.backgroundColor) {
        if (configuration.backgroundColor->cgColor().alpha > 0)
            section->backgroundColor = configuration.backgroundColor;
    } else {
        section->backgroundColor = UIColor::systemBackground();
    }
    // With separators off, the colour stays unset.
    if (configuration.showsSeparators)
        section->separatorColor =
            configuration.separatorColor ? *configuration.separatorColor : UIColor::separator();
    return section;
}

}  // namespace UIKit
