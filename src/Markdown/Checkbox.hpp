#pragma once

// The task-list state of a list item.
enum class Checkbox { checked, unchecked };
