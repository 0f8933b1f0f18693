// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's window under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <filesystem>
#include <string>

#include "EditorTesting.h"
#include "EditorWindow.h"
#include "TestFiles.h"

// The leak checker of a sanitizer build reads this: Qt's text drawing loads fontconfig's
// configuration and caches once and keeps them to the end, which is not the editor's leak.
// (An environment list cannot reach tests found by gtest_discover_tests, so it lives here.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

namespace fs = std::filesystem;
using editor_testing::App;
using editor_testing::kShippedLevels;

// The colour the view shows at a surface pixel (the view draws at 2x).
QRgb At(const QImage& picture, int x, int y) { return picture.pixel(x * LevelView::Zoom + 1, y * LevelView::Zoom + 1); }

}  // namespace

TEST(EditorWindow, OpensAFolderAsAPackInNameOrder) {
    App();
    EditorWindow window(GORBIN_DATA_DIR);
    std::string error;
    ASSERT_TRUE(window.Open(kShippedLevels, error)) << error;
    ASSERT_EQ(window.LevelList().count(), 120);
    EXPECT_EQ(window.LevelList().item(0)->text().toStdString(), "001.lvl");
    EXPECT_EQ(window.LevelList().item(119)->text().toStdString(), "120.lvl");
    EXPECT_EQ(window.LevelList().currentRow(), 0);
}

TEST(EditorWindow, ARefusedSourceNamesItsLineAndKeepsWhatWasOpen) {
    App();
    const std::string dir = test_files::FreshFolder("editor-refused");
    test_files::WriteAll(fs::path(dir) / "001.lvl", test_files::ReadAll(fs::path(kShippedLevels) / "001.lvl"));
    test_files::WriteAll(fs::path(dir) / "002.lvl", "time 1\npower 2\ntheme 3\nlayout\n");
    EditorWindow window(GORBIN_DATA_DIR);
    std::string error;
    ASSERT_TRUE(window.Open((fs::path(kShippedLevels) / "005.lvl").string(), error)) << error;
    EXPECT_FALSE(window.Open(dir, error));
    EXPECT_EQ(error, (fs::path(dir) / "002.lvl").string() + ":4: layout has 0 rows, expected 10");
    ASSERT_EQ(window.Levels().size(), 1u);
    EXPECT_EQ(fs::path(window.Levels()[0].Path).filename(), "005.lvl");
}

TEST(EditorWindow, DrawsTheLevelsStonesEnemiesAndHeroFromTheThemesPictures) {
    App();
    EditorWindow window(GORBIN_DATA_DIR);
    std::string error;
    ASSERT_TRUE(window.Open((fs::path(kShippedLevels) / "073.lvl").string(), error)) << error;
    const LevelDocument& level = window.Levels()[0].Document;
    LevelPictures pictures;
    ASSERT_TRUE(LoadLevelPictures(GORBIN_DATA_DIR, level.PictureSetNo, pictures, error)) << error;
    const Bitmap expected = DrawLevel(level, pictures);
    const QImage shown = window.View().Picture();
    ASSERT_EQ(shown.size(), QSize(LevelGeometry::SurfaceWidth * 2, LevelGeometry::SurfaceHeight * 2));

    // Points inside a stone, an enemy, the hero and the backdrop, away from the grid lines.
    struct Spot {
        const char* What;
        int X, Y;
    };
    const Spot spots[] = {{"stone 6 at (0, 1)", 20 + 12, 24 + 12},
                          {"builder", 20 + 10, 120 + 10},
                          {"hero", 150 + 8, 280 + 12},
                          {"backdrop", 20 + 24 * 4 + 12, 24 * 9 + 12}};
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.What);
        EXPECT_EQ(At(shown, spot.X, spot.Y) & 0xFFFFFF, expected.Pixel(spot.X, spot.Y) & 0xFFFFFF);
    }
    // What the theme's pictures put there, not a blank surface.
    EXPECT_NE(expected.Pixel(20 + 12, 24 + 12), expected.Pixel(20 + 24 * 4 + 12, 24 * 9 + 12));
    EXPECT_NE(expected.Pixel(150 + 8, 280 + 12), expected.Pixel(20 + 24 * 4 + 12, 24 * 9 + 12));

    // Another theme draws other stones.
    LevelPictures other;
    ASSERT_TRUE(LoadLevelPictures(GORBIN_DATA_DIR, 0, other, error)) << error;
    EXPECT_NE(DrawLevel(level, other).Pixels(), expected.Pixels());
}

namespace {

// A window on a copy of one shipped level, so that saving never touches the shipped file.
struct EditedLevel {
    // A folder of the test's own, as ctest runs tests side by side.
    explicit EditedLevel(const char* name)
        : dir(test_files::FreshFolder(std::string("editor-") +
                                      testing::UnitTest::GetInstance()->current_test_info()->name())) {
        fs::copy_file(fs::path(kShippedLevels) / name, fs::path(dir) / name);
        std::string error;
        EXPECT_TRUE(window.Open(dir, error)) << error;
    }
    const LevelDocument& Level() { return window.Levels()[0].Document; }
    void ChooseValue(int value) {
        for (int i = 0; i < window.Palette().count(); ++i)
            if (window.Palette().item(i)->data(Qt::UserRole).toInt() == value) window.Palette().setCurrentRow(i);
    }
    void Click(int row, int column, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(&window.View(), button, {}, LevelView::CellCentre(row, column));
    }
    QApplication& app = App();  // before the window
    std::string dir;
    EditorWindow window{GORBIN_DATA_DIR};
};

}  // namespace

