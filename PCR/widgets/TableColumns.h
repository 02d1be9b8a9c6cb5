#pragma once
// Column sizing shared by the tables of the pages and dialogs.

class QTableView;

namespace TableColumns {

// The last column fills the table while every column fits; when the table
// is too narrow for that, the last column keeps the width its header and
// cells need and the table scrolls sideways, rather than cutting the text.
// Follows the table's size from then on; call again after a fill.
void keepLastColumnWhole(QTableView *table);

// The table is never made shorter than its header, `rows` whole rows and a
// sideways scroll bar: squeezed lower by a small screen, it could not be read
// however it was scrolled (the page scrolls instead). Follows the table's
// font and style. The table carries the count as its property "rowsInView".
void keepRowsInView(QTableView *table, int rows = 3);

} // namespace TableColumns
