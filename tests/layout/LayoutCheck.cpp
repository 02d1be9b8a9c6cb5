/*
 * Measures a window as it stands on the screen and reports in words what a user could not read or
 * reach there. problems() compares the outer frame with the screen, checks the title and the tool
 * tips, then walks the visible children; a control that passes reachable() goes on to the check
 * for its kind. The checks append to one shared list, so an empty result means that none of them
 * found anything. They rely on the actual geometry, style and fonts, so the window must be shown
 * and laid out first. The frame comes from the X server over a separate connection.
 */
#include "LayoutCheck.h"

#include "ShownText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtMath>

#include <xcb/xcb.h>

#include <cstdlib>

namespace LayoutCheck {
namespace {

// One connection is opened at first use and kept for later calls. xcb_connect() returns an object
// even when it fails, so the error has to be asked for; asking on each call also notices a
// connection that broke later, and callers then get null.
xcb_connection_t *display()
{
    static xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    return xcb_connection_has_error(connection) ? nullptr : connection;
}

QString describe(const QWidget *w, const QString &text = QString())
{
    QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                             : w->objectName();
    // A child is named together with its window, the window itself by its own name alone. A button
    // okButton with the text Save in a window Login becomes: Login/okButton "Save".
    if (const QWidget *window = w->window(); window != w)
        name = (window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                               : window->objectName())
               + "/" + name;
    // The form of arg() with two strings fills both places in one pass, so a "%2" inside the name
    // is not taken for a place to fill.
    return text.isEmpty() ? name : QString("%1 \"%2\"").arg(name, text);
}

// A control is reachable when each of its ancestors shows all of it, up to
// the window; inside a scroll area it is enough that the area itself can be
// reached, since scrolling brings the rest into view.
bool reachable(const QWidget *w)
{
    // r is the part that has to be seen, in the coordinates of c; each step of the loop moves it
    // into those of the parent. A control 100 px wide at x = 350 in a parent 400 px wide spans 350
    // to 449, past the last column 399, and is not reachable.
    QRect r = w->rect();
    const QWidget *c = w;
    while (!c->isWindow()) {
        // The parent exists here, because a widget without one is a window and ends the loop.
        const QWidget *p = c->parentWidget();
        r.translate(c->pos());
        // The viewport is a child of the scroll area, so whether p is a viewport shows only from
        // its own parent.
        const auto *area = p->parentWidget() ? qobject_cast<const QAbstractScrollArea *>(p->parentWidget())
                                              : nullptr;
        if (area && area->viewport() == p) {
            // Scrolling reaches the rest, but only in a direction that scrolls.
            if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                && (r.left() < 0 || r.right() > p->rect().right()))
                return false;
            if (area->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                && (r.top() < 0 || r.bottom() > p->rect().bottom()))
                return false;
            // From here on the question is whether the viewport itself can be seen, as scrolling
            // can bring the control to any place in it. Keeping the old rectangle would reject
            // controls further down a long page.
            r = p->rect();
        } else if ((r & p->rect()) != r) {
            // The intersection equals r only if r lies wholly inside the parent.
            return false;
        }
        c = p;
    }
    return true;
}

// A text cut short with an ellipsis is whole in its tool tip.
bool elidedWithToolTip(const QString &shown, const QString &toolTip)
{
    // The ellipsis may stand anywhere: "Calib…2.csv" fits the tip "Calibration 12.csv", which
    // begins with "Calib" and ends with "2.csv". The demand for a longer tip rejects one that
    // merely repeats the shortened text, since that would fit both ends as well.
    const int cut = shown.indexOf(QChar(0x2026));
    if (cut < 0)
        return false;
    const QString whole = toolTipText(toolTip);
    return whole.size() > shown.size() && whole.startsWith(shown.left(cut)) && whole.endsWith(shown.mid(cut + 1));
}

int textWidth(const QFontMetrics &fm, const QString &text)
{
    // The widest line counts, because horizontalAdvance() does not break lines and would add them
    // all up.
    int width = 0;
    for (const QString &line : text.split('\n'))
        width = qMax(width, fm.horizontalAdvance(line));
    return width;
}

void checkLabel(const QLabel *label, QStringList &out)
{
    QString text = label->text();
    // A label with a buddy shows its mnemonic underlined, without the "&".
    if (label->buddy())
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    // A label that shows a picture or an animation has no text to measure.
    if (text.isEmpty() || label->pixmap() || label->movie() || label->picture())
        return;
    if (text.contains(QChar(0x2026)) && !elidedWithToolTip(text, label->toolTip()))
        out << describe(label, text) + ": text cut short without the whole text in its tool tip";
    const QFontMetrics fm(label->font());
    // The space is worked out as QLabel does it: the contents without the margin on each side,
    // then without the indent. With 100 px of contents, a margin of 2 and an indent of 5,
    // left-aligned text has 91 px.
    QRect avail = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                  -label->margin());
    // A negative indent means that QLabel chooses it: half the width of an "x" if the label has a
    // frame, otherwise none.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth() > 0)
        indent = fm.horizontalAdvance('x') / 2;
    // The indent applies at the edge the text is aligned to, so horizontally centred text loses
    // nothing.
    if (indent > 0 && (label->alignment() & (Qt::AlignLeft | Qt::AlignRight)))
        avail.setWidth(avail.width() - indent);

