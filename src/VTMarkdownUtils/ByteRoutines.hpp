#pragma once

#include "src/VTMarkdownUtils/FunctionRef.hpp"

#include <cstdint>

// The byte routines behind the streaming helpers. Each reads the UTF-8 bytes of one text (`count` of them;
// a NUL byte also ends the text where a routine says so), allocates nothing and reports byte offsets.
namespace VTMarkdownUtils {

// Receives one span: kind, start, end (exclusive). Returns whether the span was accepted.
using SpanEmitter = FunctionRef<bool(int kind, int64_t start, int64_t end)>;
// Receives one span; its answer is not asked for.
using SpanSink = FunctionRef<void(int kind, int64_t start, int64_t end)>;
// Returns the length of the text in characters (extended grapheme clusters).
using CharacterCounter = FunctionRef<int64_t()>;

// How many leading bytes of a streamed text to parse: `count`, or the offset where an unfinished last line
// starts (an opening fence, a list or break marker, a line of spaces). Reads only the last line.
int64_t preprocessKeepLength(const char* bytes, int64_t count);

// The pieces of the text at the end of a stream: kind 0 text, 1 strong, 2 inline code; at most two, in
// text order. Nothing for a tail that may still become block syntax or a citation marker.
void predictTailSpans(const char* bytes, int64_t count, SpanSink emit);
// The same, adding to `steps` the bytes that the end search and the delimiter scan look at: their work,
// which grows linearly with `count` (the marker tests read the text at most once each, the citation test
// its last 14 bytes).
void predictTailSpans(const char* bytes, int64_t count, SpanSink emit, int64_t& steps);

// Whether the content of a single-asterisk emphasis reads as prose rather than arithmetic.
bool proseEmphasisTest(const char* bytes, int64_t count, CharacterCounter characterCount);

// Whether a link destination points into the same page ("#", or its one- or two-times percent-encoded form).
bool headingAnchorTest(const char* bytes, int64_t count);

// Splits the text into plain runs (0), "**" delimiters (1) and citation markers (2). False when a plain run
// was refused.
bool scanTokenSpans(const char* bytes, int64_t count, SpanEmitter emit);

}  // namespace VTMarkdownUtils
