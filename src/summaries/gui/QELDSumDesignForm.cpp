/*
 * Shows a live preview of the detailed data summary while its fonts and colours are being edited.
 * UpdateSummary measures the working scheme through LBExtents, copies header and set lines from
 * the source into PreviewItems, and sizes the list widget. The widget then paints by calling back
 * into the designer, which picks font, colour and height from the line style. Measuring must come
 * first, because item heights and the preview width come from its results. RunDSumDesign wraps the
 * form in a modal run and hands the result over to the caller's scheme.
 */
#include "summaries/gui/QELDSumDesignForm.h"

#include "numeric/gui/FontsGui.h"
#include "platform/FailurePoints.h"
#include "platform/gui/ContextHelp.h"
#include "platform/gui/MessageService.h"
#include "settings/SettingsFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>
#include <QScrollArea>
#include <QStyle>
#include <QPointer>

QPointer<TQELDSumDesign> QELDSumDesign;

namespace {

constexpr int MaxPreviewSets = 10;

// The owner-drawn preview list: items drawn by the designer, never selected or focused.
class DSumPreviewList : public QWidget {
public:
    // Keeps a reference to the designer, which must therefore outlive any painting of this widget.
    explicit DSumPreviewList(const TQELDSumDesign& designer)
        : d(designer)
    {
        setObjectName(QStringLiteral("PrevListBox"));
        setFocusPolicy(Qt::NoFocus);
        // Without this the Window colour set by SetPreviewBackground would not be painted behind
        // the items.
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        int y = 0;
        for (qsizetype i = 0; i < d.PreviewItems.size(); ++i) {
            // Items are stacked by ItemHeight, the same heights UpdateSummary adds up for the
            // widget, so the last one ends inside it.
            d.PrevListBoxDrawItem(p, int(i), QPoint(0, y));
            y += d.ItemHeight(int(i));
        }
    }

private:
    const TQELDSumDesign& d;
};

SummaryDesigner::Layout DSumLayout()
{
    return SummaryDesigner::HeadingTextLayout(QStringLiteral(" Detailed data summary designer"),
        QStringLiteral("TQELDSumDesign"), 850, 852, QStringLiteral(" Data summary"), false,
        QStringLiteral("RestoreGroupBox"));
}

} // namespace

TQELDSumDesign::TQELDSumDesign(QWidget* owner, const qel::DSumPreviewSource& source,
    const qel::SummaryDesignScheme& scheme, const qel::SummaryDesignerOptions& options)
    : SummaryDesigner(owner, DSumLayout(), scheme, options)
    , FSource(source)
{
    // The list must exist before UpdateSummary, which sizes and recolours it, and UpdateSummary
    // must run before FitWidthToPreview, because it computes Widest. The scroll box takes
    // ownership of the list.
    PrevListBox = new DSumPreviewList(*this);
    qel::SetHelpContext(PrevListBox, 852);
    PreviewScrollBox->setWidget(PrevListBox);
    UpdateSummary();
    FitWidthToPreview(Widest);
    FormCentre();
}

TQELDSumDesign::~TQELDSumDesign() = default;

// Recomputes all preview metrics from the working scheme. Widest grows to the widest of the title,
// the source's text lines, the bold column heading and a minimum for the set lines, then gains
// room for a scroll bar and two letters.
void TQELDSumDesign::LBExtents()
{
    const QFontMetrics head(qel::SchemeFont(Work.HeadFont, Work.HeadSize, Work.HeadStyle));
    HeadingHeight = head.height();
    Widest = head.horizontalAdvance(FSource.Title);
    const QFont textFont = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    const QFontMetrics text(textFont);
    AWidth = std::max(1, text.horizontalAdvance(QLatin1Char('A')));
    // Set lines are not measured one by one: a run of 59 letters stands for them, or 50 for a
    // regression.
    if (!FSource.Regression && FSource.NSets > 1)
        Widest = std::max(Widest, text.horizontalAdvance(QString(59, QLatin1Char('A'))));
    if (FSource.Regression && FSource.NSets >= 1)
        Widest = std::max(Widest, text.horizontalAdvance(QString(50, QLatin1Char('A'))));
    LineHeight = text.height();
    // Halving a size of 1 gives 0, which is no valid font size, so 1 is the floor.
    // PrevListBoxDrawItem uses the same formula, which keeps the drawn text in step with
    // HalfHeight.
    const QFont halfFont = qel::SchemeFont(Work.TextFont, std::max(1, Work.TextSize / 2), Work.TextStyle);
    const QFontMetrics half(halfFont);
    HalfHeight = half.height();
    for (const QString* s : { &FSource.FileLine, &FSource.Header1, &FSource.Header2, &FSource.Header3 })
        Widest = std::max(Widest, text.horizontalAdvance(*s));
    QFont bold = textFont;
    bold.setBold(true);
    const QString heading = FSource.ColumnHeading + (FSource.InvalidSets ? QStringLiteral("**") : QString());
    Widest = std::max(Widest, QFontMetrics(bold).horizontalAdvance(heading));
    Widest += style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * AWidth;
    const int halfA = std::max(1, half.horizontalAdvance(QLatin1Char('A')));
    // The division comes first: with Widest 605 and halfA 6 this makes 100 * 2 = 200 blanks. The
    // floor of 1 on halfA prevents a division by zero.
    Filler = QString(Widest / halfA * 2, QLatin1Char(' '));
}

int TQELDSumDesign::ItemStyle(int index) const
{
    // Set lines and indexes outside the style table count as plain text.
    if (index < 0 || index > FSource.LastHeaderLine || index >= int(FSource.LineStyles.size()))
        return 0;
    return FSource.LineStyles[size_t(index)];
}

