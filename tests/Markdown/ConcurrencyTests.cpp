/*
 * Checks that one markup tree can be read and edited from several threads at once. A
 * single-threaded walk first records the node count and the paragraph text; the threads then
 * repeat that walk while making edits, which produce new trees and leave the shared one as it was.
 * The second test drops the document and reads a surviving node from another thread.
 */
#include "TreeFixtures.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace ConcurrencyTests {
using namespace TreeFixtures;

namespace {
// A document of `count` paragraphs "p<i>" with an emphasis each.
Document wideDocument(int count) {
    std::vector<RawMarkupPtr> paragraphs;
    for (int i = 0; i < count; ++i)
        paragraphs.push_back(paragraph(
            {text("p" + std::to_string(i)), raw(RawMarkupData::emphasis{'_'}, std::nullopt, {text("e")})},
            range(i + 1, 1, i + 1, 5)));
    return document(std::move(paragraphs));
}

struct Reading {
    int64_t nodes = 0;
    std::string text;
};

void read(const MarkupPtr& node, Reading& reading) {
    ++reading.nodes;
    // Text is taken at paragraphs alone. The walk still goes down into their children, so adding
    // text there too would repeat it.
    if (const auto* plain = node->as<PlainTextConvertibleMarkup>();
        plain && node->markupKind() == RawMarkupKind::paragraph)
        reading.text += plain->plainText();
    for (const auto& child : node->children()) read(child, reading);
}
}  // namespace

TEST(Concurrency, ManyThreadsReadAndEditOneTree) {
    const auto doc = wideDocument(64);
    Reading expected;
    read(doc.boxed(), expected);
    // One document plus 64 paragraphs of 4 nodes each (paragraph, text, emphasis, inner text)
    // makes 257.
    ASSERT_EQ(expected.nodes, doc.subtreeCount());

    std::atomic<int> mismatches{0};
    std::vector<uint64_t> editedRoots(6);
    std::vector<std::thread> threads;
    // Thread t edits paragraph t and compares paragraph t + 1, so the highest index used is 6 of
    // 64.
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                Reading reading;
                read(doc.boxed(), reading);
                if (reading.nodes != expected.nodes || reading.text != expected.text) ++mismatches;
                // Edits share every untouched subtree with the tree other threads are reading.
                auto word = as<Text>(doc.childThrough({t, 0}));
                word.setString("edited by " + std::to_string(t));
                if (word.root()->childAt(t + 1)->raw().markup.get() != doc.childAt(t + 1)->raw().markup.get())
                    ++mismatches;
                // Each thread writes its own slot, so the vector needs no lock. The id of the last
                // round stays.
                editedRoots[static_cast<std::size_t>(t)] = word.identifier().rootId;
            }
        });
    for (auto& thread : threads) thread.join();

    EXPECT_EQ(mismatches.load(), 0);
    Reading after;
    read(doc.boxed(), after);
    EXPECT_EQ(after.text, expected.text);
    // std::unique drops adjacent repeats only, hence the sort. An unchanged end means the six root
    // ids differ.
    std::sort(editedRoots.begin(), editedRoots.end());
    EXPECT_EQ(std::unique(editedRoots.begin(), editedRoots.end()), editedRoots.end());
}

TEST(Concurrency, NodesOutliveTheirTreeAcrossThreads) {
    MarkupPtr deepText;
    {
        auto doc = wideDocument(4);
        deepText = doc.childThrough({3, 1, 0});
    }
    std::thread reader([&] {
        EXPECT_EQ(deepText->as<Text>()->string(), "e");
        EXPECT_EQ(deepText->root()->childCount(), 4);  // the parent chain keeps the tree alive
    });
    // The thread reads deepText by reference, so it must finish before the reset.
    reader.join();
    deepText.reset();
}

}  // namespace ConcurrencyTests
