/*
 * Checks the two functions that decide whether a data file's stored variance function can be used:
 * VFFileValid for a graph, VFPredErrorValid for a comparison. Apart from one file of junk, the
 * files are written by WriteFile into a scratch folder, with the kind, data type and flags taken
 * from a table row. A test then calls the check and looks at both the result and what the output
 * arguments hold. VFPredErrorValid also fills the global ComparisonVF, and the last test arms a
 * named failure point before the calls that must fail.
 */
#include "graph/VFFileChecks.h"

#include "datafiles/DataFiles.h"
#include "estimation/QELEstSummary.h"
#include "grid/DataGridStream.h"
#include "platform/AtomicFile.h"
#include "platform/FormatSettings.h"
#include "settings/ProcGlobals.h"
#include "numeric/CheckedMath.h"
#include "platform/FailurePoints.h"

#include "common/EstimatedDataFile.h"
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <exception>
#include <stdexcept>

namespace {

// The nonzero values are sums of powers of two (0.015625 is 1/64), so doubles hold them exactly
// and the loaded function can be compared for equality without a tolerance.
TVarFunParams SimpleEstimate()
{
    TVarFunParams vf;
    vf.SelModel = vf.DefModel = 8;
    vf.NVFAvail = 1;
    vf.FitAvail[1] = vf.VFAvail[1] = vf.CIAvail[1] = true;
    vf.VFPara[1] = { { 0.25, 0.015625, 0, 0, 3.5 } };
    vf.VFPara[2] = { { 100004.5, 100009, 0, 0, 0 } };
    vf.Covar[1] = 0.125;
    return vf;
}

using FileSpec = qeltest::EstimatedFileSpec;

// The spec is taken by value, so filling in the estimate leaves the caller's table row as it was.
void WriteFile(const QString& path, FileSpec spec)
{
    spec.estimate = SimpleEstimate();
    qeltest::WriteEstimatedFile(path, spec);
}

class VFFileChecks : public ::testing::Test {
protected:
    void SetUp() override { qel::SetDecimalSeparator(QLatin1Char('.')); }
    qeltest::ScratchFolder folder;
};

} // namespace

