// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's enemies: drawn as the game draws them, dragged, tuned in the panel, added,
// deleted and reordered with undo, under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMouseEvent>
#include <QSpinBox>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "EditorTesting.h"
#include "EditorWindow.h"
#include "LevelProblems.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;

// A guard, a walker and a builder, with notes.
const char kThreeEnemies[] =
    "# Three enemies.\n"
    "time 90\n"
    "power 0\n"
    "theme 0\n"
    "\n"
    "layout\n"
    "  1 1 1 1 1 1 1 1 1 .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "  . . . . . . . . . .\n"
    "\n"
    "#  X   Y  hits kind fire mode\n"
    "x1  44  72   2   1 400   1   # guard\n"
    "x2  20 192   1   0   2 400   1 144  52   # walker\n"
    "x4 116  48   6 600   0   3   1   1   2 338  95  20  80   # builder\n"
    "# the end\n";

// A window on a folder holding one level of the test's own.
struct EnemyLevel {
    // Each test gets a folder named after itself, so tests never share a level file. The level
    // text is written as 001.lvl before the window opens the folder. A failed open is recorded as
    // a test failure, but construction goes on.
    explicit EnemyLevel(const std::string& text = kThreeEnemies)
        : dir(test_files::FreshFolder(std::string("editor-enemies-") +
                                      testing::UnitTest::GetInstance()->current_test_info()->name())) {
        test_files::WriteAll(fs::path(dir) / "001.lvl", text);
        std::string error;
        EXPECT_TRUE(window.Open(dir, error)) << error;
    }
    // The folder holds only the file written above, so level 0 is that level. Its enemy records
    // and undo stack are what the tests edit and check.
    const LevelDocument& Level() { return window.Levels()[0].Document; }
    std::vector<std::int32_t> Values(int record) { return Level().Enemies[std::size_t(record)].Values; }
    QUndoStack& Changes() { return *window.Levels()[0].Changes; }
    EnemyPanel& Panel() { return window.Enemies(); }

    // A left-button drag on the view between surface pixels, through the points between.
    void Drag(QPoint from, const std::vector<QPoint>& through, Qt::KeyboardModifiers keys = {}) {
        // The mouse moves are hand-built events whose buttons field holds LeftButton, so the view
        // sees the button held down through the drag. The release comes at the last point of
        // through, so through must not be empty. Every point is in surface pixels and is turned
        // into a view position by LevelView::SurfacePoint.
        QWidget& view = window.View();
        QTest::mousePress(&view, Qt::LeftButton, keys, LevelView::SurfacePoint(from.x(), from.y()));
        for (const QPoint& at : through) {
            QMouseEvent move(QEvent::MouseMove, QPointF(LevelView::SurfacePoint(at.x(), at.y())), QPointF(),
                             Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(&view, &move);
        }
        QTest::mouseRelease(&view, Qt::LeftButton, keys, LevelView::SurfacePoint(through.back().x(), through.back().y()));
    }

    // Members are built in declaration order, so this one must stay above window for the
    // QApplication to exist before any widget.
    QApplication& app = editor_testing::App();  // before the window
    std::string dir;
    EditorWindow window{GORBIN_DATA_DIR};
};

// Only the enemy list is set; every other field keeps its default. A drawing of it differs from a
// drawing of an empty list only where the enemies are.
LevelDocument WithEnemies(std::vector<EnemyEntry> enemies) {
    LevelDocument level;
    level.Enemies = std::move(enemies);
    return level;
}

}  // namespace

TEST(EditorEnemies, ARecordShowsThePictureTheGameGivesIt) {
    struct Case {
        EnemyEntry Record;
        const char* Picture;
    };
    const Case cases[] = {
        {{"x1", {44, 72, 1, 2, 400, 1}}, "enemy2"},
        // The game keeps a kind over 4 as 4, and shows the first look for 1 or less.
        {{"x1", {44, 72, 1, 9, 400, 1}}, "enemy4"},
        {{"x1", {44, 72, 1, -1, 400, 1}}, "enemy1"},
        // Patrollers and mean enemies give their kind after their movement.
        {{"x2", {20, 192, 1, 0, 3, 400, 1, 144, 52}}, "enemy3"},
        {{"x3", {20, 24, 1, 2, 4, 300, 0, 0, 24, 88}}, "enemy4"},
        {{"x4", {116, 48, 6, 600, 3, 3, 1, 1, 2, 338, 95, 20, 80}}, "Tamabuild"},
    };
    for (const Case& c : cases) {
        // The kind sits at value 3 in x1 records and at value 4 in the others, after the movement.
        // For example, x2 {20, 192, 1, 0, 3, ...} has kind 3 and is expected to show "enemy3".
        SCOPED_TRACE(c.Record.Header + " kind " + std::to_string(c.Record.Values[c.Record.Header == "x1" ? 3 : 4]));
        EXPECT_STREQ(EnemyPictureName(c.Record), c.Picture);
    }
}

