// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/Recorder.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Quoting.h"

namespace {

const char* BitName(InputBit bit) {
    switch (bit) {
        case InputBit::Up: return "up";
        case InputBit::Down: return "down";
        case InputBit::Left: return "left";
        case InputBit::Right: return "right";
        case InputBit::Button1: return "button1";
        case InputBit::Button2: return "button2";
        case InputBit::Button9: return "button9";
    }
    return "?";
}

std::string ValueWords(const std::string& key, const std::string& name, const ReplayRecorder::StoreValue& value) {
    std::string line = QuoteWord(key) + " " + QuoteWord(name) + " ";
    if (const auto* n = std::get_if<std::int32_t>(&value)) return line + std::to_string(*n);
    return line + QuoteWord(std::get<std::string>(value));
}

// Store names compare without regard to case.
std::string Folded(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A long stretch of ticks is written out every second, so a crash loses little of the run.
constexpr long long kTicksPerWrite = 60;

std::string KeyLine(int virtualKey) {
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return "key " + std::string(1, char(virtualKey));
    // Two digits at least, so a code is never read as a digit key.
    const std::string code = std::to_string(virtualKey);
    return "key " + (code.size() < 2 ? "0" + code : code);
}

}  // namespace

// ---- ReplayRecorder ----------------------------------------------------------------------------

ReplayRecorder::ReplayRecorder(std::ostream& out, std::uint64_t seed, const std::string& levelsDir) : out_(out) {
    head_.push_back("# Recorded by gorbin --record; replay it with gorbin-headless.");
    // The whole path, so that the recording replays from any folder.
    if (!levelsDir.empty()) head_.push_back("levels " + QuoteWord(std::filesystem::absolute(levelsDir).string()));
    head_.push_back("seed " + std::to_string(seed));
}

void ReplayRecorder::StartUpBegins() { inStartUp_ = true; }

void ReplayRecorder::StartUpEnds() {
    inStartUp_ = false;
    WriteOut();
}

void ReplayRecorder::TickBegins(int lag) {
    if (lag != lag_) {
        Append("lag " + std::to_string(lag));
        lag_ = lag;
    }
    frames_.push_back({});
}

void ReplayRecorder::TickEnds() {
    if (frames_.empty()) return;
    const Frame done = frames_.back();
    frames_.pop_back();
    if (!done.Line) ++pendingTicks_;
    if (pendingTicks_ >= kTicksPerWrite) FlushTicks();
    WriteOut();
}

void ReplayRecorder::CommandBegins(std::string line) {
    Append(std::move(line));
    frames_.push_back({body_.size() - 1});
}

void ReplayRecorder::KeyBegins(int virtualKey) { CommandBegins(KeyLine(virtualKey)); }
void ReplayRecorder::MenuBegins(const std::string& caption) { CommandBegins("menu " + QuoteWord(caption)); }
void ReplayRecorder::CloseBegins() { CommandBegins("close"); }
void ReplayRecorder::StartBegins(int level) { CommandBegins("start " + std::to_string(level)); }

void ReplayRecorder::CommandEnds() {
    if (!frames_.empty()) frames_.pop_back();
    WriteOut();
}

void ReplayRecorder::HeldChange(InputBit bit, bool held) {
    Append(std::string(held ? "hold " : "release ") + BitName(bit));
}

void ReplayRecorder::FormValue(const std::string& control, const std::string& value) {
    Append("form " + control + " " + QuoteWord(value));
}

// The replay's box must stay open while what happened behind it (ticks, input) plays, so
// "answer later" goes before the line that brought the box up, and the answer after.
void ReplayRecorder::BoxShown() {
    if (!inStartUp_) InsertBeforeCurrent("answer later");
}

void ReplayRecorder::BoxAnswered(MsgButton button) {
    if (inStartUp_)  // a replay's start-up box takes its first button, as every such box has
        Append("# a box at start-up was answered " + std::string(MsgButtonName(button)));
    else
        Append(std::string("answer ") + MsgButtonName(button));
}

// Queued before the command that opens the chooser, as the runner takes it.
void ReplayRecorder::FolderChosen(const std::string& dir) {
    InsertBeforeCurrent("folder " + QuoteWord(std::filesystem::absolute(dir).string()));
}

void ReplayRecorder::StoreRead(const std::string& key, const std::string& name, const StoreValue& value) {
    if (inStartUp_) head_.push_back("preset " + ValueWords(key, name, value));
    else InsertBeforeCurrent("store " + ValueWords(key, name, value));
}

void ReplayRecorder::StoreKeyRead(const std::string& key) {
    // Only start-up asks whether a key exists before reading from it.
    if (inStartUp_) head_.push_back("preset " + QuoteWord(key));
}

void ReplayRecorder::Finish() {
    frames_.clear();
    inStartUp_ = false;
    FlushTicks();
    WriteOut();
}

void ReplayRecorder::Append(std::string line) {
    FlushTicks();
    body_.push_back(std::move(line));
}

// Goes before the line of the command running now, which is what the replay runs to get here.
void ReplayRecorder::InsertBeforeCurrent(std::string line) {
    if (frames_.empty()) {
        Append(std::move(line));
        return;
    }
    Frame& current = frames_.back();
    if (!current.Line) {  // a tick that needs a line of its own
        FlushTicks();
        current.Line = body_.size();
        body_.push_back("tick");
    }
    body_.insert(body_.begin() + std::ptrdiff_t(*current.Line), std::move(line));
    ++*current.Line;
}

void ReplayRecorder::FlushTicks() {
    if (pendingTicks_ == 0) return;
    body_.push_back(pendingTicks_ == 1 ? "tick" : "tick " + std::to_string(pendingTicks_));
    pendingTicks_ = 0;
}

// Lines are final once no command is running: nothing can be put before them any more.
void ReplayRecorder::WriteOut() {
    if (!frames_.empty() || inStartUp_) return;
    if (!headWritten_) {
        for (const std::string& line : head_) out_ << line << '\n';
        headWritten_ = true;
    }
    for (const std::string& line : body_) out_ << line << '\n';
    body_.clear();
    out_.flush();
}

// ---- RecordedStore -----------------------------------------------------------------------------

void RecordedStore::Seen(const std::string& key, const std::string& name, bool asText) const {
    if (!Recorder || !valuesSeen_.insert({Folded(key), Folded(name)}).second) return;
    keysSeen_.insert(Folded(key));
    if (!store_.ValueExists(key, name)) return;
    if (!asText)
        if (const auto n = store_.ReadInteger(key, name)) return Recorder->StoreRead(key, name, *n);
    if (const auto text = store_.ReadString(key, name)) Recorder->StoreRead(key, name, *text);
}

bool RecordedStore::KeyExists(const std::string& key) const {
    const bool exists = store_.KeyExists(key);
    if (Recorder && keysSeen_.insert(Folded(key)).second && exists) Recorder->StoreKeyRead(key);
    return exists;
}

void RecordedStore::CreateKey(const std::string& key) {
    keysSeen_.insert(Folded(key));
    store_.CreateKey(key);
}

bool RecordedStore::ValueExists(const std::string& key, const std::string& name) const {
    Seen(key, name, false);
    return store_.ValueExists(key, name);
}

std::optional<std::int32_t> RecordedStore::ReadInteger(const std::string& key, const std::string& name) const {
    Seen(key, name, false);
    return store_.ReadInteger(key, name);
}

std::optional<std::string> RecordedStore::ReadString(const std::string& key, const std::string& name) const {
    Seen(key, name, true);
    return store_.ReadString(key, name);
}

void RecordedStore::WriteInteger(const std::string& key, const std::string& name, std::int32_t value) {
    keysSeen_.insert(Folded(key));
    valuesSeen_.insert({Folded(key), Folded(name)});
    store_.WriteInteger(key, name, value);
}

void RecordedStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    keysSeen_.insert(Folded(key));
    valuesSeen_.insert({Folded(key), Folded(name)});
    store_.WriteString(key, name, value);
}

// ---- RecordedBoxes -----------------------------------------------------------------------------

MsgButton RecordedBoxes::Show(const std::string& text, MsgKind kind, const std::vector<MsgButton>& buttons) {
    if (Recorder) Recorder->BoxShown();
    const MsgButton chosen = boxes_.Show(text, kind, buttons);
    if (Recorder) Recorder->BoxAnswered(chosen);
    return chosen;
}