TEST(EditorWindow, ThePaletteHasEveryKindOfCellWithItsPictureAndName) {
    EditedLevel edited("073.lvl");
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Stone 1"}, {12, "Stone 12"}, {13, "Bomb"}, {14, "Laser"}, {15, "Clock"}, {19, "Bonus stone"}, {20, "Inert stone"}};
    QListWidget& palette = edited.window.Palette();
    ASSERT_EQ(palette.count(), 17);
    for (const auto& [value, name] : expected) {
        const auto found = palette.findItems(QString::fromStdString(name), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name;
        EXPECT_EQ(found[0]->data(Qt::UserRole).toInt(), value);
        EXPECT_FALSE(found[0]->icon().isNull()) << name;
    }
}

TEST(EditorWindow, PaintsDragsClearsAndFillsWithUndoAndRedo) {
    EditedLevel edited("073.lvl");
    const LevelDocument original = edited.Level();
    QUndoGroup& changes = edited.window.Changes();

    // A click paints one cell; right-click clears one.
    edited.ChooseValue(13);
    edited.Click(9, 0);
    EXPECT_EQ(edited.Level().Cells[9][0], 13);
    edited.Click(0, 0, Qt::RightButton);
    EXPECT_EQ(edited.Level().Cells[0][0], 0);

    // A drag paints every cell it crosses, as one change.
    edited.ChooseValue(19);
    QWidget& view = edited.window.View();
    QTest::mousePress(&view, Qt::LeftButton, {}, LevelView::CellCentre(8, 1));
    for (int column = 2; column <= 4; ++column) {
        QMouseEvent move(QEvent::MouseMove, QPointF(LevelView::CellCentre(8, column)), QPointF(),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view, &move);
    }
    QTest::mouseRelease(&view, Qt::LeftButton, {}, LevelView::CellCentre(8, 4));
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(edited.Level().Cells[8][column], 19) << column;
    EXPECT_EQ(edited.Level().Cells[8][5], 0);
    changes.undo();
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(edited.Level().Cells[8][column], 0) << column;
    changes.redo();
    EXPECT_EQ(edited.Level().Cells[8][4], 19);

    // The fill takes the region of the clicked value, within the shown columns.
    edited.window.FillTool().trigger();
    edited.ChooseValue(2);
    edited.Click(7, 0);
    for (int row = 6; row <= 7; ++row)
        for (int column = 0; column <= 8; ++column) EXPECT_EQ(edited.Level().Cells[row][column], 2);
    EXPECT_EQ(edited.Level().Cells[7][9], 0);
    EXPECT_EQ(edited.Level().Cells[9][0], 13);

    // Every change undone gives the level as loaded.
    while (changes.canUndo()) changes.undo();
    EXPECT_EQ(PackLevelRecord(edited.Level().ToRecord()), PackLevelRecord(original.ToRecord()));
    while (changes.canRedo()) changes.redo();
    EXPECT_EQ(edited.Level().Cells[7][8], 2);

    // Saved, the file holds the edited level.
    std::string error;
    ASSERT_TRUE(edited.window.SaveAll(error)) << error;
    LevelDocument saved;
    ASSERT_TRUE(saved.Load("saved", test_files::ReadAll(fs::path(edited.dir) / "073.lvl"), error)) << error;
    EXPECT_EQ(PackLevelRecord(saved.ToRecord()), PackLevelRecord(edited.Level().ToRecord()));
}

TEST(EditorWindow, ChangingTheThemeRedrawsAtOnceAndUndoes) {
    EditedLevel edited("073.lvl");
    const QImage before = edited.window.View().Picture();
    const QIcon stoneBefore = edited.window.Palette().item(0)->icon();
    edited.window.Theme().setValue(2);
    EXPECT_EQ(edited.Level().PictureSetNo, 2);
    EXPECT_NE(edited.window.View().Picture(), before);
    EXPECT_NE(edited.window.Palette().item(0)->icon().pixmap(48).toImage(), stoneBefore.pixmap(48).toImage());
    // Steps of the same field make one change.
    edited.window.Theme().setValue(3);
    edited.window.TimeLimit().setValue(12);
    EXPECT_EQ(edited.Level().TimeLimit, 12);
    edited.window.Changes().undo();
    EXPECT_EQ(edited.Level().TimeLimit, 81);
    EXPECT_EQ(edited.window.TimeLimit().value(), 81);
    edited.window.Changes().undo();
    EXPECT_EQ(edited.Level().PictureSetNo, 6);
    EXPECT_EQ(edited.window.Theme().value(), 6);
    EXPECT_EQ(edited.window.View().Picture(), before);
    EXPECT_FALSE(edited.window.Changes().canUndo());
}

TEST(EditorWindow, TheProblemsListFollowsEveryChange) {
    EditedLevel edited("073.lvl");
    QListWidget& problems = edited.window.Problems();
    EXPECT_EQ(problems.count(), 0);
    edited.ChooseValue(4);
    edited.Click(2, 9);
    ASSERT_EQ(problems.count(), 1);
    EXPECT_EQ(problems.item(0)->text().toStdString(),
              "Row 3: a stone in column 9, which is never shown but still stops shots.");
    edited.window.Changes().undo();
    EXPECT_EQ(problems.count(), 0);
}
