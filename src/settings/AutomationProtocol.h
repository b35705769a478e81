#pragma once

#include <QString>

// The data protocol record, shared by the automation settings and the protocol text.

// One data protocol: how to read an input file, how to estimate, what to output and how to draw.
struct TAutoDataProtocol {
    int Version = 0;
    // The X axis of the CV plot as an axis description.
    int XMinValue = 0;
    int XMinScale = 0;
    int XNumTicks = 0;
    int XTickIncr = 0;
    int XTickScale = 0;
    int XMinorTicks = 0;
    int XNumDigits = 0;
    int XDecPlaces = 0;
    // The Y axis of the CV plot, which starts at zero.
    int YNumTicks = 0;
    int YTickIncr = 0;
    int YTickScale = 0;
    int YMinorTicks = 0;
    int YNumDigits = 0;
    int YDecPlaces = 0;
    int CVDataSize = 0;
    int RefSize = 0;
    int ReplAdj = 0; // replicates the within-batch profile is adjusted to (1: none)
    int SDDataSize = 0;
    int VarDataSize = 0;
    int UMaxDiv = 0;
    int UMinMult = 0;
    int MinVarMult = 0; // hundredths
    int E3Reduction = 0; // per cent
    int E4Reduction = 0; // per cent
    int FunctionIndex = 0; // simple model 1..5
    int PowerIndex = 0; // exponent of the simple power models, ten-thousandths
    int IUnused1 = 0;
    int IUnused2 = 0;
    int IUnused3 = 0;

    QString FileLabel;
    QString GTitle;
    QString Header;
    QString SaveName;
    QString DataType;
    QString FileType; // "L", "D" or "S"
    QString KXSOrder; // order of N, mean and SD ("NMS" ...)
    QString Orientation; // "D" sets down columns, "A" across rows
    QString Separator;
    QString Delimiter;
    QString OutputSpecs; // letters of V, E, B, M, P
    QString GraphSpecs; // letters of V, S, C
    QString VLocation;
    QString XLocation;
    QString BTemplate;
    QString BLocation;
    QString MTemplate;
    QString MLocation;
    QString PTemplate;
    QString XLabel;
    QString XScale; // "Def", "Lin" or "Log"
    QString SUnused1; // the estimation options as a "~" sub-list when stored
    QString SUnused2;
    QString SUnused3;
    QString SUnused4;
    QString SUnused5;
    QString SUnused6;

    bool SetNames = false;
    bool DeleteInput = false;
    bool XData = false;
    bool XDesc = false;
    bool PlotTitle = false;
    bool PlotLabel = false;
    bool XMinor = false;
    bool YMinor = false;
    bool CVData = false;
    bool CVCI = false;
    bool CVUserX = false;
    bool PlotRef = false;
    bool PlotMarks = false;
    bool PlotRange = false;
    bool SDData = false;
    bool SDCI = false;
    bool VarData = false;
    bool VarCI = false;
    bool EstimateFlexible = false;
    bool EstimateE3 = false;
    bool EstimateE4 = false;
    bool LogVar = false;
    bool BUnused2 = false;
    bool BUnused3 = false;

    double LinCVXmin = 0;
    double LinCVXmax = 0;
    double LogCVXmin = 0;
    double LogCVXmax = 0;
    double CVYmax = 0;
    double CVLabelX = 0;
    double CVLabelY = 0;
    double RefLine = 0;
    double Ref1 = 0;
    double Ref2 = 0;
    double Range1 = 0;
    double Range2 = 0;
    double SDLabelX = 0;
    double SDLabelY = 0;
    double VarLabelX = 0;
    double VarLabelY = 0;
    double DUnused1 = 0;
    double DUnused2 = 0;
    double DUnused3 = 0;

    bool operator==(const TAutoDataProtocol&) const = default;
};

namespace qel {

inline constexpr int AutomationRecordVersion = 60;

} // namespace qel
