// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's pack: its list, its changes, saving it in play order, and trying a level in the
// game and with the bot.
#include <gtest/gtest.h>

#include <QAction>
#include <QDropEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "EditorTesting.h"
#include "EditorWindow.h"
#include "TestFiles.h"
#include "data/LevelSource.h"

namespace {

namespace fs = std::filesystem;
using editor_testing::App;
using editor_testing::kShippedLevels;

// Reads a shipped level's source text by file name; the tests copy these texts into folders of
// their own and compare saved files and records against them.
std::string Shipped(const std::string& name) { return test_files::ReadAll(fs::path(kShippedLevels) / name); }

// The packed record of a source text, to tell levels apart and compare them with files.
std::string Record(const std::string& text) {
    // If the text does not parse, the current test is marked failed, but the packed bytes of
    // whatever the record holds are still returned. A caller comparing records then sees a
    // mismatch rather than stopping.
    LevelRecord record;
    std::string error;
    EXPECT_TRUE(ParseLevelSource("level", text, record, error)) << error;
    return PackLevelRecord(record);
}

// The level file a pack in the editor gives, as the game would pack it from its folder.
std::string Packed(const PackLevels& levels) {
    // The levels' records are appended in list order, which is play order. For three levels the
    // result is three level records followed by LevelFile::Records minus three empty ones.
    std::string bytes;
    for (const PackLevel& level : levels) bytes += PackLevelRecord(level.Document.ToRecord());
    // The game's empty records: no stones, no enemies, level bytes 0.
    for (std::size_t i = levels.size(); i < std::size_t(LevelFile::Records); ++i) bytes += PackLevelRecord(LevelDocument().ToRecord());
    // This equals PackFolderBytes of a folder the editor has saved, so tests compare the two
    // directly.
    return bytes;
}

// Packs a folder the way the game would, through PackLevelFolder. On failure the test is marked
// failed and the bytes gathered so far are returned, which then differ from the expected pack.
std::string PackFolderBytes(const std::string& dir) {
    std::string bytes, error;
    EXPECT_TRUE(PackLevelFolder(dir, bytes, error)) << error;
    return bytes;
}

// Lists only the folder's top level, and includes hidden entries such as .trash, so a test can
// check exactly which files a save left behind.
std::set<std::string> FolderNames(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

// A window on a pack folder of copies of shipped levels, each under a name of the test's.
struct EditedPack {
    // Each pair is a shipped name and the name its copy takes in the folder, so a test can give a
    // level a name such as 002-arrow.lvl. A failed Open marks the test failed but still leaves a
    // usable window.
    EditedPack(std::initializer_list<std::pair<const char*, const char*>> files)
        : dir(test_files::FreshFolder(std::string("editor-pack-") +
                                      testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // The folder is fresh for each test name, so the files written here are the only ones in
        // it.
        for (const auto& [shipped, name] : files) test_files::WriteAll(fs::path(dir) / name, Shipped(shipped));
        std::string error;
        // The whole folder is opened as the pack.
        EXPECT_TRUE(window.Open(dir, error)) << error;
    }
    // Each level named by the shipped level it holds ("new" for another).
    std::vector<std::string> Order() {
        // Levels are recognised by content, not by file name. A duplicate of 001 is therefore
        // reported as 001.lvl twice, and a level matching none of the three is "new".
        std::vector<std::string> order;
        for (const PackLevel& level : window.Levels()) {
            const std::string record = PackLevelRecord(level.Document.ToRecord());
            std::string which = "new";
            // The last match wins, but the three shipped records are assumed to differ, so at most
            // one matches.
            for (const char* name : {"001.lvl", "002.lvl", "003.lvl"})
                if (Record(Shipped(name)) == record) which = name;
            order.push_back(which);
        }
        return order;
    }
    // The tests rely on the current row being the level that the actions and the field controls
    // work on.
    void Choose(int row) { window.LevelList().setCurrentRow(row); }
    // Actions are found by their exact text, mnemonic ampersand included. A missing one marks the
    // test failed and returns the window's first action, so the test can go on; this presumes the
    // window has at least one action.
    QAction& Action(const QString& text) {
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == text) return *action;
        ADD_FAILURE() << "no action " << text.toStdString();
        return *window.findChildren<QAction*>().front();
    }
    QApplication& app = App();  // before the window
    // Members are initialised in declaration order, so dir and window exist before the constructor
    // body writes the files and opens the folder.
    std::string dir;
    // GORBIN_DATA_DIR is the game's data folder, given to the window for its pictures.
    EditorWindow window{GORBIN_DATA_DIR};
};

using Order = std::vector<std::string>;

}  // namespace

TEST(EditorPack, ReordersAddsDuplicatesAndDeletesWithUndoAndRedo) {
    EditedPack pack({{"001.lvl", "001.lvl"}, {"002.lvl", "002.lvl"}, {"003.lvl", "003.lvl"}});
    // The group switches between the pack's undo stack and the chosen level's stack, so undo here
    // reaches whichever change was made last.
    QUndoGroup& changes = pack.window.Changes();
    const Order start = {"001.lvl", "002.lvl", "003.lvl"};
    ASSERT_EQ(pack.Order(), start);

    // Each step begins from the start order, because the loop undoes every step before the next
    // one.
    struct Step {
        const char* What;
        std::function<void()> Do;
        Order After;
        // For example, "move up" on row 2 puts 003 at row 1 and the selection follows it to row 1.
        int Current;  // the level shown afterwards
    };
    // The comma operator chooses the row and then triggers the action. "new" with row 2 chosen
    // inserts after 003, at row 3. The "drag" step moves 001 from row 0 to row 2.
    const std::vector<Step> steps = {
        {"move up", [&] { pack.Choose(2), pack.Action("Move &Up").trigger(); }, {"001.lvl", "003.lvl", "002.lvl"}, 1},
        {"move down", [&] { pack.Choose(0), pack.Action("Move Do&wn").trigger(); }, {"002.lvl", "001.lvl", "003.lvl"}, 1},
        {"drag", [&] { pack.window.MoveLevel(0, 2); }, {"002.lvl", "003.lvl", "001.lvl"}, 2},
        {"duplicate", [&] { pack.Choose(0), pack.Action("&Duplicate Level").trigger(); },
         {"001.lvl", "001.lvl", "002.lvl", "003.lvl"}, 1},
        {"new", [&] { pack.Choose(2), pack.Action("&New Level").trigger(); }, {"001.lvl", "002.lvl", "003.lvl", "new"}, 3},
        {"delete", [&] { pack.Choose(1), pack.Action("De&lete Level").trigger(); }, {"001.lvl", "003.lvl"}, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(pack.Order(), step.After);
        EXPECT_EQ(pack.window.LevelList().count(), int(step.After.size()));
        // The selection must follow the moved, inserted or remaining level, as the Current column
        // gives.
        EXPECT_EQ(pack.window.LevelList().currentRow(), step.Current);
        // Undo acts on the pack right after a pack change.
        changes.undo();
        EXPECT_EQ(pack.Order(), start);
        EXPECT_EQ(pack.window.LevelList().count(), 3);
        // Redo must give back exactly the step's result; the undo after it resets the pack for the
        // next step.
        changes.redo();
        EXPECT_EQ(pack.Order(), step.After);
        changes.undo();
    }

    // A new level is empty and packs; it takes the time and theme of the level it follows.
    pack.Choose(1);
    // The pack is back at the start order here. With row 1 chosen, a plain add (false: not a copy)
    // puts the fresh level at row 2, right after 002.
    std::string error;
    ASSERT_TRUE(pack.window.AddLevel(false, error)) << error;
    // The references are taken after the add, since the add changes the list they point into.
    const LevelDocument& fresh = pack.window.Levels()[2].Document;
    const LevelDocument& before = pack.window.Levels()[1].Document;
    EXPECT_TRUE(fresh.Enemies.empty());
    EXPECT_EQ(fresh.PictureSetNo, before.PictureSetNo);
    EXPECT_EQ(fresh.TimeLimit, before.TimeLimit);
    LevelRecord record;
    // The fresh level's saved text must parse again, and every cell of its layout must be empty.
    EXPECT_TRUE(ParseLevelSource("new", fresh.Save(), record, error)) << error;
    for (const auto& row : record.Cells)
        for (std::uint8_t cell : row) EXPECT_EQ(cell, 0);
    // A level with no file yet is labelled by this text rather than by a file name.
    EXPECT_EQ(pack.window.LevelList().item(2)->text().toStdString(), "New level");
}

TEST(EditorPack, ALevelDeletedAndBroughtBackKeepsItsChangesAndTheirUndo) {
    EditedPack pack({{"001.lvl", "001.lvl"}, {"002.lvl", "002.lvl"}});
    pack.Choose(1);
    // The theme change is recorded on level 1's own undo stack.
    pack.window.Theme().setValue(9);
    EXPECT_EQ(pack.window.Changes().undoText().toStdString(), "Change Theme");
    std::string error;
    // The deletion is recorded on the pack's stack, which becomes the one whose text the group
    // shows.
    ASSERT_TRUE(pack.window.DeleteLevel(error)) << error;
    EXPECT_EQ(pack.window.Levels().size(), 1u);
    EXPECT_EQ(pack.window.Changes().undoText().toStdString(), "Delete Level");
    // Undoing the deletion puts the level back at its old row, with the theme change it had before
    // it was deleted.
    pack.window.Changes().undo();
    ASSERT_EQ(pack.window.Levels().size(), 2u);
    EXPECT_EQ(pack.window.LevelList().currentRow(), 1);
    EXPECT_EQ(pack.window.Levels()[1].Document.PictureSetNo, 9);
    // Choosing the level again gives its own changes to undo.
    pack.Choose(0);
    pack.Choose(1);
    // The level's own stack came back with it, so its theme change can still be undone.
    EXPECT_EQ(pack.window.Changes().undoText().toStdString(), "Change Theme");
    pack.window.Changes().undo();
    // With that change undone, the level packs exactly as the shipped 002 does.
    EXPECT_EQ(Record(pack.window.Levels()[1].Document.Save()), Record(Shipped("002.lvl")));
}

// The shipped folder holds 120 levels, the most a pack takes.
TEST(EditorPack, HoldsOneTo120Levels) {
    App();
    EditorWindow full(GORBIN_DATA_DIR);
    std::string error;
    ASSERT_TRUE(full.Open(kShippedLevels, error)) << error;
    // Both a plain add and a copying add are refused at this size. A refusal records nothing on
    // the pack's stack, as the canUndo check shows.
    EXPECT_FALSE(full.AddLevel(false, error));
    EXPECT_EQ(error, "A pack holds at most 120 levels.");
    EXPECT_FALSE(full.AddLevel(true, error));
    EXPECT_EQ(full.Levels().size(), 120u);
    EXPECT_EQ(full.LevelList().count(), 120);
    EXPECT_FALSE(full.PackChanges().canUndo());

    EditorWindow single(GORBIN_DATA_DIR);
    // Open also takes a single level file, which gives a pack of one level.
    ASSERT_TRUE(single.Open((fs::path(kShippedLevels) / "007.lvl").string(), error)) << error;
    EXPECT_FALSE(single.DeleteLevel(error));
    EXPECT_EQ(error, "A pack holds at least one level: its last level cannot be deleted.");
    EXPECT_EQ(single.Levels().size(), 1u);
}

TEST(EditorPack, ADroppedLevelMovesUndoably) {
    EditedPack pack({{"001.lvl", "001.lvl"}, {"002.lvl", "002.lvl"}, {"003.lvl", "003.lvl"}});
    QListWidget& list = pack.window.LevelList();
    pack.Choose(0);
    // The data is empty: the move is read from the chosen row and the drop point, not from the
    // mime data.
    QMimeData data;
    // With 001 chosen and dropped on the centre of row 2's item, the order comes out 002, 001,
    // 003.
    QDropEvent drop(QPointF(list.visualItemRect(list.item(2)).center()), Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    // Qt hands a drop only to the target of a drag in progress: the drop goes in directly.
    dynamic_cast<PackList&>(list).dropEvent(&drop);
    EXPECT_EQ(pack.Order(), (Order{"002.lvl", "001.lvl", "003.lvl"}));
    EXPECT_EQ(list.count(), 3);
    pack.window.Changes().undo();
    EXPECT_EQ(pack.Order(), (Order{"001.lvl", "002.lvl", "003.lvl"}));
}

TEST(EditorPack, TheListShowsEachLevelSmallAndFollowsItsChanges) {
    // The second level is a copy of 073 under the name 002.lvl, so the two list pictures must
    // differ.
    EditedPack pack({{"001.lvl", "001.lvl"}, {"073.lvl", "002.lvl"}});
    QListWidget& list = pack.window.LevelList();
    // Renders a row's icon at the list's icon size, the size the tests compare at.
    auto picture = [&](int row) { return list.item(row)->icon().pixmap(list.iconSize()).toImage(); };
    const QImage first = picture(0), second = picture(1);
    EXPECT_FALSE(first.isNull());
    EXPECT_NE(first, second);
    // The view's picture, small.
    pack.Choose(1);
    // Scaling the view's picture never matches the icon pixel for pixel. One point is therefore
    // compared by grey level, within 40 of 255, and (30, 40) must lie inside the icon size.
    const QImage small = pack.window.View().Picture().scaled(list.iconSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(std::abs(qGray(small.pixel(30, 40)) - qGray(second.pixel(30, 40))), 40);

    pack.window.Theme().setValue(2);
    // The icon is not redrawn within setValue: qWaitFor keeps processing events until the picture
    // changes or the wait runs out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(1) != second; }));
    // Only the edited level's picture changes.
    EXPECT_EQ(picture(0), first);
    pack.window.Changes().undo();
    EXPECT_TRUE(QTest::qWaitFor([&] { return picture(1) == second; }));
}

TEST(EditorPack, SavingARenamedOrderGivesTheGameTheLevelsInThatOrder) {
    // The copy of 002 is kept under a name with a suffix, to show how a save renames it.
    EditedPack pack({{"001.lvl", "001.lvl"}, {"002.lvl", "002-arrow.lvl"}, {"003.lvl", "003.lvl"}});
    // A file that is not a level must survive every save.
    test_files::WriteAll(fs::path(pack.dir) / "notes.txt", "the pack's own notes");
    const std::string arrow = Shipped("002.lvl");
    pack.window.MoveLevel(1, 0);   // 002-arrow, 001, 003
    pack.window.MoveLevel(2, 1);   // 002-arrow, 003, 001
    pack.Choose(1);
    // Row 1 holds 003 after the two moves.
    pack.window.TimeLimit().setValue(42);  // 003 changed
    std::string error;
    pack.Choose(0);
    // A copying add with row 0 chosen gives 002-arrow, its copy, 003, 001.
    ASSERT_TRUE(pack.window.AddLevel(true, error)) << error;  // a copy of 002 after it
    pack.Choose(3);
    // Row 3 is 001, which leaves 002-arrow, copy, 003.
    ASSERT_TRUE(pack.window.DeleteLevel(error)) << error;       // 001 goes
    EXPECT_TRUE(pack.window.isWindowModified());
    // The expected pack is taken from the list before the save, so the save is checked against
    // what the editor showed.
    const std::string expected = Packed(pack.window.Levels());

    // Nothing happens to the folder before the save.
    EXPECT_EQ(FolderNames(pack.dir), (std::set<std::string>{"001.lvl", "002-arrow.lvl", "003.lvl", "notes.txt"}));
    // The levels are renumbered in play order, keeping what follows the number. So 002-arrow.lvl
    // becomes 001-arrow.lvl, the copy becomes 002.lvl, and 003.lvl keeps its name. The deleted
    // 001.lvl moves into .trash.
    ASSERT_TRUE(pack.window.SaveAll(error)) << error;
    EXPECT_EQ(PackFolderBytes(pack.dir), expected);
    EXPECT_EQ(FolderNames(pack.dir),
              (std::set<std::string>{"001-arrow.lvl", "002.lvl", "003.lvl", ".trash", "notes.txt"}));
    // An unchanged level is renamed, not rewritten: its comments are as they were.
    EXPECT_EQ(test_files::ReadAll(fs::path(pack.dir) / "001-arrow.lvl"), arrow);
    EXPECT_EQ(FolderNames(pack.dir + "/.trash"), (std::set<std::string>{"001.lvl"}));
    // The trashed file keeps its bytes as they were before the save.
    EXPECT_EQ(test_files::ReadAll(fs::path(pack.dir) / ".trash" / "001.lvl"), Shipped("001.lvl"));
    EXPECT_FALSE(pack.window.isWindowModified());
    // The list labels follow the new file names.
    EXPECT_EQ(pack.window.LevelList().item(2)->text().toStdString(), "003.lvl");

    // Saved again with a change to one level, the names are kept, as they are in order.
    pack.Choose(2);
    // Row 2 is 003, already named by its place in the order.
    pack.window.TimeLimit().setValue(43);
    ASSERT_TRUE(pack.window.SaveAll(error)) << error;
    EXPECT_EQ(FolderNames(pack.dir),
              (std::set<std::string>{"001-arrow.lvl", "002.lvl", "003.lvl", ".trash", "notes.txt"}));
    EXPECT_EQ(PackFolderBytes(pack.dir), Packed(pack.window.Levels()));

    // The deletion undone after the save brings the level back into the folder at the next one.
    pack.window.PackChanges().undo();
    ASSERT_TRUE(pack.window.SaveAll(error)) << error;
    EXPECT_EQ(PackFolderBytes(pack.dir), Packed(pack.window.Levels()));
    EXPECT_EQ(pack.window.Levels().size(), 4u);
}

TEST(EditorPack, ASaveKeepsNamesInOrderAndPutsEveryFileBackWhenItCannotFinish) {
    EditedPack pack({{"001.lvl", "a.lvl"}, {"002.lvl", "b.lvl"}});
    // Names already in play order are kept.
    pack.Choose(1);
    pack.window.TimeLimit().setValue(7);
    std::string error;
    ASSERT_TRUE(pack.window.SaveAll(error)) << error;
    EXPECT_EQ(FolderNames(pack.dir), (std::set<std::string>{"a.lvl", "b.lvl"}));
    const std::string b = test_files::ReadAll(fs::path(pack.dir) / "b.lvl");
    EXPECT_EQ(Record(b), PackLevelRecord(pack.window.Levels()[1].Document.ToRecord()));

    // The move gives b, a, which breaks the name order, so the next save has to rename both files.
    pack.window.MoveLevel(1, 0);
    pack.Choose(1);
    pack.window.TimeLimit().setValue(8);
    // A file that came into the folder after it was opened stands where b.lvl must go.
    test_files::WriteAll(fs::path(pack.dir) / "001-b.lvl", "not the editor's");
    // The save is refused before anything is written. The change to a is not in a.lvl, b.lvl is as
    // it was, and the stranger's file is left where it stands.
    EXPECT_FALSE(pack.window.SaveAll(error));
    EXPECT_EQ(error, (fs::path(pack.dir) / "001-b.lvl").string() + " is in the way: it is not one of the pack's levels");
    EXPECT_EQ(FolderNames(pack.dir), (std::set<std::string>{"a.lvl", "b.lvl", "001-b.lvl"}));
    EXPECT_EQ(test_files::ReadAll(fs::path(pack.dir) / "a.lvl"), Shipped("001.lvl"));
    EXPECT_EQ(test_files::ReadAll(fs::path(pack.dir) / "b.lvl"), b);
    // The unsaved changes stay marked, so nothing is lost by the refusal.
    EXPECT_TRUE(pack.window.isWindowModified());

    fs::remove(fs::path(pack.dir) / "001-b.lvl");
    ASSERT_TRUE(pack.window.SaveAll(error)) << error;
    // Names without a number get one in front: b.lvl becomes 001-b.lvl and a.lvl becomes
    // 002-a.lvl.
    EXPECT_EQ(FolderNames(pack.dir), (std::set<std::string>{"001-b.lvl", "002-a.lvl"}));
    EXPECT_EQ(PackFolderBytes(pack.dir), Packed(pack.window.Levels()));
}

TEST(EditorPack, SavePackAsWritesTheWholePackIntoANewFolder) {
    App();
    EditorWindow window(GORBIN_DATA_DIR);
    // The window starts with a new pack of one empty level.
    ASSERT_EQ(window.Levels().size(), 1u);
    EXPECT_TRUE(window.windowTitle().startsWith("New pack"));
    std::string error;
    window.TimeLimit().setValue(60);
    // A copying add gives two levels, both with the time limit of 60.
    ASSERT_TRUE(window.AddLevel(true, error)) << error;
    EXPECT_TRUE(window.isWindowModified());
    // A pack that has never been saved has no folder, so a plain save is refused.
    EXPECT_FALSE(window.SaveAll(error));

    const std::string home = test_files::FreshFolder("editor-pack-save-as");
    // One stray file is enough for the folder to count as not empty.
    test_files::WriteAll(fs::path(home) / "other.txt", "x");
    EXPECT_FALSE(window.SavePackAs(home, error));
    EXPECT_EQ(error, home + " is not empty: a pack is saved into a folder of its own");

    // The folder does not exist yet; SavePackAs makes it and names the levels 001.lvl and 002.lvl.
    const std::string dir = home + "/made";
    ASSERT_TRUE(window.SavePackAs(dir, error)) << error;
    EXPECT_EQ(FolderNames(dir), (std::set<std::string>{"001.lvl", "002.lvl"}));
    EXPECT_EQ(PackFolderBytes(dir), Packed(window.Levels()));
    EXPECT_FALSE(window.isWindowModified());
    // The window's title now names the folder instead of "New pack".
    EXPECT_TRUE(window.windowTitle().startsWith(QString::fromStdString(dir)));
    // The folder is the pack's home from now on.
    window.TimeLimit().setValue(61);
    ASSERT_TRUE(window.SaveAll(error)) << error;
    EXPECT_EQ(PackFolderBytes(dir), Packed(window.Levels()));
}

TEST(EditorPack, UnsavedChangesAreAskedAboutBeforeTheyAreLost) {
    struct Case {
        QMessageBox::StandardButton Answer;
        bool Closed;
        bool Saved;
    };
    // Cancel keeps the window open and the file unsaved. Discard closes without writing, and Save
    // closes after writing.
    for (const Case& c : {Case{QMessageBox::Cancel, false, false}, Case{QMessageBox::Discard, true, false},
                          Case{QMessageBox::Save, true, true}}) {
        // The button is a plain enum, so the trace shows it as a number.
        SCOPED_TRACE(c.Answer);
        EditedPack pack({{"001.lvl", "001.lvl"}});
        pack.window.show();
        pack.window.TimeLimit().setValue(5);
        // A zero-time shot runs only once close() has entered the question box's own event loop,
        // so the box is the active modal widget. A failing ASSERT_NE there leaves only the lambda,
        // not the test.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->button(c.Answer)->click();
        });
        EXPECT_EQ(pack.window.close(), c.Closed);
        // The file differs from the shipped level exactly when the answer saved it.
        EXPECT_EQ(Record(test_files::ReadAll(fs::path(pack.dir) / "001.lvl")) != Record(Shipped("001.lvl")), c.Saved);
    }
}

namespace {

// A program in place of the game or the bot: it writes its arguments, one a line, to `out`.
std::string ArgumentWriter(const test_files::Scratch& scratch, const std::string& out) {
    // The arguments go to a .part file that is then renamed, so `out` appears only once it is
    // complete; the tests wait for it to exist.
    const std::string program = (scratch.Dir() / "program").string();
    test_files::WriteAll(program, "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + out + ".part && mv " + out + ".part " + out + "\n");
    // owner_all makes the script executable by its owner and removes every other permission bit.
    fs::permissions(program, fs::perms::owner_all);
    return program;
}

}  // namespace

TEST(EditorPack, TestPlayStartsTheGameOnThePackAsItStands) {
    EditedPack pack({{"001.lvl", "001.lvl"}, {"002.lvl", "002.lvl"}, {"003.lvl", "003.lvl"}});
    test_files::Scratch scratch;
    const std::string out = (scratch.Dir() / "arguments").string();
    // The script stands in for the game, so the test reads back exactly which arguments the editor
    // passed.
    pack.window.Trial().Program = QString::fromStdString(ArgumentWriter(scratch, out));
    const std::string temp = (scratch.Dir() / "test-play").string();
    pack.window.Trial().Folder = QString::fromStdString(temp);
    pack.Choose(1);
    pack.window.Theme().setValue(4);  // not saved
    std::string error;
    ASSERT_TRUE(pack.window.StartTestPlay(error)) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, 10000));
    // The game is given the trial folder, not the pack's own folder, and the chosen row 1 as level
    // 2, counting from 1.
    EXPECT_EQ(test_files::ReadAll(out), "--levels\n" + temp + "\n--start\n2\n");
    EXPECT_EQ(PackFolderBytes(temp), Packed(pack.window.Levels()));
    // The trial folder holds the unsaved theme change, so it differs from the folder on disk.
    EXPECT_NE(PackFolderBytes(temp), PackFolderBytes(pack.dir));

    // The next test play rewrites the same folder: a level deleted since is gone from it too.
    fs::remove(out);
    // Deleting row 2 removes 003, leaving two levels.
    pack.Choose(2), pack.Action("De&lete Level").trigger();
    pack.Choose(1);
    ASSERT_EQ(pack.window.Levels().size(), 2u);
    ASSERT_TRUE(pack.window.StartTestPlay(error)) << error;
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(out); }, 10000));
    EXPECT_EQ(test_files::ReadAll(out), "--levels\n" + temp + "\n--start\n2\n");
    EXPECT_EQ(PackFolderBytes(temp), Packed(pack.window.Levels()));

    // No game to start is said so.
    pack.window.Trial().Program.clear();
    // An empty program makes the editor look for the game itself. The message below is the one
    // given when that search finds nothing.
    EXPECT_FALSE(pack.window.StartTestPlay(error));
    EXPECT_EQ(error, "The game (gorbin) was found neither beside the editor nor on the PATH.");
    // A path that names no file gives a different message, which names that path.
    pack.window.Trial().Program = QString::fromStdString((scratch.Dir() / "none").string());
    EXPECT_FALSE(pack.window.StartTestPlay(error));
    EXPECT_EQ(error, "cannot start the game " + (scratch.Dir() / "none").string());
}

