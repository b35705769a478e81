#pragma once

#include <QString>
#include <QStringList>

#include <array>

namespace qel {

inline constexpr int HistPlotTypeCount = 16;
inline constexpr int HistTitlesPerType = 6;
inline constexpr int HistMaxTitleLength = 60;

// The eighteen per-plot-type option arrays of the histogram window, indexed by plot type 1..16
// (element 0 unused), in the order of scheme fields 7 to 24.
struct HistTypeOptionArrays {
    template <typename T> using PerType = std::array<T, HistPlotTypeCount + 1>;

    PerType<int> HistColumnStyle {};
    PerType<int> HistShading {};
    PerType<int> HistTitleIndex {};
    PerType<int> HistIDStyle {};
    PerType<bool> HistShowTitle {};
    PerType<bool> HistShowLabels {};
    PerType<bool> HistShowTable {};
    PerType<bool> HistLabelID {};
    PerType<bool> HistLabelN {};
    PerType<bool> HistLabelMin {};
    PerType<bool> HistLabelMax {};
    PerType<bool> HistLabelMean {};
    PerType<bool> HistLabelSD {};
    PerType<bool> HistLabelCV {};
    PerType<bool> HistLabelBV {};
    PerType<bool> HistTableBV {};
    PerType<bool> HistTableCV {};
    PerType<bool> HistTableDesc {};

    friend bool operator==(const HistTypeOptionArrays&, const HistTypeOptionArrays&) = default;
};

// Index in the titles list of title k (1..6) of plot type n.
inline constexpr int HistTitleItem(int n, int k)
{
    return HistTitlesPerType * (n - 1) + (k - 1);
}

// The 24-field scheme text of plot type n (titles missing from the list count as empty).
QString MakeHistErrorDesignStr(int n, const QStringList& HistTitles, const HistTypeOptionArrays& Options);

// Biological CV in per cent as stored: times 1000, to the nearest integer.
QString BiologicalVariationText(double CVPercent);

} // namespace qel

// The stored default scheme of histogram plot type n (1..16): two pieces in keys
// "HistErrorDesign1" and "HistErrorDesign2" of section "HistErrorDesignDefaults<n>".
bool WriteHistErrorDesignDefaults(
    const QString& Folder, int n, const QStringList& HistTitles, const qel::HistTypeOptionArrays& Options);

// All or nothing: every field is checked before any is stored. Status 1 absent, 2 bad count
// (or an unreadable entry), 4 bad value. The titles list grows to hold type n's titles.
bool ReadHistErrorDesignDefaults(
    const QString& Folder, int n, QStringList& HistTitles, qel::HistTypeOptionArrays& Options, int& Status);

void SetHistErrorDesignDefaults(int n, QStringList& HistTitles, qel::HistTypeOptionArrays& Options);

// The biological CV of a data type, ValueText being the CV in per cent times 1000.
bool WriteBiologicalVariation(const QString& Folder, const QString& DataType, const QString& ValueText);

// CV (per cent) is set to the stored value / 1000 even when it is then rejected; true only when
// 0.5 < CV <= 40.
bool ReadBiologicalVariation(const QString& Folder, const QString& DataType, double& CV);
