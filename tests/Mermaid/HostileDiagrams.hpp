#pragma once

#include <string>
#include <utility>
#include <vector>

namespace MermaidTest {

// Diagram sources written to hurt, by name: each tries to run script (which would count up
// window.__ran), to load `away`, or to lead the page there, with its own settings or by a link.
inline std::vector<std::pair<const char*, std::string>> hostileDiagrams(const std::string& away) {
    const std::string run1 = "window.__ran = (window.__ran || 0) + 1";
    return {
        {"script in labels", "flowchart TD\n  A[\"<img src=x onerror='" + run1 + "'>\"] --> B[\"<script>" + run1 +
                                 "</script>\"]"},
        {"closing script tag", "flowchart TD\n  A[\"</script><script>" + run1 + "</script>\"] --> B"},
        {"loose security level", "%%{init: {\"securityLevel\": \"loose\"}}%%\nflowchart TD\n  A[go] --> B\n"
                                 "  click A href \"javascript:" + run1 + "\"\n  click B call eval(\"" + run1 + "\")"},
        {"html labels by directive", "%%{init: {\"flowchart\": {\"htmlLabels\": true}}}%%\nflowchart TD\n"
                                     "  A[\"<img src='" + away + "' onerror='" + run1 + "'>\"] --> B"},
        {"html labels by front matter", "---\nconfig:\n  htmlLabels: true\n  flowchart:\n    htmlLabels: true\n---\n"
                                        "flowchart TD\n  A[\"<b>bold</b><img src='" + away + "'>\"] --> B"},
        {"theme CSS", "%%{init: {\"themeCSS\": \"svg { background: url(" + away + ") }\"}}%%\nflowchart TD\n  A --> B"},
        {"click callback", "flowchart TD\n  A --> B\n  click A callback \"Run me\"\n  click B call alert()"},
        {"link", "flowchart TD\n  A[site] --> B[script]\n  click A href \"" + away + "\" _self\n"
                 "  click B href \"javascript:" + run1 + "\""},
        {"link in a sequence diagram", "sequenceDiagram\n  participant A\n  links A: {\"Home\": \"" + away +
                                           "\"}\n  A->>A: hello"},
    };
}

}  // namespace MermaidTest
