#pragma once

#include <QString>
#include <QTemporaryDir>

class QObject;

namespace qeltest {

// An object that lives until the running test ends: helpers parent what must not outlive the test
// (timers waiting for a dialog that never came) to it.
QObject* TestScope();
// Deletes the running test's scope and its children; the test runner calls it after each test.
void EndTestScope();

// A fresh folder for one test, removed afterwards; path() ends with '/'.
class ScratchFolder {
public:
    ScratchFolder();
    QString path() const;
    QString file(const QString& name) const;
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
};

} // namespace qeltest

#include <ostream>

// Readable QString values in failed comparisons.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
