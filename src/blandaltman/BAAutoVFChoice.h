#pragma once

#include "settings/AnalysisRecords.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <array>

// What the auto-estimation dialog shows and decides without a window: the row captions and
// texts of each candidate, the record changes of a shown result, the diagnostics report and the
// choice written into the Bland-Altman analysis on OK.

namespace qel {

// The caption of row e (1..12) for the model its entry reached: the straight line for 4, 5, d
// and e replaced by it, the reported form of 4 and d.
QString BARowCaption(const TBlandAltmanAutoVF& A, int e);

// The statistic and p texts of a row: "12.3456;" and "  p = 0.0123".
struct BAStatisticTexts {
    QString Statistic;
    QString P;
};
BAStatisticTexts BAFormatStatistic(double S, double P, QChar Separator);
// The texts of entry e from its record (its statistic and p at the places of its model code).
BAStatisticTexts BAEntryTexts(const TBlandAltmanAutoVF& A, int e, QChar Separator);

// What the dialog shows after candidate k (1..6) of the run's arrangement was fitted; the record
// is updated (Approved cleared, BPValue and RawDiagnostic set).
struct BAResultDisplay {
    int Entry = 0;
    bool Succeeded = false;
    bool EnableDiagnostics = false;
    QString Caption; // the row's caption now
    bool Listed = false;
    QString ItemText;
    int ItemPosition = -1; // -1 appends
    bool ShowTexts = false;
    BAStatisticTexts Texts;
    bool SuppressRest = false; // the variance is constant: rows k + 1..6 of the run disabled
};
BAResultDisplay ApplyBAResult(TBlandAltmanAutoVF& A, int k, bool Grouped, QChar Separator);

// How a row is repainted when the dialog opens over a kept record.
enum class BARowLook { Waiting, Suppressed, Succeeded, Failed };
BARowLook BARestoredRowLook(const TBlandAltmanAutoVF& A, int e);

// The candidate 1..12 named by the first character of a list item; 0 for none.
int BACandidateOfItem(const QString& Item);

// The report of the Diagnostics button for every entry 1..12 with something to explain.
QStringList MakeBADiagLines(const TBlandAltmanAutoVF& A, double DataShift);

// The number of fitted parameters of a normalising function of model code Model.
int BAFittedParameters(int Model);

// Candidate c (1..12) as the normalising function of B with its degrees of freedom and t value;
// false when c is no fitted candidate or leaves no degrees of freedom (B is then unchanged).
bool ApplyBAAutoVFChoice(const TBlandAltmanAutoVF& A, int c, TBlandAltman& B);

// The normalising-function part of the analysis, kept while the dialog is open.
struct BANormalisingPart {
    QString FileName;
    double FTime = 0, MB1 = 0, MB2 = 0, MB3 = 0, MJ = 0, VFT = 0;
    int MModel = 0, MDelta = 0, MRepAdj = 0, VFDF = 0;
    OneBasedArray<double, 35> Covar;
};
BANormalisingPart TakeBANormalisingPart(const TBlandAltman& B);
void PutBANormalisingPart(const BANormalisingPart& P, TBlandAltman& B);

} // namespace qel
