// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Bindings.h"

#include <algorithm>

#include "platform/Services.h"

namespace {

// One row per action: its menu text, the suffix that names its stored values (with Keys or Pad in
// front) and the input bit it sets.
struct ActionInfo {
    const char* Label;
    const char* ValueSuffix;
    InputBit Bit;
};

// Indexed by the integer value of Action, so the rows must stay in the enum's order and number
// ActionCount.
constexpr ActionInfo kActions[ActionCount] = {
    {"walk left", "Left", InputBit::Left},       {"walk right", "Right", InputBit::Right},
    {"aim up", "Up", InputBit::Up},              {"aim down", "Down", InputBit::Down},
    {"button 1", "Button1", InputBit::Button1}, {"button 2", "Button2", InputBit::Button2},
    {"pause", "Pause", InputBit::Button9},
};

// Code is the name stored in settings and bound; XkbKeyCode lets a front end turn a hardware key
// number into that name and back.
struct KeyInfo {
    std::string_view Code;
    std::string_view Label;  // on a US keyboard
    int XkbKeyCode;
};

// The keys of a full-size keyboard, with their places as X11 numbers them.
constexpr KeyInfo kKeys[] = {
    {"Escape", "Escape", 9},
    {"Digit1", "1", 10}, {"Digit2", "2", 11}, {"Digit3", "3", 12}, {"Digit4", "4", 13}, {"Digit5", "5", 14},
    {"Digit6", "6", 15}, {"Digit7", "7", 16}, {"Digit8", "8", 17}, {"Digit9", "9", 18}, {"Digit0", "0", 19},
    {"Minus", "-", 20}, {"Equal", "=", 21}, {"Backspace", "Backspace", 22}, {"Tab", "Tab", 23},
    {"KeyQ", "Q", 24}, {"KeyW", "W", 25}, {"KeyE", "E", 26}, {"KeyR", "R", 27}, {"KeyT", "T", 28},
    {"KeyY", "Y", 29}, {"KeyU", "U", 30}, {"KeyI", "I", 31}, {"KeyO", "O", 32}, {"KeyP", "P", 33},
    {"BracketLeft", "[", 34}, {"BracketRight", "]", 35}, {"Enter", "Enter", 36}, {"ControlLeft", "Left Ctrl", 37},
    {"KeyA", "A", 38}, {"KeyS", "S", 39}, {"KeyD", "D", 40}, {"KeyF", "F", 41}, {"KeyG", "G", 42},
    {"KeyH", "H", 43}, {"KeyJ", "J", 44}, {"KeyK", "K", 45}, {"KeyL", "L", 46},
    {"Semicolon", ";", 47}, {"Quote", "'", 48}, {"Backquote", "`", 49}, {"ShiftLeft", "Left Shift", 50},
    {"Backslash", "\\", 51},
    {"KeyZ", "Z", 52}, {"KeyX", "X", 53}, {"KeyC", "C", 54}, {"KeyV", "V", 55}, {"KeyB", "B", 56},
    {"KeyN", "N", 57}, {"KeyM", "M", 58},
    {"Comma", ",", 59}, {"Period", ".", 60}, {"Slash", "/", 61}, {"ShiftRight", "Right Shift", 62},
    {"NumpadMultiply", "Keypad *", 63}, {"AltLeft", "Left Alt", 64}, {"Space", "Space", 65},
    {"CapsLock", "Caps Lock", 66},
    {"F1", "F1", 67}, {"F2", "F2", 68}, {"F3", "F3", 69}, {"F4", "F4", 70}, {"F5", "F5", 71},
    {"F6", "F6", 72}, {"F7", "F7", 73}, {"F8", "F8", 74}, {"F9", "F9", 75}, {"F10", "F10", 76},
    {"NumLock", "Num Lock", 77}, {"ScrollLock", "Scroll Lock", 78},
    {"Numpad7", "Keypad 7", 79}, {"Numpad8", "Keypad 8", 80}, {"Numpad9", "Keypad 9", 81},
    {"NumpadSubtract", "Keypad -", 82}, {"Numpad4", "Keypad 4", 83}, {"Numpad5", "Keypad 5", 84},
    {"Numpad6", "Keypad 6", 85}, {"NumpadAdd", "Keypad +", 86}, {"Numpad1", "Keypad 1", 87},
    {"Numpad2", "Keypad 2", 88}, {"Numpad3", "Keypad 3", 89}, {"Numpad0", "Keypad 0", 90},
    {"NumpadDecimal", "Keypad .", 91}, {"IntlBackslash", "\\ (left of Z)", 94}, {"F11", "F11", 95},
    {"F12", "F12", 96}, {"NumpadEnter", "Keypad Enter", 104}, {"ControlRight", "Right Ctrl", 105},
    {"NumpadDivide", "Keypad /", 106}, {"AltRight", "Right Alt", 108}, {"Home", "Home", 110},
    {"ArrowUp", "Up", 111}, {"PageUp", "Page Up", 112}, {"ArrowLeft", "Left", 113},
    {"ArrowRight", "Right", 114}, {"End", "End", 115}, {"ArrowDown", "Down", 116},
    {"PageDown", "Page Down", 117}, {"Insert", "Insert", 118}, {"Delete", "Delete", 119},
    {"Pause", "Pause", 127}, {"MetaLeft", "Left Super", 133}, {"MetaRight", "Right Super", 134},
    {"ContextMenu", "Menu", 135},
};

// Linear search by stored name; nullptr for any code not in the table, which callers treat as not
// a key.
const KeyInfo* FindKey(std::string_view code) {
    for (const KeyInfo& k : kKeys)
        if (k.Code == code) return &k;
    return nullptr;
}

// Keys the window keeps for itself: Escape, Help, Pause, full screen, Reset.
constexpr std::string_view kReservedKeys[] = {"Escape", "F1", "F2", "F11", "F12"};
// The menu's shortcuts: Ctrl+A, Ctrl+Q; Alt+Enter and Alt with a menu's letter.
constexpr std::string_view kCtrlShortcuts[] = {"KeyA", "KeyQ"};
constexpr std::string_view kAltShortcuts[] = {"Enter", "NumpadEnter", "KeyG", "KeyO", "KeyH"};

// A pad input's stored name and its display text; axis directions carry a + or - suffix, so each
// half of a stick is a separate input.
struct PadInfo {
    std::string_view Name;
    std::string_view Label;
};

constexpr PadInfo kPadInputs[] = {
    {"a", "South button"}, {"b", "East button"}, {"x", "West button"}, {"y", "North button"},
    {"back", "Back"}, {"guide", "Guide"}, {"start", "Start"}, {"leftstick", "Left stick press"},
    {"rightstick", "Right stick press"}, {"leftshoulder", "Left shoulder"},
    {"rightshoulder", "Right shoulder"}, {"dpup", "Pad up"}, {"dpdown", "Pad down"},
    {"dpleft", "Pad left"}, {"dpright", "Pad right"}, {"misc1", "Share"},
    {"paddle1", "Paddle 1"}, {"paddle2", "Paddle 2"}, {"paddle3", "Paddle 3"}, {"paddle4", "Paddle 4"},
    {"touchpad", "Touchpad"},
    {"leftx-", "Left stick left"}, {"leftx+", "Left stick right"}, {"lefty-", "Left stick up"},
    {"lefty+", "Left stick down"}, {"rightx-", "Right stick left"}, {"rightx+", "Right stick right"},
    {"righty-", "Right stick up"}, {"righty+", "Right stick down"},
    {"lefttrigger", "Left trigger"}, {"righttrigger", "Right trigger"},
};

const PadInfo* FindPad(std::string_view name) {
    for (const PadInfo& p : kPadInputs)
        if (p.Name == name) return &p;
    return nullptr;
}

// Works for the fixed tables and for the bound vectors alike, comparing each element with the name
// as a string_view.
template <class Range>
bool Contains(const Range& range, std::string_view name) {
    return std::find(std::begin(range), std::end(range), name) != std::end(range);
}

// Splits at every comma and trims spaces, not tabs, from both ends of each part; empty parts are
// kept: " KeyA , ,Space" gives {"KeyA", "", "Space"}.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        std::string_view part = text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        parts.emplace_back(part);
        if (comma == std::string_view::npos) return parts;
        from = comma + 1;
    }
}

