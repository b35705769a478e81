/*
 * Turns lines of text into a checked import session and hands it to a store step the caller
 * supplies. ImportTextLinesWith builds a TextImporter for a single run; Import then finds the
 * number of sets and replicates, reserves room, reads the values, runs the checks and stores the
 * result. The session s carries counts, names and message text from step to step, so the steps
 * depend on their order. Refused input leaves through Abort or Refuse, which close the progress
 * bar and show the message, and Run empties the caller's lines once Import returns.
 */
#include "datafiles/TextImport.h"

#include "datafiles/FileState.h"
#include "datafiles/ImportChecks.h"
#include "datafiles/ImportMessages.h"
#include "datafiles/ImportReports.h"
#include "grid/QELDataGrids.h"
#include "platform/FailurePoints.h"
#include "settings/ProcGlobals.h"

#include <QFileInfo>

#include <algorithm>
#include <new>

namespace qel {

TextLoad LoadTextFromString(const QString& text, QStringList& lines)
{
    lines.clear();
    try {
        lines = SplitTextLines(text);
    } catch (const std::bad_alloc&) {
        // An empty list goes with Failed, so the caller never holds part of a text.
        lines.clear();
        return TextLoad::Failed;
    }
    return lines.isEmpty() ? TextLoad::NoLine : TextLoad::Loaded;
}

namespace {

// One run of the text or clipboard importer.
class TextImporter {
public:
    TextImporter(ImportHost& host, TextImportSource source, const ImportOptions& options, QStringList& lines,
        ImportStoreStep store)
        : h(host)
        , lines(lines)
        , clipboard(source == TextImportSource::Clipboard)
        , store(store)
    {
        // Later changes to DFType and ReadNames touch the session's options only, not the
        // caller's.
        s.Options = options;
        // Cases and Values data count as type D from here on, so the value limit and the raw-data
        // checks apply to them. This comes before the test for R, which would otherwise switch the
        // names off.
        if (s.Options.ExcelFormat)
            s.Options.DFType = QStringLiteral("D");
        if (s.Options.DFType == QLatin1String("R"))
            s.Options.ReadNames = false;
        const QString name = QFileInfo(options.OpenFileName).fileName();
        // The three wordings fit different message texts: a file is named alike in all of them,
        // the clipboard is not.
        FType = clipboard ? QStringLiteral("the clipboard") : QStringLiteral("Text file ") + name;
        subject = clipboard ? QStringLiteral("The clipboard data") : QStringLiteral("Text file ") + name;
        NumericSubject = clipboard ? QStringLiteral("The clipboard") : QStringLiteral("Text file ") + name;
        // A count above 0 makes Import run the blank checks in place of the acceptance checks.
        s.NumBlanks = BlankSpecimensWork.LoBMetric == 1 ? BlankSpecimensWork.NumBlanks : 0;
        if (TQELDataGrid* open = h.OpenGrid()) {
            s.Open = OpenGridExtent(*open);
            s.OpenMinimumSets = OpenGridMinimumSets(*open);
        }
        // The callback holds this object's address, so the importer must stay where it is while
        // the session can report progress.
        s.Progress = [this](int incr) { h.CheckProgressBar(incr); };
    }

    bool Run()
    {
        // LowMeanAllowed outlives this object; it is reset so that an earlier import's value does
        // not reach the acceptance checks.
        LowMeanAllowed = false;
        const bool result = Import();
        lines.clear();
        // Abort and Refuse have already treated BlankSpecimensWork in this way; a failed store
        // step gets only this call.
        if (!result)
            InitLoBLoD(BlankSpecimens);
        return result;
    }

private:
    const QString& Kind() const { return s.Options.DFType; }
    bool IsNew() const { return s.Options.DataStore == QLatin1String("New"); }

    // Ends the import with the text for a status number. It returns false so that Import can leave
    // with it in one statement.
    bool Abort(int status)
    {
        lines.clear();
        h.FinaliseProgressBar(0, 0);
        QString source = FType;
        // The clipboard has its own text for a non-numeric field, so 3 becomes 11. Status 6 keeps
        // its number and only changes the source to a capital first letter.
        if (clipboard && status == 3)
            status = 11;
        if (clipboard && status == 6)
            source = QStringLiteral("The clipboard");
        const QString text = ImportAbortText(status, source);
        // A status without a text still ends the import, just without a box.
        if (!text.isEmpty())
            h.ShowImportBox(ImportBoxKind::Error, text, h.BeepOnError());
        InitLoBLoD(BlankSpecimensWork);
        return false;
    }

