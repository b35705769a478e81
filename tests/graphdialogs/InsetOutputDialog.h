#pragma once

#include "PdfPrinting.h"

#include "graphdialogs/gui/GraphOutputHost.h"
#include "graphdialogs/gui/QELGraphOutputForm.h"

#include <memory>

// The graph output dialog of the inset graph (kind 15), open while this lives, its printouts
// going to the PDF file pdf.
class InsetOutputDialog {
public:
    explicit InsetOutputDialog(const QString& pdf)
        : printing(pdf)
    {
        qel::SetGraphOutputHost(&host);
        dialog = std::make_unique<TQELGraphOutput>();
        QELGraphOutput = dialog.get();
        dialog->SetTag(15);
    }
    ~InsetOutputDialog()
    {
        dialog.reset();
        QELGraphOutput = nullptr;
        qel::SetGraphOutputHost(nullptr);
    }
    InsetOutputDialog(const InsetOutputDialog&) = delete;
    InsetOutputDialog& operator=(const InsetOutputDialog&) = delete;

    qel::GraphOutputHost host;
    PdfPrinting printing;
    std::unique_ptr<TQELGraphOutput> dialog;
};