TEST(EditorEnemies, EnemiesOverlapInTheGamesDrawingOrder) {
    LevelPictures pictures;
    std::string error;
    ASSERT_TRUE(LoadLevelPictures(GORBIN_DATA_DIR, 0, pictures, error)) << error;
    // The two guards stand at the same corner and differ only in kind (1 against 4). So they cover
    // the same pixels but draw different pictures there, which lets the order show.
    const EnemyEntry guard{"x1", {116, 72, 1, 1, 400, 1}};
    const EnemyEntry other{"x1", {116, 72, 1, 4, 400, 1}};
    const EnemyEntry builder{"x4", {92, 48, 6, 600, 0, 3, 1, 1, 2, 338, 95, 20, 80}};
    struct Case {
        const char* Name;
        std::vector<EnemyEntry> Records;
        EnemyEntry Above, Below;
    };
    const Case cases[] = {
        // Among enemies the game places alike, the first record is drawn over the later ones.
        {"guard over a later guard", {guard, other}, guard, other},
        // Builders are drawn over every other enemy.
        {"builder over an earlier guard", {guard, builder}, builder, guard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const Bitmap both = DrawLevel(WithEnemies(c.Records), pictures);
        const Bitmap above = DrawLevel(WithEnemies({c.Above}), pictures);
        const Bitmap below = DrawLevel(WithEnemies({c.Below}), pictures);
        const Bitmap none = DrawLevel(WithEnemies({}), pictures);
        int told = 0;   // pixels where the two pictures differ, so the order shows
        int wrong = 0;  // pixels of the upper picture that do not show
        // The box is 24 pixels wide and 23 high from the guards' corner (116, 72). Only pixels
        // that the upper enemy alone changes from the empty level are counted.
        for (int y = 72; y < 72 + 23; ++y)
            for (int x = 116; x < 116 + 24; ++x)
                if (above.Pixel(x, y) != none.Pixel(x, y)) {
                    wrong += both.Pixel(x, y) != above.Pixel(x, y);
                    told += above.Pixel(x, y) != below.Pixel(x, y);
                }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(told, 20);
    }
}

TEST(EditorEnemies, ADragMovesAnEnemyByCellsOrWithShiftByPixelsAsOneChange) {
    EnemyLevel edited;
    const LevelDocument original = edited.Level();
    // Grabbed by its middle, the guard at (44, 72) follows the mouse to the nearest cell.
    edited.Drag({56, 83}, {{70, 100}, {86, 125}, {110, 132}});
    EXPECT_EQ(edited.Panel().Selected(), 0);
    EXPECT_EQ(edited.window.View().SelectedEnemy(), 0);
    // The corner went to (98, 121): cell column 3 (x 92), row 5 (y 120).
    EXPECT_EQ(edited.Values(0), (std::vector<std::int32_t>{92, 120, 2, 1, 400, 1}));
    // The three moves between press and release go into the undo stack as a single change.
    EXPECT_EQ(edited.Changes().count(), 1);

    // With Shift the corner goes where the mouse takes it.
    edited.Drag({100, 130}, {{101, 131}, {105, 141}}, Qt::ShiftModifier);
    EXPECT_EQ(edited.Values(0), (std::vector<std::int32_t>{97, 131, 2, 1, 400, 1}));
    EXPECT_EQ(edited.Changes().count(), 2);
    // Dragged off the surface, it stays on it.
    edited.Drag({100, 135}, {{-50, 400}}, Qt::ShiftModifier);
    // x is clamped to 0 and y to the surface height less 23, so the corner stays 23 pixels above
    // the bottom however far the mouse went.
    EXPECT_EQ(edited.Values(0)[0], 0);
    EXPECT_EQ(edited.Values(0)[1], LevelGeometry::SurfaceHeight - 23);

    // The builder is taken anywhere in its large box, and is drawn over what lies beneath.
    edited.Drag({116 + 60, 48 + 60}, {{116 + 60 + 24, 48 + 60}});
    EXPECT_EQ(edited.Panel().Selected(), 2);
    EXPECT_EQ(edited.Values(2)[0], 140);

    // Four changes stand on the stack: the builder drag, the clamped drag, the Shift drag and the
    // first drag. Two undos leave the guard where the Shift drag put it, and four give back the
    // file as loaded.
    edited.Changes().undo();
    edited.Changes().undo();
    EXPECT_EQ(edited.Values(0), (std::vector<std::int32_t>{97, 131, 2, 1, 400, 1}));
    edited.Changes().undo();
    edited.Changes().undo();
    EXPECT_EQ(edited.Level().Save(), original.Save());
}

TEST(EditorEnemies, AClickOnAnEnemyTakesItAndCtrlPaintsBeneathIt) {
    EnemyLevel edited;
    // The guard at (44, 72) stands in layout row 2, column 1.
    const QPoint guard = LevelView::SurfacePoint(56, 83);
    // A plain click on an enemy selects it and paints nothing: the cell under it stays 0 and no
    // change is recorded. With Ctrl held, the same click paints that cell.
    QTest::mouseClick(&edited.window.View(), Qt::LeftButton, {}, guard);
    EXPECT_EQ(edited.Level().Cells[2][1], 0);
    EXPECT_EQ(edited.Changes().count(), 0);
    QTest::mouseClick(&edited.window.View(), Qt::LeftButton, Qt::ControlModifier, guard);
    EXPECT_NE(edited.Level().Cells[2][1], 0);
    // Away from enemies a click paints.
    QTest::mouseClick(&edited.window.View(), Qt::LeftButton, {}, LevelView::CellCentre(5, 5));
    EXPECT_NE(edited.Level().Cells[5][5], 0);
}

TEST(EditorEnemies, ThePanelNamesEveryValueAndKeepsItInItsRange) {
    EnemyLevel edited;
    EnemyPanel& panel = edited.Panel();
    ASSERT_EQ(panel.Records().count(), 3);
    // Choosing in the list chooses in the view.
    panel.Records().setCurrentRow(1);
    EXPECT_EQ(edited.window.View().SelectedEnemy(), 1);
    const EnemyRecordMeaning* walker = MeaningOf("x2");
    ASSERT_NE(walker, nullptr);
    // The walker record (x2) has nine values, so editors 0 to 8 exist and there is none for 9.
    for (int value = 0; value < 9; ++value) ASSERT_NE(panel.ValueEditor(value), nullptr) << value;
    EXPECT_EQ(panel.ValueEditor(9), nullptr);

    auto* hits = qobject_cast<QSpinBox*>(panel.ValueEditor(2));
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(hits->value(), 1);
    // The spin box clamps 500 to 99, so the record gets 99.
    hits->setValue(500);
    EXPECT_EQ(edited.Values(1)[2], 99);
    hits->setValue(3);
    EXPECT_EQ(edited.Values(1)[2], 3);
    auto* movement = qobject_cast<QComboBox*>(panel.ValueEditor(3));
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->currentText().toStdString(), "Walks along its row");
    movement->setCurrentIndex(movement->findData(1));
    EXPECT_EQ(edited.Values(1)[3], 1);
    auto* x = qobject_cast<QSpinBox*>(panel.ValueEditor(0));
    // An x below the surface edge clamps to 0.
    x->setValue(-40);
    EXPECT_EQ(edited.Values(1)[0], 0);

    // The steps of one value make one change; another value another.
    EXPECT_EQ(edited.Changes().count(), 3);
    // The three changes are hits (500, then 3, merged into one), movement and x. Two undos give
    // back x and movement but keep hits at 3. The third gives back hits 1, and the spin box
    // follows the record.
    edited.Changes().undo();
    edited.Changes().undo();
    EXPECT_EQ(edited.Values(1), (std::vector<std::int32_t>{20, 192, 3, 0, 2, 400, 1, 144, 52}));
    edited.Changes().undo();
    EXPECT_EQ(edited.Values(1)[2], 1);
    EXPECT_EQ(hits->value(), 1);

    // Another kind of record brings its own values.
    panel.Records().setCurrentRow(2);
    EXPECT_EQ(panel.KindName().text().toStdString(), MeaningOf("x4")->Name);
    // A builder record has thirteen values, so editor 12 exists and shows 80, the last value on
    // the x4 line.
    ASSERT_NE(panel.ValueEditor(12), nullptr);
    EXPECT_EQ(qobject_cast<QSpinBox*>(panel.ValueEditor(12))->value(), 80);
}

