#pragma once

#include "lob/LoBCalculation.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <vector>

// The LoB/LoD summary as coded lines: style character "0" the file line, "1" text, "2" bold; the
// second line is the title, a one-character text a half-height spacer. Numbers and the fixed
// "1.645" and "0.5" use the decimal separator in force.

namespace qel::lob {

// What the summary reads besides the results.
struct LoBSummaryInput {
    TLoBResults R;
    TVarFunParams VF; // its DefModel and VFPara
    int SimplePower = 10000; // the simple model's power x 10000
    double UMin = 0;
    int NSets = 0;
    double SumR = 0;
    QString FileName; // with its folder
    QDateTime Created, Modified;
    bool SDGrid = false;
    QString DataType, DataHeader;
    int ClockHours = 24;
    QString DateStyle = QStringLiteral("NZ");
};

QStringList MakeLoBSummary(const LoBSummaryInput& In);

// The file line's name: without its folder, 21 characters or more cut to 17 + "...".
QString LoBSummaryFileName(const QString& FileName);

// One printed page of the summary: its first and last line, 1-based (line 1 is never printed).
struct LoBSumPage {
    int First = 0, Last = 0;
};
inline constexpr int LoBSumMaxPages = 15;
// The pages of lines 2.. with Heights[n - 1] the height of line n: every page may hold Full less
// Band, or with Paged off only the first one; at most 15 pages, the rest is not printed.
std::vector<LoBSumPage> LoBSumPages(const std::vector<int>& Heights, int Full, int Band, bool Paged);

} // namespace qel::lob
