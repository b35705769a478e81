// libFuzzer target: the user settings file "QEL.USR" through the start-up readers and the stored
// templates, and the same bytes as a template file (".KXT") read into the settings. What a reader
// accepts writes back and reads again the same; every template kept validates.
#include "FuzzSupport.h"

#include "settings/DisplaySchemes.h"
#include "settings/GraphTemplateStorage.h"
#include "settings/GraphTemplateText.h"
#include "settings/HistogramSchemes.h"
#include "settings/ProgramDefaults.h"
#include "settings/SettingsFiles.h"
#include "templates/TemplateCommands.h"

#include <cstddef>
#include <cstdint>

namespace {

// The input side: the fuzz bytes lie here under the settings file's name, and the start-up readers
// take them from here. It must name the same folder as the literal "in/" that the entry function
// gives to WriteScratchFile.
QString Folder()
{
    return fuzz::Scratch() + QStringLiteral("in/");
}

// The output side, kept apart so that writing back what was read never changes the bytes the later
// readers still have to see. The round trips share this folder, and nothing clears it between
// them.
QString Copy()
{
    return fuzz::Scratch() + QStringLiteral("copy/");
}

// One full set of the values that ReadGlobalOptions fills, so that two reads can be held side by
// side and compared through Text(). The initialisers give the plain numbers and flags a definite
// value before the first read.
struct GlobalOptions {
    QChar StartMode, GraphStartFile;
    QString DataStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder;
    bool RegRefLine = false;
    int ClockHours = 0, DataReopenCount = 0, DataStyle = 0, GraphReopenCount = 0;
    qel::GraphDataStyleArray GraphDataStyles {};
    bool BeepOnError = false, BeepOnWarning = false, BeepOnInformation = false, ShowDataToolBar = false,
         ShowDataHints = false, MaintainDataFolder = false, ShowGraphToolBar = false, ShowGraphHints = false,
         MaintainGraphFolder = false, DefVarData = false, DefVarCI = false, DefSDData = false,
         DefSDCI = false, DefCVData = false, DefCVCI = false, FilterDataReopen = false,
         FilterGraphReopen = false;
    TEstimationOptions EstOptions {};
    TSimpleVFOptions SimpleVFChoice {};

