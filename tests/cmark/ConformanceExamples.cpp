/*
 * Turns a conformance text into numbered examples and brings HTML into a form in which two
 * renderings can be compared. The loader goes through the file line by line in three states, fills
 * one example at a time and stores it when its closing fence arrives. Arrows become tabs in both
 * halves. A path that cannot be opened simply yields an empty list.
 */
#include "tests/cmark/ConformanceExamples.hpp"

#include <fstream>
#include <sstream>

namespace {

std::string untab(std::string s) {
  const std::string arrow = "\xE2\x86\x92";
  size_t pos = 0;
  while ((pos = s.find(arrow, pos)) != std::string::npos) {
    s.replace(pos, arrow.size(), "\t");
    pos += 1;
  }
  return s;
}

}  // namespace

std::vector<ConformanceExample> loadConformanceExamples(const std::string &path) {
  std::ifstream in(path);
  std::vector<ConformanceExample> out;
  std::string line, section;
  const std::string fence = "````````````````````````````````";
  int state = 0;  // 0 text, 1 markdown, 2 html
  ConformanceExample cur;
  while (std::getline(in, line)) {
    if (state == 0) {
      if (line.rfind(fence + " example", 0) == 0) {
        state = 1;
        // Both texts are built by appending, so the previous example must be cleared first.
        cur = ConformanceExample{};
        cur.section = section;
      } else if (line.rfind("#", 0) == 0) {
        size_t start = line.find_first_not_of("# ");
        if (start != std::string::npos)
          section = line.substr(start);
      }
    } else if (state == 1) {
      if (line == ".")
        state = 2;
      else
        cur.markdown += untab(line) + "\n";
    } else {
      if (line == fence) {
        state = 0;
        // Only stored examples are counted, starting at 1.
        cur.number = static_cast<int>(out.size()) + 1;
        out.push_back(cur);
      } else {
        cur.html += untab(line) + "\n";
      }
    }
  }
  return out;
}

std::string normalizeHtml(const std::string &html) {
  std::string s;
  s.reserve(html.size());
  // Drop line ends that stand directly after a ">" or before a "<": the suite's outputs differ only there.
  for (size_t i = 0; i < html.size(); i++) {
    char c = html[i];
    if (c == '\n') {
      bool afterTag = !s.empty() && s.back() == '>';
      bool beforeTag = i + 1 < html.size() && html[i + 1] == '<';
      // The final line end goes too, so "a" and "a\n" compare equal.
      if (afterTag || beforeTag || i + 1 == html.size())
        continue;
    }
    s += c;
  }
  return s;
}
