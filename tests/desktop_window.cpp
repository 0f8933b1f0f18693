// SPDX-License-Identifier: GPL-3.0-or-later
// The window round the game: the client area whatever the frame and menu bar, the zoom, full
// screen, the window's own keys, and what presenting a frame costs. The WindowManager tests run
// again under Xvfb, with openbox and without a window manager (tests/desktop_xvfb.sh).
#include <gtest/gtest.h>

#include <QApplication>
#include <QBackingStore>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/TForm1.h"
#include "DesktopTesting.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/SharpScale.h"

namespace {

using desktop_test::WaitFor;

void RunEventsFor(int ms) {
    WaitFor([] { return false; }, ms);
}

// Settings of this test's own, so a test that saves full screen or a zoom leaves every other
// test, also one running beside it, its own.
struct PrivateSettings {
    PrivateSettings() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path()); }
    ~PrivateSettings() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    QTemporaryDir dir;
};

constexpr const char* kSettings = TForm1::SettingsKey;

struct Desktop {
    Desktop() : app(GORBIN_DATA_DIR, QString()) {}
    DesktopApp app;
    TForm1& game() { return app.Game(); }
    DesktopWindow& window() { return app.Window; }
    QSize view() { return window().View()->size(); }
    void Show() {
        window().show();
        ASSERT_TRUE(WaitFor([&] { return !game().FirstShow; }));
    }
    // Past the logo: the title shows in the window the logo's end sized.
    void ShowTitle() {
        Show();
        ASSERT_TRUE(WaitFor([&] { return game().GameState == gsTitle; }, 8000));
        RunEventsFor(100);  // the resize reaches the window manager and comes back
    }
    QAction* Action(const QString& caption) {
        for (QAction* a : window().findChildren<QAction*>())
            if (a->text() == caption) return a;
        return nullptr;
    }
};

// A picture whose every pixel differs from its neighbours.
std::vector<std::uint32_t> Numbered(int width, int height) {
    std::vector<std::uint32_t> p(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p[std::size_t(y) * width + x] = RGB(x * 37, y * 53, (x + y) * 11);
    return p;
}

}  // namespace

// Whole factors copy pixels; any other factor keeps every pixel a flat square and blends only
// the one pixel that straddles two source pixels, so at most one blend per edge between them.
TEST(SharpScale, EnlargesByAnyFactorBlendingOnlyWherePixelsMeet) {
    struct Case {
        int SourceWidth, SourceHeight, TargetWidth, TargetHeight;
    };
    const Case cases[] = {
        {40, 30, 40, 30}, {40, 30, 120, 90},     // whole factors
        {64, 48, 1024, 768}, {64, 48, 1440, 1080},  // 1366 x 768 and 1920 x 1080 screens, scale 16 and 22.5
        {64, 48, 102, 77}, {20, 15, 17, 13},      // 1.6 up; and down, below 1:1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.SourceWidth << "x" << c.SourceHeight << " -> " << c.TargetWidth << "x"
                                        << c.TargetHeight);
        const auto source = Numbered(c.SourceWidth, c.SourceHeight);
        SharpScale scale;
        scale.Resize(c.SourceWidth, c.SourceHeight, c.TargetWidth, c.TargetHeight);
        std::vector<std::uint32_t> target(std::size_t(c.TargetWidth) * c.TargetHeight, 0);
        scale.Scale(source.data(), c.SourceWidth, target.data(), c.TargetWidth, 0, c.TargetHeight);
        const bool whole = c.TargetWidth % c.SourceWidth == 0 && c.TargetHeight % c.SourceHeight == 0;
        int blendedRows = 0, wrong = 0;
        for (int y = 0; y < c.TargetHeight; ++y) {
            int blended = 0;
            for (int x = 0; x < c.TargetWidth; ++x) {
                const std::uint32_t v = target[std::size_t(y) * c.TargetWidth + x];
                EXPECT_EQ(v >> 24, 0xFFu);
                // The source pixel under the target pixel's centre, and its neighbours.
                const int sx = (2 * x + 1) * c.SourceWidth / (2 * c.TargetWidth);
                const int sy = (2 * y + 1) * c.SourceHeight / (2 * c.TargetHeight);
                const auto at = [&](int px, int py) {
                    px = std::clamp(px, 0, c.SourceWidth - 1);
                    py = std::clamp(py, 0, c.SourceHeight - 1);
                    return source[std::size_t(py) * c.SourceWidth + px];
                };
                if ((v & 0xFFFFFF) == at(sx, sy)) continue;
                ++blended;
                // A blend of the pixels round the centre one, never of pixels further off.
                bool near = true;
                for (int shift : {0, 8, 16}) {
                    int lo = 255, hi = 0;
                    for (int dy = -1; dy <= 1; ++dy)
                        for (int dx = -1; dx <= 1; ++dx) {
                            lo = std::min(lo, int(at(sx + dx, sy + dy) >> shift) & 0xFF);
                            hi = std::max(hi, int(at(sx + dx, sy + dy) >> shift) & 0xFF);
                        }
                    near &= int((v >> shift) & 0xFF) >= lo && int((v >> shift) & 0xFF) <= hi;
                }
                wrong += !near;
            }
            if (whole) {
                EXPECT_EQ(blended, 0) << "row " << y;
            }
            if (blended > c.SourceWidth) ++blendedRows;
        }
        EXPECT_EQ(wrong, 0);
        // A row of blends is a row that straddles two source rows: one per edge at most.
        EXPECT_LE(blendedRows, c.SourceHeight);
    }
}

