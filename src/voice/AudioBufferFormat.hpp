#pragma once

// The output that a capture start asks for: the tap buffers as captured, or Opus packets.
enum class AudioBufferFormat { pcm, opus };
