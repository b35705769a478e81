#pragma once

#include "settings/GraphTemplateText.h"

#include <array>

namespace qel {

// Black printing for one job: white background and black drawing colours in the template and in
// the one curve colour the plot draws with; everything is put back when the job ends, also on a
// failure.
class ScopedBlackPrinting {
public:
    ScopedBlackPrinting(TGraphTemplate& plotTemplate, TColor& curveColor, bool on)
        : m_template(plotTemplate)
        , m_curve(curveColor)
        , m_on(on)
    {
        if (!on)
            return;
        TGraphTemplate& t = m_template;
        m_saved = { t.BGColor, t.GraphColor, t.TitleColor, t.LabelColor, t.IDColor, m_curve };
        t.BGColor = clWhite;
        t.GraphColor = t.TitleColor = t.LabelColor = t.IDColor = clBlack;
        m_curve = clBlack;
    }
    ~ScopedBlackPrinting()
    {
        if (!m_on)
            return;
        TGraphTemplate& t = m_template;
        t.BGColor = m_saved[0];
        t.GraphColor = m_saved[1];
        t.TitleColor = m_saved[2];
        t.LabelColor = m_saved[3];
        t.IDColor = m_saved[4];
        m_curve = m_saved[5];
    }
    ScopedBlackPrinting(const ScopedBlackPrinting&) = delete;
    ScopedBlackPrinting& operator=(const ScopedBlackPrinting&) = delete;

private:
    TGraphTemplate& m_template;
    TColor& m_curve;
    bool m_on;
    std::array<TColor, 6> m_saved {};
};

} // namespace qel