TEST(SurfaceViewCost, AnUnchangedFrameCostsNothingAndAChangedOneOnlyItsRows) {
    struct Case {
        const char* Name;
        QSize View;
        unsigned Options;
    };
    const Case cases[] = {
        {"centred", {400, 400}, doCenter},
        {"full screen", {1920, 1080}, doFullScreen | doCenter},
        {"full screen stretched", {1366, 768}, doFullScreen | doStretch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SurfaceView view(nullptr);
        view.resize(c.View);
        Bitmap surface(256, 240);
        surface.Fill(RGB(10, 20, 30));
        view.Show(surface, c.Options);
        const long long frames = view.FramesTaken(), pixels = view.PixelsScaled();
        EXPECT_GT(pixels, 0);
        view.Show(surface, c.Options);  // the same picture again
        surface.Fill(RGB(10, 20, 30));   // drawn again, to the same pixels
        view.Show(surface, c.Options);
        EXPECT_EQ(view.FramesTaken(), frames);
        EXPECT_EQ(view.PixelsScaled(), pixels);
        surface.SetPixel(100, 120, RGB(255, 255, 255));
        view.Show(surface, c.Options);
        EXPECT_EQ(view.FramesTaken(), frames + 1);
        const long long rowPixels = view.PixelsScaled() - pixels;
        EXPECT_GT(rowPixels, 0);
        EXPECT_LE(rowPixels, pixels / 40) << "a one-row change rescales a few rows, not the frame";
    }
}

// The area below the menu bar is the one the game sizes: 336 x 320 after the logo, the play
// surface with Stretch turned off, in game pixels at every zoom.
TEST(WindowManager, TheClientAreaBelowTheMenuBarIsTheOneTheGameSizes) {
    PrivateSettings settings;
    Desktop d;
    d.ShowTitle();
    const int zoom = d.window().Zoom();
    if (qEnvironmentVariableIsSet("GORBIN_EXPECT_ZOOM")) {
        EXPECT_EQ(zoom, qEnvironmentVariableIntValue("GORBIN_EXPECT_ZOOM"));
    }
    EXPECT_EQ(d.view(), QSize(336, 320) * zoom);
    EXPECT_EQ(d.window().ClientWidth(), 336);
    EXPECT_EQ(d.window().ClientHeight(), 320);
    EXPECT_GE(d.window().View()->y(), d.window().menuBar()->height());  // nothing under the menu bar
    // The frame the game measured is the window manager's frame and the menu bar.
    EXPECT_EQ(d.game().FrameExtraWidth, d.window().frameGeometry().width() - d.view().width());
    EXPECT_EQ(d.game().FrameExtraHeight, d.window().frameGeometry().height() - d.view().height());
    if (qEnvironmentVariableIsSet("GORBIN_EXPECT_FRAME")) {
        EXPECT_GT(d.game().FrameExtraHeight, d.window().menuBar()->height());
    }

    // In play, Stretch turned off fits the window to the play surface.
    d.game().StartGameAt(0);
    ASSERT_TRUE(d.Action("Stretch Surface"));
    d.Action("Stretch Surface")->trigger();  // on
    d.Action("Stretch Surface")->trigger();  // and off again
    RunEventsFor(150);
    EXPECT_EQ(d.view(), QSize(256, 323) * zoom);
    // The whole picture is inside: its top row (level, score, clock) is not cut.
    EXPECT_EQ(d.window().View()->TargetRect(), QRect(QPoint(0, 0), d.view()));

    // Zoomed, the game keeps its sizes and every game pixel is a square of screen pixels.
    d.window().SetZoom(zoom == 1 ? 2 : 1);
    RunEventsFor(150);
    EXPECT_EQ(d.view(), QSize(256, 323) * d.window().Zoom());
    EXPECT_EQ(d.window().ClientWidth(), 256);
    EXPECT_EQ(d.window().ClientHeight(), 323);
}

TEST(WindowManager, AGameStartedInFullScreenLeavesItAtThePostLogoSize) {
    PrivateSettings settings;
    QtStore().WriteInteger(kSettings, "fullscreen", 1);
    Desktop d;
    d.ShowTitle();
    EXPECT_TRUE(d.window().isFullScreen());
    EXPECT_TRUE(d.window().menuBar()->isHidden());
    d.Action("FullScreen")->trigger();
    ASSERT_TRUE(WaitFor([&] { return !d.window().isFullScreen() && d.view() == QSize(336, 320) * d.window().Zoom(); }));
    EXPECT_FALSE(d.window().menuBar()->isHidden());
}

TEST(FullScreen, TheMenuBarShowsWhileThePointerIsAtTheTopEdge) {
    PrivateSettings settings;
    Desktop d;
    d.ShowTitle();
    d.Action("FullScreen")->trigger();
    ASSERT_TRUE(WaitFor([&] { return d.window().isFullScreen(); }));
    QMenuBar* bar = d.window().menuBar();
    EXPECT_TRUE(bar->isHidden());
    const auto pointerAt = [&](QPoint at) {
        QWidget* view = d.window().View();
        QMouseEvent move(QEvent::MouseMove, view->mapFromGlobal(at), at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    };
    const QPoint top = d.window().geometry().topLeft();
    pointerAt(top + QPoint(200, 0));
    EXPECT_FALSE(bar->isHidden());
    pointerAt(top + QPoint(200, 300));
    EXPECT_TRUE(bar->isHidden());
    d.Action("FullScreen")->trigger();
}

// F11 and Alt+Enter switch full screen between games only (the command ends a game without
// asking), and never reach the game as keys.
TEST(WindowKeys, F11AndAltEnterSwitchFullScreenOnlyBetweenGames) {
    PrivateSettings settings;
    struct Case {
        std::uint8_t State;
        bool Switches;
    };
    const Case cases[] = {{gsTitle, true},      {gsHallOfFame, true},     {gsPlaying, false},
                          {gsStageClear, false}, {gsGameOver, false},      {gsEnterInitials, false}};
    Desktop d;
    d.ShowTitle();
    d.game().DXTimer1.Enabled = false;
    const QKeyCombination keys[] = {Qt::Key_F11, Qt::ALT | Qt::Key_Return};
    for (const Case& c : cases)
        for (const QKeyCombination key : keys) {
            SCOPED_TRACE(testing::Message() << "state " << int(c.State) << ", key " << key.toCombined());
            d.game().GameState = c.State;
            d.game().DXTimer1.Enabled = false;
            const bool before = d.game().FullScreen;
            const std::string code = d.game().LevelCode;
            d.game().KeyPreview = true;
            QTest::keyClick(&d.window(), key.key(), key.keyboardModifiers());
            d.game().KeyPreview = false;
            EXPECT_EQ(d.game().FullScreen != before, c.Switches);
            EXPECT_FALSE(d.game().DXInput1.PhysicallyHeld(InputBit::Button2));
            EXPECT_EQ(d.game().LevelCode, code);
            if (d.game().FullScreen) d.game().FullScreen1Click();
        }
}

// Alt and a menu's first letter open it; F1 opens the help as Help, Contents does.
TEST(WindowKeys, AltLettersOpenTheMenusAndF1TheHelp) {
    PrivateSettings settings;
    Desktop d;
    d.ShowTitle();
    d.window().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &d.window(); }, 1000));
    QStringList captions;
    for (QAction* a : d.window().menuBar()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&Game", "&Options", "&Help"}));
    const struct {
        Qt::Key Key;
        const char* Menu;
    } menus[] = {{Qt::Key_G, "&Game"}, {Qt::Key_O, "&Options"}, {Qt::Key_H, "&Help"}};
    for (const auto& m : menus) {
        SCOPED_TRACE(m.Menu);
        QTest::keyClick(&d.window(), m.Key, Qt::AltModifier);
        ASSERT_TRUE(WaitFor([] { return QApplication::activePopupWidget() != nullptr; }, 1000));
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(popup);
        EXPECT_EQ(popup->title(), m.Menu);
        popup->close();
        d.window().activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &d.window(); }, 1000));
    }

    // F1 reaches the game's Contents command: a recording shows it.
    QTemporaryDir dir;
    Desktop recorded;
    std::string error;
    ASSERT_TRUE(recorded.app.Record(dir.filePath("run.script").toStdString(), error)) << error;
    recorded.Show();
    recorded.window().activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &recorded.window(); }, 1000));
    QTest::keyClick(&recorded.window(), Qt::Key_F1);
    recorded.app.FlushRecording();
    std::ifstream script(dir.filePath("run.script").toStdString());
    std::stringstream text;
    text << script.rdbuf();
    EXPECT_NE(text.str().find("menu \"Contents\""), std::string::npos) << text.str();
}

