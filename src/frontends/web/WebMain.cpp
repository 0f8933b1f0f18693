// SPDX-License-Identifier: GPL-3.0-or-later
// The browser front end: the game in WebAssembly, driven only through GameDoor; the page
// (gorbin-page.js) owns the clock, the keys, the canvas, the menu bar and the dialogs.
//
// Blocking calls. The game asks for a box's answer (and waits for a wave played with waiting)
// as a call that returns only when done, as a modal window does. A page cannot block, so the
// build uses ASYNCIFY: a call that must wait sleeps (emscripten_sleep), which unwinds the wasm
// stack back to the page's event loop and rewinds it when the sleep ends. While it sleeps:
//   - the page keeps its requestAnimationFrame clock and calls gorbin_tick as usual. A box
//     shown by a tick leaves the door's tick guard set, so those ticks are turned away, as on
//     the desktop; a box shown by a menu command or a key (Reset's question) does not, so the
//     game runs on behind the dialog, as the desktop's timer runs on behind its box.
//   - a wave played with waiting holds the page's clock instead: the desktop waits for it
//     without running its event loop, so no tick runs meanwhile, and the clock picks up from
//     the end of the wait rather than catching up.
//   - only one call can be asleep at a time. A second call that would wait while one sleeps
//     (a tick behind Reset's question that shows a box of its own, or plays a wave with
//     waiting) does not wait: the box takes its first button, the wave plays on without the
//     wait. Calls that do not wait (ticks, held keys, reading the surface) run freely.
//   - the page calls every export that may wait through ccall with {async: true} and starts
//     no other such call (menu command, typed key, close) until it has finished; the HTML
//     dialog is modal, so the player cannot start one either. Every other call goes to the
//     export directly (Module._gorbin_tick ...), never through ccall: in emscripten 3.1.6 a
//     ccall made while a call sleeps takes over the sleeping call's promise, which then never
//     settles (tried: the page stopped taking commands after the first "start" wave).
//   - tried in headless chromium: Reset's question (ticks ran on at 60 a second behind it),
//     Quit's question, a box shown by a tick (a missing level set: ticks turned away while it
//     was up), the "start" wave (no tick during it).
// A box is an HTML <dialog> with exactly the buttons the game names; the page writes the
// chosen button into gorbin_answer_box, which ends the sleep.
// The mail window is a form on the page, and it cannot sleep the same way: its handlers show
// boxes ("Please enter your Name"), and a box cannot sleep inside the window's sleep. So its
// ShowModal sleeps in short steps; the page writes the player's typing straight into the form
// (plain calls, which run while it sleeps) and queues a click, which ShowModal runs itself
// between two sleeps, outside any sleep, so that a handler's box sleeps as any other box does.
// "Send Scores" hands the mail to the player's own mail program as a mailto: link
// (platform/mail/MailtoMail): the page cannot speak SMTP, and since it cannot know whether the
// mail goes out, no thanks follow.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "platform/Display.h"
#include "platform/Json.h"
#include "platform/MemoryStore.h"
#include "platform/Menu.h"
#include "platform/Services.h"
#include "platform/mail/MailtoMail.h"
#include "frontends/web/WebKeys.h"
#include "mail/MailControls.h"

