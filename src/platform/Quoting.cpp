// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Quoting.h"

// Words are separated by spaces, tabs and CRs, and an LF stays inside a word. On failure `words`
// keeps the words read before the bad quote. Text right after a closing quote starts a new word,
// so "a"b gives a, then b. A quote inside an unquoted word is literal, so ab"c stays ab"c.
bool SplitWords(const std::string& line, std::vector<Word>& words, std::string* error) {
    words.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        Word word;
        if (line[i] == '"') {
            // Quoted lets a caller tell an empty "" word apart from no word at all.
            word.Quoted = true;
            ++i;
            bool closed = false;
            while (i < n) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash as the line's last character falls through and is kept as itself.
                if (c == '\\' && i < n) {
                    const char e = line[i];
                    switch (e) {
                        case 'r': word.Text += '\r'; ++i; continue;
                        case 'n': word.Text += '\n'; ++i; continue;
                        case 't': word.Text += '\t'; ++i; continue;
                        case '\\': word.Text += '\\'; ++i; continue;
                        case '"': word.Text += '"'; ++i; continue;
                        // For an unknown escape the backslash is kept and i is not advanced, so
                        // the next character is read normally on the next pass: \q gives \q.
                        default: word.Text += '\\'; continue;
                    }
                }
                word.Text += c;
            }
            if (!closed) {
                if (error) *error = "unterminated quote";
                return false;
            }
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word.Text += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Every word is wrapped in quotes, even one without spaces, so SplitWords reads it back as one
// word with Quoted set; a"b becomes "a\"b".
std::string QuoteWord(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '\r': out += "\\r"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            default: out += c;
        }
    }
    return out + "\"";
}
