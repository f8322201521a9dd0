#include "src/cmark/extensions/core_extensions.h"
cmark_node_type CMARK_NODE_TABLE, CMARK_NODE_TABLE_ROW, CMARK_NODE_TABLE_CELL;
cmark_syntax_extension *cmark_table_extension_create(void) { return cmark_syntax_extension_create("table"); }
uint16_t cmark_table_get_columns(cmark_node *node) { (void)node; return 0; }
const uint8_t *cmark_table_get_alignments(cmark_node *node) { (void)node; return NULL; }
int32_t cmark_table_cell_get_colspan(cmark_node *node) { (void)node; return -1; }
int32_t cmark_table_cell_get_rowspan(cmark_node *node) { (void)node; return -1; }
