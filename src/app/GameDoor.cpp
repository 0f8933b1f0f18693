// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/GameDoor.h"

#include "app/TForm1.h"

// The door keeps a reference to the game and still reaches it in its destructor, so the game has
// to outlive the door.
GameDoor::GameDoor(TForm1& game) : game_(game) {}

// The input device's held-change callback captures the watcher pointer, so it is cleared here;
// otherwise held changes after the door is gone would still reach that watcher.
GameDoor::~GameDoor() { SetWatcher(nullptr); }

void GameDoor::SetWatcher(Watcher* watcher) {
    // Every Begins and Ends call in the door goes through this pointer; with null, commands still
    // run but nothing is told.
    watcher_ = watcher;
    // Taken where the input device counts its sources, so that a state is told once however
    // many keys and pads hold it.
    if (watcher)
        game_.DXInput1.OnHeldChange = [watcher](InputBit bit, bool held) { watcher->HeldChange(bit, held); };
    else
        game_.DXInput1.OnHeldChange = nullptr;
}

void GameDoor::Show() {
    if (watcher_) watcher_->StartUpBegins();
    game_.FormShow();
    if (watcher_) watcher_->StartUpEnds();
}

// The inTick_ flag makes a nested call return false at once, so a tick whose box lets the front
// end's clock fire again never runs the game twice over.
bool GameDoor::Tick(int lag) {
    if (inTick_ || game_.Closed || !game_.DXTimer1.Enabled) return false;
    inTick_ = true;
    if (watcher_) watcher_->TickBegins(lag);
    game_.DXTimer1Timer(lag);
    if (watcher_) watcher_->TickEnds();
    inTick_ = false;
    return true;
}

void GameDoor::KeyDown(std::uint16_t virtualKey) {
    // Without key preview the game's window takes no typed keys: nothing to tell.
    const bool told = watcher_ && game_.KeyPreview;
    if (told) watcher_->KeyBegins(virtualKey);
    // The key reaches the game even when it is not told, because FormKeyDown drops it itself
    // without key preview.
    game_.FormKeyDown(virtualKey);
    if (told) watcher_->CommandEnds();
}

void GameDoor::PhysicalDown(InputBit bit) { game_.DXInput1.PhysicalDown(bit); }
void GameDoor::PhysicalUp(InputBit bit) { game_.DXInput1.PhysicalUp(bit); }

// Disabled items and items without a handler, such as separators and submenu parents, do nothing
// and are not told; an unrecorded item runs but the watcher hears nothing of it.
void GameDoor::MenuCommand(const MenuItem& item) {
    if (!item.Enabled || !item.OnClick) return;
    Watcher* told = item.Recorded ? watcher_ : nullptr;
    if (told) told->MenuBegins(item.Caption);
    item.OnClick();
    if (told) told->CommandEnds();
}

bool GameDoor::MenuCommand(const std::string& caption) {
    // Going through the item overload keeps the enabled and recorded checks for captions too.
    const MenuItem* item = game_.MainMenu1.ByCaption(caption);
    if (!item) return false;
    MenuCommand(*item);
    return true;
}

// FormCloseQuery sets Closed, so any later close returns here. Only the player's close is told,
// because a close the game asks for follows from commands already told and comes again on a
// replay.
void GameDoor::Close(ClosedBy by) {
    if (game_.Closed) return;
    const bool told = watcher_ && by == ClosedBy::Player;
    if (told) watcher_->CloseBegins();
    game_.FormCloseQuery();
    if (told) watcher_->CommandEnds();
}

// Nothing is told here; StartLevel is the told form.
void GameDoor::StartGameAt(std::uint32_t levelNo) { game_.StartGameAt(levelNo); }

void GameDoor::StartLevel(int level) {
    if (watcher_) watcher_->StartBegins(level);
    // Levels from 1 map to every second level number: level 1 gives 0, level 3 gives 4.
    game_.StartGameAt(std::uint32_t(2 * (level - 1)));
    if (watcher_) watcher_->CommandEnds();
}

int GameDoor::LastLevel() const { return game_.LastLevel(); }

// FormShow clears FirstShow only after StartUp has run.
bool GameDoor::StartedUp() const { return !game_.FirstShow; }
bool GameDoor::Closed() const { return game_.Closed; }
bool GameDoor::TimerEnabled() const { return game_.DXTimer1.Enabled; }
std::uint8_t GameDoor::GameState() const { return game_.GameState; }
const std::string& GameDoor::Caption() const { return game_.Caption; }
const MainMenu& GameDoor::Menu() const { return game_.MainMenu1; }
const Bindings& GameDoor::Controls() const { return game_.Controls; }
const Bitmap& GameDoor::Surface() const { return game_.DXDraw1.Surface; }
std::vector<std::string> GameDoor::DisplayOptionNames() const { return game_.DXDraw1.OptionNames(); }
const TSpriteEngine& GameDoor::Sprites() const { return game_.DXSpriteEngine1; }
Json::Object GameDoor::DumpGlobals() const { return game_.DumpGlobals(); }

// Every global field comes first, then the front end's fields in a fixed order. The count of
// living sprites leaves out dead ones, while the list holds every sprite: with 5 sprites of which
// 2 are dead, "sprites" is 3 and "spriteList" has 5 rows.
Json::Object GameDoor::DumpAll(FrontEndFields frontEnd) const {
    Json::Object fields = DumpGlobals();
    const Bitmap& surface = Surface();
    Json::Array sprites;
    const TSpriteEngine& engine = Sprites();
    int living = 0;
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& s = engine.At(i);
        if (!s.Dead()) ++living;
        // Each row is class name, X, Y, Z, visibility and dead flag.
        sprites.push_back(Json::Array{s.ClassName(), s.X, s.Y, s.Z(), s.Visible, s.Dead()});
    }
    // With no mail window the page is JSON null.
    const MailForm* form = frontEnd.MailWindow;
    fields.insert(fields.end(), {
        {"tick", frontEnd.Ticks},
        {"surface", Json::Array{surface.Width(), surface.Height()}},
        {"window", Json::Array{frontEnd.WindowWidth, frontEnd.WindowHeight}},
        {"displayOptions", Json::ArrayOf(DisplayOptionNames())},
        {"timer", TimerEnabled()},
        {"sprites", living},
        {"spriteList", std::move(sprites)},
        {"sounds", Json::ArrayOf(frontEnd.Sounds)},
        {"music", game_.MusicHeard()},
        {"messages", Json::ArrayOf(frontEnd.Messages)},
        {"mailWindow", Json::Object{{"open", form != nullptr},
                                    {"page", form ? Json(MailPageName(form->ActivePage)) : Json()}}},
    });
    return fields;
}