// The whole list fails on any disallowed name (an empty part included), any duplicate, or more
// than most names; there is no partial result.
std::optional<std::vector<std::string>> ParseList(std::string_view text, std::size_t most, bool (*allowed)(std::string_view)) {
    std::vector<std::string> names;
    // Empty or all-space text is a valid empty list, which unbinds the action rather than counting
    // as an error.
    if (text.find_first_not_of(' ') == std::string_view::npos) return names;  // none bound
    for (std::string& name : Split(text)) {
        if (!allowed(name) || Contains(names, name)) return std::nullopt;
        names.push_back(std::move(name));
    }
    if (names.size() > most) return std::nullopt;
    return names;
}

// Stored and newly bound keys must be in the key table and not reserved.
bool BindableKey(std::string_view code) { return IsKeyName(code) && !IsReservedKey(code); }

// Takes `name` out of every list and puts it in `lists[a]` at `slot` (or at the end).
bool Bind(std::array<std::vector<std::string>, ActionCount>& lists, Action a, std::size_t slot,
          const std::string& name, std::size_t most) {
    // Erasing from every list first, the target's own included, keeps each name on one action and
    // stops a rebind within the same list from duplicating it.
    for (auto& list : lists) std::erase(list, name);
    auto& own = lists[std::size_t(a)];
    // A slot inside the list replaces what was there: own {A, B, C} binding C to slot 0 erases C,
    // then overwrites A, leaving {C, B}.
    if (slot < own.size()) own[slot] = name;
    else if (own.size() < most) own.push_back(name);
    else return false;
    return true;
}