namespace {

// ---- what the page does for us (gorbin-page.js defines these on Module) -----------------------
// The game's texts are 8-bit Western characters: they cross to the page as Latin-1 (latin1()),
// never as UTF-8, so the hall of fame's bytes come back as they went.

EM_JS(void, PagePresent, (const std::uint8_t* rgba, int width, int height, unsigned options), {
    Module.gorbinPage.present(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, options);
});
EM_JS(void, PageShowBox, (const char* text, int kind, const char* buttons), {
    Module.gorbinPage.showBox(Module.gorbinPage.latin1(text), kind, UTF8ToString(buttons));
});
EM_JS(void, PageCloseRequested, (), { Module.gorbinPage.closeRequested(); });
EM_JS(void, PageDisplayOptions, (unsigned options), { Module.gorbinPage.displayOptions(options); });
EM_JS(int, PageClientWidth, (), { return Module.gorbinPage.clientWidth(); });
EM_JS(int, PageClientHeight, (), { return Module.gorbinPage.clientHeight(); });
EM_JS(void, PageSetClientSize, (int width, int height), { Module.gorbinPage.setClientSize(width, height); });
EM_JS(void, PageSetVisible, (int visible), { Module.gorbinPage.setVisible(visible); });
EM_JS(void, PageSoundStart, (), { Module.gorbinPage.soundStart(); });
EM_JS(void, PageSoundStop, (), { Module.gorbinPage.soundStop(); });
EM_JS(int, PagePlayWave, (const char* name, const std::uint8_t* samples, int bytes, int channels, int rate, int bits),
      { return Module.gorbinPage.playWave(Module.gorbinPage.latin1(name), HEAPU8.subarray(samples, samples + bytes), channels,
                                          rate, bits); });
EM_JS(void, PagePlayMusic, (const char* name, const char* ogg, int bytes, int loop),
      { Module.gorbinPage.playMusic(Module.gorbinPage.latin1(name), HEAPU8.slice(ogg, ogg + bytes), loop !== 0); });
EM_JS(void, PageStopMusic, (), { Module.gorbinPage.stopMusic(); });
EM_JS(void, PagePauseMusic, (int paused), { Module.gorbinPage.pauseMusic(paused !== 0); });
EM_JS(void, PageSetVolume, (int percent), { Module.gorbinPage.setVolume(percent); });
EM_JS(char*, PageLoadStore, (), {
    var text = Module.gorbinPage.loadStore();
    var p = _malloc(text.length + 1);
    for (var i = 0; i < text.length; i++) HEAPU8[p + i] = text.charCodeAt(i) & 255;
    HEAPU8[p + text.length] = 0;
    return p;
});
EM_JS(void, PageSaveStore, (const char* text), { Module.gorbinPage.saveStore(Module.gorbinPage.latin1(text)); });
EM_JS(void, PageOpenUrl, (const char* url), { Module.gorbinPage.openUrl(Module.gorbinPage.latin1(url)); });
EM_JS(void, PageOpenHelp, (), { Module.gorbinPage.openHelp(); });
EM_JS(void, PageOpenMail, (const char* link), { Module.gorbinPage.openMail(UTF8ToString(link)); });
EM_JS(void, PageShowForm, (const char* json), { Module.gorbinPage.showForm(JSON.parse(UTF8ToString(json))); });
EM_JS(void, PageSyncForm, (const char* page, int visible), { Module.gorbinPage.syncForm(UTF8ToString(page), visible); });
EM_JS(void, PageCloseForm, (), { Module.gorbinPage.closeForm(); });
EM_JS(void, PageShowControls, (const char* text), { Module.gorbinPage.showControls(UTF8ToString(text)); });
EM_JS(void, PageDownloadSnapshot, (const std::uint8_t* bytes, int size),
      { Module.gorbinPage.downloadSnapshot(HEAPU8.slice(bytes, bytes + size)); });

// Waves and boxes are listed for the next gorbin.dump(); a page nobody dumps keeps only the
// latest ones.
void KeepForDump(std::vector<std::string>& list, const std::string& name) {
    constexpr std::size_t kMostKept = 1000;
    if (list.size() == kMostKept) list.erase(list.begin());
    list.push_back(name);
}

// What the call that sleeps now waits for; while one sleeps, nothing else may.
enum class Sleep { None, Box, Wave, Form };
Sleep sleeping = Sleep::None;

class WebWindow : public WindowHost {
public:
    // The page has no frame round the canvas: the outer size is the client size.
    void RequestClose() override { PageCloseRequested(); }
    int OuterWidth() const override { return ClientWidth(); }
    int OuterHeight() const override { return ClientHeight(); }
    int ClientWidth() const override { return PageClientWidth(); }
    int ClientHeight() const override { return PageClientHeight(); }
    void SetOuterSize(int width, int height) override { PageSetClientSize(width, height); }
    void ApplyDisplayOptions(unsigned options) override { PageDisplayOptions(options); }
    void Present(const Bitmap& surface, unsigned options) override {
        const int w = surface.Width(), h = surface.Height();
        rgba_.resize(std::size_t(w) * std::size_t(h) * 4);
        std::uint8_t* out = rgba_.data();
        for (int y = 0; y < h; ++y) {
            const Colour* row = surface.Row(y);
            for (int x = 0; x < w; ++x, out += 4) {
                out[0] = std::uint8_t(row[x] >> 16);
                out[1] = std::uint8_t(row[x] >> 8);
                out[2] = std::uint8_t(row[x]);
                out[3] = 0xFF;
            }
        }
        PagePresent(rgba_.data(), w, h, options);
    }
    void Hide() override { PageSetVisible(0); }
    void Show() override { PageSetVisible(1); }

private:
    std::vector<std::uint8_t> rgba_;
};

int boxAnswer = -1;  // the chosen button's MsgButton, once the page has one

class WebBoxes : public MessageBoxes {
public:
    MsgButton Show(const std::string& text, MsgKind kind, const std::vector<MsgButton>& buttons) override {
        KeepForDump(Shown, text);
        const MsgButton first = buttons.empty() ? MsgButton::OK : buttons.front();
        if (sleeping != Sleep::None) return first;  // see the top of this file
        std::string names;
        for (MsgButton b : buttons) names += std::string(names.empty() ? "" : ",") + MsgButtonName(b);
        if (names.empty()) names = MsgButtonName(MsgButton::OK);
        boxAnswer = -1;
        PageShowBox(text.c_str(), int(kind), names.c_str());
        sleeping = Sleep::Box;
        while (boxAnswer < 0) emscripten_sleep(10);
        sleeping = Sleep::None;
        return MsgButton(boxAnswer);
    }
    std::vector<std::string> Shown;  // texts since the last dump
};

class WebSound : public SoundOutput {
public:
    void Initialize() override {
        initialized_ = true;
        PageSoundStart();
    }
    void Finalize() override {
        initialized_ = false;
        PageStopMusic();
        PageSoundStop();
    }
    bool Initialized() const override { return initialized_; }
    void Play(const WaveRef& wave, bool wait) override {
        if (!initialized_ || !wave) return;
        KeepForDump(Played, wave->Name);
        const WaveRef take = takes_.Pick(wave);
        const int ms = PagePlayWave(take->Name.c_str(), take->Samples.data(), int(take->Samples.size()),
                                    take->Channels, take->SampleRate, take->BitsPerSample);
        if (!wait || ms <= 0 || sleeping != Sleep::None) return;
        sleeping = Sleep::Wave;
        emscripten_sleep(unsigned(ms));
        sleeping = Sleep::None;
    }

