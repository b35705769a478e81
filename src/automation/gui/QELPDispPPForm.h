#pragma once

#include "automation/ProtDisplayLayout.h"
#include "summaries/gui/QELESumPP.h"

#include <functional>
#include <QPointer>

// The segments print preview " Segments print preview  (Page 1/1)": the page printing the
// segments would give, from the printer's measures the segments display took before opening it.
class TQELPDispPP : public TQELPrintPreview {
    Q_OBJECT
public:
    // timeStamp gives the heading's time stamp each time the page is drawn.
    TQELPDispPP(QWidget* owner, const QString& protocolName, std::function<QString()> timeStamp);
    ~TQELPDispPP() override;
    int PageCount() const override { return 1; }

    const qel::PDispPageGeometry& Geometry() const { return FGeometry; }
    void MakePP() override;
    // Redraws the page at the current zoom.
    void UpdateSummary();

protected:
    void ComputePageSize() override;
    void DrawPageBody(QPainter&, int, int, int) override { }
    QFont BitmapTextFont() const override;
    QColor TextColor() const override;
    QString PageHeader() const override { return QString(); }

private:
    QString FProtocolName;
    std::function<QString()> FTimeStamp;
    qel::PDispPageGeometry FGeometry;
};

// The open segments print preview, if any.
extern QPointer<TQELPDispPP> QELPDispPP;
