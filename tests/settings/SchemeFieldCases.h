#pragma once

#include <QStringList>

#include <gtest/gtest.h>

#include <span>

namespace qeltest {

// One stored field replaced in an otherwise valid scheme, and the reader's status for it.
struct SchemeFieldCase {
    const char* name;
    int field;
    const char* text;
    int status;
};

// For each case stores the valid fields with the case's one replaced, then reads them back: the read
// succeeds exactly when the expected status is 0.
template <typename Store, typename Read>
void CheckSchemeFieldCases(
    const QStringList& valid, std::span<const SchemeFieldCase> cases, Store store, Read read)
{
    for (const SchemeFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList fields = valid;
        fields[c.field] = c.text;
        store(fields);
        int status = -1;
        EXPECT_EQ(read(status), c.status == 0);
        EXPECT_EQ(status, c.status);
    }
}

} // namespace qeltest
