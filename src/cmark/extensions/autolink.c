#include "src/cmark/extensions/core_extensions.h"
cmark_syntax_extension *cmark_autolink_extension_create(void) { return cmark_syntax_extension_create("autolink"); }
