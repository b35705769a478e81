#include "settings/StoredTextCheck.h"

#include "settings/SettingsFiles.h"

#include <utility>
#include <vector>

namespace {

using Captioned = std::vector<std::pair<const QString*, const char*>>;

QString FirstProblem(const Captioned& texts)
{
    for (const auto& [text, caption] : texts) {
        const QString message = qel::StoredTextMessage(*text, QString::fromLatin1(caption));
        if (!message.isEmpty())
            return message;
    }
    return QString();
}

} // namespace

namespace qel {

qsizetype FindUnstorableCharacter(const QString& text, bool allowTab)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\t' && allowTab)
            continue;
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
            return i;
    }
    return -1;
}

bool IsStorableText(const QString& text, bool allowTab)
{
    return FindUnstorableCharacter(text, allowTab) < 0;
}

QString StoredTextMessage(const QString& text, const QString& caption, bool allowTab)
{
    const qsizetype at = FindUnstorableCharacter(text, allowTab);
    if (at < 0)
        return QString();
    return QStringLiteral("%1 contains a control character (character code %2 at position %3), which cannot "
                          "be stored.  Please remove it and try again.")
        .arg(caption)
        .arg(text[at].unicode())
        .arg(at + 1);
}

QString CheckGraphTemplateTexts(const TGraphTemplate& t)
{
    return FirstProblem({
        { &t.Description, "The template description" },
        { &t.TickFont, "The font of the tick labels" },
        { &t.AxisFont, "The font of the axis labels" },
        { &t.TitleFont, "The font of the titles" },
        { &t.LabelFont, "The font of the labels" },
        { &t.DecSep, "The decimal sign of the graphs" },
        { &t.VarYLabel, "The Y-axis label of variance plots" },
        { &t.SDYLabel, "The Y-axis label of SD plots" },
        { &t.CVYLabel, "The Y-axis label of CV plots" },
        { &t.HistYLabel, "The Y-axis label of histograms" },
        { &t.ErrorYLabel, "The Y-axis label of error plots" },
        { &t.HistSetIDStr, "The histogram label before the set name" },
        { &t.HistNStr, "The histogram label before N" },
        { &t.HistMinStr, "The histogram label before the minimum" },
        { &t.HistMaxStr, "The histogram label before the maximum" },
        { &t.HistMeanStr, "The histogram label before the mean" },
        { &t.HistSDStr, "The histogram label before the SD" },
        { &t.HistCVStr, "The histogram label before the CV" },
        { &t.BVStr, "The label of the biological-variation curve" },
        { &t.BVError1Str, "The label of the first error curve" },
        { &t.BVError2Str, "The label of the second error curve" },
        { &t.RegOyxStr, "The regression label OLS y/x" },
        { &t.RegOxyStr, "The regression label OLS x/y" },
        { &t.RegWyxStr, "The regression label WLS y/x" },
        { &t.RegWxyStr, "The regression label WLS x/y" },
        { &t.RegExyStr, "The regression label Deming" },
        { &t.RegCRYLabel, "The Y-axis label of the confidence-region plot" },
        { &t.RegCRXLabel, "The X-axis label of the confidence-region plot" },
        { &t.BATitle, "The Bland-Altman title" },
        { &t.BAXLabel, "The Bland-Altman X-axis label" },
        { &t.BAYRaw, "The Bland-Altman Y-axis label of raw differences" },
        { &t.BAYMean, "The Bland-Altman Y-axis label of differences normalised by the mean" },
        { &t.BAYSD, "The Bland-Altman Y-axis label of differences normalised by the SD" },
        { &t.BAMeanLabel, "The label of the mean line" },
        { &t.BAUpperLabel, "The label of the upper limit line" },
        { &t.BALowerLabel, "The label of the lower limit line" },
        { &t.ResTitle, "The title of the residual plots" },
        { &t.ResQQTitle, "The title of the normal Q-Q plot" },
        { &t.ResXLabel, "The X-axis label of the residual plots" },
        { &t.ResRawYLabel, "The Y-axis label of raw residuals" },
        { &t.ResScalYLabel, "The Y-axis label of scaled residuals" },
        { &t.ResQQXLabel, "The X-axis label of the Q-Q plot" },
        { &t.ResQQYLabel, "The Y-axis label of the Q-Q plot" },
        { &t.UnusedStr1, "A reserved text of the template" },
        { &t.UnusedStr2, "A reserved text of the template" },
        { &t.UnusedStr3, "A reserved text of the template" },
        { &t.UnusedStr4, "A reserved text of the template" },
    });
}

QString CheckDataProtocolTexts(const TAutoDataProtocol& p)
{
    // A tab is a common field separator of input files and does not disturb the stored list.
    const QString separator = StoredTextMessage(p.Separator, QStringLiteral("The field separator"), true);
    if (!separator.isEmpty())
        return separator;
    return FirstProblem({
        { &p.DataType, "The data type" },
        { &p.FileType, "The input file type" },
        { &p.KXSOrder, "The order of N, mean and SD" },
        { &p.Orientation, "The data orientation" },
        { &p.Delimiter, "The text delimiter" },
        { &p.OutputSpecs, "The output choice" },
        { &p.GraphSpecs, "The plot choice" },
        { &p.VLocation, "The folder of the saved data files" },
        { &p.XLocation, "The folder of the parameter export" },
        { &p.BTemplate, "The template of the bitmap plots" },
        { &p.BLocation, "The folder of the bitmap plots" },
        { &p.MTemplate, "The template of the metafile plots" },
        { &p.MLocation, "The folder of the metafile plots" },
        { &p.PTemplate, "The template of the printed plots" },
        { &p.XLabel, "The X-axis label" },
        { &p.XScale, "The X-axis scale" },
        { &p.SUnused1, "The estimation options" },
        { &p.SUnused2, "A reserved text of the protocol" },
        { &p.SUnused3, "A reserved text of the protocol" },
        { &p.SUnused4, "A reserved text of the protocol" },
        { &p.SUnused5, "A reserved text of the protocol" },
        { &p.SUnused6, "A reserved text of the protocol" },
    });
}

QString CheckDataPointerTexts(const TAutoDataPointer& p)
{
    return FirstProblem({
        { &p.TargetDir, "The input file folder" },
        { &p.FExt, "The input file extension" },
        { &p.SUnused1, "A reserved text of the data pointer" },
        { &p.SUnused2, "A reserved text of the data pointer" },
    });
}

QString StoredFontNameRefusal(const QString& family, int minimum, int maximum)
{
    const QString name = FontFamilyName(family);
    if (name.size() >= minimum && (maximum <= 0 || name.size() <= maximum) && IsStorableText(name))
        return QString();
    const QString length = maximum > 0
        ? QString::number(minimum) + QStringLiteral(" to ") + QString::number(maximum)
        : QStringLiteral("at least ") + QString::number(minimum);
    return QStringLiteral("The font \"") + family
        + QStringLiteral("\" cannot be kept: its name without style words such as \"Light\" or \"Narrow\" "
                         "must have ")
        + length + QStringLiteral(" characters.  Please choose another font.");
}

QString CheckStoredName(const QString& name, const QString& caption)
{
    return StoredTextMessage(name, caption);
}

} // namespace qel
