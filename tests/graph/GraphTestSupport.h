/*
 * Shared ground for the graph tests: a recording window host, an encoder that builds component
 * streams byte by byte, and a fixture that resets the program-wide graph state around each test.
 * The fixture resets the state, loads the default template and only then installs its host, since
 * the reset removes the host. A test that calls ResetGraphState between cases has to install the
 * host again if it still needs it.
 */
#pragma once

#include "estimation/EstimationData.h"
#include "graph/GraphHost.h"
#include "graph/GraphState.h"
#include "graph/VFGraph.h"
#include "platform/FormatSettings.h"
#include "settings/GraphTemplateText.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QRect>
#include <QStringList>
#include <QString>

#include <cmath>
#include <cstdint>
#include <map>

namespace graphtest {

// A graph window that records what the graph code asks of it.
class RecordingHost : public qel::GraphWindowHost {
public:
    // Holds three kinds of call; label placements go to labels and label resets to the resets
    // counter.
    QStringList calls;
    int resets = 0;
    std::map<int, QRect> labels;
    void DisableUserXYCheckBox() override { calls << QStringLiteral("UserXY off"); }
    void EnableCVRadioButtons(bool window, bool dialog) override
    {
        calls << QStringLiteral("CV %1 %2").arg(window).arg(dialog);
    }
    void ResetLabels() override
    {
        ++resets;
        labels.clear();
    }
    void PlaceDragLabel(int label, const QRect& r) override { labels[label] = r; }
    void HelpControls() override { calls << QStringLiteral("Help"); }
};

// Bytes of the component stream encoded independently of the program's writer.
struct Bytes {
    QByteArray b;
    Bytes& raw(std::initializer_list<int> values)
    {
        for (int v : values)
            b.append(static_cast<char>(v));
        return *this;
    }
    // Appends the low n bytes of v, lowest first: le(0x1234, 2) gives 34 12.
    Bytes& le(std::uint64_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes& shortStr(const char* s)
    {
        const QByteArray t(s);
        b.append(static_cast<char>(t.size()));
        b.append(t);
        return *this;
    }
    Bytes& str(const QString& s)
    {
        if (s.isEmpty())
            return raw({ 18 }).le(0, 4);
        // The length takes one byte, so the text must have at most 255 characters.
        const QByteArray t = s.toLatin1();
        b.append(char(6));
        b.append(static_cast<char>(t.size()));
        b.append(t);
        return *this;
    }
    Bytes& integer(int v)
    {
        // The narrowest form that holds the value is used: -1 becomes 02 FF, 200 becomes 03 C8 00
        // and 40000 becomes 04 40 9C 00 00.
        if (v >= -128 && v <= 127)
            return raw({ 2 }).le(static_cast<std::uint8_t>(v), 1);
        if (v >= -32768 && v <= 32767)
            return raw({ 3 }).le(static_cast<std::uint16_t>(v), 2);
        return raw({ 4 }).le(static_cast<std::uint32_t>(v), 4);
    }
    // 80-bit extended: sign, 15-bit exponent biased by 16383, explicit leading mantissa bit.
    Bytes& flt(double v)
    {
        raw({ 5 });
        // Zero has no leading mantissa bit, so it is written apart, keeping the sign of -0.0.
        if (v == 0)
            return le(0, 8).le(std::signbit(v) ? 0x8000 : 0, 2);
        int e = 0;
        const double m = std::frexp(std::fabs(v), &e); // v = m * 2^e, m in [0.5, 1)
        const auto mant = static_cast<std::uint64_t>(std::ldexp(m, 64));
        // For -2.5, m = 0.625 and e = 2: the mantissa is A000000000000000 hex and the exponent
        // 16384, which with the sign bit makes C000. The -1 is there because the format's mantissa
        // lies in [1, 2) and m in [0.5, 1).
        const int exponent = e - 1 + 16383;
        return le(mant, 8).le(static_cast<std::uint64_t>(exponent | (v < 0 ? 0x8000 : 0)), 2);
    }
    Bytes& boolean(bool v) { return raw({ v ? 9 : 8 }); }
    Bytes& ints(int count, int v)
    {
        for (int i = 0; i < count; ++i)
            integer(v);
        return *this;
    }
    Bytes& flts(int count, double v)
    {
        for (int i = 0; i < count; ++i)
            flt(v);
        return *this;
    }
    Bytes& bools(int count, bool v)
    {
        for (int i = 0; i < count; ++i)
            boolean(v);
        return *this;
    }
};

// Program-wide graph state to its new-graph values, hooks and host removed.
inline void ResetGraphState()
{
    qel::SetGraphProgressHooks({});
    // Has to happen before a host object goes away, as TearDown does for the fixture's own host
    // member.
    qel::SetGraphWindowHost(nullptr);
    GraphHeaderOnly = GraphNotesOnly = GraphHeaderRead = GraphNotesRead = false;
    GraphVersion = 200;
    TVFGraph::InitializeVFGraph();
    InitGraphFunctionList(CurrentGraphFunctions);
    EstimationSets.Resize(0);
    qel::ResetGraphWindowState();
    qel::SetDecimalSeparator(QLatin1Char('.'));
}

// Graph state reset around each test, the default template, a recording window.
class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGraphState();
        SetDefaultGraphTemplate(WorkingTemplate);
        qel::SetGraphWindowHost(&host);
    }
    void TearDown() override { ResetGraphState(); }
    RecordingHost host;
};

} // namespace graphtest
