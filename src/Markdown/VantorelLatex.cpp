/*
 * Reads the display flag and the math source from the node's data; plainText returns a copy.
 */
#include "src/Markdown/VantorelLatex.hpp"

bool VantorelLatex::isBlock() const {
    return payload<RawMarkupData::vantorelLatex>("Markdown/VantorelLatex").isBlock;
}

std::string VantorelLatex::plainText() const {
    return payload<RawMarkupData::vantorelLatex>("Markdown/VantorelLatex").latex;
}
