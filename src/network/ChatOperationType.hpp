#pragma once

// The composer's toggles: reasoning and web search.
enum class ChatOperationType { reasoning, search };
