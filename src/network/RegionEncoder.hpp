#pragma once

#include "platform/net/ParameterEncoder.hpp"

// Writes nothing: the region request carries no query and no body, whatever it is given.
class RegionEncoder final : public Net::ParameterEncoder {
  public:
    std::expected<void, Net::RequestError> encode(const Net::Parameters&, Net::URLRequest&) const override {
        return {};
    }
};
