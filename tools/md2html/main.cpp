// md2html: Markdown on standard input, HTML on standard output.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>

#include "tools/md2html/HtmlRenderer.hpp"

int main(int argc, char **argv) {
  CmarkHtml::Flavor flavor = CmarkHtml::Flavor::plain;
  // When both flags are given, the last one wins. An unknown argument ends the program with status
  // 2 before any input is read.
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--gfm") == 0) {
      flavor = CmarkHtml::Flavor::gfm;
    } else if (std::strcmp(argv[i], "--chat") == 0) {
      flavor = CmarkHtml::Flavor::chat;
    } else {
      std::fprintf(stderr, "usage: md2html [--gfm | --chat] < in.md > out.html\n");
      return 2;
    }
  }
  // Stream buffer iterators keep whitespace and line ends. The extra parentheses stop the line
  // from being read as a function declaration.
  std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
  std::string html = CmarkHtml::markdownToHtml(input, flavor);
  std::fwrite(html.data(), 1, html.size(), stdout);
  return 0;
}
