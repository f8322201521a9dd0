#ifndef VT_CMARK_ENTITIES_H
#define VT_CMARK_ENTITIES_H

#include "src/cmark/chunk.h"

#ifdef __cplusplus
extern "C" {
#endif

bufsize_t decode_entity(cmark_strbuf *ob, const unsigned char *src, bufsize_t size);
void decode_entities_append(cmark_strbuf *ob, const unsigned char *src, bufsize_t size);
unsigned char *clean_link_target(cmark_mem *mem, cmark_chunk *url);
unsigned char *clean_link_title(cmark_mem *mem, cmark_chunk *title);
/* The bytes the two cleanings decode: the destination trimmed of white space, the title without the quotes
   or parentheses around it. */
cmark_chunk link_target_text(const cmark_chunk *url);
cmark_chunk link_title_text(const cmark_chunk *title);
unsigned char *clean_attribute_text(cmark_mem *mem, cmark_chunk *attributes);

#ifdef __cplusplus
}
#endif

#endif
