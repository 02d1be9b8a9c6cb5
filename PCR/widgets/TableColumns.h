#pragma once
// Column sizing shared by the tables of the pages and dialogs.

class QTableView;

namespace TableColumns {

// The last column fills the table while every column fits; when the table
// is too narrow for that, the last column keeps the width its header and
// cells need and the table scrolls sideways, rather than cutting the text.
// Follows the table's size from then on; call again after a fill.
void keepLastColumnWhole(QTableView *table);

} // namespace TableColumns