TEST(EditorEnemies, AddDuplicateReorderAndDeleteUndoAndRedoExactly) {
    EnemyLevel edited;
    EnemyPanel& panel = edited.Panel();
    // The saved text is pushed before and after every step, so each undo and redo can be checked
    // against the exact text of the level at that point.
    std::vector<std::string> saved{edited.Level().Save()};
    auto step = [&](QPushButton& button) {
        button.click();
        saved.push_back(edited.Level().Save());
    };

    panel.NewKind().setCurrentIndex(panel.NewKind().findData("x3"));
    step(panel.AddButton());
    ASSERT_EQ(edited.Level().Enemies.size(), 4u);
    EXPECT_EQ(edited.Level().Enemies[3].Header, "x3");
    EXPECT_EQ(panel.Selected(), 3);
    panel.Select(0);
    step(panel.DuplicateButton());
    EXPECT_EQ(panel.Selected(), 1);
    EXPECT_EQ(edited.Level().Enemies[1], edited.Level().Enemies[0]);
    // Trace: x1 x2 x4, then add x3 gives x1 x2 x4 x3. Duplicating record 0 gives x1 x1 x2 x4 x3,
    // and Down moves the copy to x1 x2 x1 x4 x3. Up on x4 gives x1 x2 x4 x1 x3, and deleting the
    // selected x4 leaves x1 x2 x1 x3.
    step(panel.DownButton());
    EXPECT_EQ(panel.Selected(), 2);
    EXPECT_EQ(edited.Level().Enemies[1].Header, "x2");
    EXPECT_EQ(edited.Level().Enemies[2].Header, "x1");
    panel.Select(3);
    step(panel.UpButton());
    EXPECT_EQ(edited.Level().Enemies[2].Header, "x4");
    step(panel.DeleteButton());
    ASSERT_EQ(edited.Level().Enemies.size(), 4u);
    EXPECT_EQ(panel.Records().count(), 4);
    const std::vector<std::string> headers = {"x1", "x2", "x1", "x3"};
    for (std::size_t i = 0; i < headers.size(); ++i) EXPECT_EQ(edited.Level().Enemies[i].Header, headers[i]) << i;

    // Undo walks from the last text back to the first, checking after each step that the panel's
    // list has as many rows as the level has enemies.
    for (std::size_t i = saved.size() - 1; i > 0; --i) {
        edited.Changes().undo();
        EXPECT_EQ(edited.Level().Save(), saved[i - 1]) << "undo to " << i - 1;
        EXPECT_EQ(panel.Records().count(), int(edited.Level().Enemies.size()));
    }
    // Loading and saving without edits reproduces the file text exactly, notes included.
    EXPECT_EQ(saved[0], kThreeEnemies);
    for (std::size_t i = 1; i < saved.size(); ++i) {
        edited.Changes().redo();
        EXPECT_EQ(edited.Level().Save(), saved[i]) << "redo to " << i;
    }
}

