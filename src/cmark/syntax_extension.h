/*
 * Defines what a syntax extension is: a table of hooks for parsing, rendering and node data, plus
 * the characters it reacts to. An extension is created by name, given its hooks through the
 * setters, and added to a plugin by the plugin's init function. Hooks receive the extension itself
 * as first argument, apart from the free function, so one function can serve several extensions
 * and reach their private data. Block hooks work on input lines, inline hooks on the text inside
 * blocks, and render hooks on the finished tree.
 */
#ifndef VT_CMARK_SYNTAX_EXTENSION_H
#define VT_CMARK_SYNTAX_EXTENSION_H

#include "src/cmark/cmark.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Left as incomplete types: code that has only this header can pass such pointers on but cannot
   look inside them. */
typedef struct subject cmark_inline_parser;
typedef struct delimiter delimiter;
typedef struct cmark_renderer cmark_renderer;
typedef struct cmark_html_renderer cmark_html_renderer;

/* Asked whether an open container goes on with the current line; 0 means it does not. The line
   comes with its length, so reads must be bounded by len. */
typedef int (*cmark_match_block_func)(cmark_syntax_extension *self, cmark_parser *parser, unsigned char *input, int len,
                                      cmark_node *container);
/* Returns the newly opened block, or NULL when the line does not start one. */
typedef cmark_node *(*cmark_open_block_func)(cmark_syntax_extension *self, int indented, cmark_parser *parser,
                                             cmark_node *parent_container, unsigned char *input, int len);
/* Returns the node made at this character, or NULL to leave the character to other handling. */
typedef cmark_node *(*cmark_match_inline_func)(cmark_syntax_extension *self, cmark_parser *parser, cmark_node *parent,
                                               unsigned char character, cmark_inline_parser *inline_parser);
/* Gets both ends of a matched pair. The result is a delimiter and not a node, so the hook has to
   put the node it builds into the tree itself. */
typedef delimiter *(*cmark_inline_from_delim_func)(cmark_syntax_extension *self, cmark_parser *parser,
                                                   cmark_inline_parser *inline_parser, delimiter *opener,
                                                   delimiter *closer);
/* Gets only the allocator and the private data, so anything else needed for the release must be
   reachable from user_data. */
typedef void (*cmark_free_func)(cmark_mem *mem, void *user_data);
typedef const char *(*cmark_get_type_string_func)(cmark_syntax_extension *extension, cmark_node *node);
typedef int (*cmark_can_contain_func)(cmark_syntax_extension *extension, cmark_node *node, cmark_node_type child);
typedef int (*cmark_contains_inlines_func)(cmark_syntax_extension *extension, cmark_node *node);
/* Shared by the CommonMark, plain text, LaTeX and man hooks. A node with children is visited
   twice, and ev_type tells entering from leaving. */
typedef void (*cmark_common_render_func)(cmark_syntax_extension *extension, cmark_renderer *renderer, cmark_node *node,
                                         cmark_event_type ev_type, int options);
typedef const char *(*cmark_xml_attr_func)(cmark_syntax_extension *extension, cmark_node *node);
/* Separate from the common type because the HTML renderer is a different struct. */
typedef void (*cmark_html_render_func)(cmark_syntax_extension *extension, cmark_html_renderer *renderer,
                                       cmark_node *node, cmark_event_type ev_type, int options);
/* The tag is given as pointer and length, so compare within tag_len and do not count on a
   terminator. */
typedef int (*cmark_html_filter_func)(cmark_syntax_extension *extension, const unsigned char *tag, size_t tag_len);
typedef cmark_node *(*cmark_postprocess_func)(cmark_syntax_extension *extension, cmark_parser *parser,
                                             cmark_node *root);
/* Called once the inline content of a block is parsed and its text merged, while it is still at hand. */
typedef void (*cmark_inlines_done_func)(cmark_syntax_extension *extension, cmark_parser *parser, cmark_node *block);
/* The alloc and free hooks form a pair for data an extension hangs on a node: what the first
   allocates from mem, the second has to give back to mem. */
typedef void (*cmark_opaque_alloc_func)(cmark_syntax_extension *extension, cmark_mem *mem, cmark_node *node);
typedef void (*cmark_opaque_free_func)(cmark_syntax_extension *extension, cmark_mem *mem, cmark_node *node);
typedef int (*cmark_commonmark_escape_func)(cmark_syntax_extension *extension, cmark_node *node, int c);

/* Creation zeroes the struct, so a hook that was not set is NULL and has to be tested before it is
   called. */
