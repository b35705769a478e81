#include "../shell/WhenModal.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"
#include "grid/gui/QELRealSpinEdit.h"
#include "histograms/HistTestSets.h"
#include "histograms/HistogramUnit.h"
#include "histograms/gui/QELHistConfigForm.h"
#include "histograms/gui/QELHistPlotForm.h"
#include "numeric/NumberFormat.h"
#include "settings/GraphTemplateText.h"
#include "settings/ProcGlobals.h"
#include "summaries/gui/QELPrinting.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QProcess>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

namespace {

// The biological CV and the two user CVs (percent) at one mean: three curves of clearly different
// widths, the biological one narrowest.
constexpr double PrintMean = 10, PrintBV = 5, PrintCV1 = 5, PrintCV2 = 15;

// Phase numbers of the slots by the overlap rule: every slot starts at 1; passes over the pairs
// i < j raise j while an overlapping pair shares a number.
std::vector<int> WorkedPatterns(const std::vector<std::vector<bool>>& overlap)
{
    const int n = int(overlap.size()) - 1;
    std::vector<int> p(std::size_t(n + 1), 1);
    for (int pass = 0; pass < n; ++pass) {
        bool changed = false;
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (overlap[std::size_t(i)][std::size_t(j)] && p[std::size_t(i)] == p[std::size_t(j)]) {
                    ++p[std::size_t(j)];
                    changed = true;
                }
        if (!changed)
            break;
    }
    p[0] = 0;
    return p;
}

// The phase numbers of n slots of curves about one mean: every two of them overlap.
std::vector<int> PatternsOfOverlappingSlots(int n)
{
    return WorkedPatterns(
        std::vector<std::vector<bool>>(std::size_t(n + 1), std::vector<bool>(std::size_t(n + 1), true)));
}

// The phase step of an output drawing for the period P and the highest phase number c.
int WorkedPhaseStep(int P, int c)
{
    int t = P / c;
    if (2 * (P % c) > c)
        ++t;
    if ((c - 1) * t > P - 1)
        --t;
    return t;
}

// One hatch family of the printed page: the pixels of one colour on rising 45-degree lines whose
// x + y falls in a run of neighbouring residues of the period P (a line one device pixel wide is
// rasterised across two or three of them); residue is the run's pixel-weighted centre.
struct Family {
    double residue = 0;
    long pixels = 0;
    int top = 1 << 30, bottom = -1;
};

// The families of rising hatch lines in the colour wanted. A pixel counts when the 45-degree run
// through it is of that colour for Run pixels each way, which leaves out the axes, outlines and
// texts; residues with less than a tenth of the fullest one's pixels count as empty.
std::vector<Family> RisingFamilies(const QImage& page, QRgb wanted, int P)
{
    const QImage image = page.convertToFormat(QImage::Format_RGB32);
    const int W = image.width(), H = image.height();
    const auto is = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < W && y < H
            && (reinterpret_cast<const QRgb*>(image.constScanLine(y))[x] & 0xFFFFFF) == (wanted & 0xFFFFFF);
    };
    constexpr int Run = 12;
    std::vector<Family> byResidue(static_cast<std::size_t>(P));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (!is(x, y))
                continue;
            bool run = true;
            for (int i = 1; i <= Run && run; ++i)
                run = is(x + i, y - i) && is(x - i, y + i);
            if (!run)
                continue;
            Family& f = byResidue[std::size_t((x + y) % P)];
            ++f.pixels;
            f.top = std::min(f.top, y);
            f.bottom = std::max(f.bottom, y);
        }
    long most = 0;
    for (const Family& f : byResidue)
        most = std::max(most, f.pixels);
    const auto full = [&](int r) { return byResidue[std::size_t((r % P + P) % P)].pixels * 10 > most; };
    std::vector<Family> out;
    int start = 0;
    while (start < P && full(start))
        ++start;
    if (start == P)
        return out; // every residue hatched: no family stands apart
    for (int r = start + 1; r <= start + P; ++r) {
        if (!full(r) || full(r - 1))
            continue;
        Family f;
        double weighted = 0;
        for (int q = r; full(q); ++q) {
            const Family& g = byResidue[std::size_t(q % P)];
            f.pixels += g.pixels;
            weighted += double(q - r) * double(g.pixels);
            f.top = std::min(f.top, g.top);
            f.bottom = std::max(f.bottom, g.bottom);
        }
        f.residue = std::fmod(r + weighted / double(f.pixels), double(P));
        out.push_back(f);
    }
    return out;
}