TEST(EditorEnemies, ANewEnemyOfEveryKindIsOneTheGameTakes) {
    for (const EnemyRecordMeaning& meaning : EnemyRecordMeanings()) {
        SCOPED_TRACE(meaning.Header);
        EnemyLevel edited;
        EnemyPanel& panel = edited.Panel();
        panel.NewKind().setCurrentIndex(panel.NewKind().findData(meaning.Header));
        panel.AddButton().click();
        // Nothing else in the level: no problem, and the packer takes it.
        while (edited.Level().Enemies.size() > 1) {
            panel.Select(0);
            panel.DeleteButton().click();
        }
        ASSERT_EQ(edited.Level().Enemies.size(), 1u);
        EXPECT_EQ(edited.Level().Enemies[0].Header, meaning.Header);
        EXPECT_EQ(FindLevelProblems(edited.Level()), std::vector<LevelProblem>{});
        // Every value lies in the range the panel gives it.
        ASSERT_EQ(meaning.Values.size(), meaning.Defaults.size());
        // The defaults of a new record must lie within the minimum and maximum the panel's editors
        // allow.
        for (std::size_t i = 0; i < meaning.Values.size(); ++i) {
            EXPECT_GE(meaning.Defaults[i], meaning.Values[i].Min) << meaning.Values[i].Name;
            EXPECT_LE(meaning.Defaults[i], meaning.Values[i].Max) << meaning.Values[i].Name;
        }
    }
}

