/*
 * Keeps a working record of quick plot settings (QPWork) apart from the program-wide variables of
 * the same names. SetGroupVars, SetGraphVars and SetInsetVars load it and bound it, and
 * QuickPlotFormClose writes it back on OK, half by half, where a half differs. The field lists
 * above the functions drive loading, comparing and storing alike, so a field added to a list takes
 * part in every function that uses the list. The selected model is not in the record: it is edited
 * in CurrentVF itself and QPSavedModel remembers it for the change test and for Cancel.
 */
#include "quickplot/QuickPlotSettings.h"

#include "platform/ProgramState.h"
#include "settings/ProcGlobals.h"

#include <cstdlib>

// The group half: axes, symbol, title and X label (the selected model is compared separately).
#define QEL_QP_GROUP_FIELDS(X)                                                                               \
    X(QPLinear) X(QPZeroOrigin) X(QPVarLinear) X(QPDataStyle) X(QPTitle) X(QPDataXLabel)

// The graph half, in the order of the change test.
#define QEL_QP_GRAPH_FIELDS(X)                                                                               \
    X(QPVarLabel)                                                                                            \
    X(QPSDLabel)                                                                                             \
    X(QPCVLabel)                                                                                             \
    X(QPVarData)                                                                                             \
    X(QPSDData)                                                                                              \
    X(QPCVData)                                                                                              \
    X(QPVarCI)                                                                                               \
    X(QPSDCI)                                                                                                \
    X(QPCVCI) X(QPVarMinorX) X(QPSDMinorX) X(QPCVMinorX) X(QPVarMinorY) X(QPSDMinorY) X(QPCVMinorY)          \
        X(QPVarPlotTitle) X(QPSDPlotTitle) X(QPCVPlotTitle) X(QPVarPlotLabel) X(QPSDPlotLabel)               \
            X(QPCVPlotLabel) X(QPVarDataSize) X(QPSDDataSize) X(QPCVDataSize) X(QPVarCIStyle) X(QPSDCIStyle) \
                X(QPCVCIStyle) X(QPVarLabelX) X(QPSDLabelX) X(QPCVLabelX) X(QPVarLabelY) X(QPSDLabelY)       \
                    X(QPCVLabelY) X(QPRefLine) X(QPRefMarks) X(QPCVMax) X(QPRefLinePos) X(QPRef1) X(QPRef2)  \
                        X(QPRefMarkSize) X(QPRangeLines) X(QPRange1) X(QPRange2) X(QPAdjustRep)

// The inset half: the label positions belong to both halves.
#define QEL_QP_INSET_FIELDS(X)                                                                               \
    X(QPVarLabelX)                                                                                           \
    X(QPVarLabelY)                                                                                           \
    X(QPSDLabelX)                                                                                            \
    X(QPSDLabelY)                                                                                            \
    X(QPCVLabelX)                                                                                            \
    X(QPCVLabelY)                                                                                            \
    X(QPInset)                                                                                               \
    X(QPInsetSize) X(QPInsetX) X(QPInsetY) X(QPInsetTickSize) X(QPInsetAxisSize) X(QPInsetLabelSize)

// The seven settings of the inset layout.
#define QEL_QP_INSET_ONLY_FIELDS(X)                                                                          \
    X(QPInset)                                                                                               \
    X(QPInsetSize) X(QPInsetX) X(QPInsetY) X(QPInsetTickSize) X(QPInsetAxisSize) X(QPInsetLabelSize)

#define QEL_QP_FROM_STORED(name) QPWork.name = ::name;
#define QEL_QP_TO_STORED(name) ::name = QPWork.name;
// Returns from the enclosing function at the first difference, so a list of these reaches its end
// only when all its fields are equal.
#define QEL_QP_DIFFERS(name)                                                                                 \
    if (!(QPWork.name == ::name))                                                                            \
        return true;

qel::TQPSettings QPWork;
int QPSavedModel = 0;

