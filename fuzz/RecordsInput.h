#pragma once

// The input of the per-file records harness, shared with the seed writer: a flag byte, then the
// records as UTF-8 texts separated by U+001D: the regression details, the Bland-Altman settings,
// the blank coding's number and text, and the summary lines (separated by line feeds).

#include "grid/QELDataGrids.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

namespace fuzz {

struct RecordsInput {
    TGridTypes Type = gtData;
    bool Estimated = false;
    bool Old = false; // a file of version 100, before the blank coding and the Bland-Altman record
    bool Comma = false;
    bool Line = false;
    bool LineAvail = false;
    QString RegDetails, BlandAltman, BlankNumber, BlankText;
    QStringList Summary;

    void Apply(TQELDataGrid& g) const
    {
        g.GridType = Type;
        g.QELVersion = Old ? 100 : 200;
        g.QELRegDetails = RegDetails;
        g.SUnused2 = BlandAltman;
        bool ok = false;
        const int number = BlankNumber.toInt(&ok);
        g.IUnused1 = ok ? number : 0;
        g.SUnused1 = BlankText;
        g.VFEstDetails = Summary;
        g.SetVFEstimated(Estimated);
        g.QPLine = Line;
        g.QPLineAvail = LineAvail;
    }

    QByteArray Bytes() const
    {
        const int flags = int(Type) | (Estimated ? 4 : 0) | (Old ? 8 : 0) | (Comma ? 16 : 0) | (Line ? 32 : 0)
            | (LineAvail ? 64 : 0);
        const QString gs(QChar(0x1D));
        return QByteArray(1, char(flags))
            + (RegDetails + gs + BlandAltman + gs + BlankNumber + gs + BlankText + gs
                + Summary.join(QLatin1Char('\n')))
                  .toUtf8();
    }
};

inline RecordsInput ParseRecordsInput(const std::uint8_t* data, std::size_t size)
{
    RecordsInput in;
    if (size == 0)
        return in;
    const int flags = data[0];
    static const TGridTypes types[] = { gtData, gtSD, gtReg, gtData };
    in.Type = types[flags & 3];
    in.Estimated = flags & 4;
    in.Old = flags & 8;
    in.Comma = flags & 16;
    in.Line = flags & 32;
    in.LineAvail = flags & 64;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QStringList parts = text.split(QChar(0x1D));
    const auto part = [&](int i) { return i < parts.size() ? parts[i] : QString(); };
    in.RegDetails = part(0);
    in.BlandAltman = part(1);
    in.BlankNumber = part(2);
    in.BlankText = part(3);
    if (parts.size() > 4)
        in.Summary = part(4).split(QLatin1Char('\n'));
    return in;
}

} // namespace fuzz
