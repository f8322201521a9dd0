/*
 * Draws one answer holding all the fixture diagrams, once in light and once in dark, and writes
 * both pictures to the snapshot folder. The text is parsed a single time; each pass sets the
 * style, builds a new container from that document, waits until its diagram views have succeeded
 * or failed, and only then measures and draws the page. The light images are kept for comparison,
 * to show that the dark pass made drawings of its own. One fixture cannot be parsed and must end
 * in the failure notice.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Snapshot.hpp"
#include "src/Views/UIKit/Markdown/Nodes/NormalContainerNodeView.hpp"
#include "src/Views/UIKit/Palette.hpp"
#include "tests/MermaidViews/MermaidViewsTestSupport.hpp"
#include "tests/support/TestPaths.hpp"

namespace MermaidAnswerSnapshotTests {

using namespace MermaidViewsTest;
using namespace UIKit;
using Container = NormalContainerNodeView<ResponseMarkdownAdapter>;
using Mermaid = MermaidView<ResponseMarkdownAdapter>;
using Case = MermaidPreviewState::Case;

namespace {

// The name introduces the diagram in the answer, labels a failing case in the test's trace, and
// singles out "broken", the one expected to fail.
struct Fixture {
    const char* name;
    const char* source;
};

// The order counts: the test pairs the view at each index with the fixture at the same index.
const Fixture diagrams[] = {
    {"flowchart",
     "flowchart TD\n  A[Question] --> B{Known?}\n  B -->|yes| C[Answer]\n  B -->|no| D[Search the web]\n  D "
     "--> C"},
    {"sequence",
     "sequenceDiagram\n  participant U as User\n  participant A as Assistant\n  U->>A: Question\n  "
     "A-->>U: Streamed answer\n  U->>A: Follow-up"},
    {"class",
     "classDiagram\n  class Session {\n    +String id\n    +send(text)\n  }\n  class Message {\n    +Int "
     "id\n    "
     "+String role\n  }\n  Session \"1\" --> \"*\" Message"},
    {"state",
     "stateDiagram-v2\n  [*] --> Idle\n  Idle --> Streaming: send\n  Streaming --> Idle: finished\n  "
     "Streaming --> Failed: error\n  Failed --> [*]"},
    {"gantt",
     "gantt\n  title Release\n  dateFormat YYYY-MM-DD\n  section Build\n  Parser :a1, 2024-01-01, 10d\n  "
     "Views  :after a1, 8d\n  section Ship\n  Review :2024-01-20, 5d"},
    {"pie", "pie title Answers by kind\n  \"Text\" : 62\n  \"Code\" : 23\n  \"Diagrams\" : 15"},
    {"broken", "flowchart TD\n  A --> \n  --> B ]]"},
};

class MermaidAnswerSnapshotTest : public MermaidViewsTestBase {
  protected:
    // The answer as one document: a sentence before each diagram.
    static std::string answerText() {
        std::string markdown;
        for (const auto& diagram : diagrams) {
            // The blank lines keep the sentence and the diagram block apart, so that each is
            // parsed as a block of its own.
            markdown +=
                std::string("The ") + diagram.name + " diagram:\n\n" + mermaidBlock(diagram.source) + "\n\n";
        }
        return markdown;
    }

    // Renders the answer on the page background, waits for every diagram and writes the picture.
    std::shared_ptr<const UIImage> snapshot(const Document& document, UIUserInterfaceStyle style,
                                            std::vector<Mermaid*>& views) {
        // Interface style and diagram theme are two separate settings. Both have to be in place
        // before load, since loading is what asks for the drawings.
        setStyle(style);
        VTColorThemeStore::current().setAppColorScheme(
            style == UIUserInterfaceStyle::dark ? VTColorTheme::dark : VTColorTheme::light);
        constexpr CGFloat width = 393, margin = 16;
        // Replaces the container of the pass before. The member keeps the new one alive after this
        // method returns, so the raw pointers put into views stay usable until the next call.
        container_ = Container::make(context, Container::FlatKind::whole);
        container_->load(document, *documentContext);
        views.clear();
        collect(*container_, views);
        // Checked before waiting, because the loop below would be satisfied at once by an empty
        // list.
        EXPECT_EQ(views.size(), std::size(diagrams));
        const bool drawn = waitUntil([&] {
            for (auto* view : views) {
                const auto kind = view->previewState().kind;
                // Only the two end states count; a view that is idle, loading or showing a
                // temporary image keeps the wait going.
                if (kind != Case::finalSuccess && kind != Case::fail) return false;
            }
            return true;
        });
        EXPECT_TRUE(drawn) << "not every diagram came back";
        // The content is 393 - 2 * 16 = 361 points wide, and the page is 32 points taller than the
        // height measured for it.
        const CGFloat height = MarkdownViewsTest::layOut(*container_, width - 2 * margin).height;
        container_->setFrame({margin, margin, width - 2 * margin, height});
        auto page = UIView::make(CGRect{0, 0, width, height + 2 * margin});
        page->setBackgroundColor(Palette::backgroundPrimary());
        page->addSubview(container_);
        auto image = Render::Snapshot::ofView(*page);
        const auto folder = VtTest::binaryDir() / "snapshots" / "markdown";
        std::filesystem::create_directories(folder);
        const auto path =
            folder / (style == UIUserInterfaceStyle::dark ? "mermaid-dark.png" : "mermaid-light.png");
        EXPECT_TRUE(image && Render::Snapshot::writePNG(*image, path.string())) << path;
        return image;
    }

    std::shared_ptr<Container> container_;
};

}  // namespace

TEST_F(MermaidAnswerSnapshotTest, FixtureDiagramsDrawInAnAnswerInLightAndDark) {
    const Document document = MarkdownViewsTest::parse(answerText());
    std::vector<Mermaid*> light;
    const auto lightImage = snapshot(document, UIUserInterfaceStyle::light, light);
    // The images are taken out now because the dark pass lets go of the light container, after
    // which the pointers in light may no longer be used.
    std::vector<UIImagePtr> lightImages;
    for (auto* view : light) lightImages.push_back(view->previewState().image);

    std::vector<Mermaid*> dark;
    const auto darkImage = snapshot(document, UIUserInterfaceStyle::dark, dark);
    ASSERT_TRUE(lightImage && darkImage);
    // The theme may change colours but not the layout, so both pages must come out equally large.
    EXPECT_EQ(lightImage->size(), darkImage->size());
    ASSERT_EQ(dark.size(), std::size(diagrams));
    for (std::size_t i = 0; i < dark.size(); ++i) {
        SCOPED_TRACE(diagrams[i].name);
        const bool broken = std::string(diagrams[i].name) == "broken";
        EXPECT_EQ(dark[i]->previewState().kind, broken ? Case::fail : Case::finalSuccess);
        if (broken) {
            EXPECT_FALSE(dark[i]->previewView().exceptionView().isHidden());
            continue;
        }
        // Each theme has its own drawing, shown whole inside the 336-point area.
        ASSERT_TRUE(dark[i]->previewState().image && lightImages[i]);
        // Compares the image objects, not their pixels: the same object would mean the dark view
        // had been given the light drawing.
        EXPECT_NE(dark[i]->previewState().image, lightImages[i]);
        const auto& imageView = dark[i]->previewView().imageView();
        EXPECT_FALSE(imageView.isHidden());
        EXPECT_DOUBLE_EQ(imageView.frame().size.height, 336);
        EXPECT_GT(dark[i]->previewState().image->size().width, 50);
    }
}

}  // namespace MermaidAnswerSnapshotTests
