/*
 * Compares the dialog's group-wide choices (titles, IDs, data styles, axis label and model choice)
 * with the graph state, checks their texts and writes them. GroupChoicesChanged ignores settings
 * the current graph type does not show. WriteGroupChoices applies the choices and, where a
 * function's model changes, also renews the CV results that depend on it and drops its label
 * positions. The remaining functions convert data styles to and from text lines and compute the CV
 * crossings and the CV at a given mean.
 */
#include "graphdialogs/GroupOptions.h"

#include "numeric/CVProfiles.h"
#include "numeric/CheckedMath.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "platform/FailurePoints.h"
#include "settings/ProcGlobals.h"
#include "settings/StoredTextCheck.h"

#include <algorithm>
#include <cmath>

namespace qel {

namespace {

int ShownCount()
{
    return std::clamp(CurrentGraphFunctions.Shown, 0, MaxGraphFunctions);
}

bool DrawnEntryDiffers(const QStringList& now, const QStringList& stored, const PerFunction<bool>& drawn)
{
    // Entries past the end of a list read as empty, so a short list equals one padded with empty
    // texts.
    for (int n = 1; n <= ShownCount(); ++n)
        if (drawn[n] && now.value(n - 1) != stored.value(n - 1))
            return true;
    return false;
}

bool IDsChanged(const GroupChoices& c, int t)
{
    if (!GraphIDsOn[t])
        return false;
    switch (GraphIDKind[t]) {
    case 1:
        // Character IDs count from two drawn curves on. The long IDs and the separator matter for
        // this kind only while the table is shown with them.
        if (BaseDrawnCount < 2)
            return false;
        if (c.Scheme != GraphIDStyle
            || (c.Scheme == 4 && DrawnEntryDiffers(c.CharIDs, GraphCharIDs, BaseDrawn)))
            return true;
        return GraphIDTableOn[t]
            && (DrawnEntryDiffers(c.LongIDs, GraphLongIDs, BaseDrawn) || c.Separator != GraphIDSeparator);
    case 2:
        return BaseDataCount >= 2 && DrawnEntryDiffers(c.LongIDs, GraphLongIDs, BaseHasData);
    case 3:
        return BaseDrawnCount >= 1 && DrawnEntryDiffers(c.LongIDs, GraphLongIDs, BaseDrawn);
    default:
        return false;
    }
}

bool StylesChanged(const GroupChoices& c)
{
    // In this template mode only the first style is compared, so edits to the others are not
    // reported.
    if (WorkingTemplate.SingleData && !WorkingTemplate.Mono)
        return c.Styles[1] != GraphSymbolStyles[1];
    for (int n = 1; n <= ShownCount(); ++n)
        if (BaseHasData[n] && c.Styles[n] != GraphSymbolStyles[n])
            return true;
    return false;
}

void SetEntry(QStringList& list, int i, const QString& text)
{
    while (list.size() <= i)
        list << QString();
    list[i] = text;
}

} // namespace

QString SchemeCharID(int scheme, int n, const QStringList& userIDs)
{
    switch (scheme) {
    case 1:
        return QString::number(n);
    case 2:
        // Function numbers start at 1, so 64 + 1 gives "A" here and 96 + 1 gives "a" for scheme 3.
        return QString(QChar(64 + n));
    case 3:
        return QString(QChar(96 + n));
    default:
        return userIDs.value(n - 1);
    }
}

QString ModelMarker(int defModel)
{
    switch (defModel) {
    case 1:
        return QStringLiteral("**");
    case 3:
        return QStringLiteral("***");
    case 4:
        return QStringLiteral("****");
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        return QStringLiteral("*");
    default:
        return {};
    }
}

bool GroupChoicesChanged(const GroupChoices& c, const PerType<bool>& titleFlags)
{
    const int t = c.Type;
    if (t >= 1 && t <= GraphProfileTypes) {
        // titleFlags is the snapshot WriteGroupChoices takes at its end, so a flag switched since
        // then counts as a change.
        if (TypeTitleFlag(t) != titleFlags[t])
            return true;
        if (TypeTitleFlag(t) && c.Title.trimmed() != QPTitle)
            return true;
        if (IDsChanged(c, t))
            return true;
        if (TypeDataFlag(t) && BaseDataCount >= 1 && c.StylesEnabled && StylesChanged(c))
            return true;
    }
    if (ValidateLabelMarkup(GraphXLabel) != ValidateLabelMarkup(c.XLabel))
        return true;
    // A ticked Revert stands for model 2 being selected, so a mismatch in either direction is a
    // change.
    for (int n = 1; n <= ShownCount(); ++n)
        if (c.Revert[n] != (CurrentGraphFunctions.Functions[n].SelModel == 2))
            return true;
    return false;
}

void WriteGroupChoices(const GroupChoices& c, PerType<bool>& titleFlags)
{
    GraphDescription = c.Description;
    QPTitle = c.Title;
    GraphIDSeparator = c.Separator;
    GraphXLabel = c.XLabel;
    GraphIDStyle = std::clamp(c.Scheme, 1, 4);
    const int n = ShownCount();
    for (int k = 1; k <= n; ++k) {
        SetEntry(GraphCharIDs, k - 1, c.CharIDs.value(k - 1));
        SetEntry(GraphLongIDs, k - 1, c.LongIDs.value(k - 1));
    }
    if (c.StylesEnabled)
        GraphSymbolStyles = c.Styles;
    for (int k = 1; k <= n; ++k) {
        TVarFunParams& f = CurrentGraphFunctions.Functions[k];
        const int before = f.SelModel;
        // Ticking selects model 2 and unticking returns to the file's default model. If that
        // default is 2 itself, nothing changes and the updates below are skipped.
        if (f.SelModel != 2 && c.Revert[k])
            f.SelModel = 2;
        else if (f.SelModel == 2 && !c.Revert[k])
            f.SelModel = f.DefModel;
        if (f.SelModel == before)
            continue;
        // Both updates read SelModel through the function record, so they must follow the
        // assignment above. They give no result below one replicate, hence the minimum of 1.
        if (CVLineSettings.RetainOnExit) {
            const int rAdj = std::max(CurrentGraphFunctions.AdjustRep[k], 1);
            UpdateMeans(k, rAdj);
            UpdateCV(k, rAdj);
        }
        // The curve has moved, so its label positions are discarded in all graph types, not just
        // the one on screen.
        for (int t = 1; t <= GraphProfileTypes; ++t) {
            CurveLabelX[t][k] = -1.0;
            CurveLabelY[t][k] = -1.0;
        }
    }
    for (int t = 1; t <= GraphProfileTypes; ++t)
        titleFlags[t] = TypeTitleFlag(t);
}

void SetTitleFlagsFromText(const QString& title)
{
    const bool on = !title.trimmed().isEmpty();
    for (int t = 1; t <= GraphProfileTypes; ++t)
        TypeTitleFlag(t) = on;
}

QString GroupTextsMessage(const GroupChoices& c)
{
    const QList<QPair<QString, QString>> texts { { c.Description, QStringLiteral("The graph description") },
        { c.Title, QStringLiteral("The graph title") }, { c.XLabel, QStringLiteral("The X-axis label") },
        { c.Separator, QStringLiteral("The ID table separator") } };
    // Stops at the first refused text; an empty message means the text was accepted. Character IDs
    // are checked only under scheme 4, the one that shows them.
    for (const auto& [text, caption] : texts) {
        const QString m = StoredTextMessage(text, caption);
        if (!m.isEmpty())
            return m;
    }
    for (int n = 1; n <= ShownCount(); ++n) {
        QString m
            = StoredTextMessage(c.LongIDs.value(n - 1), QStringLiteral("The long ID of function %1").arg(n));
        if (m.isEmpty() && c.Scheme == 4)
            m = StoredTextMessage(
                c.CharIDs.value(n - 1), QStringLiteral("The character ID of function %1").arg(n));
        if (!m.isEmpty())
            return m;
    }
    return {};
}

bool ReadChosenDataStyles(const QStringList& lines, PerFunction<int>& codes)
{
    if (lines.size() < MaxGraphFunctions)
        return false;
    // Codes are gathered in a local copy, so a refused list leaves the caller's codes untouched.
    // Lines count from 0 and codes from 1: "00" becomes 1 and "13" becomes 14. A code used twice
    // refuses the whole list.
    PerFunction<int> read;
    for (int n = 1; n <= MaxGraphFunctions; ++n) {
        int v = 0;
        if (!TryStrToInt(lines[n - 1].trimmed(), v) || v + 1 < 1 || v + 1 > 14)
            return false;
        for (int k = 1; k < n; ++k)
            if (read[k] == v + 1)
                return false;
        read[n] = v + 1;
    }
    codes = read;
    return true;
}

QStringList DataStyleLines(const PerFunction<int>& codes)
{
    QStringList lines;
    // The reverse of ReadChosenDataStyles: code 1 is written as "00" and code 14 as "13".
    for (int n = 1; n <= MaxGraphFunctions; ++n)
        lines << QStringLiteral("%1").arg(codes[n] - 1, 2, 10, QLatin1Char('0'));
    return lines;
}

void UpdateMeans(int i, int rAdj)
{
    FailurePoint("cv crossings");
    const TVarFunParams& f = CurrentGraphFunctions.Functions[i];
    TCVParams& p = GraphCVParams[i];
    // The profile needs a range above zero, so a range starting at zero or below begins at the
    // function's smallest positive mean instead.
    const double low
        = CurrentGraphFunctions.UMin[i] > 0 ? CurrentGraphFunctions.UMin[i] : FunctionMinPositiveMean[i];
    const double high = CurrentGraphFunctions.UMax[i];
    // Cleared first, so that an unusable range leaves no segments of the former model behind and
    // both crossings end up 0.
    p = TCVParams {};
    if (rAdj >= 1 && low > 0 && high > low) {
        try {
            GetCVProfileSegments(f, rAdj, p, low, high);
        } catch (const EMathError&) {
            // A profile that cannot be computed has no segment: no crossings.
            p = TCVParams {};
        }
    }
    double x1 = 0, x2 = 0;
    if (p.NSeg > 0) {
        try {
            FindCVCrossings(f, p, rAdj, CVLineSettings.CVValue, x1, x2);
        } catch (const EMathError&) {
            // No crossing that can be computed: both read 0.
            x1 = x2 = 0;
        }
    }
    CVLineSettings.LowerMeans[i] = std::max(x1, 0.0);
    CVLineSettings.UpperMeans[i] = std::max(x2, 0.0);
}

void UpdateCV(int i, int rAdj)
{
    const double u = CVLineSettings.MeanValue;
    double cv = 0;
    // A mean outside the function's range gives 0 rather than an extrapolated CV. At mean 10 with
    // variance 4, one replicate gives 100 * 2 / 10 = 20 percent and four replicates give 10.
    if (u > 0 && rAdj >= 1 && u >= CurrentGraphFunctions.UMin[i] && u <= CurrentGraphFunctions.UMax[i]) {
        const double v = EvalVarianceFunction(CurrentGraphFunctions.Functions[i], false, u);
        if (v > 0)
            cv = 100.0 * std::sqrt(v / rAdj) / u;
    }
    CVLineSettings.MeanCVs[i] = cv;
}

} // namespace qel
