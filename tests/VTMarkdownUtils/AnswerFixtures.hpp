#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/TestPaths.hpp"

// A recorded answer of tests/VTMarkdownUtils/fixtures ("answer-sorting.md", "answer-report.md", ...):
// headings, lists, quotes, tables, code and math as the service writes them.
inline std::string answerFixture(const std::string& name) {
    std::ifstream in(VtTest::sourceRoot() / "tests/VTMarkdownUtils/fixtures" / name);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}
