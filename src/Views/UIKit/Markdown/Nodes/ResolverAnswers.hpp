#pragma once

#include "src/Views/UIKit/Markdown/Nodes/DocumentContext.hpp"

#include <cstdint>
#include <map>
#include <optional>

// What a context's citation and reference resolvers answered while a text was made from it, so that
// a later context can tell whether the same text would come out.
class ResolverAnswers {
  public:
    // A copy of the context whose resolvers note here each answer they give.
    DocumentContext recording(const DocumentContext& context) {
        DocumentContext copy = context;
        if (context.citationDisplayResolver) {
            copy.citationDisplayResolver = [this, resolve = context.citationDisplayResolver](std::int64_t n) {
                auto answer = resolve(n);
                citations_.insert_or_assign(n, answer);
                return answer;
            };
        }
        if (context.referenceDisplayResolver) {
            copy.referenceDisplayResolver = [this, resolve = context.referenceDisplayResolver](std::int64_t n) {
                auto answer = resolve(n);
                references_.insert_or_assign(n, answer);
                return answer;
            };
        }
        return copy;
    }

    // Whether the context answers each noted question as it was answered; the caller checks first
    // that it has the same resolvers.
    bool hold(const DocumentContext& context) const {
        for (const auto& [n, answer] : citations_)
            if (context.citationDisplayResolver(n) != answer) return false;
        for (const auto& [n, answer] : references_) {
            const auto now = context.referenceDisplayResolver(n);
            if (now.has_value() != answer.has_value()) return false;
            if (now && (!(now->display == answer->display) || now->responseId != answer->responseId)) return false;
        }
        return true;
    }

    void clear() {
        citations_.clear();
        references_.clear();
    }

  private:
    std::map<std::int64_t, std::optional<std::int64_t>> citations_;
    std::map<std::int64_t, std::optional<DocumentContext::ReferenceDisplay>> references_;
};
