/*
 * Turns an automation protocol record into a single stored text of 81 fields and back, checks such
 * a text, and renders a record as bar-delimited segment lines. One table drives storing, reading
 * and checking: each row gives a field's kind, its place in the record and its limits, and the row
 * order is the field order of the stored text. Field 41 is itself a "~" list of the estimation
 * options, rebuilt from the record on writing and unpacked again on reading. Parsing applies no
 * limits, so IsValidDataProtocolStr is the only step that rejects out-of-range values and has to
 * come before ParseDataProtocol. The segment lines are built straight from the record's members,
 * and nothing here reads them back.
 */
#include "settings/ProtocolText.h"

#include "numeric/CheckedMath.h"
#include "numeric/MessagesAndDates.h"
#include "numeric/NumberFormat.h"
#include "settings/SettingsFiles.h"
#include "settings/StoredTextCheck.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Selects both the text conversion and the type to which a field's untyped pointer is cast back.
enum class Kind { Integer, Text, Flag, Real };
using TextRule = bool (*)(const QString& value, const QStringList& fields);

// One table row. The bounds are doubles so that the same two members serve integers, reals and
// text lengths.
struct ProtocolField {
    Kind kind;
    // Gives the address of the member without its type, so the row's Kind has to match the
    // member's real type: an Integer row over a double member would be read and written through
    // the wrong pointer type.
    void* (*ref)(TAutoDataProtocol&);
    bool checked; // whether the validator applies a rule
    double lo; // integer and real bounds, text lengths
    double hi;
    // Rules receive the whole field list as well, because a text may depend on another field, as
    // the delimiter does on the separator. Null means the length bounds are enough.
    TextRule rule; // texts: a rule beyond the length bounds
};

// Comparisons with infinity hold for any finite number, so an integer row bounded by -NoLimit and
// NoLimit only demands that the text is an integer.
constexpr double NoLimit = std::numeric_limits<double>::infinity();

// Compares the whole text and minds the case: for a file type "L" passes, "l" and "LD" do not.
bool OneOf(const QString& value, std::initializer_list<const char16_t*> allowed)
{
    for (const char16_t* text : allowed) {
        if (value == QStringView(text))
            return true;
    }
    return false;
}

// Repeated characters pass, and so does an empty text, so callers that need a minimum length test
// it themselves.
bool EachCharIn(const QString& value, QStringView allowed)
{
    for (const QChar c : value) {
        if (!allowed.contains(c))
            return false;
    }
    return true;
}

bool FileTypeRule(const QString& v, const QStringList&)
{
    return OneOf(v, { u"L", u"D", u"S" });
}

bool KXSOrderRule(const QString& v, const QStringList&)
{
    // Three characters that include all of N, M and S can only be a permutation of them: "NMS" and
    // "SNM" pass, "NNM" fails for want of an S.
    return v.size() == 3 && v.contains(u'N') && v.contains(u'M') && v.contains(u'S');
}

bool OrientationRule(const QString& v, const QStringList&)
{
    return OneOf(v, { u"A", u"D" });
}

bool SeparatorRule(const QString& v, const QStringList&)
{
    // A tab or a semicolon passes. The characters ^ and | are refused because they divide the
    // parts and columns of the segment lines, where the separator is written as it stands.
    return v.size() == 1 && !(v[0] >= u'0' && v[0] <= u'9') && !QStringView(u"\"'.+-^|").contains(v[0]);
}

// Field 29: empty, or one character other than a tab, ; . , space ^ | and the separator.
bool DelimiterRule(const QString& v, const QStringList& fields)
{
    if (v.isEmpty())
        return true;
    // Index 27 is field 28, the separator, since the list counts from 0. A delimiter equal to it
    // is refused.
    return v.size() == 1 && !QStringView(u"\t;., ^|").contains(v[0]) && v != fields.value(27);
}

bool OutputSpecsRule(const QString& v, const QStringList&)
{
    // At least one output letter is required. Order is free and repeats are not refused.
    return v.size() >= 1 && v.size() <= 5 && EachCharIn(v, u"BEMPV");
}

bool GraphSpecsRule(const QString& v, const QStringList&)
{
    // Unlike the output letters, the graph letters may be left out altogether.
    return v.size() <= 3 && EachCharIn(v, u"CSV");
}

