// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-headless [--data DIR] [--levels DIR] [--store FILE] [--seed N] [--lag MS] [SCRIPT]
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/ShippedFiles.h"
#include "frontends/headless/CommandLine.h"
#include "frontends/headless/Runner.h"

namespace {

constexpr const char* UsageLine =
    "usage: gorbin-headless [--data DIR] [--levels DIR] [--store FILE] [--seed N] [--lag MS] [SCRIPT]\n";

constexpr const char* Help =
    "\n"
    "Runs Gorbins Bad Zezi without a screen, line by line from SCRIPT, or from standard\n"
    "input when no SCRIPT is given; `gorbin --record FILE` writes such scripts.\n"
    "\n"
    "  --data DIR    the game's data folder (default: the one the game ships with)\n"
    "  --levels DIR  play the level sources (*.lvl) in DIR in place of the built-in levels\n"
    "  --store FILE  keep the settings and the hall of fame in FILE between runs\n"
    "                (default: an empty store in memory)\n"
    "  --seed N      seed of the game's random generator (default 1)\n"
    "  --lag MS      milliseconds passed to every frame tick (default 16)\n"
    "  --version     print the version and exit\n"
    "  -h, --help    print this help and exit\n";

// Every bad argument and an unreadable script end here: the reason and the usage line go to
// standard error, and the 2 returned becomes the process's exit status through main's return.
int Usage(const std::string& why) {
    std::cerr << "gorbin-headless: " << why << '\n' << UsageLine;
    return 2;
}

}  // namespace

using command_line::ExecutableDir;
using command_line::ParseNumber;

int main(int argc, char** argv) {
    RunnerOptions options;
    // The default data folder is Data inside the shipped-files folder found from the executable's
    // directory; --data replaces it.
    options.DataDir = (std::filesystem::path(ShippedFilesFolder(ExecutableDir())) / "Data").string();
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and moves i past it, so the loop does not read it
        // again; null when the option comes last, as in a bare trailing --seed, which is then
        // reported as needing a value.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--help" || arg == "-h") {
            std::cout << UsageLine << Help;
            return 0;
        } else if (arg == "--version") {
            std::cout << "gorbin-headless " GORBIN_VERSION "\n";
            return 0;
        } else if (arg == "--data" || arg == "--levels" || arg == "--store" || arg == "--seed" || arg == "--lag") {
            const char* v = value();
            if (!v) return Usage(arg + " needs a value");
            if (arg == "--data") options.DataDir = v;
            else if (arg == "--levels") options.LevelsDir = v;
            else if (arg == "--store") options.StoreFile = v;
            else if (arg == "--seed") {
                if (!ParseNumber(v, options.Seed)) return Usage("--seed takes a number");
            } else if (!ParseNumber(v, options.Lag) || options.Lag < 1) {
                return Usage("--lag takes a number of at least 1");
            }
        } else if (arg.starts_with("-") || !scriptPath.empty()) {
            return Usage("unexpected argument " + arg);
        } else {
            scriptPath = arg;
        }
    }
    // Without a script path the script is read from standard input until end of file.
    if (scriptPath.empty()) {
        // Someone who typed the bare command would otherwise face a silent wait.
        if (isatty(STDIN_FILENO))
            std::cerr << "gorbin-headless: reading the script from standard input; end it with Ctrl+D "
                         "(gorbin-headless --help tells more)\n";
        return RunHeadless(options, std::cin, std::cout, std::cerr);
    }
    std::ifstream script(scriptPath);
    // A path that cannot be opened is reported like a bad argument, with exit status 2.
    if (!script) return Usage("cannot read " + scriptPath);
    return RunHeadless(options, script, std::cout, std::cerr);
}
