// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/headless/Script.h"

#include <charconv>

#include "platform/Pictures.h"
#include "platform/Quoting.h"

namespace {

// Accepts only the whole string as a decimal, with no spaces or leading plus sign: "-5" gives -5,
// while "", "5x" and "+5" fail.
bool ParseNumber(const std::string& s, long long& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

struct NamedBit {
    const char* Name;
    InputBit Bit;
};
// Names matched without regard to case by hold and release; the error text there lists the same
// seven names.
constexpr NamedBit kPhysicalKeys[] = {
    {"up", InputBit::Up},           {"down", InputBit::Down},
    {"left", InputBit::Left},       {"right", InputBit::Right},
    {"button1", InputBit::Button1}, {"button2", InputBit::Button2},
    {"button9", InputBit::Button9},
};

// The controls of the mail window a script can fill in or click.
constexpr const char* kFormFields[] = {"Edit1", "Edit2", "Memo1", "CheckBox1"};
constexpr const char* kClickables[] = {"Button1", "Button2", "Image3"};

// Returns the table's own spelling, so "edit1" comes back as "Edit1"; the exact CheckBox1
// comparison in ParseScriptLine relies on this.
template <std::size_t N>
const char* FindName(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (SameNameIgnoringCase(n, name)) return n;
    return nullptr;
}

}  // namespace

// Returns -1 for any name it does not know. A single letter gives its upper-case code ("a" gives
// 65), a digit its own character code, and any other single character -1.
int KeyCodeFromName(const std::string& name) {
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
        if (c >= '0' && c <= '9') return c;
        return -1;
    }
    if (SameNameIgnoringCase(name, "Space")) return 32;
    if (SameNameIgnoringCase(name, "Enter")) return 13;
    if (SameNameIgnoringCase(name, "Backspace")) return 8;
    // F1 to F12 map to 112 to 123: "F5" gives 111 + 5 = 116. "F13" and "F" fail here and then fail
    // the plain number test below.
    if ((name[0] == 'F' || name[0] == 'f') && name.size() <= 3) {
        long long n;
        if (ParseNumber(name.substr(1), n) && n >= 1 && n <= 12) return int(111 + n);
    }
    long long code;
    // Any other name must be a decimal code from 0 to 65535.
    if (ParseNumber(name, code) && code >= 0 && code <= 0xFFFF) return int(code);
    return -1;
}