bool XScaleRule(const QString& v, const QStringList&)
{
    return OneOf(v, { u"Def", u"Lin", u"Log" });
}

bool EstOptionsRule(const QString& v, const QStringList&)
{
    // Empty passes because ParseProtocolEstOptions then fills in the default options;
    // IsValidProtocolEstOptions by itself would refuse it.
    return v.isEmpty() || IsValidProtocolEstOptions(v);
}

// clang-format off
#define QEL_REF(field) [](TAutoDataProtocol& p) -> void* { return &p.field; }
#define QEL_INT(field, lo, hi) {Kind::Integer, QEL_REF(field), true, lo, hi, nullptr}
// The _ANY forms drop bounds and rules, but an integer or real must still convert to a number. A
// flag or text of this form passes whatever it holds.
#define QEL_INT_ANY(field) {Kind::Integer, QEL_REF(field), false, 0, 0, nullptr}
// The length is left open here, so the rule alone decides, including whether an empty text is
// accepted.
#define QEL_TEXT(field, rule) {Kind::Text, QEL_REF(field), true, 0, NoLimit, rule}
#define QEL_TEXT_LEN(field, lo, hi) {Kind::Text, QEL_REF(field), true, lo, hi, nullptr}
#define QEL_TEXT_ANY(field) {Kind::Text, QEL_REF(field), false, 0, 0, nullptr}
#define QEL_FLAG(field) {Kind::Flag, QEL_REF(field), true, 0, 0, nullptr}
#define QEL_FLAG_ANY(field) {Kind::Flag, QEL_REF(field), false, 0, 0, nullptr}
#define QEL_REAL(field, lo, hi) {Kind::Real, QEL_REF(field), true, lo, hi, nullptr}
#define QEL_REAL_ANY(field) {Kind::Real, QEL_REF(field), false, 0, 0, nullptr}
// clang-format on

// Fields 1 to 81 of the protocol text; field 1, the version, must be exactly "60".
const ProtocolField Fields[qel::ProtocolFieldCount] = {
    QEL_INT_ANY(Version),
    QEL_INT(XMinValue, 0, 1000),
    QEL_INT(XMinScale, -14, 7),
    QEL_INT(XNumTicks, 0, 22),
    QEL_INT(XTickIncr, 0, 1000),
    QEL_INT(XTickScale, -14, 6),
    QEL_INT(XMinorTicks, 0, 16),
    QEL_INT(XNumDigits, 0, 15),
    QEL_INT(XDecPlaces, 0, 15),
    QEL_INT(YNumTicks, 0, 6),
    QEL_INT(YTickIncr, 0, 1000),
    QEL_INT(YTickScale, -2, 3),
    QEL_INT(YMinorTicks, 0, 10),
    QEL_INT(YNumDigits, 0, 5),
    QEL_INT(YDecPlaces, 0, 2),
    QEL_INT(CVDataSize, 0, 12),
    QEL_INT(RefSize, 16, 40),
    QEL_INT(ReplAdj, 1, 3),
    QEL_INT(SDDataSize, 0, 12),
    QEL_INT(VarDataSize, 0, 12),
    QEL_INT(IUnused1, -NoLimit, NoLimit),
    QEL_INT(IUnused2, -NoLimit, NoLimit),
    QEL_INT(IUnused3, -NoLimit, NoLimit),
    QEL_TEXT_LEN(DataType, 1, 40),
    QEL_TEXT(FileType, FileTypeRule),
    QEL_TEXT(KXSOrder, KXSOrderRule),
    QEL_TEXT(Orientation, OrientationRule),
    QEL_TEXT(Separator, SeparatorRule),
    QEL_TEXT(Delimiter, DelimiterRule),
    QEL_TEXT(OutputSpecs, OutputSpecsRule),
    QEL_TEXT(GraphSpecs, GraphSpecsRule),
    QEL_TEXT_LEN(VLocation, 0, 255),
    QEL_TEXT_LEN(XLocation, 0, 255),
    QEL_TEXT_LEN(BTemplate, 0, 25),
    QEL_TEXT_LEN(BLocation, 0, 255),
    QEL_TEXT_LEN(MTemplate, 0, 25),
    QEL_TEXT_LEN(MLocation, 0, 255),
    QEL_TEXT_LEN(PTemplate, 0, 25),
    QEL_TEXT_LEN(XLabel, 0, 40),
    QEL_TEXT(XScale, XScaleRule),
    QEL_TEXT(SUnused1, EstOptionsRule),
    QEL_TEXT_ANY(SUnused2),
    QEL_TEXT_ANY(SUnused3),
    QEL_TEXT_ANY(SUnused4),
    QEL_TEXT_ANY(SUnused5),
    QEL_TEXT_ANY(SUnused6),
    QEL_FLAG(SetNames),
    QEL_FLAG(DeleteInput),
    QEL_FLAG(XData),
    QEL_FLAG(XDesc),
    QEL_FLAG(PlotTitle),
    QEL_FLAG(PlotLabel),
    QEL_FLAG(XMinor),
    QEL_FLAG(YMinor),
    QEL_FLAG(CVData),
    QEL_FLAG(CVCI),
    QEL_FLAG(CVUserX),
    QEL_FLAG(PlotRef),
    QEL_FLAG(PlotMarks),
    QEL_FLAG(PlotRange),
    QEL_FLAG(SDData),
    QEL_FLAG(SDCI),
    QEL_FLAG(VarData),
    QEL_FLAG(VarCI),
    QEL_FLAG(LogVar),
    QEL_FLAG_ANY(BUnused2),
    QEL_FLAG_ANY(BUnused3),
    QEL_REAL(CVLabelX, 0, 1),
    QEL_REAL(CVLabelY, 0, 1),
    QEL_REAL(RefLine, 0, 9999999.1),
    QEL_REAL(Ref1, 0, 9999999.1),
    QEL_REAL(Ref2, 0, 9999999.1),
    QEL_REAL(Range1, 0, 9999999.1),
    QEL_REAL(Range2, 0, 9999999.1),
    QEL_REAL(SDLabelX, 0, 1),
    QEL_REAL(SDLabelY, 0, 1),
    QEL_REAL(VarLabelX, 0, 1),
    QEL_REAL(VarLabelY, 0, 1),
    QEL_REAL_ANY(DUnused1),
    QEL_REAL_ANY(DUnused2),
    QEL_REAL_ANY(DUnused3),
};

