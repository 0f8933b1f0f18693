// SPDX-License-Identifier: GPL-3.0-or-later
// The level editor's window under Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include <filesystem>
#include <string>

#include "EditorWindow.h"
#include "TestFiles.h"

namespace {

namespace fs = std::filesystem;
const std::string kShippedLevels = (fs::path(GORBIN_TEST_DIR) / ".." / "assets" / "levels").string();

QApplication& App() {
    static int argc = 1;
    static char name[] = "gorbin-editor-tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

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