    // QLabel decides in the same way whether to treat its text as markup. Measured as plain text,
    // the tags would count towards the width.
    const bool rich = label->textFormat() == Qt::RichText
                      || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (label->wordWrap()) {
        // Wrapped text adapts to the width, so only the height can fall short. The return after it
        // matters, because the code below would measure the text as if it were not wrapped.
        if (label->heightForWidth(label->width()) > label->height())
            out << describe(label, text) + QString(": wrapped text needs %1 px height, has %2")
                                               .arg(label->heightForWidth(label->width()))
                                               .arg(label->height());
        return;
    }
    QSize need;
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        // A text document has a margin of its own by default, which would be added to the size the
        // text needs.
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        need = QSize(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
    } else {
        need = QSize(textWidth(fm, text), fm.height() * (text.count('\n') + 1));
    }
    // One pixel of missing height is tolerated, while a missing pixel of width is reported.
    if (need.width() > avail.width() || need.height() > avail.height() + 1)
        out << describe(label, text)
                   + QString(": text needs %1 x %2, shows %3 x %4")
                         .arg(need.width()).arg(need.height()).arg(avail.width()).arg(avail.height());
}

void checkButton(const QAbstractButton *button, QStringList &out)
{
    const QString text = button->text();
    if (text.isEmpty())
        return;
    // The option describes the button to the style, which then tells how much room it leaves for
    // the contents beside an indicator or inside a frame. The result follows the style in use
    // instead of fixed numbers.
    QStyleOptionButton opt;
    opt.initFrom(button);
    opt.text = text;
    opt.icon = button->icon();
    opt.iconSize = button->iconSize();
    QRect avail;
    if (qobject_cast<const QCheckBox *>(button))
        avail = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, button);
    else if (qobject_cast<const QRadioButton *>(button))
        avail = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, button);
    else if (qobject_cast<const QPushButton *>(button))
        avail = button->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, button);
    else
        return;
    // Tool buttons and other kinds have left by now, so only check boxes, radio buttons and push
    // buttons are measured.
    const QFontMetrics fm(button->font());
    QString plain = text;
    // The "&" marks the shortcut letter and is not drawn: "&Save" takes the width of "Save".
    plain.remove('&');
    int need = textWidth(fm, plain);
    // The icon stands beside the text and takes its own width and a gap of 4 px.
    if (!opt.icon.isNull())
        need += opt.iconSize.width() + 4;
    if (need > avail.width() || fm.height() > avail.height() + 1)
        out << describe(button, text)
                   + QString(": text needs %1 x %2, shows %3 x %4")
                         .arg(need).arg(fm.height()).arg(avail.width()).arg(avail.height());
}