#undef QEL_REAL_ANY
#undef QEL_REAL
#undef QEL_FLAG_ANY
#undef QEL_FLAG
#undef QEL_TEXT_ANY
#undef QEL_TEXT_LEN
#undef QEL_TEXT
#undef QEL_INT_ANY
#undef QEL_INT
#undef QEL_REF

// Position of the SUnused1 row, which carries the estimation options. Inserting a row before it
// shifts this number, LastCheckedField and the index used in DelimiterRule.
constexpr int EstOptionsField = 41; // 1-based
// Position of the VarLabelY row. The three DUnused rows behind it are not run through
// FieldIsValid.
constexpr int LastCheckedField = 78;

// Reals are read with either decimal separator.
bool RealFromText(const QString& text, double& value)
{
    return qel::TryStrToFloat(LocalizeDecimalSeparator(text), value);
}

// Works on its own copy, taking parts off the front until nothing is left, so an empty text gives
// no parts rather than one empty part.
QStringList SplitSubList(QString text)
{
    QStringList parts;
    while (!text.isEmpty())
        parts.append(NextField(text, QStringLiteral("~")));
    return parts;
}

// Tests one text against its row without touching a record. Conversion comes first for numbers, so
// text that is not a number fails even where no bounds apply.
bool FieldIsValid(const ProtocolField& field, const QString& value, const QStringList& fields)
{
    switch (field.kind) {
    case Kind::Integer: {
        int number = 0;
        if (!qel::TryStrToInt(value, number))
            return false;
        return !field.checked || (number >= field.lo && number <= field.hi);
    }
    case Kind::Real: {
        double number = 0;
        if (!RealFromText(value, number))
            return false;
        return !field.checked || (number >= field.lo && number <= field.hi);
    }
    case Kind::Flag:
        return !field.checked || value == u"0" || value == u"1";
    case Kind::Text:
        if (!field.checked)
            return true;
        // Lengths are counted in QChar units and both bounds are inclusive: DataType accepts 1 to
        // 40 of them.
        if (value.size() < field.lo || value.size() > field.hi)
            return false;
        return field.rule == nullptr || field.rule(value, fields);
    }
    return false;
}

