// SPDX-License-Identifier: GPL-3.0-or-later
// Splitting a line into words, where a word in double quotes may hold spaces and the
// escapes \r \n \t \\ \"; a backslash before any other character stands for itself.
#pragma once

#include <string>
#include <vector>

struct Word {
    std::string Text;
    bool Quoted = false;
};

// False with a reason on an unterminated quote.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string* error);
// The inverse for one word: quoted, with the escapes above.
std::string QuoteWord(const std::string& text);
