// SPDX-License-Identifier: GPL-3.0-or-later
// What the game asks of the machine beyond pictures and sprites: the window, message boxes,
// sound output, the settings store and the desktop shell. Each front end (desktop,
// headless) implements these; the game never talks to Qt, SDL or curl itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Bindings.h"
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
    // One tune at a time, from its Ogg Vorbis bytes, looping or played once; a new tune takes
    // the place of the one playing and starts unpaused. Silent while the output is finalised,
    // and finalising stops it.
    virtual void PlayMusic(const std::string& name, const std::string& ogg, bool loop) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic(bool paused) = 0;
    // Every wave and the music at this share of full loudness, in percent (25 to 100).
    virtual void SetVolume(int percent) = 0;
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
    // While another window of the game is up, the main window steps aside.
    virtual void Hide() = 0;
    virtual void Show() = 0;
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

// ---- mailing -------------------------------------------------------------------------------

// One plain-text mail and the server it goes through. Texts are 8-bit Western characters.
struct MailMessage {
    std::string Host;
    int Port = 25;
    std::string ClientName;  // the name the client greets the server with (EHLO)
    std::string From;
    std::vector<std::string> To;
    std::string Subject;
    std::vector<std::string> Body;  // lines, without their line breaks
};

// An SMTP client. Send connects, delivers and disconnects, and returns only when done; while
// it waits, the front end's windows keep working. A line break in a header field never
// reaches the wire, so the fields cannot add headers or recipients.
class MailClient {
public:
    virtual ~MailClient() = default;
    // False with a reason when the message was not accepted: refused, timed out, cut off
    // or answered with an error.
    virtual bool Send(const MailMessage& message, std::string& error) = 0;
    // False for a client that only hands the mail to the player's own mail program: whether
    // it ever goes out is not known here, so the game must not say it was sent.
    virtual bool ConfirmsDelivery() const { return true; }
};

enum class MailPage { TabSheet2, TabSheet3 };
const char* MailPageName(MailPage page);

// The score-mailing window as the front end sees it: the game's window logic owns the
// controls' contents and handlers; the front end draws them and writes the player's typing
// and ticking back into them.
class MailForm {
public:
    std::string Caption;
    std::string Edit1, Edit2;         // one-line edits: address and name
    std::vector<std::string> Memo1;   // the note, a line each
    bool CheckBox1 = true;
    MailPage ActivePage = MailPage::TabSheet2;
    bool Visible = true;
    // Set, the window closes once the handler running returns.
    std::optional<MsgButton> ModalResult;

    virtual void Button1Click() = 0;
    virtual void Button2Click() = 0;
    virtual void Image3Click() = 0;

protected:
    ~MailForm() = default;
};

// A multi-line edit's text as its lines: split at LF (a CR before it dropped); a final line
// break ends the last line instead of starting an empty one.
std::vector<std::string> MemoLines(const std::string& text);

// A one-line text with every CR and LF taken out, so it cannot break a header or a line.
std::string OneLine(const std::string& text);

// Shows the game's modal windows.
class FormHost {
public:
    virtual ~FormHost() = default;
    // Returns once the form's ModalResult is set (or the system closed the window, which
    // sets it to Cancel).
    virtual void ShowModal(MailForm& form) = 0;
    // Shows the form's page and visibility at once, while its handler is still running.
    virtual void Repaint(MailForm& form) = 0;
    // Lets the player change the keys and pad inputs of the actions; false when the player
    // kept them (or the front end has no such window).
    virtual bool ChooseControls(Bindings& bindings) {
        (void)bindings;
        return false;
    }
    // Whether ChooseFolder lets the player pick a folder at all.
    virtual bool ChoosesFolders() const { return false; }
    // Lets the player pick a folder, opening in `start` (the front end's choice when empty) with
    // `places` offered beside the folders; empty when the player cancelled.
    virtual std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start,
                                                    const std::vector<std::string>& places) {
        (void)caption, (void)start, (void)places;
        return std::nullopt;
    }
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
    MailClient& Mail;
    FormHost& Forms;
};
