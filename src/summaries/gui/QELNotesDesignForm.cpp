/*
 * Previews a notes font scheme on the user's own notes while the base designer edits it. The
 * constructor strips the heading block from the editor's text and keeps the bare notes in a hidden
 * editor, from which BuildPreview fills the visible one under a new heading, so each rebuild
 * starts from the same text. Fonts and colours come from Work. RunNotesDesign converts the notes
 * scheme to the common summary form for the designer and back again for the caller.
 */
#include "summaries/gui/QELNotesDesignForm.h"

#include "numeric/gui/FontsGui.h"
#include "numeric/gui/NotesFileID.h"
#include "platform/gui/ContextHelp.h"
#include "settings/SettingsFiles.h"
#include "summaries/gui/SummaryWindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QFontMetrics>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QPointer>

QPointer<TQELNotesDesign> QELNotesDesign;

namespace qel {

// Must stay in step with FromSummaryScheme: a field copied in one direction only would be lost or
// left stale after a run of the designer.
SummaryDesignScheme ToSummaryScheme(const NotesFontScheme& n)
{
    SummaryDesignScheme s;
    s.HeadFont = n.NotesHeadFont;
    s.TextFont = n.NotesTextFont;
    s.BGColor = n.NotesBGColor;
    s.HeadColor = n.NotesHeadColor;
    s.TextColor = n.NotesTextColor;
    s.HeadSize = n.NotesHeadSize;
    s.TextSize = n.NotesTextSize;
    s.PHeadSize = n.NotesPHeadSize;
    s.PTextSize = n.NotesPTextSize;
    s.HeadStyle = n.NotesHeadStyle;
    s.TextStyle = n.NotesTextStyle;
    s.BlackText = n.NotesBlackText;
    s.PageBreaks = n.NotesPageBreaks;
    return s;
}

// Writes into an existing scheme, so a member of n that is not listed here keeps its value.
void FromSummaryScheme(const SummaryDesignScheme& s, NotesFontScheme& n)
{
    n.NotesHeadFont = s.HeadFont;
    n.NotesTextFont = s.TextFont;
    n.NotesBGColor = s.BGColor;
    n.NotesHeadColor = s.HeadColor;
    n.NotesTextColor = s.TextColor;
    n.NotesHeadSize = s.HeadSize;
    n.NotesTextSize = s.TextSize;
    n.NotesPHeadSize = s.PHeadSize;
    n.NotesPTextSize = s.PTextSize;
    n.NotesHeadStyle = s.HeadStyle;
    n.NotesTextStyle = s.TextStyle;
    n.NotesBlackText = s.BlackText;
    n.NotesPageBreaks = s.PageBreaks;
}

} // namespace qel

namespace {

SummaryDesigner::Layout NotesLayout()
{
    SummaryDesigner::Layout l = SummaryDesigner::HeadingTextLayout(QStringLiteral(" Notes designer"),
        QStringLiteral("TQELNotesDesign"), 716, 718, QStringLiteral(" Notes"), false,
        QStringLiteral("RestoreGroupBox"));
    // Notes are free text without columns to line up, so the text font need not have a fixed
    // pitch.
    l.TextFontFixedPitch = false;
    return l;
}

} // namespace

TQELNotesDesign::TQELNotesDesign(QWidget* owner, const qel::NotesPreviewSource& source,
    const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, NotesLayout(), scheme, options)
    , FSource(source)
{
    // Stays hidden and keeps the bare notes, because BuildPreview clears the visible editor on
    // each rebuild.
    PrevDummyRichEdit = NewPreviewEdit();
    PrevDummyRichEdit->setParent(this);
    PrevDummyRichEdit->hide();
    PrevDummyRichEdit->setObjectName(QStringLiteral("PrevDummyRichEdit"));
    PrevNotesRichEdit = NewPreviewEdit();
    PrevNotesRichEdit->setObjectName(QStringLiteral("PrevNotesRichEdit"));
    PrevNotesRichEdit->setLineWrapMode(QTextEdit::FixedPixelWidth);
    // Wrapping at the notes editor's own width breaks the lines as they break there; 40 pixels is
    // the least, also for a width of zero.
    PrevNotesRichEdit->setLineWrapColumnOrWidth(std::max(40, FSource.EditorClientWidth));
    PreviewScrollBox->setWidget(PrevNotesRichEdit);
    // BuildPreview reads the notes back from this editor, so they are set before it runs.
    PrevDummyRichEdit->setPlainText(BareNotes());
    BuildPreview();
    FormCentre();
    BGButton->setFocus();
}

TQELNotesDesign::~TQELNotesDesign() = default;

// Drops four lines and then one more if it is empty or a single space. A blank, the title, a
// blank, the file identification, a blank and "First note" leave "First note"; a text of four
// lines or fewer leaves an empty string.
QString TQELNotesDesign::BareNotes() const
{
    QStringList lines = FSource.EditorText.split(QLatin1Char('\n'));
    lines.remove(0, std::min<qsizetype>(4, lines.size()));
    if (!lines.isEmpty() && (lines.first().isEmpty() || lines.first() == QLatin1String(" ")))
        lines.removeFirst();
    return lines.join(QLatin1Char('\n'));
}