namespace qel {

TQPSettings DefaultQPSettings()
{
    // Members are value-initialised, so every field not named below starts as false, zero or
    // empty; QPCVCIStyle, for one, is 0.
    TQPSettings s;
    s.QPLinear = s.QPVarLinear = s.QPVarData = s.QPSDData = s.QPCVCI = true;
    s.QPDataStyle = 1;
    s.QPVarDataSize = s.QPSDDataSize = s.QPCVDataSize = 2;
    s.QPVarCIStyle = s.QPSDCIStyle = 1;
    s.QPCVMax = 20;
    s.QPRefMarkSize = 30;
    s.QPAdjustRep = 1;
    // The tens digit is the base panel's type and the units digit the inset's: 32 puts an SD inset
    // (2) in a CV plot (3).
    s.QPInset = 32;
    s.QPInsetSize = 50;
    // -1001 marks an automatic position, see InsetPositionAutomatic.
    s.QPInsetX = s.QPInsetY = -1001.0;
    return s;
}

TQPSettings StoredQPSettings()
{
    TQPSettings s;
#define QEL_QP_READ(type, name) s.name = ::name;
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_QP_READ)
    QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_QP_READ)
#undef QEL_QP_READ
    s.QPDataStyle = ::QPDataStyle;
    // This field and QPDataStyle are declared in the record outside the two lists, so they are
    // copied by hand here and in WriteStoredQPSettings.
    s.QPDataXLabel = ::QPDataXLabel;
    return s;
}

void WriteStoredQPSettings(const TQPSettings& s)
{
#define QEL_QP_WRITE(type, name) ::name = s.name;
    QEL_QUICKPLOT_PLAIN_FIELDS(QEL_QP_WRITE)
    QEL_QUICKPLOT_DISPLAY_FIELDS(QEL_QP_WRITE)
#undef QEL_QP_WRITE
    ::QPDataStyle = s.QPDataStyle;
    ::QPDataXLabel = s.QPDataXLabel;
}

int NearestCVMaxChoice(int V)
{
    // The distances are taken in 64 bits: a stored value near -2^31 is as far as int reaches.
    const auto distance = [V](int c) { return std::llabs(static_cast<long long>(c) - V); };
    // The list ascends and the test is strict, so a tie keeps the earlier value: 7 is 1 away from
    // both 6 and 8 and gives 6. Anything below 1 gives 1, anything above 100 gives 100.
    int best = CVMaxChoices[0];
    for (const int c : CVMaxChoices)
        if (distance(c) < distance(best))
            best = c;
    return best;
}

int CVMaxIndex(int V)
{
    for (int i = 0; i < 18; ++i)
        if (CVMaxChoices[i] == V)
            return i;
    return -1;
}

void BoundQPSettings(TQPSettings& s)
{
    const TQPSettings d = DefaultQPSettings();
    // An outlying value takes the default, not the nearest limit: a data size of 13 becomes 2, not
    // 12.
    const auto bound = [](int& v, int lo, int hi, int def) {
        if (v < lo || v > hi)
            v = def;
    };
    bound(s.QPDataStyle, 1, 14, d.QPDataStyle);
    bound(s.QPVarDataSize, 1, 12, d.QPVarDataSize);
    bound(s.QPSDDataSize, 1, 12, d.QPSDDataSize);
    bound(s.QPCVDataSize, 1, 12, d.QPCVDataSize);
    bound(s.QPVarCIStyle, 0, 1, d.QPVarCIStyle);
    bound(s.QPSDCIStyle, 0, 1, d.QPSDCIStyle);
    bound(s.QPCVCIStyle, 0, 1, d.QPCVCIStyle);
    bound(s.QPAdjustRep, 1, 3, d.QPAdjustRep);
    bound(s.QPRefMarkSize, 16, 40, d.QPRefMarkSize);
    bound(s.QPInsetSize, 45, 65, d.QPInsetSize);
    // Only pairs of two different types pass; 22 or 0 becomes 32.
    switch (s.QPInset) {
    case 12:
    case 13:
    case 21:
    case 23:
    case 31:
    case 32:
        break;
    default:
        s.QPInset = d.QPInset;
    }
    s.QPCVMax = NearestCVMaxChoice(s.QPCVMax);
}

} // namespace qel

