#include "src/Mermaid/MermaidRenderer.hpp"

#include "platform/concurrency/MainActor.hpp"
#include "src/foundation/SafeContinuation.hpp"

std::shared_ptr<MermaidRenderer> MermaidRenderer::make(std::shared_ptr<MermaidTaskPool> taskPool) {
    auto renderer = std::shared_ptr<MermaidRenderer>(new MermaidRenderer(std::move(taskPool)));
    std::weak_ptr<MermaidRenderer> weak = renderer;
    // The browser starts, and the page's load with it, in the turn that asks for the first diagram.
    WebKit::WKWebView::startBrowserProcess();
    auto webView = MermaidGenerationWebView::make(0);
    // Until the page has loaded, its callback keeps the web view.
    auto keep = std::make_shared<std::shared_ptr<MermaidGenerationWebView>>(std::move(webView));
    (*keep)->onNavigationOver = [weak, keep] {
        auto view = std::exchange(*keep, nullptr);
        if (!view) return;
        // Handed over after the web view has told of its load, not from inside its telling.
        Concurrency::MainActor::post([weak, view = std::move(view)]() mutable {
            auto self = weak.lock();
            if (!self) return;
            self->webViews.push_back(std::move(view));
            self->renderNextTask();
        });
    };
    return renderer;
}

Concurrency::Task<std::shared_ptr<MermaidGenerationWebView>> MermaidRenderer::makeWebView(int id) {
    auto body =
        [id](std::shared_ptr<SafeContinuation<std::shared_ptr<MermaidGenerationWebView>>> continuation) {
            auto webView = MermaidGenerationWebView::make(id);
            // Until the page has loaded, the continuation's callback keeps the web view.
            auto keep = std::make_shared<std::shared_ptr<MermaidGenerationWebView>>(webView);
            webView->onNavigationOver = [continuation, keep] {
                if (auto view = std::exchange(*keep, nullptr)) continuation->resume(view);
            };
        };
    co_return co_await withSafeContinuation<std::shared_ptr<MermaidGenerationWebView>>("makeWebView(id:)",
                                                                                       std::move(body));
}

void MermaidRenderer::renderNextTask() {
    Concurrency::MainActor::assertIsolated();
    if (webViews.empty()) return;
    auto params = taskPool->nextTask();
    if (!params) return;
    auto webView = webViews.front();
    webViews.erase(webViews.begin());
    std::weak_ptr<MermaidRenderer> weak = weak_from_this();
    auto handedOut = *params;
    webView->generate(*params, [weak, handedOut, webView](const MermaidGeneration& generation) {
        if (generation.params.completion) generation.params.completion(generation);
        auto self = weak.lock();
        if (!self) return;
        self->taskPool->finish(handedOut);
        self->webViews.push_back(webView);
        self->renderNextTask();
    });
}