QString TQELNotesDesign::MakeFileID() const
{
    const QString kind = FSource.GraphMode ? QStringLiteral("Graph")
        : FSource.GridType == gtSD         ? QStringLiteral("SD")
        : FSource.GridType == gtReg        ? QStringLiteral("Regression")
                                           : QStringLiteral("Data");
    const QString id = qel::NotesFileIDText(
        kind, FSource.GraphMode ? FSource.GraphFileName : FSource.FileName, FSource.GraphLocked);
    const QFont font = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    // Leaves out the scroll bar and 20 pixels: a width of 400 with a scroll bar of 17 gives 363.
    // The source's own shortening is preferred when it is set, so that the name is cut as in the
    // editor.
    const int width = FSource.EditorClientWidth - style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 20;
    return FSource.LimitFileID ? FSource.LimitFileID(id, font, width) : qel::LimitFileID(font, id, width);
}

void TQELNotesDesign::BuildPreview()
{
    const QFont headFont = qel::SchemeFont(Work.HeadFont, Work.HeadSize, Work.HeadStyle);
    const QFont textFont = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    // Both heights are kept in members: the preview's height below uses them, and LineStep returns
    // the text height.
    HeadLineHeight = QFontMetrics(headFont).height();
    TextLineHeight = QFontMetrics(textFont).height();
    const QTextCharFormat text = qel::SchemeCharFormat(textFont, Work.TextColor);
    const QTextCharFormat head = qel::SchemeCharFormat(headFont, Work.HeadColor);
    QTextBlockFormat para;
    para.setTextIndent(10);
    para.setLeftMargin(0);
    para.setRightMargin(10);

    QTextEdit* edit = PrevNotesRichEdit;
    edit->clear();
    SetPreviewBackground();
    QTextDocument* doc = edit->document();
    doc->setDefaultFont(textFont);
    QTextCursor c(doc);
    const QString title = FSource.GraphMode ? QStringLiteral("Variance Function Graph Notes")
                                            : QStringLiteral("Variance Function File Notes");
    const QStringList heading { QStringLiteral(" "), title, QStringLiteral(" "), MakeFileID(),
        QStringLiteral(" ") };
    const QStringList notes = PrevDummyRichEdit->toPlainText().split(QLatin1Char('\n'));
    bool first = true;
    // The first line uses the empty block left by clear and so only sets its format; the others
    // open a new block.
    const auto add = [&](const QString& s, const QTextCharFormat& f) {
        if (!first)
            c.insertBlock(para, f);
        else
            c.setBlockFormat(para);
        first = false;
        c.setBlockCharFormat(f);
        c.insertText(s, f);
    };
    // Entry 1 is the title, the only line in the heading font.
    for (qsizetype i = 0; i < heading.size(); ++i)
        add(heading.at(i), i == 1 ? head : text);
    for (const QString& line : notes)
        add(line, text);
    edit->setTextCursor(QTextCursor(doc));
    // Lays the text out at the wrapping width before its height is read below.
    doc->setTextWidth(std::max(40, FSource.EditorClientWidth));
    const int lines = doc->blockCount();
    // The height is the larger of the laid-out text plus 4 and an estimate of one text line per
    // block plus two heading lines: 10 blocks of 16 pixels and a heading of 20 give 200.
    FitPreview(edit, style()->pixelMetric(QStyle::PM_ScrollBarExtent) + FSource.EditorClientWidth,
        std::max(int(doc->size().height()) + 4, lines * TextLineHeight + 2 * HeadLineHeight));
    edit->show();
}

void TQELNotesDesign::UpdateSummary()
{
    RunBusy([this] {
        setUpdatesEnabled(false);
        BuildPreview();
    });
}

void TQELNotesDesign::SetPreviewBackground()
{
    SetEditBackground(PrevNotesRichEdit, Work.BGColor);
}

bool TQELNotesDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    return qel::ReadStoredDesign<qel::NotesFontScheme>(
        FOptions.ProgramFolder, work, status, qel::TakeSummaryScheme<qel::NotesFontScheme>);
}

void TQELNotesDesign::ProgramDefault(qel::DesignWork& work)
{
    qel::DefaultDesign<qel::NotesFontScheme>(work, qel::TakeSummaryScheme<qel::NotesFontScheme>);
}

namespace qel {

// The designer works on a converted copy, so the caller's scheme changes only when the save
// callback runs or the outcome is accepted.
SummaryDesignOutcome RunNotesDesign(QWidget* owner, const NotesPreviewSource& source, NotesFontScheme& scheme,
    const SummaryDesignerOptions& options)
{
    TQELNotesDesign d(owner, source, ToSummaryScheme(scheme), options);
    const int result = ExecDesigner(d, QELNotesDesign);
    SummaryDesignScheme s = ToSummaryScheme(scheme);
    // The callback converts before it writes, because WriteScheme stores the notes form of the
    // scheme and not s.
    const SummaryDesignOutcome outcome = TakeDesign(d, result, owner, s, options, [&] {
        FromSummaryScheme(s, scheme);
        return WriteScheme(options.ProgramFolder, scheme);
    });
    if (outcome.Accepted)
        FromSummaryScheme(s, scheme);
    return outcome;
}

} // namespace qel
