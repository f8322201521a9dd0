#pragma once

#include "platform/net/ParameterEncoder.hpp"

#include <string>
#include <vector>

// The query of the file-state request: "file_ids=<id>" for every id in order, joined by "&". Each id
// is encoded as a query value, so "&", "=", "#" or "+" in an id never adds or cuts a parameter. The
// URL's query is replaced; the parameters handed to the encoder are not used.
class FileIdsEncoder final : public Net::ParameterEncoder {
  public:
    explicit FileIdsEncoder(std::vector<std::string> ids) : ids(std::move(ids)) {}

    std::expected<void, Net::RequestError> encode(const Net::Parameters& parameters,
                                                  Net::URLRequest& request) const override;

    std::vector<std::string> ids;
};