void checkCombo(const QComboBox *combo, QStringList &out)
{
    const QString text = combo->currentText();
    if (text.isEmpty())
        return;
    // The tool tip that counts is the one of the current entry, not that of the box, as the entry
    // is what was shortened.
    if (text.contains(QChar(0x2026))
        && !elidedWithToolTip(text, combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString()))
        out << describe(combo, text) + ": entry cut short without the whole text in its tool tip";
    if (const QLineEdit *edit = combo->lineEdit()) {
        // An editable box shows its text in its line edit.
        const QMargins margins = edit->textMargins();
        // With 120 px of contents and no text margins, 116 px remain for the text.
        const int avail = edit->contentsRect().width() - margins.left() - margins.right() - 4;
        const int need = QFontMetrics(edit->font()).horizontalAdvance(edit->text());
        if (need > avail)
            out << describe(combo, text) + QString(": entry needs %1 px, shows %2").arg(need).arg(avail);
        return;
    }
    QStyleOptionComboBox opt;
    // QComboBox keeps its own initStyleOption() protected, so the option is filled in here. The
    // style derives from it the field that is left for the text beside the arrow.
    opt.initFrom(combo);
    opt.editable = false;
    opt.currentText = text;
    opt.frame = combo->hasFrame();
    const QRect avail = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // Only the current entry is measured, so a longer one further down the list shows up only when
    // it is selected.
    int need = QFontMetrics(combo->font()).horizontalAdvance(text);
    if (!combo->itemIcon(combo->currentIndex()).isNull())
        need += combo->iconSize().width() + 4;
    if (need > avail.width())
        out << describe(combo, text) + QString(": entry needs %1 px, shows %2").arg(need).arg(avail.width());
}

void checkSpinBox(const QAbstractSpinBox *spin, QStringList &out)
{
    const QString text = spin->text();
    // The line edit is looked up as a child because QAbstractSpinBox::lineEdit() is protected. The
    // text measured is that of the spin box, with prefix and suffix.
    const QLineEdit *edit = spin->findChild<QLineEdit *>();
    if (text.isEmpty() || !edit)
        return;
    // A line edit keeps 2 px on each side of its text.
    const QMargins margins = edit->textMargins();
    const int avail = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    const int need = QFontMetrics(edit->font()).horizontalAdvance(text);
    if (need > avail)
        out << describe(spin, text) + QString(": value needs %1 px, shows %2").arg(need).arg(avail);
}

// An entry narrower than a few characters cannot show what is typed into
// it; the value it opens with must show whole.
void checkLineEdit(const QLineEdit *edit, QStringList &out)
{
    // The line edits inside spin boxes and combo boxes are measured by the checks of those
    // controls and would be reported twice.
    if (qobject_cast<const QAbstractSpinBox *>(edit->parentWidget())
        || qobject_cast<const QComboBox *>(edit->parentWidget()))
        return;
    const QFontMetrics fm(edit->font());
    const QMargins margins = edit->textMargins();
    const int avail = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    // The larger of two needs counts. With digits 8 px wide, four need 32 px, so a value of 15 px
    // still asks for 32 and one of 60 px asks for 60. Where the echo mode hides the characters,
    // the width of the real text means nothing and the minimum alone applies.
    const int need = qMax(fm.horizontalAdvance(QStringLiteral("0")) * 4,
                          edit->echoMode() == QLineEdit::Normal ? fm.horizontalAdvance(edit->text()) : 0);
    if (avail < need)
        out << describe(edit, edit->text())
                   + QString(": entry shows %1 px, needs %2 for its value or four characters").arg(avail).arg(need);
}

