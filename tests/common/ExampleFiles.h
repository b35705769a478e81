#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QString>

namespace qeltest {

// An example file of the source tree (examples/); a relative source path counts from the build
// folder, the test program's parent.
inline QString ExampleFilePath(const QString& name)
{
    const QDir build(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    const QFileInfo source(build, QStringLiteral(__FILE__));
    return source.dir().filePath(QStringLiteral("../../examples/") + name);
}

} // namespace qeltest