// The phase of a family from another's, in 0 .. P.
double PhaseFrom(const Family& f, const Family& from, int P)
{
    return std::fmod(f.residue - from.residue + 2.0 * P, double(P));
}

// The common foot of the families: the X axis, where every curve's shading ends.
int FootOf(const std::vector<Family>& families)
{
    std::vector<int> b;
    for (const Family& f : families)
        b.push_back(f.bottom);
    std::sort(b.begin(), b.end());
    return b.empty() ? 0 : b[b.size() / 2];
}

class HistPrintPatterns : public histtest::FourSetWindow {
protected:
    void SetUp() override
    {
        pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
        FourSetWindow::SetUp();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setResolution(300);
        printer.setOutputFileName(dir.filePath(QStringLiteral("unused.pdf")));
        scoped.emplace(printer);
        qel::SetSystemPrinterPresence([] { return false; });
        PrinterOK = true;
        qel::SetPdfFileNameAsker([this](QWidget*) { return pdf; });
        TQELPrnAbort::TickSourceHook = [](TQELPrnAbort& start) {
            QTimer::singleShot(0, &start, [&start] {
                for (int i = 0; i < 30 && start.isVisible(); ++i)
                    start.PrnAbortTimerTimer();
            });
        };
        // The biological and second error colour alike, the first error colour another; the
        // plot type's saved options show no title and no labels over the shading.
        WorkingTemplate.Mono = false;
        WorkingTemplate.BVColor = WorkingTemplate.Error2Color = 0xFF00FF;
        WorkingTemplate.Error1Color = 0x008000;
        const std::size_t type = std::size_t(qel::HistPlotType(1012));
        qel::HistOptionsRef().HistShowTitle[type] = false;
        qel::HistOptionsRef().HistShowLabels[type] = false;
        window->DisplayHist();
    }
    void TearDown() override
    {
        TQELPrnAbort::TickSourceHook = nullptr;
        PrintJobKind = 0;
        qel::SetPdfFileNameAsker({});
        qel::SetSystemPrinterPresence({});
        scoped.reset();
        FourSetWindow::TearDown();
    }

    // Configure: a biological-variation plot with user CVs 1 and 2 at one mean, then OK.
    void ChooseBiologicalWithTwoUserCVs()
    {
        bool shown = false;
        histtest::WhenConfigShown([&](TQELHistConfig* d) {
            shown = true;
            d->BiologicalRadioButton->click();
            for (int s : { 3, 4, 1, 2 })
                if (d->ErrorBox(s)->isChecked() != (s <= 2))
                    d->ErrorBox(s)->click();
            d->BVSpinEdit->setText(FloatToStr(PrintBV));
            d->User1SpinEdit->setText(FloatToStr(PrintCV1));
            d->User2SpinEdit->setText(FloatToStr(PrintCV2));
            d->ValSpinEdit[1]->setText(FloatToStr(PrintMean));
            d->ValCheckBox[1]->setChecked(true);
            for (int k = 2; k <= 5; ++k)
                d->ValCheckBox[std::size_t(k)]->setChecked(false);
            d->OKButton->click();
        });
        window->ConfigButtonClick();
        ASSERT_TRUE(shown);
        ASSERT_EQ(qel::HistDesignCodeRef(), 1012);
    }

