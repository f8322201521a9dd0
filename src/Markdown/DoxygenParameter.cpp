/*
 * Builds a parameter block whose name lives in the payload and whose children hang below it.
 */
#include "src/Markdown/DoxygenParameter.hpp"

#include "src/Markdown/InlineContainer.hpp"
#include "src/Markdown/MarkupStop.hpp"

DoxygenParameter::DoxygenParameter(std::string name, std::vector<RawMarkupPtr> children,
                                   bool rangeFromChildren, RawChildren)
    : TypedMarkup(rootData(RawMarkupData::doxygenParam{std::move(name)},
                           rangeFromChildren ? RawMarkup::spanningRange(children) : std::nullopt, children)) {
}

const std::string& DoxygenParameter::name() const {
    return payload<RawMarkupData::doxygenParam>("Markdown/DoxygenParameter").name;
}

// Swaps in a whole new payload, which is enough because the name is its only constructor argument;
// the children are not passed.
void DoxygenParameter::setName(std::string name) {
    replaceRawData(RawMarkupData::doxygenParam{std::move(name)});
}