// Returns the lowest-indexed action holding the name, or nullopt when no list has it.
std::optional<Action> Find(const std::array<std::vector<std::string>, ActionCount>& lists, std::string_view name) {
    for (int a = 0; a < ActionCount; ++a)
        if (Contains(lists[std::size_t(a)], name)) return Action(a);
    return std::nullopt;
}

}  // namespace

// These four lookups index kActions directly, so the action must lie in 0 to ActionCount - 1;
// value names come out as, for instance, KeysLeft and PadLeft.
const char* ActionLabel(Action a) { return kActions[int(a)].Label; }
InputBit ActionBit(Action a) { return kActions[int(a)].Bit; }
std::string KeysValueName(Action a) { return std::string("Keys") + kActions[int(a)].ValueSuffix; }
std::string PadValueName(Action a) { return std::string("Pad") + kActions[int(a)].ValueSuffix; }

// Pause gets no default keyboard key here, only the pad's start; on the keyboard F2 reaches it
// through BitOfKey.
Bindings Bindings::Defaults() {
    Bindings b;
    b.KeysOf(Action::Left) = {"KeyH", "ArrowLeft", "Numpad4"};
    b.KeysOf(Action::Right) = {"KeyL", "ArrowRight", "Numpad6"};
    b.KeysOf(Action::Up) = {"KeyK", "ArrowUp", "Numpad8"};
    b.KeysOf(Action::Down) = {"KeyJ", "ArrowDown", "Numpad2"};
    b.KeysOf(Action::Button1) = {"KeyZ", "Space"};
    b.KeysOf(Action::Button2) = {"KeyX", "Enter", "NumpadEnter"};
    b.PadOf(Action::Left) = {"dpleft", "leftx-"};
    b.PadOf(Action::Right) = {"dpright", "leftx+"};
    b.PadOf(Action::Up) = {"dpup", "lefty-"};
    b.PadOf(Action::Down) = {"dpdown", "lefty+"};
    b.PadOf(Action::Button1) = {"a"};
    b.PadOf(Action::Button2) = {"b"};
    b.PadOf(Action::Pause) = {"start"};
    return b;
}

std::optional<Action> Bindings::ActionOfKey(std::string_view code) const { return Find(Keys, code); }
std::optional<Action> Bindings::ActionOfPad(std::string_view input) const { return Find(Pad, input); }

// F2 is checked first and always sets the pause bit whatever the bindings hold; other codes set
// the bit of the action bound to them, if any.
std::optional<InputBit> Bindings::BitOfKey(std::string_view code) const {
    if (code == "F2") return InputBit::Button9;
    if (const auto a = ActionOfKey(code)) return ActionBit(*a);
    return std::nullopt;
}

// Validity is checked before Bind, so an unknown or reserved code leaves every list unchanged;
// false also comes when the slot is past the end of a full list.
bool Bindings::BindKey(Action a, std::size_t slot, const std::string& code) {
    return BindableKey(code) && Bind(Keys, a, slot, code, MaxKeys);
}

