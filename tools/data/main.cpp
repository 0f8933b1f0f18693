// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-data: builds the game's Data/ folder from assets/ and shows what data files hold.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Build.h"
#include "DesktopPictures.h"
#include "Listing.h"
#include "Music.h"
#include "platform/SetFile.h"
#include "Sheet.h"

namespace {

// Printed to standard error by Usage whenever the command line does not fit a command.
const char kUsage[] =
    "usage: gorbin-data build OUT_DIR [--assets DIR]   write every data file into OUT_DIR\n"
    "       gorbin-data levels SRC_DIR OUT_FILE         pack the level sources into a level file\n"
    "       gorbin-data codes SRC OUT_FILE              pack the level-code list into a code file\n"
    "       gorbin-data list FILE...                    one line per item of each file\n"
    "       gorbin-data measure SOUND_SET...            peak, loudness, DC and off-harmonic energy of every wave\n"
    "       gorbin-data features OUT.cpp [--assets DIR] C++ source of the built-in pictures\n"
    "       gorbin-data set MANIFEST OUT_FILE [--assets DIR] one set file from one manifest\n"
    "       gorbin-data tune SOURCE OUT.ogg             one tune as Ogg Vorbis\n"
    "       gorbin-data sheet SET_FILE OUT.png          a contact sheet of one set\n"
    "       gorbin-data sheets DATA_DIR OUT_DIR         a contact sheet of every set in DATA_DIR\n"
    "       gorbin-data icons DATA_DIR OUT_DIR NAME     the launcher icon, OUT_DIR/NxN/apps/NAME.png\n"
    "       gorbin-data editor-icons DATA_DIR OUT_DIR NAME  the level editor's icon, likewise\n"
    "       gorbin-data help-pictures DATA_DIR OUT_DIR  the pictures of the help page\n";

// Exit status 2 tells a misused command line apart from a command that failed, which Fail reports
// as 1.
int Usage() {
    std::cerr << kUsage;
    return 2;
}

// Splits off "--assets DIR"; everything else stays positional.
bool TakeOptions(int argc, char** argv, std::vector<std::string>& positional, std::string& assets) {
    // Without --assets, commands that read assets use GORBIN_ASSETS_DIR.
    assets = GORBIN_ASSETS_DIR;
    // Starts after the command word; --assets may come anywhere after it, and the last one wins.
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--assets") == 0) {
            // A trailing --assets without a folder makes main print the usage.
            if (++i >= argc) return false;
            assets = argv[i];
        } else {
            positional.push_back(argv[i]);
        }
    }
    return true;
}

int Fail(const std::string& error) {
    std::cerr << "gorbin-data: " << error << '\n';
    return 1;
}

}  // namespace

// Each command checks its exact count of positional words before calling its builder, which
// reports failures through error; an unknown command prints the usage.
int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    std::vector<std::string> args;
    std::string assets, error;
    // The options are taken out before the command is known, so --assets is accepted and dropped
    // for every command, even those that do not use it.
    if (!TakeOptions(argc, argv, args, assets)) return Usage();

    if (command == "build") {
        if (args.size() != 1) return Usage();
        return BuildAll(assets, args[0], error) ? 0 : Fail(error);
    }
    if (command == "levels") {
        if (args.size() != 2) return Usage();
        return BuildLevelFile(args[0], args[1], error) ? 0 : Fail(error);
    }
    if (command == "codes") {
        if (args.size() != 2) return Usage();
        return BuildCodeFile(args[0], args[1], error) ? 0 : Fail(error);
    }
    if (command == "features") {
        if (args.size() != 1) return Usage();
        return WriteBuiltinSource(assets, args[0], error) ? 0 : Fail(error);
    }
    if (command == "set") {
        if (args.size() != 2) return Usage();
        return BuildOneSet(assets, args[0], args[1], error) ? 0 : Fail(error);
    }
    if (command == "tune") {
        if (args.size() != 2) return Usage();
        std::string text;
        TuneSource tune;
        // Reading or parsing fills error, so either failure is reported by the same Fail.
        if (!ReadFileBytes(args[0], text, &error) || !ParseTune(args[0], text, tune, error)) return Fail(error);
        // WriteFileBytes gives no message, so the error text is made here.
        return WriteFileBytes(args[1], BuildTuneBytes(tune)) ? 0 : Fail("cannot write " + args[1]);
    }
    if (command == "sheet") {
        if (args.size() != 2) return Usage();
        return WriteContactSheet(args[0], args[1], error) ? 0 : Fail(error);
    }
    if (command == "sheets") {
        if (args.size() != 2) return Usage();
        return WriteContactSheets(args[0], args[1], error) ? 0 : Fail(error);
    }
    if (command == "icons") {
        if (args.size() != 3) return Usage();
        return WriteIcons(args[0], args[1], args[2], error) ? 0 : Fail(error);
    }
    if (command == "editor-icons") {
        if (args.size() != 3) return Usage();
        return WriteEditorIcons(args[0], args[1], args[2], error) ? 0 : Fail(error);
    }
    if (command == "help-pictures") {
        if (args.size() != 2) return Usage();
        return WriteHelpPictures(args[0], args[1], error) ? 0 : Fail(error);
    }
    // Every file is listed even after one fails; any failure makes the status 1, and each file
    // gets a heading only when there is more than one.
    if (command == "list") {
        if (args.empty()) return Usage();
        int status = 0;
        for (const std::string& file : args) {
            if (args.size() > 1) std::cout << file << ":\n";
            if (!ListFile(file, std::cout, error)) status = Fail(error);
        }
        return status;
    }
    // All sound sets go to one call, which stops at the first error it reports.
    if (command == "measure") {
        if (args.empty()) return Usage();
        return MeasureSoundSets(args, std::cout, error) ? 0 : Fail(error);
    }
    return Usage();
}
