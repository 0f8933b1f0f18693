// SPDX-License-Identifier: GPL-3.0-or-later
// The editor window's pack: its list and changes, opening and saving, and trying a level in
// the game or with the bot.
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QToolBar>

#include "EditorWindow.h"

namespace {

// The program's name, used as the title of every message box here and at the end of the window's
// title.
const char* const kTitle = "gorbin-editor";

// Returns the bar's menu whose text matches exactly, ampersand included, so the pack's entries
// join a File menu built earlier instead of making a second one; a new menu is added only when
// none matches.
QMenu* MenuTitled(QMenuBar* bar, const QString& title) {
    for (QAction* action : bar->actions())
        if (action->menu() && action->text() == title) return action->menu();
    return bar->addMenu(title);
}

}  // namespace

// Sets up the pack stack, the File and Level entries, the Try toolbar and the bot dock, and ends
// with NewPack, so the window holds a one-level pack once this returns.
void EditorWindow::AddPackActions() {
    undo_.addStack(&packChanges_);
    // Undo acts on what changed last: the pack, or the level shown (see Track).
    connect(&packChanges_, &QUndoStack::indexChanged, &stackWatch_, [this] { undo_.setActiveStack(&packChanges_); });
    // The title's modified mark follows the pack stack here and each level's stack through Track,
    // since Modified checks them all.
    connect(&packChanges_, &QUndoStack::cleanChanged, &stackWatch_, [this] { UpdateTitle(); });
    list_->OnMove = [this](int from, int to) { MoveLevel(from, to); };

    // Shows the reason in a warning box only when an action reports failure; success shows
    // nothing.
    auto tell = [this](bool done, const std::string& error) {
        if (!done) QMessageBox::warning(this, kTitle, QString::fromStdString(error));
    };
    QMenu* file = MenuTitled(menuBar(), "&File");
    QAction* save = nullptr;
    // Finds the Save entry so New, Open and Open Level go above it; without one, `save` stays null
    // and Qt appends the entries and separator at the end instead.
    for (QAction* action : file->actions())
        if (action->text() == "&Save") save = action;
    auto* newPack = new QAction("&New Pack", this);
    // New Pack drops the pack only after MayDropChanges agrees, so a cancel or a failed save keeps
    // it.
    connect(newPack, &QAction::triggered, this, [this] {
        if (MayDropChanges()) NewPack();
    });
    auto* openPack = new QAction("&Open Pack...", this);
    openPack->setShortcut(QKeySequence::Open);
    connect(openPack, &QAction::triggered, this, [this] { OpenChosen(true); });
    auto* openLevel = new QAction("Open &Level File...", this);
    connect(openLevel, &QAction::triggered, this, [this] { OpenChosen(false); });
    file->insertActions(save, {newPack, openPack, openLevel});
    file->insertSeparator(save);
    // The result is not used: SaveAsChosenFolder already shows any failure.
    QAction* saveAs = file->addAction("Save Pack &As...", this, [this] { SaveAsChosenFolder(); });
    saveAs->setShortcut(QKeySequence::SaveAs);
    file->addSeparator();
    // Quit goes through close(), so closeEvent asks about unsaved changes as for any other close.
    file->addAction("&Quit", QKeySequence::Quit, this, [this] { close(); });

    QMenu* pack = MenuTitled(menuBar(), "&Level");
    QAction* add = pack->addAction("&New Level", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), this, [this, tell] {
        std::string error;
        tell(AddLevel(false, error), error);
    });
    QAction* duplicate = pack->addAction("&Duplicate Level", QKeySequence(Qt::CTRL | Qt::Key_D), this, [this, tell] {
        std::string error;
        tell(AddLevel(true, error), error);
    });
    QAction* remove = pack->addAction("De&lete Level", this, [this, tell] {
        std::string error;
        tell(DeleteLevel(error), error);
    });
    // Move Up on the first row asks for row -1 and Move Down on the last row for a row past the
    // end; MoveLevel ignores both, and does the same with no row chosen.
    QAction* up = pack->addAction("Move &Up", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), this,
                                  [this] { MoveLevel(list_->currentRow(), list_->currentRow() - 1); });
    QAction* down = pack->addAction("Move Do&wn", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), this,
                                    [this] { MoveLevel(list_->currentRow(), list_->currentRow() + 1); });
    pack->addSeparator();
    QAction* play = pack->addAction("&Test play", QKeySequence(Qt::Key_F5), this, [this, tell] {
        std::string error;
        tell(StartTestPlay(error), error);
    });
    QAction* check = pack->addAction("&Check with the bot", QKeySequence(Qt::Key_F6), this, [this, tell] {
        std::string error;
        tell(StartBotCheck(error), error);
    });
    // The list's own menu, and the Delete key while it has the focus.
    QAction* removeKey = new QAction("Delete Level", list_);
    removeKey->setShortcut(QKeySequence::Delete);
    // WidgetShortcut keeps Delete for the list only while it has focus; triggering the menu's
    // Delete Level keeps the one-level check and its warning in one place.
    removeKey->setShortcutContext(Qt::WidgetShortcut);
    connect(removeKey, &QAction::triggered, remove, &QAction::trigger);
    list_->addActions({add, duplicate, removeKey, up, down});
    list_->setContextMenuPolicy(Qt::ActionsContextMenu);

    QToolBar* trying = addToolBar("Try");
    trying->addAction(play);
    trying->addAction(check);

    // The bot's report sits in a right-hand dock that stays hidden until StartBotCheck shows it.
    auto* dock = new QDockWidget("Check with the bot", this);
    dock->setObjectName("BotCheck");
    bot_ = new BotCheck(dataDir_, dock);
    dock->setWidget(bot_);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    dock->hide();
    NewPack();
}

