// SPDX-License-Identifier: GPL-3.0-or-later
// The headless runner's script language, one command per line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/Input.h"
#include "platform/Services.h"

struct ScriptCommand {
    enum class Verb {
        Nothing,  // blank line or comment
        Tick, Hold, Release, Key, Menu, Answer, Lag, Store, Close, Start, Dump, Screenshot,
        Form, Click, Folder,
        Seed, Preset, Levels,  // only at the head of a script, before the game starts
    };
    Verb What = Verb::Nothing;
    long long Count = 0;                 // tick, lag, start
    std::uint64_t Seed = 0;              // seed
    std::vector<InputBit> Keys;          // hold, release
    int KeyCode = 0;                     // key
    std::string Text;                    // menu caption, screenshot file, levels or chosen folder
    std::optional<MsgButton> Answer;     // answer; empty for "answer later"
    std::string StoreKey, StoreName;     // store, preset
    bool KeyOnly = false;                // preset of a key without values
    std::variant<std::int32_t, std::string> StoreValue;
    std::vector<std::string> Names;      // dump
    std::string Control, Value;          // form, click: a control of the open window
};

// False with a reason for a line that is not a command.
bool ParseScriptLine(const std::string& line, ScriptCommand& out, std::string& error);

// The virtual-key code of a key name: a letter, a digit, Space, Enter, Backspace, F1-F12 or
// a decimal code of two or more digits; -1 when it is none of these.
int KeyCodeFromName(const std::string& name);