bool ParseScriptLine(const std::string& line, ScriptCommand& out, std::string& error) {
    // Reset so no field of an earlier command survives into this one.
    out = ScriptCommand{};
    std::vector<Word> words;
    if (!SplitWords(line, words, &error)) return false;
    // An unquoted word starting with # drops itself and every word after it; a quoted "#x" stays
    // an argument.
    for (std::size_t i = 0; i < words.size(); ++i)
        if (!words[i].Quoted && words[i].Text.starts_with('#')) {
            words.resize(i);
            break;
        }
    // A blank or comment-only line succeeds with the reset command and does nothing.
    if (words.empty()) return true;

    const std::string verb = words[0].Text;
    const std::size_t args = words.size() - 1;
    auto arg = [&](std::size_t i) -> const std::string& { return words[i + 1].Text; };
    // On failure the error reads, for example, "tick: expected 0 to 1 argument(s), got 2".
    auto wantArgs = [&](std::size_t lo, std::size_t hi) {
        if (args >= lo && args <= hi) return true;
        error = verb + ": expected " +
                (lo == hi ? std::to_string(lo) : std::to_string(lo) + " to " + std::to_string(hi)) +
                " argument(s), got " + std::to_string(args);
        return false;
    };
    // Both bounds are inclusive; the value is written to v even when it is then rejected.
    auto number = [&](const std::string& s, long long lo, long long hi, long long& v) {
        if (ParseNumber(s, v) && v >= lo && v <= hi) return true;
        error = verb + ": not a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                ": " + s;
        return false;
    };

    using V = ScriptCommand::Verb;
    // With no argument one tick is run; "tick 0" is accepted and runs none.
    if (verb == "tick") {
        out.What = V::Tick;
        out.Count = 1;
        return wantArgs(0, 1) && (args == 0 || number(arg(0), 0, 1'000'000'000, out.Count));
    }
    if (verb == "hold" || verb == "release") {
        out.What = verb == "hold" ? V::Hold : V::Release;
        // With no keys given this always fails, only to produce the argument-count error.
        if (args == 0) return wantArgs(1, 100);
        for (std::size_t i = 0; i < args; ++i) {
            const NamedBit* found = nullptr;
            for (const NamedBit& k : kPhysicalKeys)
                if (SameNameIgnoringCase(k.Name, arg(i))) found = &k;
            if (!found) {
                error = verb + ": unknown key " + arg(i) +
                        " (up, down, left, right, button1, button2, button9)";
                return false;
            }
            out.Keys.push_back(found->Bit);
        }
        return true;
    }
    if (verb == "key") {
        out.What = V::Key;
        if (!wantArgs(1, 1)) return false;
        out.KeyCode = KeyCodeFromName(arg(0));
        if (out.KeyCode < 0) {
            error = "key: unknown key name " + arg(0);
            return false;
        }
        return true;
    }
    if (verb == "menu") {
        out.What = V::Menu;
        if (!wantArgs(1, 1)) return false;
        out.Text = arg(0);
        return true;
    }
    if (verb == "answer") {
        out.What = V::Answer;
        if (!wantArgs(1, 1)) return false;
        // "later" leaves Answer empty; the runner either queues it, so the next box goes to the
        // box driver, or leaves the open box waiting.
        if (arg(0) == "later") return true;
        const auto button = MsgButtonFromName(arg(0));
        if (!button) {
            error = "answer: unknown button " + arg(0) + " (Yes, No, Cancel, OK, Abort, Retry, later)";
            return false;
        }
        out.Answer = *button;
        return true;
    }
    if (verb == "lag") {
        out.What = V::Lag;
        return wantArgs(1, 1) && number(arg(0), 1, 1'000'000, out.Count);
    }
    if (verb == "seed") {
        out.What = V::Seed;
        if (!wantArgs(1, 1)) return false;
        const std::string& s = arg(0);
        // Parsed straight into the seed's own type, so the full unsigned 64-bit range is accepted,
        // beyond what the long long helper reads.
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out.Seed);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return true;
        error = "seed: not a number from 0 to 18446744073709551615: " + s;
        return false;
    }
    if (verb == "folder") {
        out.What = V::Folder;
        if (!wantArgs(1, 1)) return false;
        out.Text = arg(0);
        return true;
    }
    if (verb == "levels") {
        out.What = V::Levels;
        if (!wantArgs(1, 1)) return false;
        out.Text = arg(0);
        return true;
    }
    // A preset with one argument only creates the key; any other count falls through to the branch
    // below, which wants exactly three.
    if (verb == "preset" && args == 1) {
        out.What = V::Preset;
        out.StoreKey = arg(0);
        out.KeyOnly = true;
        return true;
    }
    if (verb == "store" || verb == "preset") {
        out.What = verb == "store" ? V::Store : V::Preset;
        if (!wantArgs(3, 3)) return false;
        out.StoreKey = arg(0);
        out.StoreName = arg(1);
        long long n;
        // A quoted value always stays a string, so "12" in quotes is written as text. Unquoted 12
        // becomes a 32-bit integer, unquoted 3000000000 is an error rather than a string, and
        // unquoted abc is a string.
        if (!words[3].Quoted && ParseNumber(arg(2), n)) {
            if (n < INT32_MIN || n > INT32_MAX) {
                error = verb + ": integer out of 32-bit range: " + arg(2);
                return false;
            }
            out.StoreValue = std::int32_t(n);
        } else {
            out.StoreValue = arg(2);
        }
        return true;
    }
    if (verb == "close") {
        out.What = V::Close;
        return wantArgs(0, 0);
    }
    if (verb == "start") {
        out.What = V::Start;
        return wantArgs(1, 1) && number(arg(0), 1, 1'000'000, out.Count);
    }
    // Any number of field names is taken; none means every field, and unknown names are only
    // rejected when the dump runs.
    if (verb == "dump") {
        out.What = V::Dump;
        for (std::size_t i = 0; i < args; ++i) out.Names.push_back(arg(i));
        return true;
    }
    if (verb == "screenshot") {
        out.What = V::Screenshot;
        if (!wantArgs(1, 1)) return false;
        out.Text = arg(0);
        return true;
    }
    if (verb == "form") {
        out.What = V::Form;
        if (!wantArgs(2, 2)) return false;
        const char* field = FindName(kFormFields, arg(0));
        if (!field) {
            error = "form: unknown control " + arg(0) + " (Edit1, Edit2, Memo1, CheckBox1)";
            return false;
        }
        out.Control = field;
        out.Value = arg(1);
        // The check box takes exactly "on" or "off", with case mattering, unlike the control name.
        if (out.Control == "CheckBox1" && out.Value != "on" && out.Value != "off") {
            error = "form: CheckBox1 takes on or off, not " + arg(1);
            return false;
        }
        return true;
    }
    if (verb == "click") {
        out.What = V::Click;
        if (!wantArgs(1, 1)) return false;
        const char* control = FindName(kClickables, arg(0));
        if (!control) {
            error = "click: unknown control " + arg(0) + " (Button1, Button2, Image3)";
            return false;
        }
        out.Control = control;
        return true;
    }
    // Verbs are compared with case, so "Tick" ends here.
    error = "unknown command " + verb;
    return false;
}