void checkTable(const QTableView *table, QStringList &out)
{
    const QAbstractItemModel *model = table->model();
    if (!model)
        return;
    const QHeaderView *header = table->horizontalHeader();
    const int headerMargin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // Qt's common style leaves this margin on each side of a cell's text. With a frame margin of 2
    // the cell margin is 3, and a text of 50 px needs a column of 56.
    const int cellMargin = table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (table->isColumnHidden(column))
            continue;
        // Column numbers here are the model's, and sectionSize() takes the same numbers, so
        // columns moved by the user are still matched correctly.
        const int size = header->sectionSize(column);
        // One column wider than the whole table pushes every other out of sight.
        if (size > table->viewport()->width() && table->viewport()->width() > 0)
            out << describe(table, model->headerData(column, Qt::Horizontal).toString())
                       + QString(": column %1 is %2 px wide, the table shows %3").arg(column).arg(size)
                                                                                .arg(table->viewport()->width());
        if (header->isVisible()) {
            const QString text = model->headerData(column, Qt::Horizontal).toString();
            QFont font = header->font();
            const QVariant headerFont = model->headerData(column, Qt::Horizontal, Qt::FontRole);
            if (headerFont.canConvert<QFont>())
                font = headerFont.value<QFont>().resolve(font);
            font.setBold(font.bold() || header->highlightSections());
            const int need = QFontMetrics(header->font()).horizontalAdvance(text) + 2 * headerMargin;
            if (!text.isEmpty() && need > size)
                out << describe(header, text)
                           + QString(": column %1 header needs %2 px, has %3").arg(column).arg(need).arg(size);
        }
        // Only the first 50 rows are measured, which bounds the work on a long table; a wide text
        // in a later row goes unnoticed.
        for (int row = 0; row < qMin(model->rowCount(), 50); ++row) {
            if (table->isRowHidden(row))
                continue;
            const QModelIndex index = model->index(row, column);
            const QString text = shownText(table, index);
            if (text.isEmpty())
                continue;
            QFont font = table->font();
            const QVariant cellFont = index.data(Qt::FontRole);
            // A cell's font may set only some attributes, bold for instance; resolve() takes the
            // others from the font of the table.
            if (cellFont.canConvert<QFont>())
                font = cellFont.value<QFont>().resolve(font);
            const int need = textWidth(QFontMetrics(font), text) + 2 * cellMargin;
            // The view cuts a long cell with an ellipsis; its tool tip shows it whole.
            if (need > size && table->textElideMode() != Qt::ElideNone
                && toolTipText(index.data(Qt::ToolTipRole).toString()) == text)
                continue;
            // Reached with a cut text only if the view does not elide or the tip differs from the
            // text. A tip that explains something else does not make up for the missing part.
            if (need > size)
                out << describe(table, text)
                           + QString(": cell %1,%2 needs %3 px, has %4").arg(row).arg(column).arg(need).arg(size);
        }
    }
}

// A list or table that shows less than three whole rows cannot be read
// however it is scrolled; a table made for fewer rows (two fixed ones, say)
// names their number in its property "rowsInView" and shows them all.
void checkRows(const QAbstractItemView *view, QStringList &out)
{
    const QVariant fixed = view->property("rowsInView");
    // The property can lower the demand but not raise it: 2 asks for two rows, 5 for three, and an
    // absent, zero or negative value for three.
    const int minimumRows = fixed.isValid() && fixed.toInt() > 0 ? qMin(3, fixed.toInt()) : 3;
    // A table knows its row height even without rows. Another view is asked for the height of its
    // first row, and an empty one falls back on the height of its font.
    int rowHeight = 0;
    if (const auto *table = qobject_cast<const QTableView *>(view))
        rowHeight = table->verticalHeader()->defaultSectionSize();
    else if (view->model() && view->model()->rowCount() > 0)
        rowHeight = view->sizeHintForRow(0);
    else
        rowHeight = view->fontMetrics().height();
    // The viewport leaves out the header and the scroll bars. With rows of 30 px, three need 90,
    // so a viewport 89 px high is reported.
    const int shown = view->viewport()->height();
    if (rowHeight > 0 && shown < minimumRows * rowHeight)
        out << describe(view) + QString(": shows %1 px of rows, %2 whole rows need %3")
                                    .arg(shown).arg(minimumRows).arg(minimumRows * rowHeight);
}

// The window manager draws the title in the title bar, beside its buttons;
// a title wider than that is cut. The title font is about the program's own,
// in bold, and the buttons take about 100 px.
void checkTitle(const QWidget *window, int width, QStringList &out)
{
    const QString title = window->windowTitle();
    if (title.isEmpty())
        return;
    QFont font = QApplication::font();
    font.setBold(true);
    const int buttons = 100;
    // A title of 250 px thus needs a window 350 px wide, counted with its frame.
    const int need = QFontMetrics(font).horizontalAdvance(title) + buttons;
    if (need > width)
        out << describe(window, title) + QString(": title needs %1 px of title bar, the window is %2 wide")
                                             .arg(need).arg(width);
}

