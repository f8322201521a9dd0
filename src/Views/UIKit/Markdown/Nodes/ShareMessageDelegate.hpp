#pragma once

#include <cstdint>

// The view that draws a message into a share image, as the diagram views of that message see it:
// it waits until every diagram they started has finished.
class ShareMessageDelegate {
  public:
    virtual ~ShareMessageDelegate() = default;
    virtual void mermaidDidStart(std::int64_t id) = 0;
    virtual void mermaidDidFinish(std::int64_t id) = 0;
};
