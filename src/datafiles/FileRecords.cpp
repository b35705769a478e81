/*
 * Turns regression settings, Bland-Altman settings and blank-specimen data into text records of
 * separated fields, and reads such records back. A writer adds its fields in one fixed order
 * through FieldJoiner, and the matching reader takes them off the front with FieldCutter and
 * decides by position where each goes, so both sides must change together. Reading converts first
 * and then checks lengths and ranges as a whole. The functions at the end connect the regression
 * and Bland-Altman records to the global settings, which take over a record that passes and
 * otherwise get defaults. Blank data is instead split into an integer code and a text of up to two
 * parts, and a part that fails is cleared.
 */
#include "datafiles/FileRecords.h"

#include "grid/QELDataGrids.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "settings/ProcGlobals.h"
#include "settings/SettingsFiles.h"

#include <cmath>

namespace qel {

namespace {

// The separator as a string, the form in which NextField takes it.
const QString Sep = QString(QChar(FieldSeparatorChar));

// Carries no data, because the parsers need to know just that a field was bad. Each of them
// catches it, so it does not leave this file.
class ConversionFailed { };

// Cuts fields off the front of a record and converts them; a failed conversion throws.
class FieldCutter {
public:
    explicit FieldCutter(QString text)
        : m_rest(std::move(text))
    {
    }
    // The parsers loop until this is true, so the field count of a record is the number of cuts
    // that empty it.
    bool AtEnd() const { return m_rest.isEmpty(); }
    int Count() const { return m_count; }
    QString Text()
    {
        // Counted before any conversion, so a field that fails to convert is included. Before a
        // cut, Count() + 1 is therefore the number of the field about to be read.
        ++m_count;
        return NextField(m_rest, Sep);
    }
    double Real()
    {
        double v = 0;
        if (!TryStrToFloat(LocalizeDecimalSeparator(Text()), v))
            throw ConversionFailed {};
        return v;
    }
    int Integer()
    {
        int v = 0;
        if (!TryStrToInt(Text(), v))
            throw ConversionFailed {};
        return v;
    }
    // Unlike Real and Integer, this does not throw ConversionFailed, so a flag field cannot by
    // itself make a parser stop.
    bool Flag() { return FlagToBool(Text()); }
    // The text not yet cut, without counting it. The blank parts use it to get the data block that
    // follows their header fields.
    QString Rest() const { return m_rest; }

private:
    QString m_rest;
    int m_count = 0;
};

// Builds a record: every field followed by the separator.
class FieldJoiner {
public:
    // A separator inside the text becomes a space; left in, it would split the field and shift
    // every later one. Such a text therefore reads back changed, but with the same length.
    void Text(const QString& t)
    {
        QString clean = t;
        clean.replace(QChar(FieldSeparatorChar), QLatin1Char(' '));
        m_out += clean;
        m_out += Sep;
    }
    void Real(double x) { Text(FloatToStr(x)); }
    void Integer(int n) { Text(QString::number(n)); }
    void Flag(bool b) { Text(BoolToFlag(b)); }
    const QString& Result() const { return m_out; }

private:
    QString m_out;
};

// Both ends belong to the range. A NaN fails both comparisons and so counts as outside.
bool InRange(double v, double lo, double hi)
{
    return v >= lo && v <= hi;
}

// A limit that was not given is marked by a hugely negative number. Testing against a threshold
// means the marker need not survive the trip through text exactly.
bool NotSet(double v)
{
    return v <= -1e199;
}

// An unset limit passes whatever the lower bound is. With lo = 0, -5 fails, -1e200 passes as
// unset, and a set value may go up to 1e8.
bool LimitOk(double v, double lo)
{
    return NotSet(v) || InRange(v, lo, 1e8);
}

// Checks one group of eight axis values, base + 1 to base + 8, so base 0 and base 8 pick the two
// groups of one TAxisParams. With entry4 the axis may start away from zero.
bool AxisGroupOk(const TAxisParams& a, int base, bool entry4)
{
    const auto g = [&](int k) { return a.Values[base + k]; };
    // An axis without an interval or with a zero interval cannot be drawn.
    if (g(3) < 1 || g(4) < 1)
        return false;
    // Start and interval are each stored as an integer and a power of ten. Values 1 and 2 of -5
    // and 2 give a start of -500; values 3 to 5 of 5, 2 and 1 give a span of 5 x 2 x 10 = 100.
    const double start = g(1) * std::pow(10.0, g(2));
    const double span = double(g(3)) * double(g(4)) * std::pow(10.0, g(5));
    if (entry4) {
        // Written as a negated condition so that a NaN or infinity from an extreme exponent is
        // refused too. The extra 0.1 lets an end of 10000000 pass despite rounding in the powers
        // of ten.
        if (!(start > -1e6 && start + span <= 10000000.1))
            return false;
    } else if (g(1) != 0 || !(span <= 10000000.1)) {
        // Without entry4 the start must be zero, so its exponent in value 2 does not matter and is
        // not checked.
        return false;
    }
    return InRange(g(6), 1, 12) && InRange(g(7), 1, 10) && InRange(g(8), 0, 6);
}

// Judges a record after all its fields are stored, because several rules depend on other fields:
// counts decide which limits are looked at and flags which axis groups. It changes nothing. today
// is a day number, the unit of the two times.
bool RegDetailsChecksHold(const RegressionDetails& d, double today)
{
    const TQELRegressionParams& p = d.Params;
    const TRegDetailSettings& s = d.Settings;
    if (!InRange(p.WXPara, -1, 1) || !InRange(p.WXRepAdj, 1, 3) || !InRange(p.WYPara, -1, 1)
        || !InRange(p.WYRepAdj, 1, 3))
        return false;
    // A negative time fails in every case, but the upper bound counts just when WXJ is nonzero.
    // With today = 45000, a time of 47000 still passes and 47001 does not.
    if (p.WXTime < 0 || (p.WXJ != 0 && p.WXTime > today + 2000))
        return false;
    if (p.WYTime < 0 || (p.WYJ != 0 && p.WYTime > today + 2000))
        return false;
    // Entry 0 is a filler, since the texts are numbered from 1.
    const int textMax[9] = { 0, 60, 60, 25, 25, 40, 40, 5, 5 };
    for (int i = 1; i <= 8; ++i)
        if (s.RegText[i].size() > textMax[i])
            return false;
    if (!InRange(s.RegInt[3], 1, 14) || !InRange(s.RegInt[4], 1, 12) || !InRange(s.RegInt[5], 0, 2)
        || !(s.RegInt[10] == -1 || InRange(s.RegInt[10], 0, 100000)) || !InRange(s.RegInt[6], 0, 2)
        || !InRange(s.RegInt[7], 1, 4) || !InRange(s.RegInt[8], 1, 4))
        return false;
    for (int i = 1; i <= 4; ++i)
        if (!InRange(s.RegReal[i], 0, 9999999.00001))
            return false;
    // These two may go down to -1, unlike the first four, which start at 0.
    for (int i = 5; i <= 6; ++i)
        if (!InRange(s.RegReal[i], -1, 9999999.00001))
            return false;
    if (s.RegInt[9] != 90 && s.RegInt[9] != 95 && s.RegInt[9] != 99)
        return false;
    if (!InRange(s.RegInt[1], 0, 5) || !InRange(s.RegInt[2], 0, 5))
        return false;
    // The odd-numbered limits cannot be negative, while the even-numbered ones may go down to
    // -9999999.1. The record stores them in the same two groups, odd ones first.
    for (int i : { 1, 3, 5, 7 })
        if (!LimitOk(s.RegLimit[i], 0))
            return false;
    for (int i : { 2, 4, 6, 8 })
        if (!LimitOk(s.RegLimit[i], -9999999.1))
            return false;
    for (int k = 1; k <= 5; ++k) {
        // Pairs beyond the count are ignored: with RegInt[1] = 2, the A and B limits 1 and 2 are
        // checked and whatever stands in 3 to 5 is accepted.
        if (k <= s.RegInt[1] && (!LimitOk(s.RegLimitA[k], 0) || !LimitOk(s.RegLimitB[k], 0)))
            return false;
        if (k <= s.RegInt[2]
            && (!LimitOk(s.RegLimitC[k], -9999999.1) || !LimitOk(s.RegLimitD[k], -9999999.1)))
            return false;
    }
    // The parser appends one entry per field, so a record that stops before the end of the lists
    // is caught here.
    if (s.RegListA.size() != 5 || s.RegListB.size() != 5)
        return false;
    // One character per line at most, not counting spaces around it. The single space written for
    // a missing line trims to nothing and passes.
    for (const QString& line : s.RegListA + s.RegListB)
        if (line.trimmed().size() > 1)
            return false;
    for (int i = 1; i <= 10; ++i)
        if (!InRange(s.RegChoice[i], 0, 5))
            return false;
    // An axis group is checked when its flag is on; the values of a group that is off may be
    // anything.
    if (s.RegFlag[2] && !AxisGroupOk(d.Axis2, 0, false))
        return false;
    if (s.RegFlag[3] && !AxisGroupOk(d.Axis2, 8, false))
        return false;
    if (s.RegFlag[4] && !AxisGroupOk(d.Axis4, 0, true))
        return false;
    if (s.RegFlag[5] && !AxisGroupOk(d.Axis4, 8, true))
        return false;
    return InRange(p.WXModel, 0, 10) && InRange(p.WYModel, 0, 10);
}

} // namespace

// Writes 153 fields. The order is the file format: ParseRegDetailsRecord finds each value by its
// position, so a field inserted or moved here makes later ones land in the wrong members.
QString MakeRegDetailsRecord(const RegressionDetails& d)
{
    const TQELRegressionParams& p = d.Params;
    const TRegDetailSettings& s = d.Settings;
    FieldJoiner f;
    f.Real(p.WXB1);
    f.Real(p.WXB2);
    f.Real(p.WXJ);
    f.Integer(p.WXPara);
    f.Integer(p.WXRepAdj);
    f.Text(p.WXFile);
    f.Real(p.WXTime);
    f.Real(p.WYB1);
    f.Real(p.WYB2);
    f.Real(p.WYJ);
    f.Integer(p.WYPara);
    f.Integer(p.WYRepAdj);
    f.Text(p.WYFile);
    f.Real(p.WYTime);
    for (int i = 1; i <= 8; ++i)
        f.Text(s.RegText[i]);
    for (int i = 1; i <= 31; ++i)
        f.Flag(s.RegFlag[i]);
    // Not in ascending order; the parser's table for fields 54 to 60 must list the same indexes in
    // the same order.
    for (int i : { 3, 4, 5, 10, 6, 7, 8 })
        f.Integer(s.RegInt[i]);
    for (int i = 1; i <= 6; ++i)
        f.Real(s.RegReal[i]);
    f.Integer(s.RegInt[9]);
    f.Integer(s.RegInt[1]);
    f.Integer(s.RegInt[2]);
    for (int i : { 1, 3, 5, 7, 2, 4, 6, 8 })
        f.Real(s.RegLimit[i]);
    // The four limits of one k stand together, and all five rows are written whatever the counts
    // say, which keeps the length of the record fixed.
    for (int k = 1; k <= 5; ++k) {
        f.Real(s.RegLimitA[k]);
        f.Real(s.RegLimitB[k]);
        f.Real(s.RegLimitC[k]);
        f.Real(s.RegLimitD[k]);
    }
    // A missing line is written as a space so that the list still takes five fields; entries past
    // the fifth are not written.
    for (int i = 0; i < 5; ++i)
        f.Text(i < s.RegListA.size() ? s.RegListA.at(i) : QStringLiteral(" "));
    for (int i = 0; i < 5; ++i)
        f.Text(i < s.RegListB.size() ? s.RegListB.at(i) : QStringLiteral(" "));
    for (int i = 1; i <= 10; ++i)
        f.Integer(s.RegChoice[i]);
    for (int i = 1; i <= 16; ++i)
        f.Integer(d.Axis2.Values[i]);
    for (int i = 1; i <= 16; ++i)
        f.Integer(d.Axis4.Values[i]);
    // These four stand at the end, so the numbers of the fields before them do not depend on them.
    f.Real(p.WXB3);
    f.Integer(p.WXModel);
    f.Real(p.WYB3);
    f.Integer(p.WYModel);
    return f.Result();
}

// Fills d while reading, so after false it may be half changed and the caller should pass a
// working copy. A field the record lacks keeps what d held. fieldCount is -1 when a field did not
// convert, otherwise the number of fields found, even if the record is then refused.
bool ParseRegDetailsRecord(const QString& record, double today, RegressionDetails& d, int& fieldCount)
{
    TQELRegressionParams& p = d.Params;
    TRegDetailSettings& s = d.Settings;
    // The lines are appended below, so entries already in d would make more than five and fail the
    // check.
    s.RegListA.clear();
    s.RegListB.clear();
    FieldCutter c(record);
    try {
        // Field k of the record, in layout order; fields beyond the last are only counted.
        while (!c.AtEnd()) {
            const int k = c.Count() + 1;
            if (k <= 3) {
                const double v = c.Real();
                (k == 1 ? p.WXB1 : k == 2 ? p.WXB2 : p.WXJ) = v;
            } else if (k == 4) {
                p.WXPara = c.Integer();
            } else if (k == 5) {
                p.WXRepAdj = c.Integer();
            } else if (k == 6) {
                p.WXFile = c.Text().trimmed();
            } else if (k == 7) {
                p.WXTime = c.Real();
            } else if (k <= 10) {
                const double v = c.Real();
                (k == 8 ? p.WYB1 : k == 9 ? p.WYB2 : p.WYJ) = v;
            } else if (k == 11) {
                p.WYPara = c.Integer();
            } else if (k == 12) {
                p.WYRepAdj = c.Integer();
            } else if (k == 13) {
                p.WYFile = c.Text().trimmed();
            } else if (k == 14) {
                p.WYTime = c.Real();
            } else if (k <= 20) {
                // Fields 15 to 20 give texts 1 to 6, trimmed.
                s.RegText[k - 14] = c.Text().trimmed();
            } else if (k <= 22) {
                // Texts 7 and 8 keep their outer spaces, and those count towards their length
                // limit of 5.
                s.RegText[k - 14] = c.Text();
            } else if (k <= 53) {
                s.RegFlag[k - 22] = c.Flag();
            } else if (k <= 60) {
                static const int ints[] = { 3, 4, 5, 10, 6, 7, 8 };
                // Field 57, for example, takes ints[3] and so fills RegInt[10].
                s.RegInt[ints[k - 54]] = c.Integer();
            } else if (k <= 66) {
                s.RegReal[k - 60] = c.Real();
            } else if (k <= 69) {
                static const int ints[] = { 9, 1, 2 };
                s.RegInt[ints[k - 67]] = c.Integer();
            } else if (k <= 77) {
                static const int limits[] = { 1, 3, 5, 7, 2, 4, 6, 8 };
                // The odd limits come first: field 70 is limit 1, and field 74 takes limits[4],
                // which is limit 2.
                s.RegLimit[limits[k - 70]] = c.Real();
            } else if (k <= 97) {
                // Four fields per row. Field 83 gives (83 - 78) / 4 + 1 = 2 with remainder 1, so
                // it is RegLimitB[2].
                const int j = (k - 78) / 4 + 1;
                const double v = c.Real();
                switch ((k - 78) % 4) {
                case 0:
                    s.RegLimitA[j] = v;
                    break;
                case 1:
                    s.RegLimitB[j] = v;
                    break;
                case 2:
                    s.RegLimitC[j] = v;
                    break;
                default:
                    s.RegLimitD[j] = v;
                    break;
                }
            } else if (k <= 102) {
                s.RegListA.append(c.Text());
            } else if (k <= 107) {
                s.RegListB.append(c.Text());
            } else if (k <= 117) {
                s.RegChoice[k - 107] = c.Integer();
            } else if (k <= 133) {
                d.Axis2.Values[k - 117] = c.Integer();
            } else if (k <= 149) {
                d.Axis4.Values[k - 133] = c.Integer();
            } else if (k == 150) {
                p.WXB3 = c.Real();
            } else if (k == 151) {
                p.WXModel = c.Integer();
            } else if (k == 152) {
                p.WYB3 = c.Real();
            } else if (k == 153) {
                p.WYModel = c.Integer();
            } else {
                c.Text();
            }
        }
    } catch (const ConversionFailed&) {
        fieldCount = -1;
        return false;
    }
    fieldCount = c.Count();
    // For a record of the old length the model is derived: a nonzero WXJ or WYJ means model 2, and
    // with zero the model stays as the caller set it.
    if (fieldCount == OldRegDetailsFieldCount) {
        if (p.WXJ != 0)
            p.WXModel = 2;
        if (p.WYJ != 0)
            p.WYModel = 2;
    } else if (fieldCount != RegDetailsFieldCount) {
        // Any other length is refused, since fields found by position cannot be trusted to be the
        // right ones.
        return false;
    }
    return RegDetailsChecksHold(d, today);
}

// Writes 58 fields, with the flags and integers of the display settings in an order of their own
// that ParseBlandAltmanRecord repeats.
QString MakeBlandAltmanRecord(const TBlandAltman& b, const TBADisplaySettings& ds)
{
    FieldJoiner f;
    f.Integer(b.MModel);
    f.Integer(b.MDelta);
    f.Integer(b.MRepAdj);
    f.Real(b.MB1);
    f.Real(b.MB2);
    f.Real(b.MB3);
    f.Real(b.MJ);
    for (int i = 1; i <= 35; ++i)
        f.Real(b.Covar[i]);
    f.Real(b.FTime);
    f.Text(b.FileName);
    f.Integer(b.VFDF);
    f.Real(b.VFT);
    for (int i : { 1, 8, 9, 2, 4 })
        f.Flag(ds.BAFlag[i]);
    f.Integer(ds.BAInt[1]);
    f.Integer(ds.BAInt[3]);
    f.Flag(ds.BAFlag[7]);
    f.Integer(ds.BAInt[2]);
    for (int i : { 5, 6, 3 })
        f.Flag(ds.BAFlag[i]);
    return f.Result();
}

// Works on copies and stores them at the very end, so after false both state and display are
// unchanged. That lets the caller pass the global objects directly.
bool ParseBlandAltmanRecord(const QString& record, TBlandAltman& state, TBADisplaySettings& display)
{
    TBlandAltman b = state;
    TBADisplaySettings ds = display;
    FieldCutter c(record);
    try {
        while (!c.AtEnd()) {
            const int k = c.Count() + 1;
            if (k == 1)
                b.MModel = c.Integer();
            else if (k == 2)
                b.MDelta = c.Integer();
            else if (k == 3)
                b.MRepAdj = c.Integer();
            else if (k <= 7) {
                const double v = c.Real();
                (k == 4 ? b.MB1 : k == 5 ? b.MB2 : k == 6 ? b.MB3 : b.MJ) = v;
            } else if (k <= 42)
                b.Covar[k - 7] = c.Real();
            else if (k == 43)
                b.FTime = c.Real();
            else if (k == 44)
                b.FileName = c.Text();
            else if (k == 45)
                b.VFDF = c.Integer();
            else if (k == 46)
                b.VFT = c.Real();
            else if (k <= 51) {
                static const int flags[] = { 1, 8, 9, 2, 4 };
                // Field 50, for example, takes flags[3] and so sets BAFlag[2].
                ds.BAFlag[flags[k - 47]] = c.Flag();
            } else if (k == 52)
                ds.BAInt[1] = c.Integer();
            else if (k == 53)
                ds.BAInt[3] = c.Integer();
            else if (k == 54)
                ds.BAFlag[7] = c.Flag();
            else if (k == 55)
                ds.BAInt[2] = c.Integer();
            else if (k <= 58) {
                static const int flags[] = { 5, 6, 3 };
                ds.BAFlag[flags[k - 56]] = c.Flag();
            } else
                c.Text();
        }
    } catch (const ConversionFailed&) {
        return false;
    }
    // A short record would leave values of the previous state in the copies, so the count must
    // match exactly.
    if (c.Count() != BlandAltmanFieldCount)
        return false;
    if (!InRange(b.MModel, 0, 10) || !InRange(b.MDelta, -1, 1) || !InRange(b.MRepAdj, 0, 3))
        return false;
    // File name, time, VFDF and VFT matter when a model is set; with MModel 0 they may hold
    // anything.
    if (b.MModel > 0
        && (!(b.FTime > 0) || b.FileName.isEmpty() || !InRange(b.VFDF, 1, 999999)
            || !InRange(b.VFT, 1.95, 13)))
        return false;
    if (!InRange(ds.BAInt[1], 1, 14) || !InRange(ds.BAInt[3], 1, 12) || !InRange(ds.BAInt[2], 0, 1))
        return false;
    state = b;
    display = ds;
    return true;
}

// dataStyle should be 1 to 14, the range ParseBlandAltmanRecord accepts when the settings are read
// back. BAFlag[2] and BAFlag[4] keep what they held.
void SetBlandAltmanDefaults(TBlandAltman& state, TBADisplaySettings& ds, int dataStyle)
{
    InitBlandAltman(state);
    for (int i : { 1, 8, 9, 7 })
        ds.BAFlag[i] = true;
    ds.BAInt[1] = dataStyle;
    ds.BAInt[3] = 1;
    ds.BAInt[2] = 0;
    for (int i : { 5, 6, 3 })
        ds.BAFlag[i] = false;
}

namespace {

// Makes one part of the blank text: twelve header fields, then the data. The parametric part uses
// BlankSummary 1 to 3 and the nonparametric one 4 to 6, hence the offset o.
QString PartText(bool parametric, const TLoBLoD& l)
{
    FieldJoiner f;
    const int o = parametric ? 0 : 3;
    f.Real(parametric ? l.PMaxObs : l.NPMaxObs);
    for (int i = 1; i <= 3; ++i)
        f.Real(l.BlankSummary[o + i]);
    f.Integer(parametric ? l.NumPSets : l.NumNPSets);
    f.Integer(parametric ? l.NumPRep : l.NumNPRep);
    f.Integer(parametric ? l.PWid : l.NPWid);
    f.Integer(parametric ? l.PDec : l.NPDec);
    f.Integer(parametric ? l.PSize : l.NPSize);
    f.Flag(parametric ? l.PSetNames : l.NPSetNames);
    f.Flag(parametric ? l.PTrans : l.NPTrans);
    f.Text(parametric ? l.BlankPType : l.BlankNPType);
    // The data already holds separated fields, so it is added as it is; FieldJoiner would turn its
    // separators into spaces.
    return f.Result() + (parametric ? l.BlankPData : l.BlankNPData);
}

// Cuts a copy the same way FieldCutter does, so both agree on what a field is. Empty data gives 0.
int CountFields(const QString& data)
{
    QString rest = data;
    int n = 0;
    while (!rest.isEmpty()) {
        NextField(rest, Sep);
        ++n;
    }
    return n;
}

// Stores into l directly, so a failed part leaves l half filled; ReadBlankCoding then clears it.
// The fields must be read in the order PartText writes them.
bool ReadPPart(const QString& part, TLoBLoD& l)
{
    FieldCutter c(part);
    try {
        l.PMaxObs = c.Real();
        // Read as an integer although PartText writes it as a real, so its text must convert as a
        // whole number.
        l.BlankSummary[1] = c.Integer();
        l.BlankSummary[2] = c.Real();
        l.BlankSummary[3] = c.Real();
        l.NumPSets = c.Integer();
        l.NumPRep = c.Integer();
        l.PWid = c.Integer();
        l.PDec = c.Integer();
        l.PSize = c.Integer();
        l.PSetNames = c.Flag();
        l.PTrans = c.Flag();
        l.BlankPType = c.Text();
    } catch (const ConversionFailed&) {
        return false;
    }
    l.BlankPData = c.Rest();
    // With type D a set has 10 to 500 values; with type S it has exactly three.
    const bool typeOk = (l.BlankPType == QLatin1String("D") && InRange(l.NumPRep, 10, 500))
        || (l.BlankPType == QLatin1String("S") && l.NumPRep == 3);
    // Each set takes one data field more than its values. Two sets of 10 values need 2 x 11 = 22
    // fields, and BlankSummary[1] must then be at least 32.
    return l.BlankSummary[1] >= l.NumPSets + 30 && l.BlankSummary[1] <= 5000 && l.BlankSummary[3] >= 0
        && InRange(l.NumPSets, 1, 10) && typeOk && InRange(l.PWid, 1, 24) && InRange(l.PDec, 0, 14)
        && InRange(l.PSize, 8, 48) && CountFields(l.BlankPData) == l.NumPSets * (l.NumPRep + 1);
}

// The counterpart of ReadPPart for the other half of l, with the same half-filled result on
// failure.
bool ReadNPPart(const QString& part, TLoBLoD& l)
{
    FieldCutter c(part);
    try {
        l.NPMaxObs = c.Real();
        l.BlankSummary[4] = c.Real();
        l.BlankSummary[5] = c.Real();
        l.BlankSummary[6] = c.Real();
        l.NumNPSets = c.Integer();
        l.NumNPRep = c.Integer();
        l.NPWid = c.Integer();
        l.NPDec = c.Integer();
        l.NPSize = c.Integer();
        l.NPSetNames = c.Flag();
        l.NPTrans = c.Flag();
        l.BlankNPType = c.Text();
    } catch (const ConversionFailed&) {
        return false;
    }
    l.BlankNPData = c.Rest();
    const double s4 = l.BlankSummary[4];
    // BlankSummary[4] must be positive and strictly between entries 5 and 6. Type S is not
    // accepted here, and a single value per set is enough.
    return s4 > 0 && s4 > l.BlankSummary[5] && s4 < l.BlankSummary[6] && InRange(l.NumNPSets, 1, 10)
        && l.BlankNPType == QLatin1String("D") && InRange(l.NumNPRep, 1, 500) && InRange(l.NPWid, 1, 24)
        && InRange(l.NPDec, 0, 14) && InRange(l.NPSize, 8, 48)
        && CountFields(l.BlankNPData) == l.NumNPSets * (l.NumNPRep + 1);
}

} // namespace

// A negative metric gives false and leaves both outputs untouched.
bool MakeBlankCoding(const TLoBLoD& l, const QString& manualText, int& iUnused1, QString& sUnused1)
{
    if (l.LoBMetric < 0)
        return false;
    // The hundreds hold the metric and, for metric 1, the last two digits the number of blanks: 7
    // blanks give 107. NumBlanks must stay below 100, or it would read back as another metric.
    iUnused1 = l.LoBMetric * 100 + (l.LoBMetric == 1 ? l.NumBlanks : 0);
    const QString rs(BlankPartSeparator);
    switch (l.LoBMetric) {
    case 0:
        sUnused1 = manualText;
        break;
    case 1:
        sUnused1 = FloatToStr(l.BlankAdjustment);
        break;
    case 2:
        // The manual text goes last because the reader splits at the first separator; one inside
        // the manual text then does no harm, but one inside the part would.
        sUnused1 = PartText(true, l) + rs + manualText;
        break;
    case 3:
        sUnused1 = PartText(false, l) + rs + manualText;
        break;
    case 4:
        // Both places are taken by parts here, so the manual text is not written.
        sUnused1 = PartText(true, l) + rs + PartText(false, l);
        break;
    default:
        sUnused1 = manualText;
        break;
    }
    return true;
}

// Returns 0 for success, 1 when the parametric part failed, 2 for the nonparametric one and 3 for
// both. A blank adjustment that does not convert throws instead, after the metric and NumBlanks
// are already stored. manualText is set for codes 0, 2 and 3 and otherwise left alone.
int ReadBlankCoding(int iUnused1, const QString& sUnused1, TLoBLoD& l, QString& manualText)
{
    l.LoBMetric = iUnused1 / 100;
    const int code = l.LoBMetric;
    if (code == 0) {
        manualText = sUnused1;
        return 0;
    }
    // A code this program does not write (a damaged or foreign file) holds no blank data it can
    // keep: it reads as none, so that nothing imported later is lost on saving.
    if (code < 0 || code > 4) {
        l.LoBMetric = 0;
        return 0;
    }
    QString pPart;
    QString npPart;
    // Without a separator the whole text is the first part and the second is empty.
    const qsizetype at = sUnused1.indexOf(BlankPartSeparator);
    const QString before = at < 0 ? sUnused1 : sUnused1.left(at);
    const QString after = at < 0 ? QString() : sUnused1.mid(at + 1);
    switch (code) {
    case 1: {
        l.NumBlanks = iUnused1 % 100;
        double v = 0;
        if (!TryStrToFloat(LocalizeDecimalSeparator(sUnused1), v))
            throw EBlankAdjustmentError("blank adjustment does not convert");
        l.BlankAdjustment = v;
        return 0;
    }
    case 2:
        pPart = before;
        manualText = after;
        break;
    case 3:
        npPart = before;
        manualText = after;
        break;
    case 4:
        pPart = before;
        npPart = after;
        break;
    default:
        return 0;
    }
    // An empty part is not read and leaves ReadP as the caller had it, and the error below is
    // worked out from that value.
    if (!pPart.isEmpty())
        l.ReadP = ReadPPart(pPart, l);
    // A separator inside the last part could not be written back in its place.
    if (!npPart.isEmpty())
        l.ReadNP = !npPart.contains(BlankPartSeparator) && ReadNPPart(npPart, l);
    int error = 0;
    if (code == 2 && !l.ReadP)
        error = 1;
    else if (code == 3 && !l.ReadNP)
        error = 2;
    else if (code == 4)
        error = (!l.ReadP ? 1 : 0) + (!l.ReadNP ? 2 : 0);
    // Clears just the failed part, so with code 4 a good part survives a bad one.
    if (error == 1 || error == 3)
        ClearLoBLoDPart(1, l);
    if (error == 2 || error == 3)
        ClearLoBLoDPart(2, l);
    return error;
}

} // namespace qel

