#pragma once
// The well grid of a placement map: geometry, drawing, hit test, the stored
// points text and the picture encoding of the Layout table. No window here;
// the editor shows the drawing.

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVector>

#include <opencv2/core.hpp>

class LayoutGrid
{
public:
    struct Well {
        cv::Point centre;
        bool selected = false;
    };

    // Largest accepted row or column count: keeps the drawing within a few
    // thousand pixels.
    static constexpr int MaxCount = 64;
    static constexpr int WellRadius = 15;
    // Smallest cell a drawing shrunk to fit the screen keeps, in pixels.
    static constexpr int MinCell = 6;

    // A row or column count typed by the user: a whole number 1..MaxCount.
    static bool parseCount(const QString &text, int *count);

    // Starts a fresh drawing of rows x columns wells, none selected. The
    // counts must be in 1..MaxCount. With a valid fit, a drawing that would
    // be larger gets smaller cells, wells and labels so that it fits.
    void draw(int rows, int columns, const QSize &fit = QSize());
    int wellRadius() const { return m_radius; }

    // Index of the first well (row-major) whose centre lies closer than the
    // well radius to (x, y); -1 when none does.
    int hitTest(int x, int y) const;
    // Toggles the well hit at (x, y) and paints it; returns its index or -1.
    int toggleAt(int x, int y);

    bool isDrawn() const { return m_drawn; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    const QVector<Well> &wells() const { return m_wells; }
    const cv::Mat &drawing() const { return m_drawing; }

    // Selected wells as "row:column" items in row-major order, joined by ",".
    QString points() const;
    int pointCount() const;

    // The drawing as an 8-bit RGB image (a deep copy).
    QImage image() const;

    // Layout.Image text: the pixmap serialised with QDataStream (Qt 5.15)
    // and encoded as Base64.
    static QString encodePicture(const QImage &image);
    // The reverse; a null pixmap when the text holds no picture.
    static QPixmap decodePicture(const QString &text);

private:
    cv::Mat m_drawing;
    QVector<Well> m_wells;
    int m_rows = 0;
    int m_columns = 0;
    int m_radius = WellRadius;
    bool m_drawn = false;
};
