#pragma once

#include "numeric/AxisLayout.h"
#include "numeric/NumericRecords.h"

#include <QString>
#include <QStringList>

// The regression plot options of one plot kind as the options dialog holds them, and their
// comparison with the settings in force. Kinds: 1 regression, 2 confidence regions, 3 raw
// residuals, 4 scaled residuals, 5 normal Q-Q plot.

namespace qel {

// What the dialog's controls hold.
struct RegDesignChoices {
    int Kind = 1;
    // Kinds 1 and 2: the layouts decoded from the tick lists (AxesValid false when a list has no
    // item selected).
    bool AxesValid = true;
    AxisDescription X, Y;
    bool TitleChecked = false;
    QString TitleText;
    bool LabelChecked = false;
    QString LabelText;
    QString LabelXText = QStringLiteral("0"), LabelYText = QStringLiteral("0");
    int CharKind = 0; // style button checked: 1 digits, 2 upper case, 3 lower case, 4 user; 0 none
    OneBasedArray<QString, 5> UserEdits;
    bool IDPosEnabled = false; // the ID X position edit
    int IDNo = 0;
    QString IDXText = QStringLiteral("0"), IDYText = QStringLiteral("0");
    bool TableEnabled = false, TableChecked = false;
    QString Separators;
    QString TableXText = QStringLiteral("0"), TableYText = QStringLiteral("0");
    bool XTick = false, YTick = false;
    int DataStyle = 1; // item index + 1
    int DataSize = 1;
    bool HLines = false;
    QString H1Text = QStringLiteral("0"), H2Text = QStringLiteral("0");
    bool VLines = false;
    QString V1Text = QStringLiteral("0"), V2Text = QStringLiteral("0");
    QString XLabel, YLabel;
    // Kinds 3 and 4.
    bool LogChecked = false, OriginChecked = false;
};

// The settings in force for the kind shown, with the positions as last drawn.
struct RegDesignShown {
    AxisDescription XAxis, YAxis; // RegXAxis, RegYAxis
    bool ShowTitle = false;
    QString Title;
    bool ShowLabel = false;
    QString Label;
    double LabelXPos = 0, LabelYPos = 0;
    int IDStyle = 0;
    int CharIDKind = 1;
    QStringList UserIDs; // RegUserIDs or CRUserIDs, five lines
    int N = 0; // RegNumLines or CRNumRegions
    OneBasedArray<double, 5> DesignIDX, DesignIDY, EditIDX, EditIDY;
    bool ShowIDTable = false;
    QString IDSeparators;
    double TableXPos = 0, TableYPos = 0;
    bool XMinorTicks = false, YMinorTicks = false; // of the kind shown
    int PointsInRange = 0;
    int DataStyle = 1;
    int DataSize = 1; // of the kind shown
    double XMax = 0, YMax = 0; // RegXMax, RegYMax
    bool ShowHRefLines = false, ShowVRefLines = false;
    double HRefPos1 = 0, HRefPos2 = 0, VRefPos1 = 0, VRefPos2 = 0;
    QString XLabel, YLabel;
    bool ResidLinearX = true, ResidZeroOrigin = false;
};

// GraphChanged: Changed at the first difference the plot would show; AxesMoved (RegAxesChanged)
// when an axis start or span differs.
struct RegDesignChange {
    bool Changed = false;
    bool AxesMoved = false;
};
RegDesignChange RegDesignChanged(const RegDesignChoices& c, const RegDesignShown& s);

// A stored user character: one blank before the trimmed text.
QString StoredUserID(const QString& edit);

// The first message for a text of the choices that cannot be stored (they are kept joined by
// U+007F), or the empty text.
QString RegDesignTextsMessage(const RegDesignChoices& c);

} // namespace qel
