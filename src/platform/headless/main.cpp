// gorbin-headless [--data DIR] [--store FILE] [--seed N] [--lag MS] [SCRIPT]
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/headless/CommandLine.h"
#include "platform/headless/Runner.h"

namespace {

// Returns 2 so each caller can hand it straight back as main's exit status.
int Usage(const std::string& why) {
    std::cerr << "gorbin-headless: " << why
              << "\nusage: gorbin-headless [--data DIR] [--store FILE] [--seed N] [--lag MS] [SCRIPT]\n";
    return 2;
}

}  // namespace

using command_line::ExecutableDir;
using command_line::ParseNumber;

int main(int argc, char** argv) {
    RunnerOptions options;
    // The default data folder is Data beside the executable, and --data replaces it.
    options.DataDir = (std::filesystem::path(ExecutableDir()) / "Data").string();
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Moves i past the value it takes, so the loop's own ++i lands on the next argument. With
        // no value left it returns nullptr and leaves i alone.
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--data" || arg == "--store" || arg == "--seed" || arg == "--lag") {
            const char* v = value();
            if (!v) return Usage(arg + " needs a value");
            if (arg == "--data") options.DataDir = v;
            else if (arg == "--store") options.StoreFile = v;
            else if (arg == "--seed") {
                if (!ParseNumber(v, options.Seed)) return Usage("--seed takes a number");
            } else if (!ParseNumber(v, options.Lag) || options.Lag < 1) {
                return Usage("--lag takes a number of at least 1");
            }
        } else if (arg.starts_with("--") || !scriptPath.empty()) {
            return Usage("unexpected argument " + arg);
        } else {
            scriptPath = arg;
        }
    }
    // With no script named, the commands come from standard input.
    if (scriptPath.empty()) return RunHeadless(options, std::cin, std::cout, std::cerr);
    std::ifstream script(scriptPath);
    if (!script) return Usage("cannot read " + scriptPath);
    return RunHeadless(options, script, std::cout, std::cerr);
}
