// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/headless/Runner.h"

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <set>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "mail/MailControls.h"
#include "platform/Png.h"
#include "platform/Quoting.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "frontends/headless/Script.h"

namespace {

class Session {
public:
    Session(const RunnerOptions& options, std::istream& script, std::ostream& out, std::ostream& err)
        : options_(options), script_(script), out_(out), platform_(options.DataDir), lag_(options.Lag),
          levelsDir_(options.LevelsDir) {
        platform_.Machine.RandomSeed = options.Seed;
        // What went wrong shows on the terminal as it happens, as a box would on the screen.
        platform_.Boxes.Reporter = [this, &err](const std::string& text, MsgKind kind) {
            lastBoxKind_ = kind;
            if (kind == MsgKind::Error || kind == MsgKind::Warning)
                err << (kind == MsgKind::Error ? "error box: " : "warning box: ") << QuoteWord(text) << std::endl;
        };
        // A modal window takes the next lines, until one of them closes it.
        platform_.Forms.Driver = [this](MailForm& form) {
            RunLines([&form] { return form.ModalResult.has_value(); });
        };
        // So does a box left open by "answer later", until an answer line answers it.
        platform_.Boxes.Driver = [this]() -> std::optional<MsgButton> {
            openBoxes_.emplace_back();
            const std::size_t depth = openBoxes_.size();
            RunLines([this, depth] { return openBoxes_[depth - 1].has_value(); });
            const std::optional<MsgButton> answer = openBoxes_.back();
            openBoxes_.pop_back();
            return answer;
        };
    }

    bool LoadStore(std::string& error) {
        if (options_.StoreFile.empty()) return true;
        return platform_.Store.LoadFromFile(options_.StoreFile, &error);
    }

    // False when the file could not be written; it then still holds what it held before.
    bool SaveStore() {
        return options_.StoreFile.empty() || platform_.Store.SaveToFile(options_.StoreFile);
    }

    // The head of the script: seed and preset lines, which act before the game starts. The
    // first other line is kept for RunLines.
    bool RunPreamble() {
        std::string line;
        while (failure_.empty() && std::getline(script_, line)) {
            ++lineNo_;
            ScriptCommand command;
            std::string error;
            if (!ParseScriptLine(line, command, error)) {
                failure_ = "line " + std::to_string(lineNo_) + ": " + error;
                break;
            }
            using V = ScriptCommand::Verb;
            if (command.What == V::Seed) {
                platform_.Machine.RandomSeed = command.Seed;
            } else if (command.What == V::Levels) {
                levelsDir_ = command.Text;
            } else if (command.What == V::Preset) {
                WriteStore(command);
            } else if (command.What != V::Nothing) {
                firstLine_ = line;
                --lineNo_;
                break;
            }
        }
        return failure_.empty();
    }

    // The window is created and shown as the desktop does it.
    // The folder of --levels, or of a levels line at the head, packed; false with the reason.
    bool LoadPack(std::string& error) {
        return levelsDir_.empty() || LoadLevelPack(levelsDir_, pack_, error);
    }

    void Start() {
        game_ = std::make_unique<TForm1>(platform_.Machine);
        game_->Pack = pack_;
        door_.emplace(*game_);
        door_->Show();
        CloseIfAsked();
    }

    bool Closed() const { return door_->Closed(); }
    // The game closed its window after an error box: a data file it cannot do without.
    bool ClosedAfterError() const { return closedAfterError_; }

    // Runs script lines until the script ends, the main window closes, a line fails or
    // `done` holds. False once a line has failed; Failure() says which and why.
    bool RunLines(const std::function<bool()>& done = [] { return false; }) {
        std::string line;
        while (failure_.empty() && !Closed() && !done() && NextLine(line)) {
            ++lineNo_;
            ScriptCommand command;
            std::string error;
            if (!ParseScriptLine(line, command, error) || !Execute(command, error))
                failure_ = "line " + std::to_string(lineNo_) + ": " + error;
        }
        return failure_.empty();
    }
    const std::string& Failure() const { return failure_; }

