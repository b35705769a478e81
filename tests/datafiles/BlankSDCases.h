#pragma once

#include <QString>

#include <vector>

namespace qeltest {

// SD sets with blank specimens that the non-blank rules refuse: each row's sets (N, Mean, SD in
// that order, the first Blanks of them blank specimens) and the sentence the refusal ends with.
struct BlankSDCase {
    const char* Name;
    int Blanks;
    struct Set {
        double N, Mean, SD;
    };
    std::vector<Set> Sets;
    const char* Piece;
};

inline const std::vector<BlankSDCase>& BlankSDCases()
{
    static const std::vector<BlankSDCase> cases = {
        { "every set valid, one non-blank", 1, { { 20, -0.1, 0.5 }, { 30, 10, 1 } },
            "  The import data has only one non-blank data set." },
        { "one of three non-blank sets valid", 1,
            { { 20, -0.1, 0.5 }, { 30, 10, 1 }, { 1, 20, 1 }, { 1, 30, 1 } },
            "  The import data has only one valid non-blank data set." },
        { "no non-blank set valid", 1, { { 20, -0.1, 0.5 }, { 1, 10, 1 }, { 30, 20, 0 } },
            "  The import data has no valid non-blank data sets." },
        { "a blank set invalid, one non-blank", 2, { { 20, -0.1, 0.5 }, { 1, -0.1, 0.5 }, { 30, 10, 1 } },
            "  The import data has only one valid non-blank data set." },
    };
    return cases;
}

// The refusal of a blank-specimen import whose non-blank sets fail, ending with Piece.
inline QString NonBlankRefusal(const char* piece)
{
    return QStringLiteral(
               "Importing has been aborted.  When blank specimens have been indicated, which implies "
               "estimation of Limit of Blank and Limit of Detection, the program also requires at least "
               "two valid non-blank data sets, with all set mean values > 0, collectively contributing "
               "at least 60 degrees-of-freedom.")
        + QString::fromLatin1(piece) + QStringLiteral("\r\rPlease correct your data and try again.");
}

} // namespace qeltest
