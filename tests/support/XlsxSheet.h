/*
 * Reads an xlsx as the zip archive it is: member() has the external unzip program print one entry,
 * and read() parses two of them. The shared strings come first, because a text cell in the sheet
 * may hold just an index into that table. The sheet is then read in one forward pass, where ref
 * and type carry the current cell from its "c" element to the value inside it.
 */
#pragma once
// Reads back the first worksheet of an xlsx file (unzip and the sheet's XML):
// cell texts by A1 address, merged ranges, row heights and column widths.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

struct XlsxSheet {
    // True when the sheet's XML was there and parsed to its end; after a parse error the fields
    // keep what was read before it.
    bool ok = false;
    QMap<QString, QString> cells;      // "B12" -> text
    QMap<QString, QString> styles;     // "B12" -> style index
    QStringList merges;                // "A1:Q1"
    QMap<int, double> rowHeights;      // row number -> height
    QList<QStringList> columns;        // min, max, width
    int lastRow = 0;

    QString cell(const QString &ref) const { return cells.value(ref); }

    // Empty when unzip cannot start, takes over a minute or exits with an error, as for an entry
    // the archive lacks.
    static QByteArray member(const QString &file, const QString &name)
    {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
            return {};
        return unzip.readAllStandardOutput();
    }

    static XlsxSheet read(const QString &file)
    {
        XlsxSheet sheet;
        QStringList shared;
        {
            // A workbook without shared strings gives empty data here, and the list stays empty.
            QXmlStreamReader xml(member(file, QStringLiteral("xl/sharedStrings.xml")));
            QString text;
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("si"))
                    text.clear();
                else if (xml.isStartElement() && xml.name() == QLatin1String("t"))
                    text += xml.readElementText();
                else if (xml.isEndElement() && xml.name() == QLatin1String("si"))
                    shared << text;
            }
        }
        const QByteArray data = member(file, QStringLiteral("xl/worksheets/sheet1.xml"));
        if (data.isEmpty())
            return sheet;
        QXmlStreamReader xml(data);
        QString ref;
        QString type;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("row")) {
                sheet.lastRow = a.value(QLatin1String("r")).toInt();
                // Only rows that state a height get an entry.
                if (a.hasAttribute(QLatin1String("ht")))
                    sheet.rowHeights[sheet.lastRow] = a.value(QLatin1String("ht")).toDouble();
            } else if (xml.name() == QLatin1String("c")) {
                ref = a.value(QLatin1String("r")).toString();
                type = a.value(QLatin1String("t")).toString();
                sheet.styles[ref] = a.value(QLatin1String("s")).toString();
                // A cell with a style but no value is still listed, with empty text.
                sheet.cells.insert(ref, QString());
            } else if (xml.name() == QLatin1String("v")) {
                const QString v = xml.readElementText();
                // With type "s" a value of 3 means the fourth shared string; an index outside the
                // list gives empty text. Other types keep the value as written.
                sheet.cells[ref] = type == QLatin1String("s") ? shared.value(v.toInt()) : v;
            } else if (xml.name() == QLatin1String("t")) {
                // Text written inside the cell itself, appended because it too may come in runs.
                sheet.cells[ref] += xml.readElementText();
            } else if (xml.name() == QLatin1String("mergeCell")) {
                sheet.merges << a.value(QLatin1String("ref")).toString();
            } else if (xml.name() == QLatin1String("col")) {
                sheet.columns << QStringList{a.value(QLatin1String("min")).toString(),
                                             a.value(QLatin1String("max")).toString(),
                                             a.value(QLatin1String("width")).toString()};
            }
        }
        sheet.ok = !xml.hasError();
        return sheet;
    }
};