    // False with a reason on a command the game cannot take.
    bool Execute(const ScriptCommand& c, std::string& error) {
        using V = ScriptCommand::Verb;
        MailForm* const form = platform_.Forms.Showing;
        const bool commandsMainWindow =
            c.What == V::Key || c.What == V::Menu || c.What == V::Close || c.What == V::Start;
        if (c.What == V::Seed || c.What == V::Preset || c.What == V::Levels) {
            error = std::string(c.What == V::Seed ? "seed" : c.What == V::Preset ? "preset" : "levels") +
                    ": only at the head of the script, before the game starts";
            return false;
        }
        // A message box is modal over every window of the game.
        const bool boxOpen = !openBoxes_.empty() && !openBoxes_.back();
        if (boxOpen && (commandsMainWindow || c.What == V::Form || c.What == V::Click)) {
            error = "a message box is open: only tick, hold, release, answer, lag, store, dump "
                    "and screenshot work";
            return false;
        }
        if (form && commandsMainWindow) {
            error = "the mail window is open: the main window takes no commands";
            return false;
        }
        if (!form && (c.What == V::Form || c.What == V::Click)) {
            error = std::string(c.What == V::Form ? "form" : "click") + ": the mail window is not open";
            return false;
        }
        switch (c.What) {
            case V::Nothing: break;
            case V::Tick:
                for (long long i = 0; i < c.Count && !Closed(); ++i) {
                    // A stopped timer fires nothing; nor does it behind a box a tick showed.
                    if (!door_->Tick(lag_)) continue;
                    ++ticks_;
                    CloseIfAsked();
                }
                break;
            case V::Hold:
                for (InputBit b : c.Keys)
                    if (held_.insert(b).second) door_->PhysicalDown(b);
                break;
            case V::Release:
                for (InputBit b : c.Keys)
                    if (held_.erase(b)) door_->PhysicalUp(b);
                break;
            case V::Key:
                door_->KeyDown(std::uint16_t(c.KeyCode));
                break;
            case V::Menu:
                if (!door_->MenuCommand(c.Text)) {
                    error = "menu: no item with the caption " + c.Text;
                    return false;
                }
                break;
            case V::Answer:
                // Answers the box that is open, or else waits for the next one.
                if (boxOpen && c.Answer) openBoxes_.back() = c.Answer;
                else platform_.Boxes.Answers.push_back(c.Answer);
                break;
            case V::Folder: platform_.Forms.Folders.push_back(c.Text); break;
            case V::Lag: lag_ = int(c.Count); break;
            case V::Store: WriteStore(c); break;
            case V::Seed:
            case V::Preset:
            case V::Levels: break;
            case V::Close:
                closedByScript_ = true;
                platform_.Window.RequestClose();
                break;
            case V::Start:
                door_->StartLevel(int(c.Count));
                break;
            case V::Form: EnterMailValue(*form, c.Control, c.Value); break;
            case V::Click: ClickMailControl(*form, c.Control); break;
            case V::Dump: return Dump(c.Names, error);
            case V::Screenshot:
                if (!SavePng(c.Text, door_->Surface())) {
                    error = "screenshot: cannot write " + c.Text;
                    return false;
                }
                break;
        }
        CloseIfAsked();
        return true;
    }

private:
    bool NextLine(std::string& line) {
        if (firstLine_) {
            line = std::move(*firstLine_);
            firstLine_.reset();
            return true;
        }
        return bool(std::getline(script_, line));
    }

    void WriteStore(const ScriptCommand& c) {
        if (c.KeyOnly)
            platform_.Store.CreateKey(c.StoreKey);
        else if (const auto* n = std::get_if<std::int32_t>(&c.StoreValue))
            platform_.Store.WriteInteger(c.StoreKey, c.StoreName, *n);
        else
            platform_.Store.WriteString(c.StoreKey, c.StoreName, std::get<std::string>(c.StoreValue));
    }

    void CloseIfAsked() {
        if (!platform_.Window.CloseRequested || door_->Closed()) return;
        // Quit asks its own question first, so only a failure closes right after an error box.
        closedAfterError_ = !closedByScript_ && lastBoxKind_ == MsgKind::Error;
        door_->Close(closedByScript_ ? GameDoor::ClosedBy::Player : GameDoor::ClosedBy::Game);
    }

    Json::Object AllFields() {
        const auto& played = platform_.Sound.Played;
        const auto& shown = platform_.Boxes.Shown;
        Json::Object fields = door_->DumpAll({
            .Ticks = ticks_,
            .WindowWidth = platform_.Window.OuterWidth(),
            .WindowHeight = platform_.Window.OuterHeight(),
            .Sounds = {played.begin() + soundsSeen_, played.end()},
            .Messages = {shown.begin() + messagesSeen_, shown.end()},
            .MailWindow = platform_.Forms.Showing,
        });
        soundsSeen_ = played.size();
        messagesSeen_ = shown.size();
        return fields;
    }

    bool Dump(const std::vector<std::string>& names, std::string& error) {
        Json::Object all = AllFields();
        if (names.empty()) {
            out_ << Json(std::move(all)).Dump() << '\n';
            return true;
        }
        Json::Object picked;
        for (const std::string& name : names) {
            auto it = std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.first == name; });
            if (it == all.end()) {
                error = "dump: unknown field " + name;
                return false;
            }
            picked.push_back(*it);
        }
        out_ << Json(std::move(picked)).Dump() << '\n';
        return true;
    }

    const RunnerOptions& options_;
    std::istream& script_;
    std::ostream& out_;
    HeadlessPlatform platform_;
    std::unique_ptr<TForm1> game_;
    std::optional<GameDoor> door_;  // the only way the script reaches the game
    int lag_;
    std::string levelsDir_;  // empty: the built-in levels
    LevelPack pack_;
    long long ticks_ = 0;
    std::set<InputBit> held_;
    std::vector<std::optional<MsgButton>> openBoxes_;  // left open by "answer later", innermost last
    std::optional<std::string> firstLine_;             // read by the preamble, not yet run
    std::size_t soundsSeen_ = 0, messagesSeen_ = 0;
    std::optional<MsgKind> lastBoxKind_;
    bool closedByScript_ = false, closedAfterError_ = false;
    int lineNo_ = 0;
    std::string failure_;
};

}  // namespace

int RunHeadless(const RunnerOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(options.DataDir, ec)) {
        err << "data folder " << options.DataDir << ": no such folder\n";
        return 1;
    }
    Session session(options, script, out, err);
    std::string error;
    if (!session.LoadStore(error)) {
        err << "store file " << options.StoreFile << ": " << error << '\n';
        return 2;
    }
    if (session.RunPreamble()) {
        if (!session.LoadPack(error)) {
            err << error << '\n';
            return 1;
        }
        session.Start();
    }
    if (!session.Failure().empty() || !session.RunLines()) {
        err << session.Failure() << '\n';
        out.flush();
        return 2;
    }
    out.flush();
    if (!session.SaveStore()) {
        err << "store file " << options.StoreFile << ": cannot write it; it keeps what it held\n";
        return 2;
    }
    return session.ClosedAfterError() ? 1 : 0;
}
