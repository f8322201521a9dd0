/*
 * Declares the constructors of five syntax extensions and the node kinds that the table and
 * strikethrough ones assign when created; being run-time variables, those kinds cannot serve as
 * case labels in a switch.
 */
#ifndef VT_CMARK_CORE_EXTENSIONS_H
#define VT_CMARK_CORE_EXTENSIONS_H

#include "src/cmark/syntax_extension.h"

#ifdef __cplusplus
extern "C" {
#endif

cmark_syntax_extension *cmark_table_extension_create(void);
cmark_syntax_extension *cmark_strikethrough_extension_create(void);
cmark_syntax_extension *cmark_autolink_extension_create(void);
cmark_syntax_extension *cmark_tagfilter_extension_create(void);
cmark_syntax_extension *cmark_tasklist_extension_create(void);

/* The node kinds the built-in extensions registered (0 before registration). */
extern cmark_node_type CMARK_NODE_TABLE, CMARK_NODE_TABLE_ROW, CMARK_NODE_TABLE_CELL, CMARK_NODE_STRIKETHROUGH;

#ifdef __cplusplus
}
#endif

#endif
