// What the game asks of the machine beyond pictures and sprites: the window, message boxes,
// sound output, the settings store and the desktop shell. Each front end (desktop,
// headless) implements these; the game never talks to Qt, SDL or curl itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Waves.h"

enum class MsgKind { Error, Warning, Information, Confirmation };
enum class MsgButton { OK, Cancel, Abort, Retry, Ignore, Yes, No };

const char* MsgButtonName(MsgButton b);
std::optional<MsgButton> MsgButtonFromName(const std::string& name);  // case-insensitive

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    // Modal; returns the button the player chose.
    virtual MsgButton Show(const std::string& text, MsgKind kind,
                           const std::vector<MsgButton>& buttons) = 0;
};

class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    virtual void Initialize() = 0;
    virtual void Finalize() = 0;
    virtual bool Initialized() const = 0;
    // Starts the wave; with `wait`, returns only once it has finished. Silent while the
    // output is finalised.
    virtual void Play(const WaveRef& wave, bool wait) = 0;
};

// The window that shows the surface, as the game sees it.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // Asks the window to close; it closes once control returns to the event loop.
    virtual void RequestClose() = 0;
    virtual int OuterWidth() const = 0;
    virtual int OuterHeight() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual void SetOuterSize(int width, int height) = 0;
    // The display was initialised with these options (DisplayOption bits): full screen or
    // not is decided here.
    virtual void ApplyDisplayOptions(unsigned options) = 0;
    // Shows the surface as the options say; once per frame and by commands that present at
    // once.
    virtual void Present(const Bitmap& surface, unsigned options) = 0;
};

// The per-user registry: keys hold named integer and text values. Value names compare
// without regard to case.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual bool KeyExists(const std::string& key) const = 0;
    virtual void CreateKey(const std::string& key) = 0;
    virtual bool ValueExists(const std::string& key, const std::string& name) const = 0;
    // Empty when the value is missing or holds the other type.
    virtual std::optional<std::int32_t> ReadInteger(const std::string& key,
                                                    const std::string& name) const = 0;
    virtual std::optional<std::string> ReadString(const std::string& key,
                                                  const std::string& name) const = 0;
    // Writing creates the key when it is missing.
    virtual void WriteInteger(const std::string& key, const std::string& name,
                              std::int32_t value) = 0;
    virtual void WriteString(const std::string& key, const std::string& name,
                             const std::string& value) = 0;
};

// Opening things outside the game.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void OpenUrl(const std::string& url) = 0;
    virtual void OpenHelp() = 0;
};

struct Platform {
    WindowHost& Window;
    MessageBoxes& Boxes;
    SoundOutput& Sound;
    SettingsStore& Store;
    Shell& Desktop;
    // The folder holding the set files, level file and code file.
    std::string DataDir;
    // Repeatable runs give a seed; otherwise the game seeds from the clock.
    std::optional<std::uint64_t> RandomSeed;
};