int TQELDSumDesign::ItemHeight(int index) const
{
    // Only the first 26 items can carry a style. Column headings (style 3) share the plain line
    // height although they are drawn bold.
    if (index <= 25) {
        switch (ItemStyle(index)) {
        case 1:
            return HeadingHeight;
        case 2:
            return HalfHeight;
        default:
            break;
        }
    }
    return LineHeight;
}

void TQELDSumDesign::PrevListBoxDrawItem(QPainter& p, int index, const QPoint& topLeft) const
{
    if (index < 0 || index >= PreviewItems.size())
        return;
    const QString& line = PreviewItems.at(index);
    const QFont textFont = qel::SchemeFont(Work.TextFont, Work.TextSize, Work.TextStyle);
    const QColor textColor = qel::ToQColor(Work.TextColor);
    const auto draw = [&](const QFont& f, const QColor& c, int x, const QString& s) {
        p.setFont(f);
        p.setPen(c);
        // The rectangle is far wider than the preview, so the text is never cut by it; the
        // widget's own edge does the clipping.
        p.drawText(
            QRect(topLeft.x() + x, topLeft.y(), 100000, ItemHeight(index)), Qt::AlignLeft | Qt::AlignTop, s);
    };
    switch (ItemStyle(index)) {
    case 0:
        draw(textFont, textColor, 0, QStringLiteral(" ") + line + Filler);
        break;
    // The title is indented by AWidth pixels, where the other styles start with a blank of their
    // own font.
    case 1:
        draw(qel::SchemeFont(Work.HeadFont, Work.HeadSize, Work.HeadStyle), qel::ToQColor(Work.HeadColor),
            AWidth, line + Filler);
        break;
    case 2:
        draw(qel::SchemeFont(Work.TextFont, std::max(1, Work.TextSize / 2), Work.TextStyle), textColor, 0,
            QStringLiteral(" ") + line + Filler);
        break;
    case 3: {
        QFont bold = textFont;
        bold.setBold(true);
        draw(bold, textColor, 0, QStringLiteral(" ") + line + Filler);
        break;
    }
    default:
        break;
    }
}

void TQELDSumDesign::UpdateSummary()
{
    LBExtents();
    PreviewItems.clear();
    // The header is cut to the lines that exist. With an empty source this is -1 and both loops
    // are skipped.
    const int headerEnd = std::min<int>(FSource.LastHeaderLine, int(FSource.Lines.size()) - 1);
    for (int i = 0; i <= headerEnd; ++i)
        PreviewItems << FSource.Lines.at(i);
    FSetLines = 0;
    const int setCount = std::min(FSource.NSets, MaxPreviewSets);
    // FSetLines counts the set lines really added, which may be fewer than setCount when the
    // source list is shorter. UpdateDecimal relies on them being the last items.
    for (int i = headerEnd + 1; i < FSource.Lines.size() && FSetLines < setCount; ++i, ++FSetLines)
        PreviewItems << FSource.Lines.at(i);
    SetPreviewBackground();
    int height = 0;
    for (qsizetype i = 0; i < PreviewItems.size(); ++i)
        height += ItemHeight(int(i));
    // The height is at least that of full text lines: 10 sets and a LastHeaderLine of 20 at 16
    // pixels give 480, even if half-height lines add up to less.
    FitPreview(PrevListBox, Widest, std::max(height, (FSetLines + FSource.LastHeaderLine) * LineHeight));
    PrevListBox->update();
}

void TQELDSumDesign::SetPreviewBackground()
{
    QPalette p = PrevListBox->palette();
    p.setColor(QPalette::Window, qel::ToQColor(Work.BGColor));
    PrevListBox->setPalette(p);
    PrevListBox->update();
}

void TQELDSumDesign::UpdateDecimal(QChar oldSeparator, QChar newSeparator)
{
    const qsizetype n = FSource.ColumnHeading.indexOf(QStringLiteral(" N "));
    // Turns the 0-based index into a 1-based column just past " N ": found at index 10, start is
    // 14, which is index 13 in the loop below.
    const int start = int(n) + 1 + 3;
    if (FSource.NumberStart)
        *FSource.NumberStart = start;
    for (qsizetype i = PreviewItems.size() - FSetLines; i < PreviewItems.size(); ++i) {
        QString& line = PreviewItems[i];
        const qsizetype from = start - 1;
        // Only the 100 characters from the number column on are searched, so the same character in
        // the text before them stays as it is.
        for (qsizetype k = from; k < line.size() && k < from + 100; ++k)
            if (line[k] == oldSeparator)
                line[k] = newSeparator;
    }
    PrevListBox->update();
}

bool TQELDSumDesign::ReadUserDefault(qel::DesignWork& work, int& status)
{
    // Read into a local scheme first, so a failed read leaves the working copy unchanged.
    qel::SummaryDesignScheme read;
    if (!qel::ReadScheme(FOptions.ProgramFolder, qel::SummaryScheme::Detailed, read, status))
        return false;
    work.Scheme = read;
    return true;
}

void TQELDSumDesign::ProgramDefault(qel::DesignWork& work)
{
    qel::SetSchemeDefaults(work.Scheme);
}

namespace qel {

SummaryDesignOutcome RunDSumDesign(QWidget* owner, const DSumPreviewSource& source,
    SummaryDesignScheme& scheme, const SummaryDesignerOptions& options)
{
    TQELDSumDesign d(owner, source, scheme, options);
    FailurePoint("detailed summary designer");
    const int result = ExecDesigner(d, QELDSumDesign);
    // The lambda holds scheme by reference, so it writes the values scheme has when TakeDesign
    // calls it.
    return TakeDesign(d, result, owner, scheme, options,
        [&] { return WriteScheme(options.ProgramFolder, SummaryScheme::Detailed, scheme); });
}

} // namespace qel
