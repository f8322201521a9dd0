/*
 * Traces the outline clockwise from the left end of the top edge. The rectangle needs to be at
 * least 40 wide and 24 high, or the straight edges run backwards.
 */
#include "src/Pages/Session/SessionMessage/InputAreaView/TabShape.hpp"

UIKit::UIBezierPath tabShapePath(const UIKit::CGRect& r) {
    UIKit::UIBezierPath path;
    const auto minX = r.minX(), minY = r.minY(), maxX = r.maxX(), maxY = r.maxY();
    path.moveTo({minX + 20, minY});
    path.addLineTo({maxX - 20, minY});
    // From (80, 0) to (100, 20) in a 100-wide rectangle at the origin, pulled towards (100, 0).
    path.addCurveTo({maxX, minY + 20}, {maxX, minY}, {maxX, minY + 20});
    path.addLineTo({maxX, maxY - 4});
    path.addCurveTo({maxX - 4, maxY}, {maxX, maxY}, {maxX - 4, maxY});
    path.addLineTo({minX + 4, maxY});
    path.addCurveTo({minX, maxY - 4}, {minX, maxY}, {minX, maxY - 4});
    path.addLineTo({minX, minY + 20});
    path.addCurveTo({minX + 20, minY}, {minX, minY}, {minX + 20, minY});
    path.close();
    return path;
}
