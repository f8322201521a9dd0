/*
 * Shifts each line's origin up by baselineOffset and picks how the used rectangle is measured.
 */
#include "src/Views/UIKit/TextCenterAlignedLayoutManager.hpp"

using namespace UIKit;

CGPoint TextCenterAlignedLayoutManager::originForLine(std::size_t index, const CGRect& lineRect, CGPoint origin) const {
    const CGPoint laidOut = NSLayoutManager::originForLine(index, lineRect, origin);
    // Y grows downwards, so a line laid out at 20 with offset 3 draws at 17.
    return {laidOut.x, laidOut.y - baselineOffset};
}

CGRect TextCenterAlignedLayoutManager::usedRectFor() {
    if (useExternalSizeComputing && textStorage() != nullptr && textContainer())
        return usedRect(*textStorage(), textContainer()->size);
    return usedRectForTextContainer();
}