    void PlayMusic(const std::string& name, const std::string& ogg, bool loop) override {
        if (!initialized_) return PageStopMusic();
        PagePlayMusic(name.c_str(), ogg.data(), int(ogg.size()), loop ? 1 : 0);
    }
    void StopMusic() override { PageStopMusic(); }
    void PauseMusic(bool paused) override { PagePauseMusic(paused ? 1 : 0); }
    void SetVolume(int percent) override { PageSetVolume(percent); }

    std::vector<std::string> Played;  // names since the last dump

private:
    bool initialized_ = false;
    TakePicker takes_;
};

// The registry's keys and values, kept whole in the page's localStorage after every write.
class WebStore : public MemoryStore {
public:
    WebStore() {
        char* text = PageLoadStore();
        std::string error;
        if (text && *text && !Deserialise(text, &error)) emscripten_log(EM_LOG_WARN, "settings not read: %s", error.c_str());
        std::free(text);
    }
    void CreateKey(const std::string& key) override {
        MemoryStore::CreateKey(key);
        Save();
    }
    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override {
        MemoryStore::WriteInteger(key, name, value);
        Save();
    }
    void WriteString(const std::string& key, const std::string& name, const std::string& value) override {
        MemoryStore::WriteString(key, name, value);
        Save();
    }

private:
    void Save() const { PageSaveStore(Serialise().c_str()); }
};

class WebShell : public Shell {
public:
    void OpenUrl(const std::string& url) override { PageOpenUrl(url.c_str()); }
    void OpenHelp() override { PageOpenHelp(); }
};

// The mail window as a form on the page: its controls from the window's table, with what the
// form holds now.
std::string FormJson(const MailForm& form) {
    Json::Array controls;
    for (const MailControl& c : MailControls) {
        Json::Object o;
        o.emplace_back("name", c.Name);
        o.emplace_back("page", MailPageName(c.Page));
        o.emplace_back("kind", MailControlKindName(c.Kind));
        o.emplace_back("text", c.Text);
        o.emplace_back("x", c.X);
        o.emplace_back("y", c.Y);
        o.emplace_back("width", c.Width);
        o.emplace_back("height", c.Height);
        o.emplace_back("heading", c.HeadingPixels);
        controls.push_back(std::move(o));
    }
    std::string note;
    for (std::size_t i = 0; i < form.Memo1.size(); ++i) note += (i ? "\n" : "") + form.Memo1[i];
    Json::Object values;
    values.emplace_back("Edit1", form.Edit1);
    values.emplace_back("Edit2", form.Edit2);
    values.emplace_back("Memo1", note);
    values.emplace_back("CheckBox1", form.CheckBox1);
    Json::Object o;
    o.emplace_back("caption", form.Caption);
    o.emplace_back("width", MailClientWidth);
    o.emplace_back("height", MailClientHeight);
    o.emplace_back("page", MailPageName(form.ActivePage));
    o.emplace_back("controls", std::move(controls));
    o.emplace_back("values", std::move(values));
    return Json(std::move(o)).Dump();
}

// The bindings as the page's Controls window takes them: a line an action, its label, keys and
// pad inputs apart by tabs.
std::string ControlsText(const Bindings& b) {
    std::string text;
    for (int a = 0; a < ActionCount; ++a)
        text += std::string(ActionLabel(Action(a))) + "\t" + JoinNames(b.Keys[std::size_t(a)]) + "\t" +
                JoinNames(b.Pad[std::size_t(a)]) + "\n";
    return text;
}

// The window's answer, the same lines without the labels, read as the settings values are.
std::optional<Bindings> ControlsFromText(const std::string& text) {
    MemoryStore values;
    const std::string key = "Controls";
    std::size_t from = 0;
    for (int a = 0; a < ActionCount; ++a) {
        const std::size_t end = text.find('\n', from), tab = text.find('\t', from);
        if (end == std::string::npos || tab == std::string::npos || tab > end) return std::nullopt;
        values.WriteString(key, KeysValueName(Action(a)), text.substr(from, tab - from));
        values.WriteString(key, PadValueName(Action(a)), text.substr(tab + 1, end - tab - 1));
        from = end + 1;
    }
    std::vector<std::string> unreadable;
    Bindings b = Bindings::Load(values, key, unreadable);
    if (!unreadable.empty()) return std::nullopt;
    return b;
}

// See the top of this file for how the window waits.
class WebForms : public FormHost {
public:
    void ShowModal(MailForm& form) override {
        // Only one call can sleep: a window opened inside another's wait closes at once, as
        // the system would close it.
        if (sleeping != Sleep::None || showing_) {
            if (!form.ModalResult) form.ModalResult = MsgButton::Cancel;
            return;
        }
        showing_ = &form;
        clicked_.clear();
        PageShowForm(FormJson(form).c_str());
        while (!form.ModalResult) {
            if (!clicked_.empty()) {
                const std::string control = std::move(clicked_);
                clicked_.clear();
                ClickMailControl(form, control);
                Repaint(form);
                continue;
            }
            sleeping = Sleep::Form;
            emscripten_sleep(10);
            sleeping = Sleep::None;
        }
        PageCloseForm();
        showing_ = nullptr;
    }
    void Repaint(MailForm& form) override {
        if (&form == showing_) PageSyncForm(MailPageName(form.ActivePage), form.Visible ? 1 : 0);
    }
    // The player's typing and ticking, written into the form as it happens.
    bool Enter(const std::string& control, const std::string& value) {
        return showing_ && EnterMailValue(*showing_, control, value);
    }
    // A click runs once the window's wait comes round; none while a handler runs (its box is
    // up, or the first press is still sending).
    bool Click(const std::string& control) {
        if (!showing_ || sleeping != Sleep::Form || !clicked_.empty()) return false;
        clicked_ = control;
        return true;
    }

