#pragma once

#include "settings/GraphTemplateText.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace qel {

// A colour field of the template.
using TemplateColour = TColor TGraphTemplate::*;

// Black printing for one job: white background and black drawing colours; everything is put
// back when the job ends, also on a failure.
class ScopedBlackPrinting {
public:
    // The background, GraphColor, TitleColor, LabelColor, IDColor and the one curve colour the
    // plot draws with.
    ScopedBlackPrinting(TGraphTemplate& plotTemplate, TColor& curveColor, bool on)
        : ScopedBlackPrinting(plotTemplate,
            { &TGraphTemplate::GraphColor, &TGraphTemplate::TitleColor, &TGraphTemplate::LabelColor,
                &TGraphTemplate::IDColor },
            on)
    {
        if (on) {
            m_saved.emplace_back(&curveColor, curveColor);
            curveColor = clBlack;
        }
    }
    // The background, the same four template colours and every curve colour the plot draws with.
    ScopedBlackPrinting(TGraphTemplate& plotTemplate, std::initializer_list<TColor*> curveColors, bool on)
        : ScopedBlackPrinting(plotTemplate,
            { &TGraphTemplate::GraphColor, &TGraphTemplate::TitleColor, &TGraphTemplate::LabelColor,
                &TGraphTemplate::IDColor },
            on)
    {
        if (!on)
            return;
        for (TColor* c : curveColors) {
            m_saved.emplace_back(c, *c);
            *c = clBlack;
        }
    }
    // The background and the listed template colours.
    ScopedBlackPrinting(TGraphTemplate& plotTemplate, std::initializer_list<TemplateColour> black, bool on)
    {
        if (!on)
            return;
        m_saved.emplace_back(&plotTemplate.BGColor, plotTemplate.BGColor);
        plotTemplate.BGColor = clWhite;
        for (TemplateColour field : black) {
            TColor& c = plotTemplate.*field;
            m_saved.emplace_back(&c, c);
            c = clBlack;
        }
    }
    ~ScopedBlackPrinting()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            *it->first = it->second;
    }
    ScopedBlackPrinting(const ScopedBlackPrinting&) = delete;
    ScopedBlackPrinting& operator=(const ScopedBlackPrinting&) = delete;

private:
    std::vector<std::pair<TColor*, TColor>> m_saved;
};

} // namespace qel
