/*
 * Checks how file extensions, MIME types and type identifiers map to each other, and which types
 * conform to which. The first test asks UTType, which answers from the system's MIME database, so
 * the machine needs one. The second writes small database files into a folder of its own and
 * builds a MimeDatabase on them, so each rule meets a known input.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/uniformtypes/MimeDatabase.hpp"
#include "platform/uniformtypes/UTType.hpp"
#include "tests/support/TestPaths.hpp"

namespace UTTypeTests {
using UniformTypes::MimeDatabase;
using UniformTypes::UTType;

namespace {
struct ExtensionCase {
    const char* extension;
    const char* mimeType;
    bool image;
    bool pdf;
    bool text;
};
}  // namespace

// The system database answers what the attachment code asks: types of extensions in any case,
// their MIME types and their conformance to image, pdf and text.
TEST(UTType, ExtensionsMapToTypesOfTheSystemDatabase) {
    // heic expects image/heif, the canonical name that image/heic is an alias of. xlsx shows that
    // a known type may be neither image, pdf nor text.
    const ExtensionCase cases[] = {
        {"jpeg", "image/jpeg", true, false, false}, {"JPG", "image/jpeg", true, false, false},
        {"png", "image/png", true, false, false},   {"heic", "image/heif", true, false, false},
        {"pdf", "application/pdf", false, true, false}, {"PDF", "application/pdf", false, true, false},
        {"txt", "text/plain", false, false, true},  {"md", "text/markdown", false, false, true},
        {"py", "text/x-python", false, false, true},
        {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extension);
        const auto type = UTType::fromFilenameExtension(c.extension);
        ASSERT_TRUE(type);
        EXPECT_EQ(type->preferredMIMEType(), c.mimeType);
        EXPECT_EQ(type->conforms(UTType::image()), c.image);
        EXPECT_EQ(type->conforms(UTType::pdf()), c.pdf);
        EXPECT_EQ(type->conforms(UTType::text()), c.text);
        EXPECT_TRUE(type->conforms(UTType::data()));
    }
    EXPECT_FALSE(UTType::fromFilenameExtension("notatype-zz9"));
    EXPECT_FALSE(UTType::fromFilenameExtension(""));
    EXPECT_FALSE(UTType::fromFilenameExtension("pdf", UTType::image())) << "a pdf is no image";
    EXPECT_EQ(UTType::jpeg().identifier(), "public.jpeg");
    EXPECT_EQ(UTType::fromFilenameExtension("jpg")->identifier(), "public.jpeg");
    EXPECT_EQ(UTType::fromIdentifier("public.png"), UTType::png());
    EXPECT_EQ(UTType::fromMIMEType("image/heic"), UTType::heic()) << "an alias names the canonical type";
    // An image can have many formats, so the general type has no MIME type to prefer.
    EXPECT_FALSE(UTType::image().preferredMIMEType());
    EXPECT_EQ(UTType::pdf().preferredFilenameExtension(), "pdf");
}

// A database of its own folders: weights decide, case-sensitive globs match as written, and the
// subclass relation (with plain text under every text type) carries conformance.
TEST(MimeDatabase, WeightsCaseAndSubclassesOfItsFolders) {
    const auto folder = VtTest::binaryDir() / "mime-db-test";
    std::filesystem::create_directories(folder);
    // A line holds weight, type, glob and optional flags, where cs makes the glob case-sensitive.
    // The comment, the line without colons and the bare star must not give an extension.
    std::ofstream(folder / "globs2") << "# generated\n"
                                        "80:application/x-heavy:*.dat\n"
                                        "50:application/x-light:*.dat\n"
                                        "50:text/x-upper:*.C:cs\n"
                                        "50:text/x-lower:*.c\n"
                                        "bad line\n"
                                        "50:application/x-any:*\n"
                                        "50:image/x-thing:*.thing\n";
    // An alias line names the alias first and then the canonical type; a subclass line names the
    // child first and then its parent.
    std::ofstream(folder / "aliases") << "image/x-old image/x-thing\n";
    std::ofstream(folder / "subclasses") << "application/x-light application/x-heavy\n"
                                            "image/x-thing application/x-light\n";
    // The second folder does not exist, and the database has to do without it.
    const MimeDatabase db({folder, folder / "missing"});
    // Two types claim dat and weight 80 beats 50. The capitals match because neither glob is
    // marked cs.
    EXPECT_EQ(db.typeForExtension("DAT"), "application/x-heavy");
    EXPECT_EQ(db.typeForExtension("C"), "text/x-upper");
    EXPECT_EQ(db.typeForExtension("c"), "text/x-lower");
    EXPECT_FALSE(db.typeForExtension("any"));
    EXPECT_EQ(db.canonical("image/x-old"), "image/x-thing");
    // The alias leads to image/x-thing, from there to application/x-light and then to
    // application/x-heavy, so this needs the canonical name and two steps up.
    EXPECT_TRUE(db.isSubclass("image/x-old", "application/x-heavy"));
    EXPECT_FALSE(db.isSubclass("application/x-heavy", "image/x-thing"));
    EXPECT_TRUE(db.isSubclass("text/x-upper", "text/plain"));
    EXPECT_EQ(db.extensionForType("text/x-upper"), "C");
}

}  // namespace UTTypeTests
