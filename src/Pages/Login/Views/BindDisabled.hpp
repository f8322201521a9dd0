#pragma once

#include "platform/combine/AnyCancellable.hpp"
#include "src/foundation/CurrentValuePublished.hpp"

namespace UIKit {
class UIView;
}

// While `disabled` is true the view ignores touches and is drawn at half alpha. The subscription
// holds the view weakly and lives in `store`.
void bindDisabled(UIKit::UIView& view, const CurrentValuePublished<bool>& disabled,
                  Combine::Cancellables& store);
