#pragma once

#include <memory>
#include <vector>

#include "platform/concurrency/Task.hpp"
#include "src/Mermaid/MermaidGenerationWebView.hpp"
#include "src/Mermaid/MermaidTaskPool.hpp"

// Feeds the pool's newest waiting task to the generation web view, one at a time. Main thread.
class MermaidRenderer : public std::enable_shared_from_this<MermaidRenderer> {
  public:
    // Returns at once; the web view becomes ready once its page has loaded.
    static std::shared_ptr<MermaidRenderer> make(std::shared_ptr<MermaidTaskPool> taskPool);

    // Starts the next render when a web view is idle. Call it after every enqueue.
    void renderNextTask();
    // A web view whose page has finished loading (or failed to: its renders then fail).
    static Concurrency::Task<std::shared_ptr<MermaidGenerationWebView>> makeWebView(int id);

    const std::shared_ptr<MermaidTaskPool> taskPool;
    std::vector<std::shared_ptr<MermaidGenerationWebView>> webViews;  // the idle ones

  private:
    explicit MermaidRenderer(std::shared_ptr<MermaidTaskPool> pool) : taskPool(std::move(pool)) {}
};