// A chart cuts an axis label, its title or a marker's text to "..." when its
// share of the plot is too small for it, and its legend drops the entries
// below its own height.
void checkChart(const QGraphicsView *view, QStringList &out)
{
    if (!view->scene())
        return;
    // Any graphics view is searched for shortened texts, but only a chart view has a legend.
    // Without a visible one the area stays empty, and the function returns before it uses the
    // pointer.
    const auto *chartView = qobject_cast<const QtCharts::QChartView *>(view);
    const QtCharts::QLegend *legend = chartView ? chartView->chart()->legend() : nullptr;
    const QRectF legendArea = legend && legend->isVisible() ? legend->geometry() : QRectF();
    QStringList inLegend;
    for (const QGraphicsItem *item : view->scene()->items()) {
        // Scene items are not all QObjects, so the kind is found with dynamic_cast; qobject_cast
        // would not work on QGraphicsItem.
        const auto *text = dynamic_cast<const QGraphicsTextItem *>(item);
        if (!text || !text->isVisible())
            continue;
        const QString shown = text->toPlainText();
        if (shown.endsWith(QLatin1String("...")) || shown.endsWith(QChar(0x2026)))
            out << describe(view, shown) + ": chart text cut short";
        // A text counts as shown in the legend only if its whole rectangle lies inside the
        // legend's area.
        if (legendArea.contains(text->mapRectToScene(text->boundingRect())))
            inLegend << shown;
    }
    if (legendArea.isEmpty())
        return;
    // Markers are matched by their full label. An entry that the legend shortened is therefore
    // missing from the list too and gives a second finding beside the one for the cut text.
    for (const QtCharts::QLegendMarker *marker : legend->markers())
        if (marker->isVisible() && !inLegend.contains(marker->label()))
            out << describe(view, marker->label()) + ": legend entry out of sight";
}

// A tool tip is shown as a window of its own; one wider or higher than the
// screen cannot be read whole. Only a tip whose text is long enough to
// matter is shown, as the user would see it, and measured.
void checkToolTip(QWidget *owner, const QString &toolTip, const QRect &screen, QStringList &out)
{
    const QString plain = toolTipText(toolTip);
    // The width is that of the longest line. On a screen of 1280 px, a tip whose lines stay within
    // 640 px is not shown at all.
    if (plain.isEmpty() || textWidth(QFontMetrics(QToolTip::font()), plain) <= screen.width() / 2)
        return;
    QToolTip::showText(screen.center(), toolTip, owner);
    // Qt's tool tip widget is a private class, so it is found among the top-level widgets by its
    // object name.
    QWidget *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("qtooltip_label") && w->isVisible())
            tip = w;
    if (!tip) {
        out << describe(owner, plain.left(40)) + ": tool tip not shown";
        return;
    }
    // The size is copied before the tip is hidden, because the widget must not be relied on
    // afterwards.
    const QSize size = tip->size();
    QToolTip::hideText();
    if (size.width() > screen.width() || size.height() > screen.height())
        out << describe(owner, plain.left(40))
                   + QString(": tool tip %1 x %2 larger than the screen %3 x %4")
                         .arg(size.width()).arg(size.height()).arg(screen.width()).arg(screen.height());
}

void checkToolTips(QWidget *window, const QRect &screen, QStringList &out)
{
    // Many cells and controls can carry the same tip, and showing each would take time. A text is
    // checked once per window and reported for the first owner found.
    QSet<QString> seen;
    const auto check = [&](QWidget *owner, const QString &toolTip) {
        if (!toolTip.isEmpty() && !seen.contains(toolTip)) {
            seen.insert(toolTip);
            checkToolTip(owner, toolTip, screen, out);
        }
    };
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // findChildren() also descends into dialogs owned by this window. Their widgets belong to
        // another window and are left for a call on that one.
        if (!w->isVisible() || w->window() != window)
            continue;
        check(w, w->toolTip());
        // Entries and cells keep their tips in the model, where toolTip() of the widget does not
        // see them.
        if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemData(i, Qt::ToolTipRole).toString());
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && view->model()) {
            const QAbstractItemModel *model = view->model();
            for (int row = 0; row < qMin(model->rowCount(), 50); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    check(view, model->index(row, column).data(Qt::ToolTipRole).toString());
        }
    }
}

} // namespace