// Replaces the global regression settings by those of the record, or resets them when it is empty
// or refused.
void ReadRegDetails(const QString& record, int qelVersion)
{
    // Done before the copy is made, so fields an old record lacks start from the initial
    // parameters and not from those of the previous file.
    InitRegressionParams(RegParams, 0);
    if (record.isEmpty()) {
        ResetReg();
        return;
    }
    // The parser works on this copy, which keeps a refused record from half changing the globals.
    qel::RegressionDetails d;
    d.Params = RegParams;
    d.Settings = RegDetailSettings;
    d.Axis2 = qel::PlotAxisParams(2);
    d.Axis4 = qel::PlotAxisParams(4);
    int count = 0;
    // The time of day is cut off, so the upper bound for the times is the same all day.
    const bool valid = qel::ParseRegDetailsRecord(record, std::floor(qel::DateTimeNow()), d, count);
    if (!valid) {
        InitRegressionParams(RegParams, 0);
        ResetReg();
        return;
    }
    RegParams = d.Params;
    RegDetailSettings = d.Settings;
    // Just the values are copied; whatever else the axis objects hold stays as it is.
    qel::PlotAxisParams(2).Values = d.Axis2.Values;
    qel::PlotAxisParams(4).Values = d.Axis4.Values;
    TRegDetailSettings& s = RegDetailSettings;
    // Must follow the assignments above, since it overrides axis values just taken from the
    // record. With RegFlag[1] off they are reset; for a version below 82 with a nonzero WXJ or WYJ
    // the flag is switched off as well.
    if (!s.RegFlag[1]) {
        ResetRegAxes();
    } else if (qelVersion < 82 && (RegParams.WXJ != 0 || RegParams.WYJ != 0)) {
        s.RegFlag[1] = false;
        ResetRegAxes();
    }
}

QString MakeRegDetails()
{
    qel::RegressionDetails d;
    d.Params = RegParams;
    d.Settings = RegDetailSettings;
    d.Axis2 = qel::PlotAxisParams(2);
    d.Axis4 = qel::PlotAxisParams(4);
    return qel::MakeRegDetailsRecord(d);
}

// An empty record, one from a version below 140 and one that fails its checks all end in the
// defaults, with the data style of the current user.
void ReadBlandAltmanDetails(const QString& record, int qelVersion)
{
    if (!record.isEmpty() && qelVersion >= 140
        && qel::ParseBlandAltmanRecord(record, BlandAltmanState, BADisplaySettings))
        return;
    qel::SetBlandAltmanDefaults(
        BlandAltmanState, BADisplaySettings, qel::CurrentUserDisplayDefaults().DataStyle);
}

QString MakeBlandAltmanDetails()
{
    return qel::MakeBlandAltmanRecord(BlandAltmanState, BADisplaySettings);
}
