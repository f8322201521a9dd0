#pragma once

// How the selected messages of a conversation are shared: as a link or as one long image.
enum class ShareType { link, image };