    // Output, the black-and-white box as asked, spacing P, no ID header, Print: the page as
    // rendered at the printer's resolution.
    QImage PrintPage(bool black, int P)
    {
        pdf = dir.filePath(black ? QStringLiteral("black.pdf") : QStringLiteral("colour.pdf"));
        bool printed = false;
        qeltest::WhenModal<TQELGraphOutput>([&](TQELGraphOutput* d) {
            if (d->PrnBWCheckBox->isChecked() != black)
                d->PrnBWCheckBox->click();
            if (d->StdCheckBox->isChecked())
                d->StdCheckBox->click();
            if (d->PrIDCheckBox->isChecked())
                d->PrIDCheckBox->click();
            for (QRadioButton* b : d->P)
                if (b->text() == QString::number(P) && b->isEnabled())
                    b->click();
            if (d->PrintSpacing() == P && d->PrnBWCheckBox->isChecked() == black) {
                d->PrintButton->click();
                printed = PrintJobKind > 0;
            }
            d->CloseButton->click();
        });
        window->OutputButtonClick();
        EXPECT_TRUE(printed) << "spacing " << P << (black ? ", black and white" : ", colour");
        if (!printed)
            return {};
        const QString prefix = dir.filePath(black ? QStringLiteral("black") : QStringLiteral("colour"));
        QProcess render;
        render.start(pdftoppm,
            { QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-aa"), QStringLiteral("no"),
                QStringLiteral("-aaVector"), QStringLiteral("no"), QStringLiteral("-singlefile"),
                QStringLiteral("-png"), pdf, prefix });
        EXPECT_TRUE(render.waitForFinished(-1));
        EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        return QImage(prefix + QStringLiteral(".png"));
    }

    // The curve whose peak height, relative to the biological curve's, is nearest to the given one:
    // curve c peaks at PeakConstant / SD_c above its lowered base, so the ratio is SD_1 / SD_c.
    static int CurveOfHeight(double relative)
    {
        const double s1 = PrintBV * PrintMean / 100;
        const double e1 = PrintCV1 * PrintMean / 100, e2 = PrintCV2 * PrintMean / 100;
        const double sd[4] = { 0, s1, std::sqrt(s1 * s1 + e1 * e1), std::sqrt(s1 * s1 + e2 * e2) };
        int best = 1;
        for (int c = 2; c <= 3; ++c)
            if (std::abs(std::log(relative / (s1 / sd[c]))) < std::abs(std::log(relative / (s1 / sd[best]))))
                best = c;
        return best;
    }

    QString pdftoppm, pdf;
    QPrinter printer { QPrinter::HighResolution };
    std::optional<qel::ScopedPrinterRef> scoped;
};

// What the slot groups of a biological plot with two error sources hatch (curve 1 the biological
// variation, 2 and 3 combined with error sources 1 and 2): groups 4..6 duplicate curves 2, 3, 3,
// and with the biological colour equal to error colour 2 only, groups 4 and 5 are exchanged.
std::vector<int> CurvesOfSlotGroups(bool exchanged)
{
    std::vector<int> g { 0, 1, 2, 3, 2, 3, 3 };
    if (exchanged)
        std::swap(g[4], g[5]);
    return g;
}

// A family of the colour print: its phase from the biological curve's in steps, its curve and colour.
struct Seen {
    int phase, curve;
    TColor colour;
    bool operator<(const Seen& o) const { return phase < o.phase; }
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << "step " << s.phase << " curve " << s.curve << " colour " << std::hex << s.colour << std::dec;
}

} // namespace

// Printed in black and white, every one of the six slots of the biological plot is hatched in black
// with a phase of its own, the exchanged slot groups included, and the background is left unpainted.
TEST_F(HistPrintPatterns, BlackAndWhitePrintHatchesEverySlotWithItsOwnPhase)
{
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    ASSERT_NO_FATAL_FAILURE(ChooseBiologicalWithTwoUserCVs());
    const int slotCount = 6;
    const std::vector<int> patterns = PatternsOfOverlappingSlots(slotCount);
    const int count = *std::max_element(patterns.begin(), patterns.end());
    ASSERT_EQ(count, 6);
    const int P = 24, t = WorkedPhaseStep(P, count);
    ASSERT_EQ(t, 4);
    const QImage page = PrintPage(true, P);
    ASSERT_FALSE(page.isNull());

    // Black on white only: no colour and no background.
    const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
    long other = 0, black = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = line[x] & 0xFFFFFF;
            black += c == 0 ? 1 : 0;
            other += c != 0 && c != 0xFFFFFF ? 1 : 0;
        }
    }
    EXPECT_EQ(other, 0);
    EXPECT_GT(black, 0);

    std::vector<Family> families = RisingFamilies(page, qRgb(0, 0, 0), P);
    ASSERT_EQ(int(families.size()), count);
    // Phases from the biological curve's family (the tallest), which only slot 1 hatches.
    const int foot = FootOf(families);
    const Family tallest = *std::min_element(
        families.begin(), families.end(), [](const Family& a, const Family& b) { return a.top < b.top; });
    std::sort(families.begin(), families.end(), [&](const Family& a, const Family& b) {
        return PhaseFrom(a, tallest, P) < PhaseFrom(b, tallest, P);
    });
    std::vector<int> steps, curves;
    for (const Family& f : families) {
        const double phase = PhaseFrom(f, tallest, P);
        EXPECT_NEAR(phase, t * std::round(phase / t), 1.0);
        steps.push_back(int(std::round(phase / t)));
        curves.push_back(CurveOfHeight(double(foot - f.top) / double(foot - tallest.top)));
    }
    // Pattern p has phase (p - 1) x t and hatches the curve of the slot holding it.
    const std::vector<int> groups = CurvesOfSlotGroups(true);
    std::vector<int> expectedSteps;
    std::vector<int> expectedCurves(static_cast<std::size_t>(count));
    for (int p = 1; p <= count; ++p)
        expectedSteps.push_back(p - 1);
    for (int s = 1; s <= slotCount; ++s)
        expectedCurves[std::size_t(patterns[std::size_t(s)] - 1)] = groups[std::size_t(s)];
    EXPECT_EQ(steps, expectedSteps);
    EXPECT_EQ(curves, expectedCurves);
}

