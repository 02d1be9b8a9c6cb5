#pragma once
// A column of a page's settings in a scroll area that scrolls up and down
// only.

class QScrollArea;

namespace ScrollColumn {

// Keeps the area as wide as its widget needs (its texts are longer in
// English, its combo boxes as long as their entries), plus the vertical
// scroll bar, whenever the widget's contents change; the height is left to
// the page, and what does not fit scrolls.
void keepWidth(QScrollArea *area);

} // namespace ScrollColumn