TEST(EditorPack, TheBotChecksALevelInTheBackground) {
    EditedPack pack({{"001.lvl", "001.lvl"}});
    BotCheck& bot = pack.window.Bot();
    bot.Program = GORBIN_BOT;
    // Two seeds keep the run short; the summary and the progress bar count these two.
    bot.Seeds().setValue(2);
    int ticks = 0, ticksAtEnd = -1;
    QTimer timer;
    // The timer ticks every 5 ms while the bot runs. A count above 0 at the end shows that the
    // event loop kept running during the check.
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(5);
    bot.OnEnd = [&] { ticksAtEnd = ticks; };
    std::string error;
    ASSERT_TRUE(pack.window.StartBotCheck(error)) << error;
    EXPECT_TRUE(bot.Running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticksAtEnd >= 0; }, 60000));
    // The window went on while the bot played.
    EXPECT_GT(ticksAtEnd, 0);

    // What the bot says of the same level, played here.
    QProcess direct;
    // The same bot is run directly on level 1 with seeds 1 and 2. It writes one JSON line per
    // seed, which gives the numbers the table should show.
    direct.start(GORBIN_BOT, {"--data", GORBIN_DATA_DIR, "--levels", QString::fromStdString(pack.dir), "--seeds", "1,2", "1"});
    ASSERT_TRUE(direct.waitForFinished(60000));
    const QList<QByteArray> lines = direct.readAllStandardOutput().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    QTableWidget& results = bot.Results();
    ASSERT_EQ(results.rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        const QJsonObject seed = QJsonDocument::fromJson(lines[row]).object();
        // The time used is the share of the limit, rounded: 300 ticks of a 1200 tick limit gives
        // 25%.
        const int share = qRound(100 * seed["ticks"].toDouble() / seed["limitTicks"].toDouble());
        EXPECT_EQ(results.item(row, BotCheck::Seed)->text(), QString::number(row + 1));
        EXPECT_EQ(results.item(row, BotCheck::Result)->text(), "won");
        EXPECT_EQ(results.item(row, BotCheck::TimeUsed)->text(), QString("%1%").arg(share));
        EXPECT_EQ(results.item(row, BotCheck::End)->text(), "clear");
    }
    EXPECT_EQ(bot.Summary().text(), "Level 1: won 2 of 2");
    EXPECT_EQ(bot.Progress().value(), 2);
    EXPECT_EQ(bot.Progress().maximum(), 2);
    // The results panel must be showing whenever the window itself is.
    EXPECT_TRUE(bot.parentWidget()->isVisible() || !pack.window.isVisible());

    // The screenshot is taken only when the variable names a file to save it in.
    if (const char* shot = std::getenv("GORBIN_EDITOR_SCREENSHOT")) {
        pack.window.resize(1280, 760);
        pack.window.show();
        bot.parentWidget()->show();
        QTest::qWait(200);
        pack.window.grab().save(shot);
    }
}

