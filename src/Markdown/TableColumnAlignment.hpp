#pragma once

// The alignment of a table column (`Table::ColumnAlignment`).
enum class TableColumnAlignment { left, center, right };