// Converts and stores without looking at bounds or rules: a RefSize of 99 is stored here, although
// FieldIsValid refuses it. False means that a number could not be converted.
bool TakeField(const ProtocolField& field, const QString& value, TAutoDataProtocol& p)
{
    void* destination = field.ref(p);
    switch (field.kind) {
    case Kind::Integer:
        return qel::TryStrToInt(value, *static_cast<int*>(destination));
    case Kind::Real:
        return RealFromText(value, *static_cast<double*>(destination));
    case Kind::Flag:
        *static_cast<bool*>(destination) = FlagToBool(value);
        return true;
    case Kind::Text:
        *static_cast<QString*>(destination) = value;
        return true;
    }
    return false;
}

QString FieldText(const ProtocolField& field, const TAutoDataProtocol& p)
{
    // The accessor only takes a non-const record. Casting const away is harmless as long as this
    // function just reads through the pointer.
    const void* source = field.ref(const_cast<TAutoDataProtocol&>(p));
    switch (field.kind) {
    case Kind::Integer:
        return QString::number(*static_cast<const int*>(source));
    case Kind::Real:
        return FloatToStr(*static_cast<const double*>(source));
    case Kind::Flag:
        return BoolToFlag(*static_cast<const bool*>(source));
    case Kind::Text:
        return *static_cast<const QString*>(source);
    }
    return QString();
}

// The order of these ten parts is the format: IsValidProtocolEstOptions and
// ParseProtocolEstOptions address them by index. The defaults give
// "1~1~10~10~100~25~1~10~3~10000".
QString EstOptionsText(const TAutoDataProtocol& p)
{
    const QStringList parts { BoolToFlag(p.EstimateFlexible), BoolToFlag(p.EstimateE4),
        QString::number(p.UMaxDiv), QString::number(p.UMinMult), QString::number(p.MinVarMult),
        QString::number(p.E4Reduction), BoolToFlag(p.EstimateE3), QString::number(p.E3Reduction),
        QString::number(p.FunctionIndex), QString::number(p.PowerIndex) };
    return parts.join(u'~');
}

void SetEstOptionDefaults(TAutoDataProtocol& p)
{
    p.EstimateFlexible = true;
    p.EstimateE4 = true;
    p.UMaxDiv = 10;
    p.UMinMult = 10;
    p.MinVarMult = 100;
    p.E4Reduction = 25;
    p.EstimateE3 = true;
    p.E3Reduction = 10;
    p.FunctionIndex = 3;
    p.PowerIndex = 10000;
}

// 10^n; a power beyond the range of a double gives 0 (such records do not pass the checks).
double PowerOfTen(int n)
{
    try {
        return Power(10.0, n);
    } catch (const EMathError&) {
        return 0.0;
    }
}

// Derives the axis limits from the stored mantissas, tick counts and powers of ten. The X limits
// stay 0 unless the user range is on and the scale is "Lin" or "Log"; with "Def" they stay 0 even
// when it is on.
void SetCVRanges(TAutoDataProtocol& p)
{
    p.LinCVXmin = 0;
    p.LinCVXmax = 0;
    p.LogCVXmin = 0;
    p.LogCVXmax = 0;
    if (p.CVUserX) {
        if (p.XScale == u"Lin") {
            // XMinValue 5 with XMinScale -1 starts the axis at 0.5; 4 ticks of XTickIncr 5 and
            // XTickScale 0 then end it at 0.5 + 20 = 20.5.
            p.LinCVXmin = p.XMinValue * PowerOfTen(p.XMinScale);
            // The tick count is widened first so that the product is formed in double; parsing
            // sets no bounds, and two large integers could overflow an int.
            p.LinCVXmax = p.LinCVXmin + double(p.XNumTicks) * p.XTickIncr * PowerOfTen(p.XTickScale);
        } else if (p.XScale == u"Log") {
            // On a log axis each tick is a decade: XMinScale -1 with 3 ticks runs from 0.1 to 100.
            p.LogCVXmin = PowerOfTen(p.XMinScale);
            p.LogCVXmax = PowerOfTen(p.XMinScale + p.XNumTicks);
        }
    }
    // Set whether or not a user X range is on. The default 4 ticks of 5 x 10^0 give 20.
    p.CVYmax = double(p.YNumTicks) * p.YTickIncr * PowerOfTen(p.YTickScale);
}