// Puts the level's stack in the undo group; any change to it makes that stack the active one and
// redraws the level's entry in the list, found by the level's address captured here.
void EditorWindow::Track(PackLevel& level) {
    QUndoStack* changes = level.Changes.get();
    const PackLevel* which = &level;
    undo_.addStack(changes);
    connect(changes, &QUndoStack::indexChanged, &stackWatch_, [this, changes, which] {
        undo_.setActiveStack(changes);
        list_->LevelChanged(which);
    });
    connect(changes, &QUndoStack::cleanChanged, &stackWatch_, [this] { UpdateTitle(); });
}

// Clears the shown level first so nothing shown still points into the old levels, and clears the
// pack stack because its commands act on the old levels_.
void EditorWindow::ShowPack(PackLevels levels, const std::string& dir, const QString& title) {
    ShowLevel(-1);
    packChanges_.clear();
    levels_ = std::move(levels);
    for (PackLevel& level : levels_) Track(level);
    // An empty dir marks a pack with no folder yet, which Save sends to Save Pack As.
    folder_ = PackFolder{dir, {}};
    title_ = title;
    PackChanged(0);
}

// Refills the list with `current` chosen and shows that level; every pack command calls it after
// undo or redo.
void EditorWindow::PackChanged(int current) {
    list_->Fill(levels_, current);
    ShowLevel(current);
    UpdateTitle();
}

bool EditorWindow::Modified() const {
    if (!packChanges_.isClean()) return true;
    for (const PackLevel& level : levels_)
        if (!level.Changes->isClean()) return true;
    return false;
}

void EditorWindow::UpdateTitle() {
    setWindowTitle(title_ + "[*] - " + kTitle);
    setWindowModified(Modified());
}

// Refused at MaxLevels. The new level goes just after the chosen row, or at the end when none is
// chosen: with 3 levels and row 1 chosen it lands at 2. A copy takes the shown level's document;
// otherwise FreshLevel gets the shown level, or null.
bool EditorWindow::AddLevel(bool copy, std::string& error) {
    if (int(levels_.size()) >= PackLevels::MaxLevels) {
        error = "A pack holds at most " + std::to_string(PackLevels::MaxLevels) + " levels.";
        return false;
    }
    const PackLevel* current = Current();
    const LevelDocument* like = current ? &current->Document : nullptr;
    std::unique_ptr<PackLevel> level = MakePackLevel("", copy && like ? *like : FreshLevel(like));
    // Tracked before the push, because push runs the command's redo, which shows the new level at
    // once.
    Track(*level);
    const int at = current ? list_->currentRow() + 1 : int(levels_.size());
    packChanges_.push(new InsertLevelCommand(levels_, at, std::move(level), copy ? "Duplicate Level" : "New Level",
                                             [this](int row) { PackChanged(row); }));
    return true;
}

