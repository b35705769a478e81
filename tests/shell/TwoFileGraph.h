#pragma once

#include "common/TestSupport.h"
#include "graph/GraphDocsSupport.h"
#include "graph/GraphTestSupport.h"
#include "graph/gui/QELGraphForm.h"
#include "settings/GraphTemplateText.h"
#include "shell/MainGlobals.h"
#include "shell/QELMainForm.h"

#include <gtest/gtest.h>

namespace qeltest {

// Two estimated data files and an unlocked graph naming them, written in folder and shown in the
// main window's graph mode; a fatal failure when the graph window did not open.
inline void ShowTwoFileGraph(TQELMain& main, const ScratchFolder& folder)
{
    graphtest::ResetGraphState();
    SetDefaultGraphTemplate(WorkingTemplate);
    QStringList files;
    for (int i = 1; i <= 2; ++i) {
        graphdocs::DataFileSpec spec;
        spec.Sets = graphdocs::RegularSets(10, 4, 0.05 * i, 60);
        spec.CVLabel = QStringLiteral("Analyser %1").arg(i);
        files << folder.file(QStringLiteral("tsh%1.KXD").arg(i));
        ASSERT_TRUE(graphdocs::WriteDataFile(files.last(), spec));
    }
    const QString graph = folder.file(QStringLiteral("TSH.KXG"));
    ASSERT_TRUE(graphdocs::WriteUnlockedGraph(graph, files));
    main.resize(1024, 768);
    main.show();
    main.SwitchToGraph(graph);
    ASSERT_NE(QELGraph, nullptr);
}

} // namespace qeltest