QString Num(double x)
{
    return qel::SegmentNumberText(x);
}

QString Int(int n)
{
    return QString::number(n);
}

QString InSegment(const TAutoDataProtocol& p)
{
    QString line = QStringLiteral("IN|") + p.DataType + u'|' + p.FileType + u'|';
    // The order, orientation, name, separator and delimiter columns are filled only for file types
    // other than "L", and the order only for "S".
    if (p.FileType != u"L") {
        if (p.FileType == u"S")
            line += p.KXSOrder;
        line += u'|' + p.Orientation + u'|';
        AppendYesNoField(p.SetNames, line);
        line += p.Separator + u'|';
        if (p.SetNames)
            line += p.Delimiter;
        line += u'|';
    } else {
        // Five empty columns stand in for the five written in the other branch, so the DeleteInput
        // flag keeps its position: data type X gives "IN|X|L||||||N|".
        line += QStringLiteral("|||||");
    }
    AppendYesNoField(p.DeleteInput, line);
    return line;
}

// Writes the options in another order than the stored list and with the scaled integers turned
// back into factors: MinVarMult 75 appears as 0.75 and PowerIndex 5000 as 0.5.
QString EstSegment(const TAutoDataProtocol& p)
{
    QString line = QStringLiteral("EST|");
    line += p.EstimateFlexible ? QStringLiteral("F|") : QStringLiteral("S|");
    // The three factors are written only together with EstimateE4; when it is off, the whole group
    // shrinks to N.
    if (p.EstimateE4) {
        line += QStringLiteral("Y^") + Int(p.UMaxDiv) + u'^' + Int(p.UMinMult) + u'^'
            + Num(p.MinVarMult / 100.0) + u'^' + Int(p.E4Reduction) + u'|';
    } else {
        line += QStringLiteral("N|");
    }
    line += p.EstimateE3 ? QStringLiteral("Y^") + Int(p.E3Reduction) + u'|' : QStringLiteral("N|");
    line += Int(p.FunctionIndex) + u'^' + Num(p.PowerIndex / 10000.0) + u'|';
    return line;
}

// Each output letter owns a fixed column, left empty when the letter is absent, so later columns
// do not move. With only V chosen, the folder is followed by five bars.
QString OutSegment(const TAutoDataProtocol& p)
{
    const QString& specs = p.OutputSpecs;
    QString line = QStringLiteral("OUT|") + specs + u'|' + p.GraphSpecs + u'|';
    if (specs.contains(u'V'))
        line += p.VLocation;
    line += u'|';
    if (specs.contains(u'E')) {
        line += p.XLocation + u'^' + (p.XData ? QStringLiteral("Y^") : QStringLiteral("N^"));
        AppendYesNoField(p.XDesc, line);
    } else {
        // AppendYesNoField has already closed the column in the other branch, so the bar is added
        // only here.
        line += u'|';
    }
    if (specs.contains(u'B'))
        line += p.BLocation + u'^' + p.BTemplate;
    line += u'|';
    if (specs.contains(u'M'))
        line += p.MLocation + u'^' + p.MTemplate;
    line += u'|';
    if (specs.contains(u'P'))
        line += p.PTemplate;
    line += u'|';
    return line;
}

QString GraSegment(const TAutoDataProtocol& p)
{
    QString line = QStringLiteral("GRA|") + p.XLabel + u'|' + p.XScale + u'|';
    // The flags carry no names in the line, so their order in this list is what identifies them.
    for (const bool flag : { p.PlotTitle, p.PlotLabel, p.XMinor, p.YMinor, p.LogVar })
        AppendYesNoField(flag, line);
    return line;
}

// Shared by the CV, SD and VAR lines: PlotLabel governs the label position in all three, and
// without it the column remains but is empty.
void AppendLabelPosition(const TAutoDataProtocol& p, double x, double y, QString& line)
{
    if (p.PlotLabel)
        line += Num(x) + u'^' + Num(y);
    line += u'|';
}