    // Only the returned flag counts; the status is dropped. Long runs of neighbouring arguments
    // are all bool, so two swapped names would still compile and must be checked against the
    // declaration by hand.
    bool Read(const QString& folder)
    {
        int status = 0;
        return ReadGlobalOptions(folder, QStringLiteral("/opt/qel/"), StartMode, DataStartFile, RegRefLine,
            GraphStartFile, DateStyle, DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours,
            DataReopenCount, DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning,
            BeepOnInformation, ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar,
            ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData, DefCVCI,
            FilterDataReopen, FilterGraphReopen, EstOptions, SimpleVFChoice, status);
    }
    // Joins the general and the estimation options with character 127 into the single text that
    // WriteGlobalOptions takes. The comparison in GlobalOptionsRoundTrip sees only what is in this
    // text, so a new member must be added here as well as in Read.
    QString Text() const
    {
        return MakeGeneralOptionsStr(StartMode, DataStartFile, RegRefLine, GraphStartFile, DateStyle,
                   DataFolder, ImpExpFolder, GraphFolder, GraphExpFolder, ClockHours, DataReopenCount,
                   DataStyle, GraphDataStyles, GraphReopenCount, BeepOnError, BeepOnWarning,
                   BeepOnInformation, ShowDataToolBar, ShowDataHints, MaintainDataFolder, ShowGraphToolBar,
                   ShowGraphHints, MaintainGraphFolder, DefVarData, DefVarCI, DefSDData, DefSDCI, DefCVData,
                   DefCVCI, FilterDataReopen, FilterGraphReopen)
            + QChar(127) + MakeEstOptionsStr(EstOptions, SimpleVFChoice);
    }
};

void GlobalOptionsRoundTrip()
{
    GlobalOptions read;
    if (!read.Read(Folder()))
        return;
    // The text is made from the values read, not from the fuzz bytes, so input that is laid out
    // differently but accepted does not count as a mismatch.
    const QString text = read.Text();
    fuzz::Check(WriteGlobalOptions(Copy(), text), "the options read can be written");
    GlobalOptions again;
    fuzz::Check(again.Read(Copy()), "the options written read back");
    fuzz::Check(again.Text() == text, "the options read back the same");
}

// Works for a type that has ReadScheme and WriteScheme overloads and an equality operator. A
// refused input ends the check quietly; once a scheme is accepted, writing it and reading it again
// must both succeed.
template <typename Scheme> void SchemeRoundTrip()
{
    Scheme read {};
    int status = 0;
    if (!qel::ReadScheme(Folder(), read, status))
        return;
    fuzz::Check(qel::WriteScheme(Copy(), read), "a scheme read can be written");
    Scheme again {};
    fuzz::Check(qel::ReadScheme(Copy(), again, status), "a scheme written reads back");
    fuzz::Check(again == read, "a scheme reads back the same");
}

// Separate from the template above because the kind is an extra argument. The same kind must go to
// the write and the second read, or the comparison would be between different schemes.
void SummarySchemeRoundTrip(qel::SummaryScheme kind)
{
    qel::SummaryDesignScheme read {};
    int status = 0;
    if (!qel::ReadScheme(Folder(), kind, read, status))
        return;
    fuzz::Check(qel::WriteScheme(Copy(), kind, read), "a summary scheme read can be written");
    qel::SummaryDesignScheme again {};
    fuzz::Check(qel::ReadScheme(Copy(), kind, again, status), "a summary scheme written reads back");
    fuzz::Check(again == read, "a summary scheme reads back the same");
}

// Only the display scheme is written back and compared. The other readers are just run on the
// bytes, and their results are not checked.
void OtherStartupReaders()
{
    TProtDisplayParams display {};
    int status = 0;
    if (ReadPDispDesignDefaults(Folder(), display, status)) {
        fuzz::Check(WritePDispDesignDefaults(Copy(), display), "the display scheme can be written");
        TProtDisplayParams again {};
        fuzz::Check(ReadPDispDesignDefaults(Copy(), again, status) && again == display,
            "the display scheme reads back the same");
    }
    // One list with room for the titles of every plot type goes to each call, and the types are
    // counted from 1.
    QStringList titles(qel::HistPlotTypeCount * qel::HistTitlesPerType, QString());
    qel::HistTypeOptionArrays options {};
    for (int n = 1; n <= qel::HistPlotTypeCount; ++n)
        ReadHistErrorDesignDefaults(Folder(), n, titles, options, status);
    QStringList reopen;
    ReadDataReopenList(Folder(), reopen);
    ReadGraphsReopenList(Folder(), reopen);
    TVFExpParams exportParams;
    ReadVFExpParams(Folder(), Folder(), exportParams);
    ReadShowQSum(Folder());
    ReadShowESum(Folder());
    ReadPrintESum(Folder());
}

// Every template kept is valid, named once (ignoring case), and the default one of them.
void CheckStoredTemplates(const QString& folder)
{
    QStringList names, texts;
    // -2 lies outside the accepted range of -1 to size - 1, so a load that never sets the index
    // fails the check below.
    int defaultIndex = -2;
    TGraphTemplate working;
    SetDefaultGraphTemplate(working);
    LoadGraphTemplates(folder, names, texts, defaultIndex, working);
    fuzz::Check(names.size() == texts.size(), "a text for every template name");
    fuzz::Check(defaultIndex >= -1 && defaultIndex < names.size(), "the default is a stored template");
    // The sizes are compared before this loop because it uses an index of names on texts. Each
    // name is held only against the earlier ones, which covers each pair once: three names give
    // 1-0, 2-0 and 2-1.
    for (qsizetype i = 0; i < names.size(); ++i) {
        fuzz::Check(ValidateGraphTemplate(texts[i]), "every stored template validates");
        for (qsizetype j = 0; j < i; ++j)
            fuzz::Check(names[i].compare(names[j], Qt::CaseInsensitive) != 0, "template names are unique");
    }
    fuzz::Check(ValidateGraphTemplate(qel::MakeGraphTemplateText(working)),
        "the template in force writes a valid text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Many inputs run in one process, so files of the previous one must go first. The folders are
    // made after the clearing and before the first write into them.
    fuzz::ClearScratch();
    QDir().mkpath(Folder());
    QDir().mkpath(Copy());
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    fuzz::WriteScratchFile(QStringLiteral("in/") + qel::UserSettingsFileName, bytes);

    GlobalOptionsRoundTrip();
    SchemeRoundTrip<qel::NotesFontScheme>();
    SchemeRoundTrip<qel::GridDesignScheme>();
    SchemeRoundTrip<qel::QSumDesignScheme>();
    SchemeRoundTrip<qel::DVDesignScheme>();
    SchemeRoundTrip<qel::ESumDesignScheme>();
    for (const auto kind :
        { qel::SummaryScheme::Detailed, qel::SummaryScheme::Regression, qel::SummaryScheme::LoBLoD })
        SummarySchemeRoundTrip(kind);
    OtherStartupReaders();
    CheckStoredTemplates(Folder());

    // The same bytes as a template file, read into an empty settings file.
    const QString kxt = fuzz::WriteScratchFile(QStringLiteral("in/FILE.KXT"), bytes);
    // The round trips above may have left a settings file here. Without this removal the second
    // template check would not start from an empty one.
    QDir(Copy()).remove(qel::UserSettingsFileName);
    // The callback agrees to whatever it is asked. The result is not looked at, since the stored
    // templates must be valid whether or not the file was accepted.
    qel::ReadTemplatesFromFile(Copy(), kxt, {}, [](const QString&) { return true; });
    CheckStoredTemplates(Copy());
    return 0;
}
