/*
 * Turns the titles and option arrays of one histogram plot type into a 24-field settings text and
 * back, and stores the biological CV of a data type as an integer. Writing goes from the plot-type
 * check through MakeHistErrorDesignStr to a settings entry in two pieces. Reading checks the whole
 * text first and only then fills the caller's list and arrays. IntArrays and FlagArrays hold the
 * field order that writing, reading and the defaults share, so a new order there changes the
 * stored format.
 */
#include "settings/HistogramSchemes.h"

#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"

namespace {

const QString SchemeSectionBase = QStringLiteral("HistErrorDesignDefaults");
const QString SchemeKey = QStringLiteral("HistErrorDesign");
const QString BiologicalSection = QStringLiteral("BiologicalVariation");
constexpr int SchemePieces = 2;
// Six titles, four integers and fourteen flags: 6 + 4 + 14 = 24.
constexpr int SchemeFieldCount = 24;

bool IsPlotType(int n)
{
    return n >= 1 && n <= qel::HistPlotTypeCount;
}

QString SchemeSection(int n)
{
    return SchemeSectionBase + QString::number(n);
}

// Program defaults of fields 7 to 24 by plot type.
constexpr const char* DefaultOptionDigits[qel::HistPlotTypeCount] = {
    "130411001111110000",
    "110411000000010000",
    "110411100000010001",
    "110411000000010000",
    "110411010001110000",
    "110110100000000010",
    "110411100000010001",
    "110411000000010000",
    "130411000000001000",
    "110411000000011000",
    "110411100000010101",
    "110411000000011000",
    "110110100000000100",
    "110110100000000110",
    "110411100000010101",
    "110411100000010100",
};

// Only title 1 depends on the plot type; SetHistErrorDesignDefaults numbers the other five. Types
// 10 to 12 and 14 to 16 take the default branch.
QString DefaultFirstTitle(int n)
{
    switch (n) {
    case 1:
        return QStringLiteral("Histogram Plot of @");
    case 2:
    case 6:
        return QStringLiteral("User Defined Measurement Error");
    case 3:
    case 7:
        return QStringLiteral("Predicted Measurement Error");
    case 4:
    case 8:
        return QStringLiteral("Mixed User/Predicted Measurement Error");
    case 5:
        return QStringLiteral("Histogram Plot");
    case 9:
    case 13:
        return QStringLiteral("Intra-Individual Biological Variation");
    default:
        return QStringLiteral("Biological Variation + Measurement Error");
    }
}

// The eighteen arrays in field order (fields 7-10 integers, 11-24 flags).
template <typename Options> auto IntArrays(Options& o)
{
    // Returns pointers to the members, so a const Options gives read-only access for writing,
    // while a mutable one lets the same list serve for storing.
    return std::array { &o.HistColumnStyle, &o.HistShading, &o.HistTitleIndex, &o.HistIDStyle };
}

template <typename Options> auto FlagArrays(Options& o)
{
    return std::array { &o.HistShowTitle, &o.HistShowLabels, &o.HistShowTable, &o.HistLabelID, &o.HistLabelN,
        &o.HistLabelMin, &o.HistLabelMax, &o.HistLabelMean, &o.HistLabelSD, &o.HistLabelCV, &o.HistLabelBV,
        &o.HistTableBV, &o.HistTableCV, &o.HistTableDesc };
}

// Lowest and highest digit allowed in fields 7 to 10.
constexpr char IntFieldMin[4] = { '1', '0', '0', '1' };
// By position: column style 1 to 2, shading 0 to 3, title index 0 to 5 and ID style 1 to 4.
constexpr char IntFieldMax[4] = { '2', '3', '5', '4' };

// Compares a single character, not a number, so 01 or +1 fails although it would convert.
bool IsDigitIn(const QString& field, char low, char high)
{
    return field.size() == 1 && field[0] >= QChar(low) && field[0] <= QChar(high);
}

// Grows the list up to the last title of type n and never shortens it: for n = 3 the last index is
// 6 * 2 + 5 = 17, so the list has at least 18 entries.
void EnsureTitleRoom(QStringList& titles, int n)
{
    while (titles.size() < qel::HistTitleItem(n, qel::HistTitlesPerType) + 1)
        titles.append(QString());
}

} // namespace

namespace qel {

QString MakeHistErrorDesignStr(int n, const QStringList& HistTitles, const HistTypeOptionArrays& Options)
{
    if (!IsPlotType(n))
        return QString();
    QStringList fields;
    for (int k = 1; k <= qel::HistTitlesPerType; ++k)
        fields.append(HistTitles.value(HistTitleItem(n, k)));
    const auto t = static_cast<std::size_t>(n);
    for (const auto* array : IntArrays(Options))
        fields.append(QString::number((*array)[t]));
    for (const auto* array : FlagArrays(Options))
        fields.append(BoolToFlag((*array)[t]));
    return JoinFields(fields);
}

QString BiologicalVariationText(double CVPercent)
{
    // 12.5 per cent becomes 12500; ReadBiologicalVariation divides by 1000 again.
    return QString::number(Round(CVPercent * 1000.0));
}

} // namespace qel

