/*
 * Defines the shared lists and flags of the graph document, their reset, and the test for a tag at
 * the head of a check line.
 */
#include "graph/GraphDocuments.h"

#include "platform/ProgramState.h"

QStringList GraphCheckLines;
QStringList GraphCheckHeaders;
qel::PerFunction<int> GraphCheckSets;
QStringList GraphDetailsLines;
QStringList GraphFileDetails;
bool GraphDrawable = false;
bool GraphFunctionsRemoved = false;
QString CurrentTemplateName = QStringLiteral("Program default");
QStringList SelectedFileDetails;
QStringList InitialFileDetails;

namespace qel {

bool HasFileCheckTag(const QString& line)
{
    // Each tag is four characters long, and a shorter line is compared whole and matches none.
    const QString tag = line.left(4);
    return tag == MissingFileTag || tag == UnreadableFileTag || tag == RegressionFileTag
        || tag == NotEstimatedTag || tag == OtherDataTypeTag;
}

} // namespace qel

// A variable left out of this list would keep its value across a reset.
QEL_STATE_RESET(ResetGraphDocuments, GraphCheckLines, GraphCheckHeaders, GraphCheckSets, GraphDetailsLines,
    GraphFileDetails, GraphDrawable, GraphFunctionsRemoved, CurrentTemplateName, SelectedFileDetails, InitialFileDetails)