TEST(EditorEnemies, SavedAfterEnemyEditsTheLevelReloadsTheSameWithItsNotes) {
    EnemyLevel edited;
    EnemyPanel& panel = edited.Panel();
    // Moves the guard, sets the walker's last value (52 in the file) to 75, then adds a guard and
    // moves it up one place.
    edited.Drag({56, 83}, {{150, 200}});
    panel.Select(1);
    qobject_cast<QSpinBox*>(panel.ValueEditor(8))->setValue(75);
    panel.NewKind().setCurrentIndex(panel.NewKind().findData("x1"));
    panel.AddButton().click();
    panel.UpButton().click();
    std::string error;
    ASSERT_TRUE(edited.window.SaveAll(error)) << error;
    EXPECT_TRUE(edited.Changes().isClean());

    const std::string text = test_files::ReadAll(fs::path(edited.dir) / "001.lvl");
    LevelDocument reloaded;
    ASSERT_TRUE(reloaded.Load("001.lvl", text, error)) << error;
    // The reload must match in three ways: the enemy records, the packed record, and the saved
    // text.
    EXPECT_EQ(reloaded.Enemies, edited.Level().Enemies);
    EXPECT_EQ(PackLevelRecord(reloaded.ToRecord()), PackLevelRecord(edited.Level().ToRecord()));
    EXPECT_EQ(reloaded.Save(), text);
    for (const char* note : {"# Three enemies.\n", "#  X   Y  hits kind fire mode\n", "# guard\n", "# walker\n",
                             "# builder\n", "# the end\n"})
        EXPECT_NE(text.find(note), std::string::npos) << note;
}

TEST(EditorEnemies, TheProblemsListShowsALevelLeftWithoutEnemies) {
    EnemyLevel edited;
    EnemyPanel& panel = edited.Panel();
    // Each delete leaves another enemy selected while any remain, so three clicks empty the level.
    for (int i = 0; i < 3; ++i) panel.DeleteButton().click();
    ASSERT_EQ(edited.window.Problems().count(), 1);
    EXPECT_EQ(edited.window.Problems().item(0)->text().toStdString(),
              "No enemy: the level is cleared as soon as it starts.");
    EXPECT_EQ(panel.Selected(), -1);
    EXPECT_FALSE(panel.DeleteButton().isEnabled());
    // Undo brings back one enemy: the problem goes and that enemy is selected.
    edited.Changes().undo();
    EXPECT_EQ(edited.window.Problems().count(), 0);
    EXPECT_EQ(panel.Selected(), 0);
}

TEST(EditorEnemies, AValueTheFileGaveOutsideItsRangeShowsAsItIsUntilChanged) {
    std::string text = kThreeEnemies;
    // The 22 characters replaced run from the header through the fire value, setting value 4 of
    // the guard to 20000.
    text.replace(text.find("x1  44  72   2   1 400"), 22, "x1  44  72   2   1 20000");
    EnemyLevel edited(text);
    edited.Panel().Select(0);
    auto* interval = qobject_cast<QSpinBox*>(edited.Panel().ValueEditor(4));
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->value(), 20000);
    EXPECT_EQ(edited.Changes().count(), 0);
    // Stepping down from a value above the maximum lands on the maximum, 10000, not on 19999.
    // After the step the editor's range holds again.
    interval->stepDown();
    EXPECT_EQ(edited.Values(0)[4], 10000);
    EXPECT_EQ(interval->value(), 10000);
    EXPECT_EQ(interval->maximum(), 10000);
}
