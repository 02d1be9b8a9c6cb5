/*
 * Builds the picture of a well grid and keeps which wells are selected. draw() must come first: it
 * lays out the cells, paints them into m_drawing and fills m_wells row by row. From then on each
 * click passes through toggleAt, which changes the well and its spot in the drawing together, so
 * image() and points() describe the same selection. The static functions check typed counts and
 * turn a picture into text and back; they touch no grid.
 */
#include "registers/LayoutGrid.h"

#include "office/ExcelDocument.h"

#include <QByteArray>
#include <QDataStream>

#include <opencv2/imgproc.hpp>

#include <cmath>

namespace {
const cv::Scalar Black(0, 0, 0);
const cv::Scalar White(255, 255, 255);
const int Margin = 50;
}

bool LayoutGrid::parseCount(const QString &text, int *count)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // " 8 " passes as 8, while "0", "65", "8.5" and an empty text are refused and leave *count
    // untouched.
    if (!ok || value < 1 || value > MaxCount)
        return false;
    *count = value;
    return true;
}

void LayoutGrid::draw(int rows, int columns, const QSize &fit)
{
    Q_ASSERT(rows >= 1 && rows <= MaxCount && columns >= 1 && columns <= MaxCount);
    // Halving is whole-number division: 8 rows give 400 pixels and cells of 50, 5 rows give 200
    // and cells of 40, and a single row gives 0.
    int gridHeight = (rows / 2) * 100;
    int gridWidth = (columns / 2) * 100;
    int cellHeight = gridHeight / rows;
    int cellWidth = gridWidth / columns;
    m_radius = WellRadius;
    double textScale = 0.7;

    // A drawing larger than the screen could not be reached in its window:
    // the cells, wells and labels shrink until it fits.
    if (fit.isValid()) {
        // The tighter side sets one factor for both. For 64 x 64 wells in a room of 1880 x 960 the
        // height decides: 860 / 3200 is about 0.27, so cells go from 50 to 13 pixels, the grid
        // becomes 832 wide and high, the radius 5 and the text scale 0.3.
        double shrink = 1.0;
        if (gridWidth > 0 && gridWidth + 2 * Margin > fit.width())
            shrink = qMin(shrink, double(fit.width() - 2 * Margin) / gridWidth);
        if (gridHeight > 0 && gridHeight + 2 * Margin > fit.height())
            shrink = qMin(shrink, double(fit.height() - 2 * Margin) / gridHeight);
        if (shrink < 1.0) {
            cellWidth = qMax(gridWidth > 0 ? MinCell : 0, int(cellWidth * shrink));
            cellHeight = qMax(gridHeight > 0 ? MinCell : 0, int(cellHeight * shrink));
            gridWidth = cellWidth * columns;
            gridHeight = cellHeight * rows;
            // One row or one column has no height or width to its cells.
            const int cell = gridHeight == 0 ? cellWidth : gridWidth == 0 ? cellHeight
                                                                          : qMin(cellWidth, cellHeight);
            m_radius = qBound(2, cell / 2 - 1, int(WellRadius));
            textScale = qMax(0.3, 0.7 * cell / 50.0);
        }
    }

    m_drawing = cv::Mat(gridHeight + 2 * Margin, gridWidth + 2 * Margin, CV_8UC3, White);
    m_wells.clear();
    m_rows = rows;
    m_columns = columns;

    const auto text = [this, textScale](const QString &s, cv::Point origin) {
        cv::putText(m_drawing, s.toStdString(), origin, cv::FONT_HERSHEY_COMPLEX, textScale, Black, 1, cv::LINE_8);
    };
    for (int i = 1; i <= columns; ++i)
        text(QString::number(i), cv::Point(cellWidth / 2 + 42 + (i - 1) * cellWidth, 35));
    for (int i = 1; i <= rows; ++i)
        text(ExcelDocument::columnName(i), cv::Point(15, cellHeight / 2 + 55 + (i - 1) * cellHeight));

    cv::rectangle(m_drawing, cv::Point(Margin, Margin), cv::Point(gridWidth + Margin, gridHeight + Margin), Black, 3,
                  cv::LINE_8);

    m_wells.reserve(rows * columns);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            Well well;
            well.centre = cv::Point(c * cellWidth + cellWidth / 2 + Margin, r * cellHeight + cellHeight / 2 + Margin);
            m_wells.append(well);
            cv::circle(m_drawing, well.centre, m_radius, Black, m_radius > 4 ? 2 : 1, cv::LINE_8);
        }
    }
    m_drawn = true;
}

int LayoutGrid::hitTest(int x, int y) const
{
    for (int i = 0; i < m_wells.size(); ++i) {
        const float dx = static_cast<float>(x - m_wells.at(i).centre.x);
        const float dy = static_cast<float>(y - m_wells.at(i).centre.y);
        if (std::sqrt(dx * dx + dy * dy) < static_cast<float>(m_radius))
            return i;
    }
    return -1;
}

int LayoutGrid::toggleAt(int x, int y)
{
    const int index = hitTest(x, y);
    if (index < 0)
        return -1;
    Well &well = m_wells[index];
    well.selected = !well.selected;
    // A white disc clears the inside of the ring again.
    cv::circle(m_drawing, well.centre, m_radius - 1, well.selected ? Black : White, cv::FILLED, cv::LINE_8);
    return index;
}

QString LayoutGrid::points() const
{
    QStringList items;
    for (int i = 0; i < m_wells.size(); ++i) {
        // With 12 columns, index 14 becomes "2:3": 14 / 12 + 1 and 14 % 12 + 1. This relies on
        // draw() having stored the wells row by row.
        if (m_wells.at(i).selected)
            items << QStringLiteral("%1:%2").arg(i / m_columns + 1).arg(i % m_columns + 1);
    }
    return items.join(',');
}

int LayoutGrid::pointCount() const
{
    int count = 0;
    for (const Well &well : m_wells)
        count += well.selected ? 1 : 0;
    return count;
}

QImage LayoutGrid::image() const
{
    if (m_drawing.empty())
        return QImage();
    cv::Mat rgb;
    cv::cvtColor(m_drawing, rgb, cv::COLOR_BGR2RGB);
    // QImage only wraps the buffer of rgb, which is freed on return, so copy() is needed. The step
    // is passed because QImage would otherwise expect rows padded to 4 bytes.
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
}

QString LayoutGrid::encodePicture(const QImage &image)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Must match the version in decodePicture, or stored maps may not read back.
    stream.setVersion(QDataStream::Qt_5_15);
    stream << QPixmap::fromImage(image);
    return QString::fromLatin1(bytes.toBase64());
}

QPixmap LayoutGrid::decodePicture(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    QPixmap pixmap;
    stream >> pixmap;
    // An empty text also ends here, since the stream runs out at once; the null pixmap makes
    // Layout::showPicture clear its label.
    if (stream.status() != QDataStream::Ok)
        return QPixmap();
    return pixmap;
}