bool WriteHistErrorDesignDefaults(
    const QString& Folder, int n, const QStringList& HistTitles, const qel::HistTypeOptionArrays& Options)
{
    if (!IsPlotType(n))
        return false;
    return qel::WriteNumberedSettingsEntry(qel::UserSettingsFile(Folder), SchemeSection(n), SchemeKey,
        qel::MakeHistErrorDesignStr(n, HistTitles, Options), SchemePieces);
}

bool ReadHistErrorDesignDefaults(
    const QString& Folder, int n, QStringList& HistTitles, qel::HistTypeOptionArrays& Options, int& Status)
{
    // Set first, so an invalid plot type and an empty entry both report absent.
    Status = qel::ReadAbsent;
    if (!IsPlotType(n))
        return false;
    bool readable = true;
    const QString value = qel::ReadNumberedSettingsEntry(
        qel::UserSettingsFile(Folder), SchemeSection(n), SchemeKey, SchemePieces, &readable);
    if (!readable) {
        Status = qel::ReadBadCount;
        return false;
    }
    if (value.isEmpty())
        return false;
    const QStringList fields = qel::SplitFields(value, SchemeFieldCount + 1);
    if (fields.size() != SchemeFieldCount) {
        Status = qel::ReadBadCount;
        return false;
    }

    // The checks only gather a verdict and store nothing, which keeps the caller's titles and
    // options whole when a late field is bad.
    bool valid = true;
    for (int k = 0; k < qel::HistTitlesPerType; ++k)
        valid = valid && !fields[k].isEmpty() && fields[k].size() <= qel::HistMaxTitleLength;
    for (int i = 0; i < 4; ++i)
        valid = valid && IsDigitIn(fields[qel::HistTitlesPerType + i], IntFieldMin[i], IntFieldMax[i]);
    for (int i = qel::HistTitlesPerType + 4; i < SchemeFieldCount; ++i)
        valid = valid && IsDigitIn(fields[i], '0', '1');
    if (!valid) {
        Status = qel::ReadBadValue;
        return false;
    }

    EnsureTitleRoom(HistTitles, n);
    for (int k = 1; k <= qel::HistTitlesPerType; ++k)
        HistTitles[qel::HistTitleItem(n, k)] = fields[k - 1];
    const auto t = static_cast<std::size_t>(n);
    // Index 6 is the first option field; the integer arrays take 6 to 9 and the flags 10 to 23.
    int next = qel::HistTitlesPerType;
    for (auto* array : IntArrays(Options))
        (*array)[t] = fields[next++].toInt();
    for (auto* array : FlagArrays(Options))
        (*array)[t] = FlagToBool(fields[next++]);
    Status = qel::ReadOk;
    return true;
}

void SetHistErrorDesignDefaults(int n, QStringList& HistTitles, qel::HistTypeOptionArrays& Options)
{
    if (!IsPlotType(n))
        return;
    EnsureTitleRoom(HistTitles, n);
    HistTitles[qel::HistTitleItem(n, 1)] = DefaultFirstTitle(n);
    for (int k = 2; k <= qel::HistTitlesPerType; ++k)
        HistTitles[qel::HistTitleItem(n, k)] = QStringLiteral("Title #") + QString::number(k);
    // The table counts from 0, the arrays from plot type 1. For type 1 the digits start 1304,
    // giving column style 1, shading 3, title index 0 and ID style 4; the fourteen flags follow.
    const char* digits = DefaultOptionDigits[n - 1];
    const auto t = static_cast<std::size_t>(n);
    int next = 0;
    for (auto* array : IntArrays(Options))
        (*array)[t] = digits[next++] - '0';
    for (auto* array : FlagArrays(Options))
        (*array)[t] = digits[next++] == '1';
}

bool WriteBiologicalVariation(const QString& Folder, const QString& DataType, const QString& ValueText)
{
    return qel::WriteSettingsEntry(qel::UserSettingsFile(Folder), BiologicalSection, DataType, ValueText);
}

bool ReadBiologicalVariation(const QString& Folder, const QString& DataType, double& CV)
{
    CV = 0;
    bool readable = true;
    const QString value
        = qel::ReadSettingsEntry(qel::UserSettingsFile(Folder), BiologicalSection, DataType, &readable);
    if (!readable || value.isEmpty())
        return false;
    int stored = 0;
    if (!qel::TryStrToInt(value, stored))
        return false;
    CV = stored / 1000.0;
    // The lower bound is exclusive and the upper one inclusive: a stored 500 gives 0.5 and fails,
    // 501 passes, and 40000 gives 40 and passes.
    return CV > 0.5 && CV <= 40.0;
}