    // The same way out as Abort, for a message that is already worded.
    bool Refuse(const QString& text)
    {
        lines.clear();
        h.FinaliseProgressBar(0, 0);
        h.ShowImportBox(ImportBoxKind::Error, text, h.BeepOnError());
        InitLoBLoD(BlankSpecimensWork);
        return false;
    }

    // The number of leading lines (sets down) or leading fields (sets across) that names take up;
    // Layout subtracts it and ReadValues skips it.
    int Names() const { return s.Options.ReadNames ? 1 : 0; }

    // NSet and NRep of the layouts other than Cases and Values.
    void Layout()
    {
        // Limited before the cast, because a list's size can exceed an int.
        const int L = static_cast<int>(std::min<qsizetype>(lines.size(), INT_MAX));
        if (!s.Options.SetsDown) {
            // Across, each line is a set. Lines beyond ImportMaxSets are left out and the status
            // records the cut.
            s.NSet = L;
            if (s.NSet > ImportMaxSets) {
                s.NSet = ImportMaxSets;
                s.IStatus = ImportStatusCut;
            }
            // The first line sets the width, except that type D takes the widest line in use. With
            // names, a widest line of 6 fields gives NRep 5; no lines at all give -1, which Import
            // turns away.
            int fields = L > 0 ? s.CountFields(lines.first()) : 0;
            if (Kind() == QLatin1String("D"))
                for (int i = 1; i < s.NSet; ++i)
                    fields = std::max(fields, s.CountFields(lines[i]));
            s.NRep = fields - Names();
            return;
        }
        // Down, each line after the names is a replicate: 11 lines with names give NRep 10.
        s.NRep = L - Names();
        int fields = 0;
        // Without a line after the names there is no field to count, and NSet stays 0.
        if (L > Names()) {
            fields = s.CountFields(lines[Names()]);
            if (Kind() == QLatin1String("D"))
                for (int i = Names() + 1; i < L; ++i)
                    fields = std::max(fields, s.CountFields(lines[i]));
        }
        s.NSet = fields;
        if (s.NSet > ImportMaxSets) {
            s.NSet = ImportMaxSets;
            s.IStatus = ImportStatusCut;
        }
    }

    // The names grid: one name per incoming set, and for Replace the open grid's minimum.
    void PrepareNames()
    {
        if (!s.Options.ReadNames)
            return;
        // A failure imports the data without names; the import's closing warning says so.
        try {
            FailurePoint("set names");
            int columns = s.NSet;
            // Replacing a grid that keeps at least 8 sets with 5 incoming ones needs 8 names, not
            // 5.
            if (s.Options.DataStore == QLatin1String("Replace") && s.OpenMinimumSets > s.NSet)
                columns = s.OpenMinimumSets;
            // Sets are numbered from 1, hence the extra element.
            s.SetNames.assign(static_cast<std::size_t>(columns) + 1, QString());
        } catch (...) {
            s.GotNames = false;
            s.SetNames.clear();
        }
    }

    // Names are taken off the line even when they can no longer be kept, so the values follow.
    void NamesFrom(ImportLine& line, int count, int first)
    {
        if (!s.Options.ReadNames)
            return;
        if (s.GotNames && s.ReadSetNames(line, count, first))
            return;
        // With GotNames false, later calls go straight to the loop below, and Import switches
        // ReadNames off after the read.
        s.GotNames = false;
        for (int k = 0; k < count && !line.IsEmpty(); ++k)
            s.TakeName(line);
    }

