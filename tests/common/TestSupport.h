#pragma once

#include <QString>
#include <QTemporaryDir>

namespace qeltest {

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
