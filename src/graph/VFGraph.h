#pragma once

#include "grid/DataGridStream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The graph file (".KXG"): the component stream of one TVFGraph with the two list properties
// "Graph" and "Data". Every value lives in the program-wide graph state (graph/GraphState.h).
class TVFGraph {
public:
    static void WriteGraph(qel::StreamWriter& Writer);
    static void WriteGraphData(qel::StreamWriter& Writer);
    // Both throw qel::StreamReadError; ReadGraph also ends a read stopped for GraphHeaderOnly or
    // GraphNotesOnly by throwing qel::GraphReadStopped.
    static void ReadGraph(qel::StreamReader& Reader);
    static void ReadGraphData(qel::StreamReader& Reader);
    // Resets the loaded header and the current graph state for a new untitled graph.
    static void InitializeVFGraph();
};

namespace qel {

// A read that stopped after the header or the notes, as asked.
struct GraphReadStopped { };

// The whole component stream of the current graph.
QByteArray WriteGraphStream();

// Reads a component stream into the graph state. A failure (qel::StreamReadError) leaves every
// value as it was before the call; a read stopped for GraphHeaderOnly or GraphNotesOnly keeps
// what it read and sets GraphHeaderRead or GraphNotesRead.
void ReadGraphStream(QByteArrayView bytes);

// Writes the current graph to the file through the atomic writer; false with the reason when the
// file could not be written (the old file is kept) or the graph's sets are not all in memory.
bool WriteGraphFile(const QString& fileName, QString* reason = nullptr);
// Reads a graph file (regular files only); throws qel::StreamReadError as ReadGraphStream, with
// "Unable to open file" when it cannot be read.
void ReadGraphFile(const QString& fileName);

} // namespace qel
