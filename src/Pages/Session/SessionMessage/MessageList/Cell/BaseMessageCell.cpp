#include "src/Pages/Session/SessionMessage/MessageList/Cell/BaseMessageCell.hpp"

#include "src/Pages/Session/SessionMessage/MessageList/MessageListColors.hpp"

BaseMessageCell::BaseMessageCell() {
    selectionStyle = UIKit::UITableViewCellSelectionStyle::none;
    measuresBySizeThatFits = true;
    setBackgroundColor(MessageListColors::rowBackground());
}