    // Reads the values; false on a non-numeric field.
    bool ReadValues()
    {
        const bool down = s.Options.SetsDown;
        const int first = Names();
        // ReadCasesAndValues has already taken the values from the lines; what remains is to turn
        // the case labels into set names and spread the values over the sets.
        if (s.Options.ExcelFormat) {
            if (s.Options.ReadNames && !s.LabelsToSetNames())
                s.GotNames = false;
            // Cleared only now, because LabelsToSetNames needs the labels.
            s.CaseLabels.clear();
            // Covers elements 1 to NSet; element 0 is not used.
            std::fill(s.ImportCounts.begin() + 1, s.ImportCounts.begin() + 1 + s.NSet, s.NRep);
            s.SpreadCaseValues();
            return true;
        }
        if (Kind() == QLatin1String("D")) {
            if (down) {
                if (s.Options.ReadNames) {
                    ImportLine names(lines.first());
                    NamesFrom(names, s.NSet, 1);
                }
                for (int r = 1; r <= s.NRep; ++r) {
                    // With names, first is 1, so replicate 1 is read from lines[1]; without them
                    // it is lines[0].
                    ImportLine line(lines[first + r - 1]);
                    if (!s.ReadReplicateLine(line, s.NSet, r))
                        return false;
                }
            } else {
                for (int set = 1; set <= s.NSet; ++set) {
                    ImportLine line(lines[set - 1]);
                    // The name is the line's first field and has to come off before the values are
                    // read.
                    NamesFrom(line, 1, set);
                    if (!s.ReadReplicateLine(line, s.NRep, set))
                        return false;
                }
            }
            // The count is NRep for each set, not a count of the fields found on its own line.
            std::fill(s.ImportCounts.begin() + 1, s.ImportCounts.begin() + 1 + s.NSet, s.NRep);
            return true;
        }
        if (Kind() == QLatin1String("S")) {
            if (down) {
                if (s.Options.ReadNames) {
                    ImportLine names(lines.first());
                    NamesFrom(names, s.NSet, 1);
                }
                for (int r = 1; r <= 3; ++r) {
                    ImportLine line(lines[first + r - 1]);
                    if (!s.ReadSDLine(line, s.NSet, r))
                        return false;
                }
                // A set's three figures lie on three different lines, so no set can be judged
                // until all three have been read. Across, one line holds the whole set and
                // ReadSDSetAcross deals with it at once.
                for (int j = 1; j <= s.NSet; ++j)
                    s.KeepSDSet(j, s.ImportCounts[static_cast<std::size_t>(j)],
                        s.SetMeans[static_cast<std::size_t>(j)], s.SetVars[static_cast<std::size_t>(j)]);
            } else {
                for (int set = 1; set <= s.NSet; ++set) {
                    ImportLine line(lines[set - 1]);
                    NamesFrom(line, 1, set);
                    if (s.ReadSDSetAcross(line, set) == ImportSession::SDSetResult::NonNumeric)
                        return false;
                }
            }
            return true;
        }
        // What is left are pairs: two lines of NSet values down, or one line of two values per
        // pair across.
        if (down) {
            for (int r = 1; r <= 2; ++r) {
                ImportLine line(lines[r - 1]);
                if (!s.ReadPairLine(line, s.NSet, r))
                    return false;
            }
        } else {
            for (int pair = 1; pair <= s.NSet; ++pair) {
                ImportLine line(lines[pair - 1]);
                if (!s.ReadPairLine(line, 2, pair))
                    return false;
            }
        }
        return true;
    }