bool Bindings::BindPad(Action a, std::size_t slot, const std::string& input) {
    return IsPadName(input) && Bind(Pad, a, slot, input, MaxPadInputs);
}

Bindings Bindings::Load(const SettingsStore& store, const std::string& key, std::vector<std::string>& unreadable) {
    // Starts from the defaults, so any action without stored values keeps its default inputs.
    Bindings b = Defaults();
    const auto read = [&](const std::string& name, auto parse, std::vector<std::string>& into) {
        // An absent value is silent; one present but unreadable or rejected by the parser is
        // reported by name in unreadable, and the default stays.
        if (!store.ValueExists(key, name)) return;
        const auto text = store.ReadString(key, name);
        const auto names = text ? parse(*text) : std::nullopt;
        if (names) into = *names;
        else unreadable.push_back(name);
    };
    for (int i = 0; i < ActionCount; ++i) {
        read(KeysValueName(Action(i)), ParseKeyList, b.Keys[std::size_t(i)]);
        read(PadValueName(Action(i)), ParsePadList, b.Pad[std::size_t(i)]);
    }
    // A key or pad input holds one action only: where values edited by hand give it to two,
    // the first action keeps it.
    for (int i = 0; i < ActionCount; ++i)
        for (int j = 0; j < i; ++j) {
            // Later actions lose names an earlier one holds: KeysLeft "KeyA" and KeysRight
            // "KeyA,KeyD" leave Right with only KeyD, and this also settles a stored list clashing
            // with another action's default.
            for (const std::string& name : b.Keys[std::size_t(j)]) std::erase(b.Keys[std::size_t(i)], name);
            for (const std::string& name : b.Pad[std::size_t(j)]) std::erase(b.Pad[std::size_t(i)], name);
        }
    return b;
}

// Writes both values for every action, even empty ones, so an unbound action comes back from Load
// as empty rather than as its defaults.
void Bindings::Save(SettingsStore& store, const std::string& key) const {
    for (int i = 0; i < ActionCount; ++i) {
        store.WriteString(key, KeysValueName(Action(i)), JoinNames(Keys[std::size_t(i)]));
        store.WriteString(key, PadValueName(Action(i)), JoinNames(Pad[std::size_t(i)]));
    }
}

bool IsKeyName(std::string_view code) { return FindKey(code) != nullptr; }

// The first list is reserved in every case; the modifier flags add more: KeyA is reserved only
// with ctrl, Enter only with alt.
bool IsReservedKey(std::string_view code, bool ctrl, bool alt) {
    return Contains(kReservedKeys, code) || (ctrl && Contains(kCtrlShortcuts, code)) ||
           (alt && Contains(kAltShortcuts, code));
}

// Unknown codes fall back to the code itself, so a non-empty code never gets an empty label.
std::string KeyLabel(std::string_view code) {
    const KeyInfo* k = FindKey(code);
    return k ? std::string(k->Label) : std::string(code);
}

// 0 is returned for a code outside the table.
int XkbKeyCodeOf(std::string_view code) {
    const KeyInfo* k = FindKey(code);
    return k ? k->XkbKeyCode : 0;
}

// Reverse search; the first entry with that number wins, and an unknown number gives an empty
// name.
std::string KeyNameOfXkbKeyCode(int keyCode) {
    for (const KeyInfo& k : kKeys)
        if (k.XkbKeyCode == keyCode) return std::string(k.Code);
    return {};
}

bool IsPadName(std::string_view input) { return FindPad(input) != nullptr; }

// As KeyLabel: an unknown input is shown by its raw name.
std::string PadLabel(std::string_view input) {
    const PadInfo* p = FindPad(input);
    return p ? std::string(p->Label) : std::string(input);
}

// Stored key lists use the same rule as BindKey, so a reserved key in the settings makes the whole
// value unreadable.
std::optional<std::vector<std::string>> ParseKeyList(std::string_view text) {
    return ParseList(text, Bindings::MaxKeys, BindableKey);
}

std::optional<std::vector<std::string>> ParsePadList(std::string_view text) {
    return ParseList(text, Bindings::MaxPadInputs, IsPadName);
}

// Joins with bare commas, which Split reads back; an empty list gives empty text, which ParseList
// reads as no bindings.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
    return text;
}
