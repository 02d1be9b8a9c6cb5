#pragma once
// A row of boxes on a page, such as a form and the box of its buttons, that
// goes one under another when the page is narrower than the row needs side by
// side: a page on a small screen, or with long English texts, then scrolls up
// and down instead of sideways.

class QBoxLayout;

namespace NarrowRow {

// Watches the width the page of `row` is given (the viewport when the page
// sits in a scroll area) and lays the row out across while it fits, one box
// under another when it does not. `across`, if given, is laid out the other
// way round: a column of buttons becomes a row under the form.
void stackWhenNarrow(QBoxLayout *row, QBoxLayout *across = nullptr);

} // namespace NarrowRow