void SetGroupVars()
{
    QEL_QP_GROUP_FIELDS(QEL_QP_FROM_STORED)
    QPSavedModel = CurrentVF.SelModel;
    // Bounding covers the whole record, not just the fields loaded here: in a fresh record QPCVMax
    // goes from 0 to 1 until SetGraphVars loads it.
    qel::BoundQPSettings(QPWork);
}

void SetGraphVars()
{
    QEL_QP_GRAPH_FIELDS(QEL_QP_FROM_STORED)
    qel::BoundQPSettings(QPWork);
}

void SetInsetVars()
{
    // The label positions are not loaded here although the inset half compares and stores them;
    // SetGraphVars brings them in.
    QEL_QP_INSET_ONLY_FIELDS(QEL_QP_FROM_STORED)
    qel::BoundQPSettings(QPWork);
}

bool QPlotSettingsChanged()
{
    // The group fields are written out because the model test stands among them. A field that
    // bounding altered on loading differs from its stored value and counts as changed.
    QEL_QP_DIFFERS(QPLinear)
    QEL_QP_DIFFERS(QPZeroOrigin)
    QEL_QP_DIFFERS(QPVarLinear)
    QEL_QP_DIFFERS(QPDataStyle)
    if (CurrentVF.SelModel != QPSavedModel)
        return true;
    QEL_QP_DIFFERS(QPTitle)
    QEL_QP_DIFFERS(QPDataXLabel)
    QEL_QP_GRAPH_FIELDS(QEL_QP_DIFFERS)
    return false;
}

void UpdateQPlotSettings()
{
    QEL_QP_GROUP_FIELDS(QEL_QP_TO_STORED)
    QEL_QP_GRAPH_FIELDS(QEL_QP_TO_STORED)
}

bool QInsetSettingsChanged()
{
    QEL_QP_INSET_FIELDS(QEL_QP_DIFFERS)
    return false;
}

void UpdateQInsetSettings()
{
    QEL_QP_INSET_FIELDS(QEL_QP_TO_STORED)
}

void QuickPlotFormClose(bool ok, const std::function<void()>& MarkPropsModified)
{
    if (!ok) {
        // The stored copy has not been written yet, so the model is all there is to put back.
        CurrentVF.SelModel = QPSavedModel;
        return;
    }
    // Both tests look at the copies as they were when the window closed.
    const bool plotChanged = QPlotSettingsChanged();
    // The label positions belong to both halves. If only QPVarLabelX changed, both tests are true
    // and the callback runs twice; testing after UpdateQPlotSettings would find the inset half
    // equal.
    const bool insetChanged = QInsetSettingsChanged();
    if (plotChanged) {
        // An empty std::function throws when called, hence the test. The callback runs before the
        // stored copy changes.
        if (MarkPropsModified)
            MarkPropsModified();
        QPUserPrefs = true;
        UpdateQPlotSettings();
    }
    if (insetChanged) {
        if (MarkPropsModified)
            MarkPropsModified();
        QPUserPrefs = true;
        UpdateQInsetSettings();
    }
}

bool SwapDecimalSeparator(QString& Text, QChar OldSep, QChar NewSep)
{
    if (Text.isEmpty())
        return false;
    // Only the first match is replaced: "1.234.5" from point to comma gives "1,234.5".
    const qsizetype i = Text.indexOf(OldSep);
    if (i < 0)
        return false;
    Text[i] = NewSep;
    return true;
}

QEL_STATE_RESET(ResetQuickPlotSettings, QPWork, QPSavedModel)
