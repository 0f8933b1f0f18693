// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/GameFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/ShippedFiles.h"
#include "frontends/desktop/QtServices.h"

// The shipped-files folder is found from the executable's folder by way of local 8-bit file names
// (encodeName there, decodeName back), and Data and help/index.html are joined onto it and
// cleaned, so any "." or ".." parts of the found folder are folded away.
GameFiles FindGameFiles(const QString& executableDir) {
    const QDir root(QFile::decodeName(ShippedFilesFolder(QFile::encodeName(executableDir).toStdString()).c_str()));
    return {QDir::cleanPath(root.filePath(QStringLiteral("Data"))),
            QDir::cleanPath(root.filePath(QStringLiteral("help/index.html")))};
}

bool PrintGameFiles(const GameFiles& files, QString& text) {
    // The level file stands for the whole folder: every game needs it.
    const bool found = QFileInfo::exists(QDir(files.DataDir).filePath(QStringLiteral("stm.cm")));
    // The placeholders fill in argument order. %2 is empty when the level file is present, so a
    // found folder prints as its bare path and a missing one gets a trailing note. The snapshots
    // line is relative to the current working directory, not to the executable.
    text = QStringLiteral("data       %1%2\n"
                          "help       %3\n"
                          "settings   %4\n"
                          "snapshots  %5\n"
                          "packs      %6\n")
               .arg(files.DataDir, found ? QString() : QStringLiteral("  (missing)"), files.HelpPage,
                    SettingsFilePath(), QDir::current().filePath(QStringLiteral("snapshots")),
                    QFile::decodeName(UserPacksFolder().c_str()));
    // Only the level-file check decides the result; the other paths are printed whether or not
    // they exist.
    return found;
}
