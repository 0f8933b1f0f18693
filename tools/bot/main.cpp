// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin-bot [--data DIR] [--levels DIR] [--seed N | --seeds N,N...] [--check] [--report] LEVEL...
// Plays each level headless and prints one JSON object a level (and seed) on its own line.
//   --check   exit status 1 when a level is won in no seed, or only with less than 10 % of
//             its time left in every seed
//   --report  print the markdown table of docs/levels.md instead of the JSON lines
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "Play.h"
#include "Report.h"
#include "platform/ShippedFiles.h"
#include "platform/SetFile.h"
#include "frontends/headless/CommandLine.h"

namespace {

const char kUsage[] =
    "usage: gorbin-bot [--data DIR] [--levels DIR] [--seed N | --seeds N,N...] [--check] [--report]"
    " [--think TICKS] [--frames DIR] [--trace] LEVEL...\n"
    "  LEVEL is a number from 1 to 120 (to the pack's last with --levels) or a range such as 11-20\n"
    "  --levels DIR plays the level sources (*.lvl) in DIR in place of the built-in levels\n";

// Exit status 2 marks a command-line error, apart from the 1 of a load error or a failed check.
int Usage(const std::string& why) {
    std::cerr << "gorbin-bot: " << why << '\n' << kUsage;
    return 2;
}

}  // namespace

using command_line::ExecutableDir;
using command_line::ParseNumber;

int main(int argc, char** argv) {
    bot::PlayOptions options;
    options.dataDir = ShippedFilesFolder(ExecutableDir()) + "/Data";
    std::vector<std::uint64_t> seeds;
    std::vector<int> levels;
    std::string levelsDir;
    bool check = false, report = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << "Plays levels of Gorbins Bad Zezi by itself and prints one JSON line a level and seed.\n"
                      << kUsage << "See gorbin-bot(6) for every option.\n";
            return 0;
        }
        if (arg == "--version") {
            std::cout << "gorbin-bot " GORBIN_VERSION "\n";
            return 0;
        }
        if (arg == "--trace" || arg == "--check" || arg == "--report") {
            (arg == "--trace" ? options.bot.trace : arg == "--check" ? check : report) = true;
            continue;
        }
        // Each of these options takes the next argument as its value.
        if (arg == "--data" || arg == "--levels" || arg == "--seed" || arg == "--seeds" || arg == "--frames" || arg == "--think") {
            if (i + 1 >= argc) return Usage(arg + " needs a value");
            const std::string v = argv[++i];
            if (arg == "--data") {
                options.dataDir = v;
            } else if (arg == "--levels") {
                levelsDir = v;
            } else if (arg == "--frames") {
                options.framesDir = v;
            } else if (arg == "--think") {
                if (!ParseNumber(v, options.bot.thinkTicks)) return Usage("--think takes a number of ticks");
            } else {
                // Both --seed and --seeds accept comma lists and append to any seeds given
                // earlier. For "3,5", the first piece ends at comma 1, giving 3; the second ends
                // at the string's end, giving 5, and from becomes 4, which stops the loop.
                std::size_t from = 0;
                while (from <= v.size()) {
                    const std::size_t comma = std::min(v.find(',', from), v.size());
                    std::uint64_t seed = 0;
                    if (!ParseNumber(v.substr(from, comma - from), seed)) return Usage(arg + " takes numbers");
                    seeds.push_back(seed);
                    from = comma + 1;
                }
            }
            continue;
        }
        int first = 0, last = 0;
        // The search for a dash starts at index 1, so a leading '-' never splits a range; "11-20"
        // gives 11 to 20. An unknown option also reaches this point and is reported as not a
        // level.
        const auto dash = arg.find('-', 1);
        const bool range = dash != std::string::npos;
        // For a single number, the comma expression sets last to first and still yields true.
        if (!(range ? ParseNumber(arg.substr(0, dash), first) && ParseNumber(arg.substr(dash + 1), last)
                    : (ParseNumber(arg, first) && (last = first, true))) ||
            first < 1 || first > last)
            return Usage("not a level or range of levels: " + arg);
        // Overlapping ranges put a level in the list twice, and it is then played twice.
        for (int n = first; n <= last; ++n) levels.push_back(n);
    }
    if (levels.empty()) return Usage("no level given");
    if (!levelsDir.empty()) {
        std::string error;
        if (!LoadLevelPack(levelsDir, options.pack, error)) {
            std::cerr << "gorbin-bot: " << error << '\n';
            return 1;
        }
    }
    // The highest allowed level is the pack's count when a pack is loaded, otherwise the built-in
    // record count.
    const int lastLevel = options.pack.Levels ? options.pack.Levels : LevelFile::Records;
    for (int level : levels)
        if (level > lastLevel) return Usage("no level " + std::to_string(level) + ": the last is " + std::to_string(lastLevel));
    // Without --seed or --seeds, every level is played once with seed 1.
    if (seeds.empty()) seeds.push_back(1);

    std::vector<bot::LevelSummary> summaries;
    for (int level : levels) {
        bot::LevelSummary s;
        s.level = level;
        for (std::uint64_t seed : seeds) {
            s.runs.push_back(bot::PlayLevel(options, level, seed));
            // Each line is flushed as soon as its run ends, so results appear while later levels
            // still play.
            if (!report) std::cout << bot::ToJson(s.runs.back()) << std::endl;
        }
        summaries.push_back(std::move(s));
    }
    if (report) {
        // The table reads its level data from the pack's bytes, or from the built-in level file
        // when no pack is loaded.
        std::string levelBytes = options.pack.Bytes;
        if (!options.pack.Levels) ReadFileBytes(options.dataDir + "/" + kLevelFileName, levelBytes);
        std::cout << bot::ReportTable(levelBytes, summaries);
    }

    int bad = 0;
    // --check works alongside --report or the JSON lines. Every failing level is named on stderr,
    // and any failure makes the exit status 1.
    if (check)
        for (const bot::LevelSummary& s : summaries)
            if (const std::string why = bot::Verdict(s); !why.empty()) {
                std::cerr << "gorbin-bot: " << why << '\n';
                ++bad;
            }
    return bad ? 1 : 0;
}