void AppendDataSize(bool data, int size, QString& line)
{
    line += data ? QStringLiteral("Y^") + Int(size) + u'|' : QStringLiteral("N|");
}

QString CVSegment(const TAutoDataProtocol& p)
{
    QString line = QStringLiteral("CV|");
    AppendLabelPosition(p, p.CVLabelX, p.CVLabelY, line);
    AppendDataSize(p.CVData, p.CVDataSize, line);
    AppendYesNoField(p.CVCI, line);
    // The limits are worked out from the scale fields rather than taken from LinCVXmin and
    // LinCVXmax, so the line is right even if SetCVRanges has not run since a field changed.
    if (p.CVUserX && p.XScale == u"Lin") {
        const double start = p.XMinValue * PowerOfTen(p.XMinScale);
        const double step = p.XTickIncr * PowerOfTen(p.XTickScale);
        line += QStringLiteral("Y^") + Num(start) + u'^' + Num(start + p.XNumTicks * step) + u'^' + Num(step)
            + u'|';
    } else if (p.CVUserX && p.XScale == u"Log") {
        // A log range has no step, so this group has two numbers after the Y where the linear one
        // has three.
        line += QStringLiteral("Y^") + Num(PowerOfTen(p.XMinScale)) + u'^'
            + Num(PowerOfTen(p.XMinScale + p.XNumTicks)) + u'|';
    } else {
        line += QStringLiteral("N|");
    }
    // The maximum comes before the step: the default Y fields give 20 and then 5.
    const double yStep = p.YTickIncr * PowerOfTen(p.YTickScale);
    line += Num(p.YNumTicks * yStep) + u'^' + Num(yStep) + u'|';
    line += Int(p.ReplAdj) + u'|';
    line += p.PlotRef ? QStringLiteral("Y^") + Num(p.RefLine) + u'|' : QStringLiteral("N|");
    // The size belongs to both marks and is written once, behind their two positions.
    line += p.PlotMarks
        ? QStringLiteral("Y^") + Num(p.Ref1) + u'^' + Num(p.Ref2) + u'^' + Int(p.RefSize) + u'|'
        : QStringLiteral("N|");
    line += p.PlotRange ? QStringLiteral("Y^") + Num(p.Range1) + u'^' + Num(p.Range2) + u'|'
                        : QStringLiteral("N|");
    return line;
}

// The SD and VAR lines open with the same three groups as the CV line but stop there. The key
// brings its own bar.
QString SmallPlotSegment(const QString& key, const TAutoDataProtocol& p, double labelX, double labelY,
    bool data, int dataSize, bool ci)
{
    QString line = key;
    AppendLabelPosition(p, labelX, labelY, line);
    AppendDataSize(data, dataSize, line);
    AppendYesNoField(ci, line);
    return line;
}

} // namespace

namespace qel {

QString SegmentNumberText(double x)
{
    // Fourteen decimals keep the smallest scale that passes the checks visible: 10^-14 still has a
    // nonzero last digit. Fixed notation also keeps exponents out of the segment lines.
    return TrimTrailingZeros(FormatFixed(x, 14));
}

} // namespace qel

QString DataProtocolToStr(TAutoDataProtocol& protocol)
{
    // Has to precede the loop, which writes SUnused1 as field 41; otherwise changed estimation
    // options would be stored with their old text. This is why the record is not const, and any
    // text held in SUnused1 is replaced.
    protocol.SUnused1 = EstOptionsText(protocol);
    QStringList fields;
    fields.reserve(qel::ProtocolFieldCount);
    for (const ProtocolField& field : Fields)
        fields.append(FieldText(field, protocol));
    return qel::JoinFields(fields);
}

