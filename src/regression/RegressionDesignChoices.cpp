/*
 * Decides whether the options dialog's choices would change the plot now shown, by comparing one
 * record of choices with one of settings in force; nothing is kept between calls. Kinds 1 and 2 go
 * through the axis layouts and the shared plot steps, kind 1 then through steps of its own, while
 * kinds 3 to 5 need only a few flags. Details of an element hidden on both sides are mostly passed
 * over. Two further functions prepare a user ID for storage and look for texts that cannot be
 * stored.
 */
#include "regression/RegressionDesignChoices.h"

#include "graphdialogs/GraphOptions.h"
#include "numeric/LabelMarkup.h"
#include "numeric/NumberFormat.h"
#include "regression/RegressionDesignAxes.h"
#include "settings/StoredTextCheck.h"

namespace qel {

namespace {

bool NotNumber(const QString& text)
{
    return IncompleteNumber(text, true);
}

// Compares the numbers as texts of width 8, so two positions that differ only in digits lost by
// that rendering count as equal.
bool Fitted8Differ(double a, double b)
{
    return FitNumberToWidth(8, a) != FitNumberToWidth(8, b);
}

bool CharIDsChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    if (c.CharKind != s.CharIDKind)
        return true;
    // The kinds are equal here, so 4 in force means user characters on both sides. UserIDs counts
    // from 0 and UserEdits from 1; value() gives an empty text where the list is too short, and
    // trimming ignores the blank that StoredUserID puts in front.
    if (s.CharIDKind == 4)
        for (int i = 1; i <= std::min(s.N, 5); ++i)
            if (s.UserIDs.value(i - 1).trimmed() != c.UserEdits[i].trimmed())
                return true;
    return false;
}

bool IDPositionsChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    if (NotNumber(c.IDXText) || NotNumber(c.IDYText))
        return true;
    const int n = c.IDNo;
    // The ID being edited is compared through its edit texts; the loop below compares the others
    // through their stored pairs and leaves this one out.
    if (n >= 1 && n <= 5 && (XDiffers(s.DesignIDX[n], c.IDXText) || XDiffers(s.DesignIDY[n], c.IDYText)))
        return true;
    for (int i = 1; i <= std::min(s.N, 5); ++i)
        if (i != n
            && (Fitted8Differ(s.DesignIDX[i], s.EditIDX[i]) || Fitted8Differ(s.DesignIDY[i], s.EditIDY[i])))
            return true;
    return false;
}

bool TableChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    if (c.TableChecked != s.ShowIDTable)
        return true;
    // Both sides hide the table here, so its separators and positions cannot matter.
    if (!c.TableChecked)
        return false;
    if (c.Separators != s.IDSeparators)
        return true;
    if (NotNumber(c.TableXText) || NotNumber(c.TableYText))
        return true;
    return XDiffers(s.TableXPos, c.TableXText) || XDiffers(s.TableYPos, c.TableYText);
}

// Steps shared by the regression and confidence-region plots; the region plot compares its
// title and label untrimmed.
bool PlotChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    const auto text = [&c](const QString& t) { return c.Kind == 1 ? t.trimmed() : t; };
    if (c.TitleChecked != s.ShowTitle || (s.ShowTitle && text(c.TitleText) != s.Title))
        return true;
    if (c.LabelChecked != s.ShowLabel || (s.ShowLabel && text(c.LabelText) != s.Label))
        return true;
    if (c.LabelChecked) {
        if (NotNumber(c.LabelXText) || NotNumber(c.LabelYText))
            return true;
        if (XDiffers(s.LabelXPos, c.LabelXText) || XDiffers(s.LabelYPos, c.LabelYText))
            return true;
    }
    if (s.IDStyle == 2 && CharIDsChanged(c, s))
        return true;
    if (s.IDStyle > 0 && c.IDPosEnabled && IDPositionsChanged(c, s))
        return true;
    if (s.IDStyle == 2 && c.TableEnabled && TableChanged(c, s))
        return true;
    return c.XTick != s.XMinorTicks || c.YTick != s.YMinorTicks;
}