// Refused when one level is left; with no level chosen nothing is deleted, yet true is returned so
// no warning appears.
bool EditorWindow::DeleteLevel(std::string& error) {
    if (levels_.size() <= 1) {
        error = "A pack holds at least one level: its last level cannot be deleted.";
        return false;
    }
    if (!Current()) return true;
    packChanges_.push(new DeleteLevelCommand(levels_, folder_, list_->currentRow(), [this](int row) { PackChanged(row); }));
    return true;
}

void EditorWindow::MoveLevel(int from, int to) {
    const int count = int(levels_.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to) return;
    packChanges_.push(new MoveLevelCommand(levels_, from, to, [this](int row) { PackChanged(row); }));
}

// Replaces the pack without asking; the menu action calls MayDropChanges first.
void EditorWindow::NewPack() {
    PackLevels levels;
    levels.Insert(0, MakePackLevel("", FreshLevel(nullptr)));
    ShowPack(std::move(levels), "", "New pack");
}

bool EditorWindow::SavePackAs(const std::string& dir, std::string& error) {
    if (!::SavePackAs(levels_, folder_, dir, error)) return false;
    // Only the pack stack is marked clean here; the level stacks keep their own marks.
    packChanges_.setClean();
    title_ = QString::fromStdString(dir);
    PackChanged(list_->currentRow());
    return true;
}

bool EditorWindow::Save() {
    // Without a folder this goes to Save Pack As, unless the pack is a single level that came from
    // a file and has a path to write back to.
    if (folder_.Dir.empty() && !(levels_.size() == 1 && !levels_[0].Path.empty())) return SaveAsChosenFolder();
    std::string error;
    if (SaveAll(error)) return true;
    QMessageBox::warning(this, kTitle, QString::fromStdString(error));
    return false;
}

bool EditorWindow::SaveAsChosenFolder() {
    // A cancelled dialog gives an empty path, which counts as not saved.
    const QString dir = QFileDialog::getExistingDirectory(this, "Save Pack As (an empty folder)");
    if (dir.isEmpty()) return false;
    std::string error;
    if (SavePackAs(dir.toStdString(), error)) return true;
    QMessageBox::warning(this, kTitle, QString::fromStdString(error));
    return false;
}

// Asks about unsaved changes before the dialog; a cancelled dialog leaves the pack as it was.
void EditorWindow::OpenChosen(bool folder) {
    if (!MayDropChanges()) return;
    const QString path = folder ? QFileDialog::getExistingDirectory(this, "Open Pack")
                                : QFileDialog::getOpenFileName(this, "Open Level File", {}, "Level sources (*.lvl)");
    std::string error;
    if (!path.isEmpty() && !Open(path.toStdString(), error))
        QMessageBox::warning(this, kTitle, QString::fromStdString(error));
}

bool EditorWindow::MayDropChanges() {
    if (!Modified()) return true;
    QMessageBox ask(QMessageBox::Warning, kTitle, "The pack has changes that are not saved.",
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask.setInformativeText("Save them?");
    ask.setDefaultButton(QMessageBox::Save);
    // Save gives the save's own result, so a failed or cancelled save keeps the changes; closing
    // the box counts as Cancel.
    switch (ask.exec()) {
    case QMessageBox::Save: return Save();
    case QMessageBox::Discard: return true;
    default: return false;
    }
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    // The window stays open when the player cancels or the save fails.
    if (MayDropChanges())
        event->accept();
    else
        event->ignore();
}

bool EditorWindow::StartTestPlay(std::string& error) {
    // Places count from 1, so row 0 is level 1; with no row chosen the place is 0, left for
    // trial_.Start to judge.
    const int place = list_->currentRow() + 1;
    if (!trial_.Start(levels_, place, error)) return false;
    statusBar()->showMessage(QString("Test play: level %1").arg(place), 5000);
    return true;
}

bool EditorWindow::StartBotCheck(std::string& error) {
    if (!bot_->Start(levels_, list_->currentRow() + 1, error)) return false;
    // The dock is shown only once the check has started.
    bot_->parentWidget()->show();
    return true;
}