TEST(Zoom, SitsAfterFullScreenAndIsNeverRecorded) {
    PrivateSettings settings;
    QTemporaryDir dir;
    Desktop d;
    std::string error;
    ASSERT_TRUE(d.app.Record(dir.filePath("run.script").toStdString(), error)) << error;
    d.ShowTitle();
    QAction* fullScreen = d.Action("FullScreen");
    ASSERT_TRUE(fullScreen);
    QMenu* options = nullptr;
    for (QObject* o : fullScreen->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o)) options = m;
    ASSERT_TRUE(options);
    const QList<QAction*> items = options->actions();
    const qsizetype at = items.indexOf(fullScreen);
    ASSERT_LT(at + 1, items.size());
    QMenu* zoom = items[at + 1]->menu();
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->title(), "Zoom");
    QStringList captions;
    for (QAction* a : zoom->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"1x", "2x", "3x", "4x"}));

    const QSize client(d.window().ClientWidth(), d.window().ClientHeight());
    zoom->actions()[1]->trigger();
    RunEventsFor(100);
    EXPECT_EQ(d.window().Zoom(), 2);
    EXPECT_EQ(QSize(d.window().ClientWidth(), d.window().ClientHeight()), client);
    EXPECT_EQ(QtStore().ReadInteger(kSettings, "Zoom"), 2);
    zoom->actions()[0]->trigger();
    EXPECT_EQ(QtStore().ReadInteger(kSettings, "Zoom"), 1);
    d.app.FlushRecording();
    std::ifstream script(dir.filePath("run.script").toStdString());
    std::stringstream text;
    text << script.rdbuf();
    EXPECT_EQ(text.str().find("Zoom"), std::string::npos) << text.str();
    EXPECT_EQ(text.str().find("1x"), std::string::npos);

    // A saved zoom that no longer fits the screen gives way to the largest that does.
    QtStore().WriteInteger(kSettings, "Zoom", DesktopWindow::MaxZoom + 1);
    Desktop later;
    EXPECT_EQ(later.window().Zoom(), later.window().LargestZoomThatFits());
    QtStore().WriteInteger(kSettings, "Zoom", 2);
    Desktop again;
    EXPECT_EQ(again.window().Zoom(), again.window().ZoomFits(2) ? 2 : again.window().LargestZoomThatFits());
}

