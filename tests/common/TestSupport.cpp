/*
 * Creates the running test's scope object on first request and builds the paths of scratch
 * folders.
 */
#include "TestSupport.h"

#include <QObject>

namespace qeltest {

namespace {
QObject* scope = nullptr;
} // namespace

QObject* TestScope()
{
    if (!scope)
        scope = new QObject;
    return scope;
}

void EndTestScope()
{
    delete scope;
    // Cleared so that the next test gets a new object, not a dangling pointer.
    scope = nullptr;
}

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
