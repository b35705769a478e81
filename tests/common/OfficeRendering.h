#pragma once

#include "common/TestSupport.h"

#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

namespace qeltest {

// The office suite that renders metafiles independently of the program; empty when not installed.
inline QString OfficeRenderer()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

// Renders a metafile to PNG with the office suite, in a profile of its own inside the scratch folder;
// a null image when the conversion failed.
inline QImage RenderWithOffice(const QString& soffice, const QString& file, const ScratchFolder& scratch)
{
    QProcess convert;
    convert.setWorkingDirectory(scratch.path());
    convert.start(soffice,
        { QStringLiteral("-env:UserInstallation=file://") + scratch.file(QStringLiteral("lo-profile")),
            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("png"),
            QStringLiteral("--outdir"), scratch.path(), file });
    // A bound that only ends a hung converter.
    if (!convert.waitForFinished(300000))
        return QImage();
    return QImage(scratch.file(QFileInfo(file).completeBaseName() + QStringLiteral(".png")), "PNG");
}

} // namespace qeltest