TEST_F(VFFileChecks, GraphFunctionCheck)
{
    // A refused file can still report its data type: the unestimated one gives TSH, while the one
    // with a regression extension gives an empty text although TSH was written to it.
    struct Row {
        const char* name;
        const char* file;
        FileSpec spec;
        bool write;
        bool valid;
        const char* dt;
    } rows[] = {
        { "estimated data file", "a.KXD", {}, true, true, "TSH" },
        { "estimated SD file, lower-case extension", "b.kxs", { gtSD }, true, true, "TSH" },
        { "not estimated", "c.KXD", { gtData, "TSH", false }, true, false, "TSH" },
        { "no data type", "d.KXD", { gtData, "" }, true, false, "" },
        { "regression file under a data extension", "e.KXD", { gtReg }, true, false, "TSH" },
        { "regression extension", "f.KXR", {}, true, false, "" },
        { "missing", "g.KXD", {}, false, false, "" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = folder.file(r.file);
        if (r.write)
            WriteFile(path, r.spec);
        // Start values no file holds. The check must overwrite both texts even when it refuses the
        // file, but set n only on success: -7 stays, or 12 sets come back.
        QString dt = "old", header = "old";
        int n = -7;
        EXPECT_EQ(VFFileValid(path, dt, header, n), r.valid);
        EXPECT_EQ(dt, QString::fromLatin1(r.dt));
        EXPECT_EQ(header, r.valid ? QStringLiteral("Run of March") : QString());
        EXPECT_EQ(n, r.valid ? 12 : -7);
    }
    // The extension is right and only the contents are not: the check must answer false, not
    // throw.
    QFile junk(folder.file("junk.KXD"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a data file");
    junk.close();
    QString dt, header;
    int n = 0;
    EXPECT_FALSE(VFFileValid(folder.file("junk.KXD"), dt, header, n));
}

TEST_F(VFFileChecks, ComparisonFunctionCodes)
{
    // The code tells why a function was refused. An empty data type counts as 3, not as another
    // type (1), and only the mismatch replaces the caller's data type.
    struct Row {
        const char* name;
        const char* file;
        FileSpec spec;
        bool write;
        int code;
        const char* dtAfter;
    } rows[] = {
        { "missing", "m.KXD", {}, false, 0, "TSH" },
        { "other extension", "m.TXT", {}, true, 0, "TSH" },
        { "another data type", "t.KXD", { gtData, "AFP" }, true, 1, "AFP" },
        { "not estimated", "n.KXD", { gtData, "TSH", false }, true, 2, "TSH" },
        { "no data type", "e.KXD", { gtData, "" }, true, 3, "TSH" },
        { "damaged estimate", "x.KXD", { gtData, "TSH", true, true, true }, true, 3, "TSH" },
        { "regression grid", "r.KXS", { gtReg }, true, 4, "TSH" },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const QString path = folder.file(r.file);
        if (r.write)
            WriteFile(path, r.spec);
        // The data type goes in as the one wanted and may come back changed; -5 is none of the
        // codes, so a code left unset would show.
        QString dt = "TSH";
        double lo = -5, hi = -5;
        int rep = -5, code = -5;
        EXPECT_FALSE(VFPredErrorValid(path, dt, lo, hi, rep, code));
        EXPECT_EQ(code, r.code);
        EXPECT_EQ(dt, QString::fromLatin1(r.dtAfter));
    }
}

TEST_F(VFFileChecks, ComparisonFunctionLoadsBothLayouts)
{
    const QString current = folder.file("cur.KXD");
    WriteFile(current, {});
    // A stale value, so that the equality below proves the whole function was replaced.
    ComparisonVF.SelModel = 99;
    QString dt = "TSH";
    double lo = 0, hi = 0;
    int rep = 0, code = 0;
    ASSERT_TRUE(VFPredErrorValid(current, dt, lo, hi, rep, code));
    // 40 - 12 = 28, plus 100: a success cannot be mistaken for one of the refusal codes 0 to 4.
    EXPECT_EQ(code, 100 + 28); // 40 observations in 12 sets
    EXPECT_EQ(lo, 0.5);
    EXPECT_EQ(hi, 42.25);
    EXPECT_EQ(rep, 3);
    EXPECT_EQ(ComparisonVF, SimpleEstimate());

    const QString older = folder.file("old.KXS");
    WriteFile(older, { gtSD, "TSH", true, false });
    ASSERT_TRUE(VFPredErrorValid(older, dt, lo, hi, rep, code));
    EXPECT_EQ(ComparisonVF.SelModel, 2);
    EXPECT_EQ(ComparisonVF.DefModel, 2);
    EXPECT_EQ(ComparisonVF.VFPara[2][1], 0.5);
    EXPECT_EQ(ComparisonVF.VFPara[2][2], 0.25);
    EXPECT_EQ(ComparisonVF.VFPara[2][3], 1.5);
    EXPECT_EQ(ComparisonVF.Covar[4], 0.01);
    EXPECT_EQ(ComparisonVF.Covar[9], 0.006);
    EXPECT_EQ(ComparisonVF.VFPara[1][1], 0.75);
    EXPECT_EQ(ComparisonVF.Covar[3], 0.3);
    EXPECT_TRUE(ComparisonVF.CIAvail[2]);
    // SimpleEstimate holds no -1, so these cannot be left over from the first load.
    EXPECT_EQ(ComparisonVF.VFPara[3][5], -1); // slots the model does not use
    EXPECT_EQ(ComparisonVF.VFPara[1][3], -1);
}

TEST_F(VFFileChecks, OnlyAnArithmeticFailureReadsAsNotEstimated)
{
    const QString path = folder.file("cur.KXD");
    WriteFile(path, {});
    QString dt = "TSH";
    double lo = 0, hi = 0;
    int rep = 0, code = 0;
    // The rounding of a stored value that fails: the function counts as not estimated.
    qel::FailNextAt(QStringLiteral("stored estimate"), std::make_exception_ptr(EMathError("overflow")));
    EXPECT_FALSE(VFPredErrorValid(path, dt, lo, hi, rep, code));
    EXPECT_EQ(code, 3);
    // Any other failure is no fault of the file: it reaches the command.
    qel::FailNextAt(QStringLiteral("stored estimate"));
    EXPECT_THROW(VFPredErrorValid(path, dt, lo, hi, rep, code), std::exception);
    qel::FailNextAt(QStringLiteral("stored estimate"), std::make_exception_ptr(std::logic_error("index")));
    EXPECT_THROW(VFPredErrorValid(path, dt, lo, hi, rep, code), std::logic_error);
    // With the failure point cleared the same file loads, so the failures above came from the
    // point and left nothing behind.
    qel::FailNextAt(QString());
    EXPECT_TRUE(VFPredErrorValid(path, dt, lo, hi, rep, code));
    EXPECT_EQ(code, 100 + 28);
}
