// A library loaded at its first use: one that is not installed, or lacks a function, is an error the
// caller is given, not a crash.
#include "platform/foundation/RuntimeLibrary.hpp"

#include <gtest/gtest.h>

#include <cstddef>

namespace RuntimeLibraryTests {

namespace {

using Foundation::RuntimeLibrary;

TEST(RuntimeLibrary, AMissingLibraryOrFunctionIsAnError) {
    const auto missing = RuntimeLibrary::open("libvt-never-installed.so.7", "the test's library");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().rfind("the test's library cannot be loaded: ", 0), 0u) << missing.error();

    auto c = RuntimeLibrary::open("libc.so.6", "the C library");
    ASSERT_TRUE(c) << c.error();
    std::size_t (*length)(const char*) = nullptr;
    c->find(length, "strlen");
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(c->missingError(), "");
    void (*absent)() = nullptr;
    void (*alsoAbsent)() = nullptr;
    c->find(absent, "vt_no_such_function");
    c->find(alsoAbsent, "vt_nor_this_one");
    EXPECT_EQ(absent, nullptr);
    EXPECT_EQ(c->missingError(), "the C library libc.so.6 has no vt_no_such_function");
}

}  // namespace

}  // namespace RuntimeLibraryTests