// What the window itself holds after a frame (its backing store, which the picture is copied
// into by hand), not a grab drawn for the test: the surface at the zoom, black round it, and
// a pixel changed in the next frame.
TEST(DisplayView, TheWindowHoldsThePictureAtTheZoom) {
    PrivateSettings settings;
    Desktop d;
    d.window().SetZoom(2);
    d.Show();
    d.game().DXTimer1.Enabled = false;
    RunEventsFor(50);
    Bitmap surface(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) surface.SetPixel(x, y, RGB(x * 6 + 10, y * 8 + 10, 99));
    const auto check = [&] {
        d.window().Present(surface, doCenter);
        RunEventsFor(50);
        auto* image = dynamic_cast<QImage*>(d.window().backingStore()->paintDevice());
        ASSERT_TRUE(image);
        SurfaceView& view = *d.window().View();
        const double dpr = view.devicePixelRatioF();
        const int n = int(2 * dpr);
        const QRect target = view.DeviceTargetRect().translated(view.mapTo(&d.window(), QPoint(0, 0)) * dpr);
        ASSERT_EQ(target.size(), QSize(40 * n, 30 * n));
        int wrong = 0;
        for (int y = 0; y < target.height(); ++y)
            for (int x = 0; x < target.width(); ++x)
                wrong += (image->pixel(target.left() + x, target.top() + y) & 0xFFFFFF) != surface.Pixel(x / n, y / n);
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(image->pixel(target.left() - 1, target.top()) & 0xFFFFFF, 0u);
        EXPECT_EQ(image->pixel(target.right() + 1, target.bottom()) & 0xFFFFFF, 0u);
    };
    check();
    surface.SetPixel(17, 11, RGB(255, 255, 255));
    check();
}