// Printed in colour, the first four slot groups are shaded: the biological curve and the second
// error source's curve share a colour, so the exchanged group 4 hatches that curve a second time
// in that colour, and the first error source's curve keeps one phase in its own colour.
TEST_F(HistPrintPatterns, ColourPrintHatchesTheCurveSharingTheBiologicalColourTwice)
{
    ASSERT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed to read the printed page";
    ASSERT_NO_FATAL_FAILURE(ChooseBiologicalWithTwoUserCVs());
    const int colourSlots = 4;
    const std::vector<int> patterns = PatternsOfOverlappingSlots(colourSlots);
    const int count = *std::max_element(patterns.begin(), patterns.end());
    ASSERT_EQ(count, 4);
    const int P = 24, t = WorkedPhaseStep(P, count);
    ASSERT_EQ(t, 6);
    const QImage page = PrintPage(false, P);
    ASSERT_FALSE(page.isNull());

    // Each colour's families, placed by phase from the biological curve's (the tallest).
    const TColor shared = WorkingTemplate.BVColor, own = WorkingTemplate.Error1Color;
    const std::vector<Family> sharedFamilies = RisingFamilies(page, qel::ToQColor(shared).rgb(), P);
    const std::vector<Family> ownFamilies = RisingFamilies(page, qel::ToQColor(own).rgb(), P);
    ASSERT_FALSE(sharedFamilies.empty());
    std::vector<Family> all = sharedFamilies;
    all.insert(all.end(), ownFamilies.begin(), ownFamilies.end());
    const int foot = FootOf(all);
    const Family tallest = *std::max_element(sharedFamilies.begin(), sharedFamilies.end(),
        [](const Family& a, const Family& b) { return a.top > b.top; });
    const double height = foot - tallest.top;
    std::vector<Seen> seen;
    for (const auto& [list, colour] :
        { std::pair { &sharedFamilies, shared }, std::pair { &ownFamilies, own } })
        for (const Family& f : *list) {
            const double phase = PhaseFrom(f, tallest, P);
            EXPECT_NEAR(phase, t * std::round(phase / t), 1.0);
            seen.push_back({ int(std::round(phase / t)), CurveOfHeight((foot - f.top) / height), colour });
        }
    std::sort(seen.begin(), seen.end());
    // Group g: phase step pattern - 1, its curve, and that curve's colour (1 biological, 2 error
    // 1, 3 error 2).
    const std::vector<int> groups = CurvesOfSlotGroups(true);
    std::vector<Seen> expected;
    for (int g = 1; g <= colourSlots; ++g) {
        const int c = groups[std::size_t(g)];
        expected.push_back({ patterns[std::size_t(g)] - 1, c,
            c == 1       ? WorkingTemplate.BVColor
                : c == 2 ? WorkingTemplate.Error1Color
                         : WorkingTemplate.Error2Color });
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(seen, expected);
}