    const MailForm* Showing() const { return showing_; }

    // The Controls window waits as a box does, in one sleep: it shows no box of the game's.
    bool ChooseControls(Bindings& bindings) override {
        if (sleeping != Sleep::None || showing_) return false;
        controlsAnswer_.reset();
        PageShowControls(ControlsText(bindings).c_str());
        while (!controlsAnswer_) {
            sleeping = Sleep::Form;
            emscripten_sleep(10);
            sleeping = Sleep::None;
        }
        const std::optional<Bindings> chosen = ControlsFromText(*controlsAnswer_);
        if (!chosen || *chosen == bindings) return false;
        bindings = *chosen;
        return true;
    }
    // Empty: the player cancelled.
    void AnswerControls(std::string text) { controlsAnswer_ = std::move(text); }

private:
    MailForm* showing_ = nullptr;
    std::string clicked_;
    std::optional<std::string> controlsAnswer_;
};

struct WebGame {
    WebWindow Window;
    WebBoxes Boxes;
    WebSound Sound;
    WebStore Store;
    WebShell Desktop;
    MailtoMail Mail{[](const std::string& link) { PageOpenMail(link.c_str()); }};
    WebForms Forms;
    Platform Machine{Window, Boxes, Sound, Store, Desktop, "/Data", std::nullopt, Mail, Forms};
    TForm1 Game{Machine};
    GameDoor Door{Game};
    // Settled after every tick, so a key tapped between two ticks is still seen.
    TapLatch Taps{Door};
    // The controllers, apart from the keys as on the desktop: what each pad holds.
    TapLatch PadTaps{Door};
    std::vector<InputStates> PadsHeld;
    long long Ticks = 0;  // ticks run
};

std::unique_ptr<WebGame> web;

// Save Snapshot writes snapshots/GorbinN.bmp into the page's in-memory files: each is handed to
// the page, which downloads it under the player's own count, and goes, so none piles up.
void HandOverSnapshots() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory("snapshots", ec)) return;
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator("snapshots", ec)) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        PageDownloadSnapshot(bytes.data(), int(bytes.size()));
        fs::remove(file, ec);
    }
}

