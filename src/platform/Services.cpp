// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Services.h"

#include "platform/Pictures.h"

namespace {
// Every MsgButton value, in enum order; MsgButtonFromName finds only the buttons listed here.
constexpr MsgButton kAllButtons[] = {MsgButton::OK,     MsgButton::Cancel, MsgButton::Abort,
                                     MsgButton::Retry,  MsgButton::Ignore, MsgButton::Yes,
                                     MsgButton::No};
}

const char* MsgButtonName(MsgButton b) {
    switch (b) {
        case MsgButton::OK: return "OK";
        case MsgButton::Cancel: return "Cancel";
        case MsgButton::Abort: return "Abort";
        case MsgButton::Retry: return "Retry";
        case MsgButton::Ignore: return "Ignore";
        case MsgButton::Yes: return "Yes";
        case MsgButton::No: return "No";
    }
    // Reached only for a value outside the enum, such as one cast from an integer.
    return "?";
}

// Returns the first listed button whose name matches, so "yes" and "YES" both give Yes.
std::optional<MsgButton> MsgButtonFromName(const std::string& name) {
    for (MsgButton b : kAllButtons)
        if (SameNameIgnoringCase(MsgButtonName(b), name)) return b;
    return std::nullopt;
}

const char* MailPageName(MailPage page) {
    // Any value other than TabSheet2 reads as "TabSheet3".
    return page == MailPage::TabSheet2 ? "TabSheet2" : "TabSheet3";
}

std::vector<std::string> MemoLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        // A CR is dropped only when an LF follows it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
    // An empty text gives no lines. "a\r\nb\n" gives a and b, and "a\n\nb" keeps the empty middle
    // line.
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (char c : text)
        if (c != '\r' && c != '\n') line += c;
    return line;
}