bool IsValidProtocolEstOptions(const QString& subList)
{
    const QStringList parts = SplitSubList(subList);
    // An empty list has no parts and fails here, which also guards the indexing below.
    if (parts.size() != qel::ProtocolEstOptionCount)
        return false;
    const auto isFlag = [](const QString& v) { return v == u"0" || v == u"1"; };
    int n[qel::ProtocolEstOptionCount] = {};
    // Indices 0, 1 and 6 are left out because they are flags and are compared as text.
    for (int i : { 2, 3, 4, 5, 7, 8, 9 }) {
        if (!qel::TryStrToInt(parts[i], n[i]))
            return false;
    }
    const auto in = [](int v, std::initializer_list<int> allowed) {
        for (int a : allowed) {
            if (v == a)
                return true;
        }
        return false;
    };
    // Most numbers must come from a fixed list, so 15 is refused as UMaxDiv although it lies
    // between 2 and 50. PowerIndex may have either sign but needs a magnitude of 2500 to 100000,
    // an exponent of 0.25 to 10, so 0 fails. It is widened before std::abs because the smallest
    // int has no positive counterpart.
    return isFlag(parts[0]) && isFlag(parts[1]) && in(n[2], { 2, 3, 4, 5, 10, 20, 30, 40, 50 })
        && in(n[3], { 5, 10, 15, 20, 25, 50, 100 }) && n[4] >= 10 && n[4] <= 100
        && in(n[5], { 0, 5, 10, 15, 20, 25, 30, 40, 50, 60, 70, 80 }) && isFlag(parts[6])
        && in(n[7], { 0, 5, 10, 15, 20, 25, 30, 40, 50 }) && n[8] >= 1 && n[8] <= 5
        && std::abs(static_cast<long long>(n[9])) >= 2500 && std::abs(static_cast<long long>(n[9])) <= 100000;
}

bool IsValidDataProtocolStr(const QString& text)
{
    const QStringList fields = qel::SplitFields(text, qel::ProtocolFieldCount);
    // The version is compared as text, so "060" fails although it is the same number.
    if (fields.size() != qel::ProtocolFieldCount || fields.first() != u"60")
        return false;
    // Indices 1 to 77 are fields 2 to 78. The version is already settled, and fields 79 to 81 only
    // meet the control character test below.
    for (int i = 1; i < LastCheckedField; ++i) {
        if (!FieldIsValid(Fields[i], fields[i], fields))
            return false;
    }
    // A control character in a name or folder could not be stored again; a tab may be a separator.
    return std::all_of(
        fields.cbegin(), fields.cend(), [](const QString& f) { return qel::IsStorableText(f, true); });
}

void ParseProtocolEstOptions(TAutoDataProtocol& p)
{
    // A record without stored options takes the defaults rather than keeping what its members held
    // before.
    if (p.SUnused1.isEmpty()) {
        SetEstOptionDefaults(p);
        return;
    }
    const QStringList parts = SplitSubList(p.SUnused1);
    // The two arrays complement each other: at each index exactly one holds a pointer. A new
    // option needs an entry in both, since the loop dereferences the number pointer wherever the
    // flag pointer is null.
    bool* const flags[] = { &p.EstimateFlexible, &p.EstimateE4, nullptr, nullptr, nullptr, nullptr,
        &p.EstimateE3, nullptr, nullptr, nullptr };
    int* const numbers[] = { nullptr, nullptr, &p.UMaxDiv, &p.UMinMult, &p.MinVarMult, &p.E4Reduction,
        nullptr, &p.E3Reduction, &p.FunctionIndex, &p.PowerIndex };
    for (int i = 0; i < qel::ProtocolEstOptionCount && i < parts.size(); ++i) {
        if (flags[i] != nullptr) {
            *flags[i] = FlagToBool(parts[i]);
        } else if (!qel::TryStrToInt(parts[i], *numbers[i])) {
            // Options before the failing part are already set; those from later parts keep their
            // previous values.
            return;
        }
    }
}

void ParseDataProtocol(const QString& text, TAutoDataProtocol& protocol)
{
    const QStringList fields = qel::SplitFields(text);
    // Version is filled before it is compared, so after a text of another version the record holds
    // that number and its other members are unchanged.
    if (fields.isEmpty() || !qel::TryStrToInt(fields.first(), protocol.Version))
        return;
    if (protocol.Version != qel::AutomationRecordVersion)
        return;
    // Stops at the first missing or unconvertible field. Nothing is rolled back or reported:
    // earlier fields stay taken, and the axis limits are not recalculated.
    for (int i = 1; i < qel::ProtocolFieldCount; ++i) {
        if (i >= fields.size() || !TakeField(Fields[i], fields[i], protocol))
            return;
        // The options are unpacked as soon as their text is in SUnused1, so they are set even if a
        // later field ends the parse.
        if (i + 1 == EstOptionsField)
            ParseProtocolEstOptions(protocol);
    }
    // Waits until the loop is done because the limits depend on CVUserX, which is field 57, as
    // well as on the scale fields near the start.
    SetCVRanges(protocol);
}