// The menu bar as JSON for the page: captions, shortcuts, marks and enabled states.
Json MenuJson(const MenuItem& item) {
    Json::Object o;
    o.emplace_back("caption", item.Caption);
    o.emplace_back("shortcut", item.Shortcut);
    o.emplace_back("checkable", item.Checkable);
    o.emplace_back("checked", item.Checked);
    o.emplace_back("enabled", item.Enabled);
    Json::Array items;
    for (const MenuItem& child : item.Items) items.push_back(MenuJson(child));
    o.emplace_back("items", std::move(items));
    return o;
}

std::string returned;  // the text a call hands back, kept until the next such call

const char* Hand(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void gorbin_start() {
    web = std::make_unique<WebGame>();
    web->Door.Show();
}

EMSCRIPTEN_KEEPALIVE int gorbin_tick(int lag) {
    if (!web) return 0;
    const bool ran = web->Door.Tick(lag);
    if (ran) ++web->Ticks;
    // Let go of the keys tapped before this tick only now that its poll has seen them (as the
    // desktop's clock does, also when the door turned the tick away).
    web->Taps.Settle();
    web->PadTaps.Settle();
    return ran ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int gorbin_timer_enabled() { return web && web->Door.TimerEnabled() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int gorbin_closed() { return !web || web->Door.Closed() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int gorbin_asleep() { return sleeping != Sleep::None ? 1 : 0; }

// A wave played with waiting holds the clock.
EMSCRIPTEN_KEEPALIVE int gorbin_clock_held() { return sleeping == Sleep::Wave ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE int gorbin_game_state() { return web ? web->Door.GameState() : 0; }

// A key by KeyboardEvent.code going down or up: the state it holds, if any. 1 when the game
// uses the key, so the page keeps it from scrolling.
EMSCRIPTEN_KEEPALIVE int gorbin_held_key(const char* code, int down) {
    if (!web) return 0;
    const std::optional<InputBit> bit = InputBitForCode(code, web->Door.Controls());
    if (!bit) return 0;
    if (down) web->Taps.Down(*bit);
    else web->Taps.Up(*bit);
    return 1;
}

// A key typed: its code and the text the layout gives it. 1 when it had a virtual-key code.
EMSCRIPTEN_KEEPALIVE int gorbin_typed_key(const char* code, const char* text) {
    if (!web) return 0;
    const int vk = VirtualKeyForCode(code, text);
    if (!vk) return 0;
    web->Door.KeyDown(std::uint16_t(vk));
    return 1;
}

EMSCRIPTEN_KEEPALIVE int gorbin_menu_command(const char* caption) {
    if (!web) return 0;
    const bool found = web->Door.MenuCommand(std::string(caption));
    HandOverSnapshots();
    return found ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void gorbin_close(int byPlayer) {
    if (web) web->Door.Close(byPlayer ? GameDoor::ClosedBy::Player : GameDoor::ClosedBy::Game);
}

// A game controller's state, read by the page before each tick: its buttons (bit i for the
// standard mapping's button i) and both sticks. What changed goes to the game.
EMSCRIPTEN_KEEPALIVE void gorbin_pad(int pad, unsigned buttons, double x, double y, double rx, double ry) {
    if (!web || pad < 0 || pad > 15) return;
    if (web->PadsHeld.size() <= std::size_t(pad)) web->PadsHeld.resize(std::size_t(pad) + 1);
    InputStates& held = web->PadsHeld[std::size_t(pad)];
    const InputStates now = PadStates(buttons, {x, y, rx, ry}, web->Door.Controls());
    for (int i = 0; i < InputBitCount; ++i) {
        const InputBit bit = InputBit(i);
        if (held.Has(bit) && !now.Has(bit)) web->PadTaps.Up(bit);
        if (!held.Has(bit) && now.Has(bit)) web->PadTaps.Down(bit);
    }
    held = now;
}

// The page let go of every key (a dialog came up, the tab was hidden): taps too.
EMSCRIPTEN_KEEPALIVE void gorbin_keys_released() {
    if (web) web->Taps.Settle();
}

// Nothing stays held on a pad while the page is not listening (a dialog, a hidden tab).
EMSCRIPTEN_KEEPALIVE void gorbin_pads_released() {
    if (!web) return;
    for (std::size_t pad = 0; pad < web->PadsHeld.size(); ++pad) gorbin_pad(int(pad), 0, 0, 0, 0, 0);
    web->PadTaps.Settle();
}

EMSCRIPTEN_KEEPALIVE void gorbin_answer_box(int button) { boxAnswer = button; }

// The mail window's controls: what the player entered (8-bit Western characters) and clicks.
EMSCRIPTEN_KEEPALIVE int gorbin_form_value(const char* control, const char* value) {
    return web && web->Forms.Enter(control, value) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int gorbin_form_click(const char* control) { return web && web->Forms.Click(control) ? 1 : 0; }

// ---- the Controls window ----

EMSCRIPTEN_KEEPALIVE void gorbin_controls_answer(const char* text) {
    if (web) web->Forms.AnswerControls(text);
}

EMSCRIPTEN_KEEPALIVE const char* gorbin_default_controls() { return Hand(ControlsText(Bindings::Defaults())); }

// The key's name on a US keyboard; empty when it cannot be bound (with Ctrl or Alt held, the
// menu's shortcuts cannot either).
EMSCRIPTEN_KEEPALIVE const char* gorbin_key_label(const char* code, int ctrl, int alt) {
    return Hand(IsKeyName(code) && !IsReservedKey(code, ctrl, alt) ? KeyLabel(code) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* gorbin_pad_label(const char* input) { return Hand(PadLabel(input)); }

EMSCRIPTEN_KEEPALIVE const char* gorbin_pad_pressed(unsigned buttons, double x, double y, double rx, double ry) {
    return Hand(PadInputPressed(buttons, {x, y, rx, ry}));
}

EMSCRIPTEN_KEEPALIVE const char* gorbin_menu() {
    if (!web) return "[]";
    Json::Array menus;
    for (const MenuItem& m : web->Door.Menu().Menus) menus.push_back(MenuJson(m));
    return Hand(Json(std::move(menus)).Dump());
}

EMSCRIPTEN_KEEPALIVE const char* gorbin_caption() { return web ? web->Door.Caption().c_str() : ""; }

// The headless runner's `dump`: the same fields in the same order.
EMSCRIPTEN_KEEPALIVE const char* gorbin_dump() {
    if (!web) return "{}";
    Json::Object fields = web->Door.DumpAll({
        .Ticks = web->Ticks,
        .WindowWidth = web->Window.OuterWidth(),
        .WindowHeight = web->Window.OuterHeight(),
        .Sounds = std::exchange(web->Sound.Played, {}),
        .Messages = std::exchange(web->Boxes.Shown, {}),
        .MailWindow = web->Forms.Showing(),
    });
    return Hand(Json(std::move(fields)).Dump());
}

}  // extern "C"