TEST(EditorPack, ABotThatFailsOrIsCancelledIsSaidSo) {
    EditedPack pack({{"001.lvl", "001.lvl"}});
    BotCheck& bot = pack.window.Bot();
    test_files::Scratch scratch;
    struct Case {
        const char* Script;
        bool Cancel;
        const char* Summary;
    };
    const Case cases[] = {
        {"echo 'gorbin-bot: no level 3: the last is 1' >&2; exit 2", false,
         "The bot failed (exit status 2): gorbin-bot: no level 3: the last is 1"},
        {"kill -SEGV $$", false, "The bot failed (it crashed): it said nothing"},
        {"exec sleep 30", true, "Level 1: cancelled after 0 of 8 seeds (won 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Script);
        // Each case rewrites the same script path; the bot's Program is set again each time.
        const std::string program = (scratch.Dir() / "bot").string();
        test_files::WriteAll(program, std::string("#!/bin/sh\n") + c.Script + "\n");
        fs::permissions(program, fs::perms::owner_all);
        bot.Program = QString::fromStdString(program);
        bool ended = false;
        // OnEnd is replaced in each case, so `ended` belongs to that case alone.
        bot.OnEnd = [&] { ended = true; };
        std::string error;
        ASSERT_TRUE(pack.window.StartBotCheck(error)) << error;
        if (c.Cancel) bot.CancelButton().click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 20000));
        EXPECT_EQ(bot.Summary().text().toStdString(), c.Summary);
        // Once the check has ended, however it ended, the cancel button is disabled.
        EXPECT_FALSE(bot.CancelButton().isEnabled());
    }
}

TEST(EditorPack, ALevelThePackerRefusesIsNotTried) {
    App();
    LevelDocument crowded;
    // Five hundred copies of one enemy entry make a level that the packer refuses.
    crowded.Enemies.assign(500, EnemyEntry{"x1", {20, 72, 1, 1, 520, 1}});
    PackLevels levels;
    levels.Insert(0, MakePackLevel("", FreshLevel(nullptr)));
    levels.Insert(1, MakePackLevel("", crowded));
    test_files::Scratch scratch;
    std::string error;
    // The whole trial pack is refused because of one level. Levels are counted from 1, so the
    // error begins with "Level 2:".
    EXPECT_FALSE(WriteTrialPack(levels, QString::fromStdString(scratch.Dir().string()), error));
    EXPECT_TRUE(error.starts_with("Level 2:")) << error;
}