    bool Import()
    {
        const int upper = !IsNew() ? 300 : (s.Options.ReadNames ? 140 : 100);
        h.SetupProgressBar(
            clipboard ? QStringLiteral("Pasting clipboard data") : QStringLiteral("Importing Text file"),
            upper, 4);
        h.UpdateProgressBar();
        // ReadNames may be switched off below when the names are lost. The closing progress step
        // must still match the upper limit chosen above, so the first choice is kept.
        const bool namesRequested = s.Options.ReadNames;

        if (s.Options.ExcelFormat) {
            QString label;
            // This call sets the counts itself, so Layout is not needed for Cases and Values.
            switch (s.ReadCasesAndValues(lines, &label)) {
            case ImportSession::CaseReadResult::NoData:
                return Abort(6);
            case ImportSession::CaseReadResult::Structure:
                return Refuse(CaseStructureText(subject));
            case ImportSession::CaseReadResult::NonNumeric:
                return Refuse(CaseNonNumericText(NumericSubject));
            case ImportSession::CaseReadResult::NonContiguous:
                return Refuse(NonContiguousText(label));
            case ImportSession::CaseReadResult::TooManyReplicates:
                return Abort(5);
            case ImportSession::CaseReadResult::Read:
                break;
            }
            h.UpdateProgressBar();
        } else {
            Layout();
            h.UpdateProgressBar();
            if (Kind() == QLatin1String("D")) {
                if (s.NRep > ImportMaxReplicates)
                    return Abort(5);
                if (s.NSet < 1 || s.NRep < 1)
                    return Abort(6);
            } else if (Kind() == QLatin1String("S")) {
                // Exactly three figures per set; a line across with a name has 4 fields, and 4 - 1
                // = 3 passes.
                if (s.NRep != 3)
                    return Refuse(SDStructureText(subject, s.Options.SetsDown, s.Options.ReadNames));
            } else if (s.NRep != 2) {
                return Refuse(PairStructureText(subject, s.Options.SetsDown));
            }
        }
        // Has to come before Reserve, which sizes the storage from NSet and NRep.
        if (Kind() == QLatin1String("D") && !s.LimitSets(ImportMaxValues))
            return Abort(ImportStatusNoRoom);
        s.Reserve(s.NSet, s.NRep);
        PrepareNames();
        s.SetProgressIncrement();

        bool nonNumeric = false, failed = false;
        int blankStatus = 0, checkResult = 0;
        const bool blanks = s.NumBlanks > 0;
        // An exception while reading or checking only sets a flag, so the clean-up of lines and
        // names below runs before the message is shown.
        try {
            nonNumeric = !ReadValues();
            if (!nonNumeric)
                s.ZeroValuesShownAsZero(Kind() == QLatin1String("S") ? s.NValid : s.NSet);
            if (!nonNumeric && Kind() == QLatin1String("D")) {
                if (blanks) {
                    blankStatus = CheckRawBlanks(s);
                } else {
                    checkResult = AcceptRaw(s, LowMeanAllowed);
                }
            } else if (!nonNumeric && Kind() == QLatin1String("S") && s.NValid > 0) {
                // The kept sets were compacted into 1..NValid as they were read; the blank check
                // compares them with the NSet sets read.
                if (blanks) {
                    blankStatus = CheckSDBlanks(s);
                } else {
                    // The acceptance check sees only the kept sets, so NSet is lowered first.
                    s.NSet = s.NValid;
                    // A positive result refuses the data; otherwise the negated result is the
                    // number of sets left. A result of -7 leaves 7 sets, and 0 leaves none, which
                    // ends in Abort below.
                    const int r = AcceptSD(s, LowMeanAllowed);
                    if (r > 0)
                        checkResult = r;
                    else
                        s.NValid = -r;
                }
            }
        } catch (const std::exception&) {
            failed = true;
        }
        // The values are in the session by now, so the text's memory is released before the data
        // are stored.
        lines.clear();
        // Lost names do not stop the import; the later steps then treat the data as having none.
        if (s.Options.ReadNames && !s.GotNames) {
            s.Options.ReadNames = false;
            s.SetNames.clear();
        }
        if (nonNumeric)
            return Abort(3);
        if (failed)
            return Abort(1);
        // Either check leaves its message in FBMessage.
        if (blankStatus > 0 || checkResult > 0)
            return Refuse(s.FBMessage);
        if (Kind() == QLatin1String("S")) {
            if (s.NValid == 0)
                return Abort(1);
            // After a blank check NSet still counts the sets read; the steps from here on need the
            // sets kept.
            s.NSet = s.NValid;
        }
        QString refusal;
        // 0 goes on, a negative result shows the text put into refusal, and a positive one is a
        // status for Abort.
        if (const int r = FinishImportChecks(s, Kind(), false, LowMeanAllowed, refusal); r != 0)
            return r < 0 ? Refuse(refusal) : Abort(r);

        // The product is formed in 64 bits before it is narrowed: 20 sets of 5 replicates give
        // 100. No message is shown here when the store step returns false.
        if (!store(h, s, static_cast<int>(qint64(s.NSet) * s.NRep)))
            return false;
        FinishImport(h, s, !IsNew() ? 74 : (namesRequested ? 34 : 24), FType);
        return true;
    }

    ImportHost& h;
    // The caller's own list, so clearing it empties theirs.
    QStringList& lines;
    bool clipboard;
    ImportStoreStep store;
    ImportSession s { false };
    QString FType, subject, NumericSubject;
};

} // namespace

bool ImportTextLinesWith(ImportHost& host, TextImportSource source, const ImportOptions& options,
    QStringList& lines, ImportStoreStep store)
{
    // The importer lives only for this call, so its references to the host and the lines stay
    // valid throughout.
    TextImporter importer(host, source, options, lines, store);
    return importer.Run();
}

} // namespace qel
