#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace qeltest {

// One word of a PDF file as pdftotext places it: its text and the size of its box in points.
struct PdfWord {
    QString text;
    double width = 0, height = 0;
    bool IsNumber() const
    {
        bool ok = false;
        text.toDouble(&ok);
        return ok;
    }
};

// The words of every page of the PDF file, by pdftotext's word boxes.
inline std::vector<PdfWord> PdfWords(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
    p.waitForFinished(60000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">([^<]*)</word>)re"));
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({ m.captured(5), m.captured(3).toDouble() - m.captured(1).toDouble(),
            m.captured(4).toDouble() - m.captured(2).toDouble() });
    }
    return words;
}

} // namespace qeltest
