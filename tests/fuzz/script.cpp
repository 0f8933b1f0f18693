// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's script parser, line by line: every line is either a command or a
// refusal with a reason, and a quoted word reads back as itself.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/Quoting.h"
#include "frontends/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(from, end - from);
        from = end + 1;

        ScriptCommand command;
        std::string error;
        if (!ParseScriptLine(line, command, error) && error.empty()) std::abort();

        std::vector<Word> words;
        if (SplitWords(line, words, nullptr)) {
            for (const Word& word : words) {
                std::vector<Word> again;
                if (!SplitWords(QuoteWord(word.Text), again, nullptr) || again.size() != 1 ||
                    again[0].Text != word.Text)
                    std::abort();
                KeyCodeFromName(word.Text);
            }
        }
    }
    return 0;
}
