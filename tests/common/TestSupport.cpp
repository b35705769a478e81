#include "TestSupport.h"

namespace qeltest {

ScratchFolder::ScratchFolder() = default;

QString ScratchFolder::path() const
{
    return m_dir.path() + '/';
}

QString ScratchFolder::file(const QString& name) const
{
    return path() + name;
}

} // namespace qeltest
