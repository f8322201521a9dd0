/*
 * Creates, fills in and destroys syntax extensions, and hands out type numbers for the nodes they
 * add. An extension starts out zeroed apart from its name, the setters then store hooks and
 * character lists in it, and destroy releases what it holds. The two type counters are shared by
 * the whole process and only go up.
 */
#include "src/cmark/syntax_extension.h"

#include <stdlib.h>
#include <string.h>

#include "src/cmark/buffer.h"
#include "src/cmark/chunk.h"

static cmark_mem *_mem = NULL;

static uint16_t last_block_type = CMARK_NODE_LAST_BLOCK;
static uint16_t last_inline_type = CMARK_NODE_LAST_INLINE;

cmark_syntax_extension *cmark_syntax_extension_create(const char *name) {
  _mem = cmark_default_allocator();
  cmark_syntax_extension *res = (cmark_syntax_extension *)_mem->calloc(1, sizeof(cmark_syntax_extension));
  size_t len = strlen(name);
  /* The extra zeroed byte ends the string, as memcpy leaves the terminator out: "table" gets 6
     bytes, 5 of them copied. */
  res->name = (char *)_mem->calloc(1, len + 1);
  memcpy(res->name, name, len);
  return res;
}

void cmark_syntax_extension_destroy(cmark_mem *mem, cmark_syntax_extension *extension) {
  /* Private data is released only when a free function was set too, and before the struct that
     points to it. */
  if (extension->free_function && extension->priv)
    extension->free_function(mem, extension->priv);
  cmark_list_release(mem, extension->special_inline_chars);
  cmark_list_release(mem, extension->word_start_chars);
  mem->free(extension->name);
  mem->free(extension);
}

cmark_node_type cmark_syntax_extension_add_node(int is_inline) {
  uint16_t *ref = is_inline ? &last_inline_type : &last_block_type;
  /* Checked before adding, since one more step from a full value field would carry into the bits
     above the mask. */
  CMARK_ASSERT("syntax_extension", (*ref & CMARK_NODE_VALUE_MASK) != CMARK_NODE_VALUE_MASK);
  *ref = (uint16_t)(*ref + 1);
  return *ref;
}

/* A setter overwrites the field and releases nothing. Lists passed in are released by destroy, so
   the caller must not free them. */
#define SETTER(field, type) \
  void cmark_syntax_extension_set_##field(cmark_syntax_extension *e, type f) { e->field = f; }

SETTER(last_block_matches, cmark_match_block_func)
SETTER(try_opening_block, cmark_open_block_func)
SETTER(match_inline, cmark_match_inline_func)
SETTER(special_inline_chars, cmark_llist *)
SETTER(word_start_chars, cmark_llist *)
SETTER(inlines_done_func, cmark_inlines_done_func)
SETTER(get_type_string_func, cmark_get_type_string_func)
SETTER(can_contain_func, cmark_can_contain_func)
SETTER(contains_inlines_func, cmark_contains_inlines_func)
SETTER(commonmark_render_func, cmark_common_render_func)
SETTER(plaintext_render_func, cmark_common_render_func)
SETTER(latex_render_func, cmark_common_render_func)
SETTER(xml_attr_func, cmark_xml_attr_func)
SETTER(man_render_func, cmark_common_render_func)
SETTER(html_render_func, cmark_html_render_func)
SETTER(html_filter_func, cmark_html_filter_func)
SETTER(postprocess_func, cmark_postprocess_func)
SETTER(opaque_alloc_func, cmark_opaque_alloc_func)
SETTER(opaque_free_func, cmark_opaque_free_func)
SETTER(commonmark_escape_func, cmark_commonmark_escape_func)

void cmark_syntax_extension_set_inline_from_delim(cmark_syntax_extension *e, cmark_inline_from_delim_func f) {
  e->insert_inline_from_delim = f;
}

/* Only 1 turns it on; 2 or -1 gives false. */
void cmark_syntax_extension_set_emphasis(cmark_syntax_extension *e, int emphasis) { e->emphasis = emphasis == 1; }