QRect frameOnScreen(const QWidget *window)
{
    xcb_connection_t *c = display();
    // This is the area without the frame, and also the answer whenever the X server cannot be
    // asked. internalWinId() returns 0 for a window that has no native one yet, instead of
    // creating it.
    const QRect inside = window->geometry();
    if (!c || !window->internalWinId())
        return inside;
    // The window manager's frame is the ancestor that is a child of the root.
    xcb_window_t w = xcb_window_t(window->internalWinId());
    // Each round climbs one level. If a frame holds the window, the first query names the frame as
    // parent and w becomes the frame; the second names the root and the loop ends with w still the
    // frame. Without a window manager, the first query already names the root and w stays the
    // window itself.
    for (;;) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!tree)
            return inside;
        // Both values are copied out before the reply is released, as xcb leaves freeing it to the
        // caller.
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        std::free(tree);
        if (parent == root || parent == XCB_WINDOW_NONE)
            break;
        w = parent;
    }
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return inside;
    // X gives the size without the border but the position with it, so the border is added on both
    // sides: 800 px with a border of 1 make 802. For a child of the root, the position is that on
    // the screen.
    const QRect frame(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    return frame;
}

QStringList problems(QWidget *window)
{
    QStringList out;
    const QScreen *screen = window->screen();
    // Without a screen this is an empty rectangle, against which any window counts as too large.
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // A window counts with the frame and title bar of the window manager.
    const QRect frame = frameOnScreen(window);
    // A window that is too large must also reach past the screen, so the position is examined only
    // if the size fits. On a screen 1280 px wide, a frame 400 px wide at x = 1000 keeps only 280
    // px after the intersection and is reported.
    if (frame.width() > available.width() || frame.height() > available.height())
        out << describe(window) + QString(": window %1 x %2 larger than the screen %3 x %4")
                                      .arg(frame.width()).arg(frame.height())
                                      .arg(available.width()).arg(available.height());
    else if ((frame & available) != frame)
        out << describe(window) + QString(": window at %1,%2 %3 x %4 reaches past the screen %5 x %6")
                                      .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                      .arg(available.width()).arg(available.height());
    checkTitle(window, frame.width(), out);
    checkToolTips(window, available, out);

    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisible() || w->window() != window)
            continue;
        if (QLayout *layout = w->layout(); layout && layout->isEnabled()) {
            // The minimum includes the layout's margins and a menu bar, so it can be compared with
            // the size of the whole widget.
            const QSize min = layout->totalMinimumSize();
            if (w->width() < min.width() || w->height() < min.height())
                out << describe(w) + QString(": squeezed to %1 x %2 below its layout's minimum %3 x %4")
                                         .arg(w->width()).arg(w->height()).arg(min.width()).arg(min.height());
        }
        // Actions behind a toolbar's extension arrow are out of sight.
        if (auto *bar = qobject_cast<QToolBar *>(w)) {
            // This is the name Qt itself gives to the button that opens the rest of a toolbar.
            const auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
            if (more && more->isVisible())
                out << describe(w) + ": some actions are hidden behind the extension arrow";
        }
        // A page may scroll up and down on a small screen, never sideways.
        if (auto *area = qobject_cast<QScrollArea *>(w); area && area->widget()
            && area->horizontalScrollBar()->maximum() > 0)
            out << describe(w) + QString(": scrolls sideways, its page needs %1 px and has %2")
                                     .arg(area->widget()->width()).arg(area->viewport()->width());
        // QAbstractScrollArea covers tables, lists and chart views as well as scrolling pages.
        // Plain containers are left out, since what matters is whether the controls in them can be
        // reached.
        const bool control = qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w)
                             || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w)
                             || qobject_cast<QLineEdit *>(w) || qobject_cast<QAbstractScrollArea *>(w);
        if (!control)
            continue;
        if (!reachable(w)) {
            out << describe(w) + ": not wholly visible, nor brought into view by scrolling";
            // A control out of reach gives this one finding; its text is not measured as well,
            // since its size says little until it can be seen.
            continue;
        }
        // This runs in addition to the chain below, so a table gets both checks, while a list or
        // tree gets only this one. A header is itself an item view but has no rows to read.
        if (auto *view = qobject_cast<QAbstractItemView *>(w); view && !qobject_cast<QHeaderView *>(w))
            checkRows(view, out);
        if (auto *label = qobject_cast<QLabel *>(w))
            checkLabel(label, out);
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            checkButton(button, out);
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            checkCombo(combo, out);
        else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
            checkSpinBox(spin, out);
        else if (auto *table = qobject_cast<QTableView *>(w))
            checkTable(table, out);
        else if (auto *view = qobject_cast<QGraphicsView *>(w))
            checkChart(view, out);
        else if (auto *edit = qobject_cast<QLineEdit *>(w))
            checkLineEdit(edit, out);
    }
    return out;
}

} // namespace LayoutCheck
