#pragma once

// The composer's toggles: reasoning (`z4`) and web search.
enum class ChatOperationType { z4, search };
