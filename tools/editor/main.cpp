// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-editor: draws and edits the game's levels, a folder of .lvl sources or one file.
#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>

#include <filesystem>

#include "EditorWindow.h"
#include "platform/ShippedFiles.h"

// Sets up the editor application, reads its command line, picks the Data folder, then builds the
// window, opens the given path if there is one and runs the event loop until the window closes. A
// path that fails to open ends the program with status 1 after an error box, before any window is
// shown.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("gorbin-editor");
    QApplication::setApplicationVersion(GORBIN_VERSION);
    // Wayland matches the window to its launcher entry by this name.
    QApplication::setDesktopFileName(GORBIN_APP_ID ".Editor");

    QCommandLineParser parser;
    parser.setApplicationDescription("The level editor of Gorbins Bad Zezi: opens a folder of .lvl level "
                                     "sources as a pack, or one .lvl file, and shows its levels as the game does.");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data("data", "The game's Data folder, for the themes' pictures.", "DIR");
    parser.addOption(data);
    parser.addPositionalArgument("PATH", "A folder of .lvl files or one .lvl file.");
    // Handles --help and --version itself, and ends the program on an unknown option.
    parser.process(app);

    // Without --data, the themes' pictures are sought in the shipped files' folder, found from the
    // program's own folder.
    const std::string dataDir =
        parser.isSet(data) ? parser.value(data).toStdString()
                           : ShippedFilesFolder(QApplication::applicationDirPath().toStdString()) + "/Data";
    EditorWindow window(dataDir);
    if (!parser.positionalArguments().isEmpty()) {
        std::string error;
        // Only the first path is opened; any further ones are ignored.
        if (!window.Open(parser.positionalArguments().first().toStdString(), error)) {
            QMessageBox::critical(nullptr, "gorbin-editor", QString::fromStdString(error));
            return 1;
        }
    }
    window.show();
    return app.exec();
}
