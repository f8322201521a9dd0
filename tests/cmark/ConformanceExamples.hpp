#pragma once

#include <string>
#include <vector>

struct ConformanceExample {
  int number = 0;
  std::string section;
  std::string markdown;
  std::string html;
};

// Reads the examples of a CommonMark-style conformance text ("→" stands for a tab).
std::vector<ConformanceExample> loadConformanceExamples(const std::string &path);

// The usual comparison form: whitespace between tags dropped, line ends unified.
std::string normalizeHtml(const std::string &html);