struct cmark_syntax_extension {
  cmark_match_block_func last_block_matches;
  cmark_open_block_func try_opening_block;
  cmark_match_inline_func match_inline;
  cmark_inline_from_delim_func insert_inline_from_delim;
  /* Belongs to the extension once set; destroy releases it. */
  cmark_llist *special_inline_chars;
  /* A heap copy made at creation, so the caller's string need not outlive the call. */
  char *name;
  /* Has no setter here and is written directly. Without free_function, destroy leaves it alone. */
  void *priv;
  bool emphasis;
  cmark_free_func free_function;
  cmark_get_type_string_func get_type_string_func;
  cmark_can_contain_func can_contain_func;
  cmark_contains_inlines_func contains_inlines_func;
  cmark_common_render_func commonmark_render_func;
  cmark_common_render_func plaintext_render_func;
  cmark_common_render_func latex_render_func;
  cmark_xml_attr_func xml_attr_func;
  cmark_common_render_func man_render_func;
  cmark_html_render_func html_render_func;
  cmark_html_filter_func html_filter_func;
  cmark_postprocess_func postprocess_func;
  cmark_opaque_alloc_func opaque_alloc_func;
  cmark_opaque_free_func opaque_free_func;
  cmark_commonmark_escape_func commonmark_escape_func;
  /* Those of the special characters that can only matter where a word starts: after an ASCII letter or
     digit a text run goes on over them without asking the extension. */
  cmark_llist *word_start_chars;
  cmark_inlines_done_func inlines_done_func;
};

/* Passed to an init function, which fills it with extensions through cmark_extension_plugin_add. */
typedef struct cmark_extension_plugin {
  cmark_llist *syntax_extensions;
} cmark_extension_plugin;

typedef int (*cmark_plugin_init_func)(cmark_extension_plugin *plugin);

cmark_syntax_extension *cmark_syntax_extension_create(const char *name);
void cmark_syntax_extension_destroy(cmark_mem *mem, cmark_syntax_extension *extension);
/* Each call uses up a new number, even for the same kind of node, so call it once per kind and
   keep the result. Inline and block types are counted apart. */
cmark_node_type cmark_syntax_extension_add_node(int is_inline);

void cmark_syntax_extension_set_last_block_matches(cmark_syntax_extension *e, cmark_match_block_func f);
void cmark_syntax_extension_set_try_opening_block(cmark_syntax_extension *e, cmark_open_block_func f);
void cmark_syntax_extension_set_match_inline(cmark_syntax_extension *e, cmark_match_inline_func f);
void cmark_syntax_extension_set_inline_from_delim(cmark_syntax_extension *e, cmark_inline_from_delim_func f);
void cmark_syntax_extension_set_special_inline_chars(cmark_syntax_extension *e, cmark_llist *chars);
void cmark_syntax_extension_set_emphasis(cmark_syntax_extension *e, int emphasis);
/* These characters must be in the special list as well. With w in both, the w in "how" is passed
   over, while the first w of " www" is put to the extension. */
void cmark_syntax_extension_set_word_start_chars(cmark_syntax_extension *e, cmark_llist *chars);
void cmark_syntax_extension_set_inlines_done_func(cmark_syntax_extension *e, cmark_inlines_done_func f);
void cmark_syntax_extension_set_get_type_string_func(cmark_syntax_extension *e, cmark_get_type_string_func f);
void cmark_syntax_extension_set_can_contain_func(cmark_syntax_extension *e, cmark_can_contain_func f);
void cmark_syntax_extension_set_contains_inlines_func(cmark_syntax_extension *e, cmark_contains_inlines_func f);
void cmark_syntax_extension_set_commonmark_render_func(cmark_syntax_extension *e, cmark_common_render_func f);
void cmark_syntax_extension_set_plaintext_render_func(cmark_syntax_extension *e, cmark_common_render_func f);
void cmark_syntax_extension_set_latex_render_func(cmark_syntax_extension *e, cmark_common_render_func f);
void cmark_syntax_extension_set_xml_attr_func(cmark_syntax_extension *e, cmark_xml_attr_func f);
void cmark_syntax_extension_set_man_render_func(cmark_syntax_extension *e, cmark_common_render_func f);
void cmark_syntax_extension_set_html_render_func(cmark_syntax_extension *e, cmark_html_render_func f);
void cmark_syntax_extension_set_html_filter_func(cmark_syntax_extension *e, cmark_html_filter_func f);
void cmark_syntax_extension_set_postprocess_func(cmark_syntax_extension *e, cmark_postprocess_func f);
void cmark_syntax_extension_set_opaque_alloc_func(cmark_syntax_extension *e, cmark_opaque_alloc_func f);
void cmark_syntax_extension_set_opaque_free_func(cmark_syntax_extension *e, cmark_opaque_free_func f);
void cmark_syntax_extension_set_commonmark_escape_func(cmark_syntax_extension *e, cmark_commonmark_escape_func f);

int cmark_extension_plugin_add(cmark_extension_plugin *plugin, cmark_syntax_extension *extension);
/* Takes the init function and not a filled plugin. */
void cmark_register_extension_plugin(cmark_plugin_init_func init);

#ifdef __cplusplus
}
#endif

#endif