bool RegressionOnlyChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    if (s.PointsInRange > 0 && (c.DataStyle != s.DataStyle || c.DataSize != s.DataSize))
        return true;
    // Builds a test that accepts positions strictly between 0 and the axis maximum: with YMax 10
    // it takes 9.9 and turns down 0 and 10.
    const auto within = [](double limit) { return [limit](double v) { return v > 0 && v < limit; }; };
    if (ReferenceMarksDiffer(
            c.HLines, c.H1Text, c.H2Text, s.ShowHRefLines, s.HRefPos1, s.HRefPos2, within(s.YMax)))
        return true;
    if (ReferenceMarksDiffer(
            c.VLines, c.V1Text, c.V2Text, s.ShowVRefLines, s.VRefPos1, s.VRefPos2, within(s.XMax)))
        return true;
    return ValidateLabelMarkup(s.XLabel) != ValidateLabelMarkup(c.XLabel)
        || ValidateLabelMarkup(s.YLabel) != ValidateLabelMarkup(c.YLabel);
}

} // namespace

RegDesignChange RegDesignChanged(const RegDesignChoices& c, const RegDesignShown& s)
{
    RegDesignChange r;
    switch (c.Kind) {
    case 1:
    case 2: {
        // Without a selected division there are no layouts to compare, so this counts as a change
        // with AxesMoved left false.
        if (!c.AxesValid) {
            r.Changed = true;
            return r;
        }
        const RegAxesComparison axes = XYAxesChanged(c.X, c.Y, s.XAxis, s.YAxis);
        r.AxesMoved = axes.RangeMoved;
        r.Changed = axes.Changed || PlotChanged(c, s) || (c.Kind == 1 && RegressionOnlyChanged(c, s));
        return r;
    }
    case 3:
    case 4:
        // The two flags have opposite senses, so equal values mean a difference, such as log
        // checked while the linear axis is in force. The origin counts only with the linear axis
        // in force.
        r.Changed = c.LogChecked == s.ResidLinearX || (s.ResidLinearX && c.OriginChecked != s.ResidZeroOrigin)
            || c.TitleChecked != s.ShowTitle || c.XTick != s.XMinorTicks || c.YTick != s.YMinorTicks
            || c.DataStyle != s.DataStyle || c.DataSize != s.DataSize;
        return r;
    case 5:
        r.Changed = c.TitleChecked != s.ShowTitle || c.XTick != s.XMinorTicks || c.YTick != s.YMinorTicks
            || c.DataStyle != s.DataStyle || c.DataSize != s.DataSize;
        return r;
    default:
        return r;
    }
}

QString StoredUserID(const QString& edit)
{
    return QLatin1Char(' ') + edit.trimmed();
}

QString RegDesignTextsMessage(const RegDesignChoices& c)
{
    if (c.Kind != 1 && c.Kind != 2)
        return {};
    const QString plot
        = c.Kind == 1 ? QStringLiteral("regression plot") : QStringLiteral("confidence-region plot");
    QList<std::pair<QString, QString>> texts {
        { c.TitleText, QStringLiteral("The title of the ") + plot },
        { c.LabelText, QStringLiteral("The label of the ") + plot },
        { c.Separators, QStringLiteral("The ID table separator characters") },
    };
    // All five IDs are checked, whatever style is chosen and however many lines the plot has.
    for (int i = 1; i <= 5; ++i)
        texts.append({ c.UserEdits[i], QStringLiteral("The user-defined ID %1").arg(i) });
    if (c.Kind == 1) {
        texts.append({ c.XLabel, QStringLiteral("The X-axis label") });
        texts.append({ c.YLabel, QStringLiteral("The Y-axis label") });
    }
    for (const auto& [text, caption] : texts) {
        const QString m = StoredTextMessage(text, caption);
        if (!m.isEmpty())
            return m;
    }
    return {};
}

} // namespace qel
