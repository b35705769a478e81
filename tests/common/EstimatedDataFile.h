/*
 * Writes a small document to disk whose header, counts and stored estimate a test knows
 * beforehand. The test adjusts the defaults of an EstimatedFileSpec, may put a
 * StandardModelEstimate in it, and WriteEstimatedFile fills a grid from it and streams that to the
 * path. The flags nest: block matters only when estimated is set, and damagedBlock only when block
 * is set too.
 */
#pragma once

#include "datafiles/DataFiles.h"
#include "estimation/QELEstSummary.h"
#include "grid/DataGridStream.h"
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qeltest {

// A data, SD or regression file with a header and, when estimated, a stored estimate: the record
// block of Estimate, a damaged block, or the older properties (GVFPara).
struct EstimatedFileSpec {
    TGridTypes type = gtData;
    QString dataType = QStringLiteral("TSH");
    bool estimated = true;
    bool block = true;
    bool damagedBlock = false;
    TVarFunParams estimate;
    int validSets = 12;
    double validObs = 40;
    double uMin = 0.5, uMax = 42.25;
    int adjustRep = 3;
    QStringList notes;
    double created = 45000, modified = 45001;
    QString header = QStringLiteral("Run of March");
};

// An estimate of the standard model V = (B1 + B2 U)^J with confidence intervals and covariances.
inline TVarFunParams StandardModelEstimate(double b1, double b2, double j)
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 2;
    vf.NVFAvail = 1;
    vf.FitAvail[2] = vf.VFAvail[2] = vf.CIAvail[2] = true;
    vf.VFPara[2] = { { b1, b2, j, 0, 3 } };
    // Gives 0.04 to 0.09, all different, so that mixed-up entries can be told apart.
    for (int i = 4; i <= 9; ++i)
        vf.Covar[i] = 0.01 * i;
    return vf;
}

inline void WriteEstimatedFile(const QString& path, const EstimatedFileSpec& spec)
{
    TQELDataGrid g;
    qel::SetupNewDocument(g,
        spec.type == gtSD ? QStringLiteral("NewSD")
                          : (spec.type == gtReg ? QStringLiteral("NewReg") : QStringLiteral("NewData")));
    g.FileName = path;
    g.DataType = spec.dataType;
    g.DataHeader = spec.header;
    // The counts and range come from the spec, not from the cells: by default 12 valid sets are
    // stated, though only one value is filled in below.
    g.NValidSets = spec.validSets;
    g.NValidObs = spec.validObs;
    g.GNSets = spec.validSets;
    g.GUMin = spec.uMin;
    g.GUMax = spec.uMax;
    g.QPAdjustRep = spec.adjustRep;
    g.Notes = spec.notes;
    g.CreationDate = spec.created;
    g.LastModDate = spec.modified;
    g.SetCells(1, 1, QStringLiteral("1.5"));
    if (spec.estimated) {
        g.SetVFEstimated(true);
        if (spec.block) {
            g.VFEstDetails
                = QStringList { QStringLiteral("0File line") } + qel::RecordBlockLines(spec.estimate);
            // Counts from the end, so the block needs at least 60 lines; of 200, index 140 is
            // replaced. The number of lines stays the same.
            if (spec.damagedBlock)
                g.VFEstDetails[g.VFEstDetails.size() - 60] = QStringLiteral("not a number");
        } else {
            g.GIDelta = 0;
            g.GVFPara = { 0.5, 0.25, 1.5, 0.01, 0.02, 0.03, 0.004, 0.005, 0.006, 0.75, 0.125, 0.1, 0.2, 0.3 };
        }
    }
    // A failed write ends only this function, so the calling test carries on unless it checks for
    // a fatal failure.
    ASSERT_TRUE(qel::WriteFileAtomically(path, qel::WriteDataGridStream(g)));
}

} // namespace qeltest
