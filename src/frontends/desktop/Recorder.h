// SPDX-License-Identifier: GPL-3.0-or-later
// `gorbin --record FILE`: writes what the desktop hands the game as a gorbin-headless script,
// so the run can be replayed frame for frame. Everything is taken at the game's door and the
// platform seam: the seed, the store values the game reads, every tick's lag count, every
// change of the held input states, typed keys, menu commands, the mail window's controls and
// the answer to every box. The game itself knows nothing of it.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/GameDoor.h"
#include "platform/Input.h"
#include "platform/Services.h"

class ReplayRecorder final : public GameDoor::Watcher {
public:
    // Writes to `out`, which must outlive the recorder.
    // `levelsDir`: the level pack played, empty for the built-in levels.
    ReplayRecorder(std::ostream& out, std::uint64_t seed, const std::string& levelsDir = "");
    ~ReplayRecorder() { Finish(); }

    // The first showing of the window: what start-up reads goes to the script's head, where
    // the replay puts it in place before its own start-up.
    void StartUpBegins() override;
    void StartUpEnds() override;

    // Everything the game does runs inside one of these: a tick, or a command given by
    // `line` (a key, a menu command, a click in the mail window, the close button).
    void TickBegins(int lag) override;
    void TickEnds() override;
    void CommandBegins(std::string line);
    void CommandEnds() override;
    void KeyBegins(int virtualKey) override;
    void MenuBegins(const std::string& caption) override;
    void CloseBegins() override;
    void StartBegins(int level) override;

    void HeldChange(InputBit bit, bool held) override;
    void FormValue(const std::string& control, const std::string& value);
    void BoxShown();
    void BoxAnswered(MsgButton button);
    // The folder a folder chooser gave; the replay's chooser gives it again.
    void FolderChosen(const std::string& dir);
    using StoreValue = std::variant<std::int32_t, std::string>;
    void StoreRead(const std::string& key, const std::string& name, const StoreValue& value);
    void StoreKeyRead(const std::string& key);

    // Writes out all that is pending; called at the end and safe to call again.
    void Finish();

private:
    struct Frame {
        std::optional<std::size_t> Line;  // of its command in body_; a tick gets one only when needed
    };
    void Append(std::string line);
    void InsertBeforeCurrent(std::string line);
    void FlushTicks();
    void WriteOut();

    std::ostream& out_;
    std::vector<std::string> head_, body_;
    bool headWritten_ = false, inStartUp_ = false;
    std::vector<Frame> frames_;
    long long pendingTicks_ = 0;  // finished ticks at lag_ not yet written
    int lag_ = 0;
};

// The store as the game sees it, telling the recorder every value the game reads that it has
// not written itself: those are what the replay must find in its own store.
class RecordedStore : public SettingsStore {
public:
    explicit RecordedStore(SettingsStore& store) : store_(store) {}
    ReplayRecorder* Recorder = nullptr;

    bool KeyExists(const std::string& key) const override;
    void CreateKey(const std::string& key) override;
    bool ValueExists(const std::string& key, const std::string& name) const override;
    std::optional<std::int32_t> ReadInteger(const std::string& key, const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& key, const std::string& name) const override;
    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override;
    void WriteString(const std::string& key, const std::string& name, const std::string& value) override;

private:
    // Records the value the first time the game touches it; `asText` when it was read as text.
    void Seen(const std::string& key, const std::string& name, bool asText) const;

    SettingsStore& store_;
    mutable std::set<std::string> keysSeen_;
    mutable std::set<std::pair<std::string, std::string>> valuesSeen_;
};

// The boxes as the game sees them, telling the recorder when one opens and what it got.
class RecordedBoxes : public MessageBoxes {
public:
    explicit RecordedBoxes(MessageBoxes& boxes) : boxes_(boxes) {}
    ReplayRecorder* Recorder = nullptr;

    MsgButton Show(const std::string& text, MsgKind kind, const std::vector<MsgButton>& buttons) override;

private:
    MessageBoxes& boxes_;
};