void SetDataProtocolDefaults(const QString& folder, TAutoDataProtocol& p)
{
    // Clears whatever the record held, so members not named below fall back to their initial
    // values.
    p = TAutoDataProtocol();
    p.Version = qel::AutomationRecordVersion;
    p.YNumTicks = 4;
    p.YTickIncr = 5;
    p.YTickScale = 0;
    p.YMinorTicks = 10;
    p.YNumDigits = 2;
    p.YDecPlaces = 0;
    p.CVDataSize = 0;
    p.RefSize = 30;
    p.ReplAdj = 1;
    SetEstOptionDefaults(p);
    // Built after the option defaults are set, so that the text agrees with the members.
    p.SUnused1 = EstOptionsText(p);

    p.FileType = QStringLiteral("L");
    p.KXSOrder = QStringLiteral("NMS");
    p.Orientation = QStringLiteral("D");
    p.Separator = QStringLiteral(",");
    p.Delimiter = QStringLiteral("\"");
    p.OutputSpecs = QStringLiteral("V");
    p.GraphSpecs = QStringLiteral("C");
    // The names are appended directly, so the folder has to end with its path separator.
    p.VLocation = folder + QStringLiteral("Data");
    p.XLocation = folder + QStringLiteral("VFParams");
    p.BTemplate = QStringLiteral("Program default");
    p.MTemplate = QStringLiteral("Program default");
    p.PTemplate = QStringLiteral("Program default");
    p.BLocation = folder + QStringLiteral("Graphs");
    p.MLocation = folder + QStringLiteral("Graphs");
    p.XScale = QStringLiteral("Def");

    p.XData = true;
    p.XDesc = true;
    p.PlotTitle = true;
    p.PlotLabel = true;
    p.CVCI = true;
    p.SDData = true;
    p.VarData = true;

    // Equals YNumTicks x YTickIncr x 10^YTickScale = 4 x 5 x 1. SetCVRanges is not called here, so
    // a change to those defaults has to be carried over by hand.
    p.CVYmax = 20;
    p.CVLabelX = 0.5;
    p.CVLabelY = 0.8;
    p.SDLabelX = 0.3;
    p.SDLabelY = 0.8;
    p.VarLabelX = 0.3;
    p.VarLabelY = 0.8;
}

void AppendYesNoField(bool flag, QString& line)
{
    line += flag ? QStringLiteral("Y|") : QStringLiteral("N|");
}

// Replaces the contents of the list. The first four lines are present for every record; CV, SD and
// VAR follow in that order when they apply.
void MakeProtocolSegments(const TAutoDataProtocol& p, QStringList& lines)
{
    lines.clear();
    lines.append(InSegment(p));
    lines.append(EstSegment(p));
    lines.append(OutSegment(p));
    lines.append(GraSegment(p));
    // These settings bring in the CV line even when no C graph is requested. Label position, axis
    // ranges and sizes do not count as a change by themselves.
    const bool cvChanged = p.CVData || !p.CVCI || p.PlotRef || p.PlotMarks || p.PlotRange || p.ReplAdj != 1;
    if (p.GraphSpecs.contains(u'C') || cvChanged)
        lines.append(CVSegment(p));
    // Without an S graph the line is left out only while data points are on and the CI flag is
    // off; the VAR line follows the same pattern with V.
    if (p.GraphSpecs.contains(u'S') || !p.SDData || p.SDCI)
        lines.append(SmallPlotSegment(
            QStringLiteral("SD|"), p, p.SDLabelX, p.SDLabelY, p.SDData, p.SDDataSize, p.SDCI));
    if (p.GraphSpecs.contains(u'V') || !p.VarData || p.VarCI)
        lines.append(SmallPlotSegment(
            QStringLiteral("VAR|"), p, p.VarLabelX, p.VarLabelY, p.VarData, p.VarDataSize, p.VarCI));
}
