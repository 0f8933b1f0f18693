// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop front end on Qt's offscreen platform: menu bar, boxes, frame clock, display,
// keyboard, controllers, sound and the settings store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>
#include <SDL.h>
#include <unistd.h>
#include <cstdio>
#include <cmath>
#include <fstream>
#include <filesystem>
#include <functional>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "data/LevelSource.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/KeyMap.h"
#include "DesktopTesting.h"
#include "TestFiles.h"

namespace {

using desktop_test::VirtualPad;
using desktop_test::WaitFor;

void RunEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Answers the next modal box with `button` once it shows, and keeps its text.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr,
                   QMessageBox::StandardButtons* offered = nullptr) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (text) *text = box->text();
        if (offered) *offered = box->standardButtons();
        box->button(button)->click();
        poll->deleteLater();
    });
    poll->start(10);
}

QAction* ActionByCaption(QWidget& window, const QString& caption) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

struct Desktop {
    // At 1x, whatever zoom the screen would allow: the sizes below are 1x sizes.
    Desktop() : app(GORBIN_DATA_DIR, QString()) { app.Window.SetZoom(1); }
    DesktopApp app;
    TForm1& game() { return app.Game(); }
    void Show() {
        app.Window.show();
        ASSERT_TRUE(WaitFor([&] { return !game().FirstShow; }));
    }
};

}  // namespace

TEST(DesktopWindow, MenuBarHoldsEveryCommandWithItsShortcutAndMarks) {
    Desktop d;
    QStringList menus;
    // The letter after "&" opens the menu with Alt; the caption shows the word.
    for (QAction* a : d.app.Window.menuBar()->actions()) menus << a->text().remove('&');
    EXPECT_EQ(menus, (QStringList{"Game", "Options", "Help"}));
    struct Expect {
        const char* Caption;
        const char* Shortcut;
        bool Checked, Enabled;
    };
    const Expect items[] = {
        {"Reset", "F12", false, true},        {"Save Snapshot", "Ctrl+A", false, true},
        {"Open Level Pack...", "", false, true}, {"Built-in Levels", "", true, true},
        {"Export Highscorelist", "", false, true}, {"Clear Highscorelist", "", false, true},
        {"Pause", "F2", false, false},        {"Quit", "Ctrl+Q", false, true},
        {"High Fx mode", "", true, true},     {"Low Fx mode", "", false, true},
        {"Stretch Surface", "", false, true}, {"Wait vertical blank", "", true, true},
        {"FullScreen", "", false, true},      {"Play sound", "", true, true},
        {"Contents", "", false, true},        {"Visit Zephsoft", "", false, true},
    };
    for (const Expect& e : items) {
        SCOPED_TRACE(e.Caption);
        QAction* a = ActionByCaption(d.app.Window, e.Caption);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->shortcut(), QKeySequence(e.Shortcut));
        EXPECT_EQ(a->isChecked(), e.Checked);
        EXPECT_EQ(a->isEnabled(), e.Enabled);
    }
    EXPECT_EQ(d.app.Window.windowTitle(), "Gorbins bad trip");
}

TEST(DesktopWindow, QuitAsksAndCancelKeepsTheGameRunning) {
    Desktop d;
    d.Show();
    QAction* quit = ActionByCaption(d.app.Window, "Quit");
    QString text;
    QMessageBox::StandardButtons offered;
    AnswerNextBox(QMessageBox::Cancel, &text, &offered);
    quit->trigger();
    EXPECT_EQ(text, "Quit Gorbin?");
    EXPECT_EQ(offered, QMessageBox::Yes | QMessageBox::Cancel);
    EXPECT_TRUE(d.game().DXTimer1.Enabled);
    RunEventsFor(50);
    EXPECT_TRUE(d.app.Window.isVisible());

    AnswerNextBox(QMessageBox::Yes);
    quit->trigger();
    EXPECT_TRUE(WaitFor([&] { return !d.app.Window.isVisible(); }));
    EXPECT_TRUE(d.game().Closed);
}

TEST(DesktopWindow, CloseButtonClosesCleanly) {
    Desktop d;
    d.Show();
    d.app.Window.close();
    EXPECT_TRUE(d.game().Closed);
    EXPECT_FALSE(d.game().DXTimer1.Enabled);
}

TEST(FrameClock, TicksAboutSixtyTimesASecondAndNotWhileDisabled) {
    Desktop d;
    d.Show();
    const long long before = d.app.Window.TicksRun();
    RunEventsFor(1000);
    const long long ticks = d.app.Window.TicksRun() - before;
    EXPECT_GT(ticks, 40);
    EXPECT_LT(ticks, 75);

    d.game().DXTimer1.Enabled = false;
    const long long stopped = d.app.Window.TicksRun();
    RunEventsFor(100);
    EXPECT_EQ(d.app.Window.TicksRun(), stopped);
}

TEST(FrameClock, KeepsTickingBehindAModalBox) {
    Desktop d;
    d.Show();
    long long during = 0;
    auto* poll = new QTimer;
    const long long start = d.app.Window.TicksRun();
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || waited.elapsed() < 300) return;
        during = d.app.Window.TicksRun() - start;
        box->button(QMessageBox::Yes)->click();
        poll->deleteLater();
    });
    poll->start(10);
    d.game().ShowMessage("Quit the running game and reset to title-screen?", MsgKind::Confirmation,
                         {MsgButton::Yes, MsgButton::No});
    EXPECT_GT(during, 5);
}

TEST(DisplayView, FrameShowsTheGamesSpritesOnTheSurface) {
    Desktop d;
    d.Show();
    d.game().DXTimer1.Enabled = false;
    d.game().GameState = gsLogoIntro;  // the engine draws, and no step of its own runs
    d.game().DXDraw1.Options = doCenter;
    d.game().DXDraw1.SetSurfaceSize(256, 256);
    auto& hero = d.game().DXSpriteEngine1.Add<TImageSprite>();
    hero.Image = d.game().FeatureList.Find("Player1");
    hero.X = 128;
    hero.Y = 128;
    hero.PatternBase = 6;
    d.game().FrameTick(16);
    RunEventsFor(50);
    const QImage shot = d.app.Window.grab().toImage();
    const QRect target = d.app.Window.View()->TargetRect().translated(d.app.Window.View()->pos());
    int lit = 0;
    for (int y = target.top(); y < target.bottom(); ++y)
        for (int x = target.left(); x < target.right(); ++x)
            if ((shot.pixel(x, y) & 0xFFFFFF) != 0) ++lit;
    EXPECT_GT(lit, 100);
}

TEST(DisplayView, PlacesTheSurfaceAsTheOptionsSay) {
    struct Case {
        const char* Name;
        QSize View, Surface;
        unsigned Options;
        QRect Target;
    };
    const Case cases[] = {
        {"centred", {400, 300}, {256, 256}, doCenter, {72, 22, 256, 256}},
        {"centred larger than the view", {200, 100}, {256, 256}, doCenter, {-28, -78, 256, 256}},
        {"stretched", {400, 300}, {37, 24}, doStretch | doCenter, {0, 0, 400, 300}},
        {"full screen keeps 4:3 with bars", {1000, 500}, {256, 256}, doFullScreen | doStretch,
         {167, 0, 666, 500}},
        {"full screen centred at 640 x 480 scale", {1280, 960}, {320, 240}, doFullScreen | doCenter,
         {320, 240, 640, 480}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SurfaceView view(nullptr);
        view.resize(c.View);
        view.Show(Bitmap(c.Surface.width(), c.Surface.height()), c.Options);
        EXPECT_EQ(view.TargetRect(), c.Target);
    }
}

namespace {

// A surface whose every pixel has its own colour, none of them black.
Bitmap Numbered(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) b.SetPixel(x, y, RGB(0x80 | x, 0x80 | y, 0x80 | ((x * 7 + y) & 0x7F)));
    return b;
}

// The view as the screen gets it, in device pixels.
QImage Grab(SurfaceView& view) {
    QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shot.size(), view.size() * view.devicePixelRatioF());
    return shot;
}

}  // namespace

// Run again by ctest under QT_SCALE_FACTOR=2: on a dense screen the window keeps its size in
// the desktop's own pixels and the surface is drawn sharp, each of its pixels an exact square
// of device pixels, with nothing but black around it.
TEST(DenseScreen, TheSurfaceAtOneToOneIsASquareOfWholeDevicePixelsPerPixel) {
    Desktop d;
    d.Show();
    const double dpr = d.app.Window.devicePixelRatioF();
    if (const QByteArray wanted = qgetenv("QT_SCALE_FACTOR"); !wanted.isEmpty()) {
        EXPECT_EQ(dpr, wanted.toDouble());
    }
    d.game().DXTimer1.Enabled = false;
    EXPECT_EQ(d.app.Window.size().width(), TForm1::InitialOuterWidth);  // the desktop's pixels

    const Bitmap surface = Numbered(40, 30);
    d.app.Window.Present(surface, doCenter);
    RunEventsFor(30);
    SurfaceView& view = *d.app.Window.View();
    const QImage shot = Grab(view);
    const QRect target = view.DeviceTargetRect();
    const int n = std::max(1, int(dpr));
    ASSERT_EQ(target.size(), QSize(40 * n, 30 * n));
    int wrong = 0;
    for (int y = 0; y < 30 * n; ++y)
        for (int x = 0; x < 40 * n; ++x)
            if ((shot.pixel(target.left() + x, target.top() + y) & 0xFFFFFF) != surface.Pixel(x / n, y / n)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // Just outside the picture it is black all round.
    for (int x = target.left() - 1; x <= target.right() + 1; ++x) {
        EXPECT_EQ(shot.pixel(x, target.top() - 1) & 0xFFFFFF, 0u);
        EXPECT_EQ(shot.pixel(x, target.bottom() + 1) & 0xFFFFFF, 0u);
    }
    for (int y = target.top(); y <= target.bottom(); ++y) {
        EXPECT_EQ(shot.pixel(target.left() - 1, y) & 0xFFFFFF, 0u);
        EXPECT_EQ(shot.pixel(target.right() + 1, y) & 0xFFFFFF, 0u);
    }
}

TEST(DenseScreen, FullScreenKeepsFourToThreeBetweenBlackBars) {
    struct Case {
        const char* Name;
        QSize Screen;
        unsigned Options;
    };
    const Case cases[] = {
        {"wide screen, stretched", {800, 450}, doFullScreen | doStretch},
        {"tall screen, stretched", {400, 600}, doFullScreen | doStretch},
        {"wide screen, centred", {1600, 900}, doFullScreen | doCenter},
    };
    const Bitmap surface = Numbered(64, 80);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        SurfaceView view(nullptr);
        view.resize(c.Screen);
        view.Show(surface, c.Options);
        const QImage shot = Grab(view);
        // The 640 x 480 display the game sees, fitted to the screen.
        const QSize display = QSize(640, 480).scaled(shot.size(), Qt::KeepAspectRatio);
        EXPECT_EQ(display.width() * 3 / 4, display.height()) << display.width();
        const QRect area((shot.width() - display.width()) / 2, (shot.height() - display.height()) / 2,
                         display.width(), display.height());
        const QRect target = view.DeviceTargetRect();
        EXPECT_TRUE(area.contains(target));
        // Scaled by the display's own factor, whole or not.
        if (c.Options & doStretch) EXPECT_EQ(target, area);
        else EXPECT_NEAR(target.width(), 64.0 * display.width() / 640, 1.0);
        int lit = 0, stray = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const bool black = (shot.pixel(x, y) & 0xFFFFFF) == 0;
                if (target.contains(x, y)) lit += !black;
                else stray += !black;
            }
        EXPECT_EQ(lit, target.width() * target.height());
        EXPECT_EQ(stray, 0);
        // The corners of the surface land in the corners of the target: nothing cut off.
        EXPECT_EQ(shot.pixel(target.topLeft()) & 0xFFFFFF, surface.Pixel(0, 0));
        EXPECT_EQ(shot.pixel(target.bottomRight()) & 0xFFFFFF, surface.Pixel(63, 79));
    }
}

TEST(Keyboard, KeysFeedTheInputStatesAndTypingGetsVirtualKeyCodes) {
    Desktop d;
    d.Show();
    InputDevice& input = d.game().DXInput1;
    const std::pair<int, InputBit> presses[] = {
        {Qt::Key_Z, InputBit::Button1}, {Qt::Key_Space, InputBit::Button1}, {Qt::Key_K, InputBit::Up},
        {Qt::Key_Left, InputBit::Left}, {Qt::Key_Return, InputBit::Button2},
    };
    for (const auto& [key, bit] : presses) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&d.app.Window, &down);
        EXPECT_TRUE(input.PhysicallyHeld(bit)) << key;
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(&d.app.Window, &up);
        // A tap is let go once a tick has seen it.
        EXPECT_TRUE(WaitFor([&] { return !input.PhysicallyHeld(bit); })) << key;
    }
    // Keypad digits steer only with the keypad; the row digits do not.
    QKeyEvent pad8(QEvent::KeyPress, Qt::Key_8, Qt::KeypadModifier);
    QApplication::sendEvent(&d.app.Window, &pad8);
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Up));
    EXPECT_FALSE(InputBitForKey(Qt::Key_8, false));

    const std::tuple<int, bool, int> codes[] = {
        {Qt::Key_A, false, 65}, {Qt::Key_Z, false, 90},   {Qt::Key_0, false, 48},
        {Qt::Key_Backspace, false, 8}, {Qt::Key_Return, false, 13}, {Qt::Key_Enter, true, 13},
        {Qt::Key_Space, false, 32}, {Qt::Key_F1, false, 112}, {Qt::Key_F12, false, 123},
        {Qt::Key_5, true, 101}, {Qt::Key_Shift, false, 16}, {Qt::Key_Eacute, false, 0},
    };
    for (const auto& [key, keypad, code] : codes) EXPECT_EQ(VirtualKeyForKey(key, keypad), code) << key;
}

TEST(Controllers, HotPluggedPadFeedsTheStatesAndLeavesNothingHeldWhenUnplugged) {
    InputDevice input;
    Controllers pads(input);
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    ASSERT_GE(device, 0) << SDL_GetError();
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_TRUE(joystick);
    auto settle = [&] {
        SDL_JoystickUpdate();
        pads.Pump();
    };
    settle();
    EXPECT_EQ(pads.Count(), 1);

    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, -20000);
    settle();
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button1));
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Left));

    // Inside the dead zone the stick presses nothing.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, Controllers::DeadZone - 10);
    settle();
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Left));

    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 30000);
    settle();
    ASSERT_TRUE(input.PhysicallyHeld(InputBit::Down));
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    settle();
    EXPECT_EQ(pads.Count(), 0);
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Down));
}

namespace {

void Settle(Controllers& pads) {
    SDL_JoystickUpdate();
    pads.Pump();
}

}  // namespace

// The cases a player meets: unplugging while the game's window is in the background, and one of
// two pads (and the keyboard) holding the same direction going away.
TEST(Controllers, UnpluggingNeverLeavesAStateHeldThatNothingHolds) {
    InputDevice input;
    Controllers pads(input);
    {
        VirtualPad pad;
        Settle(pads);
        pad.Button(SDL_CONTROLLER_BUTTON_A, true);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000);
        Settle(pads);
        ASSERT_TRUE(input.PhysicallyHeld(InputBit::Button1));
        pads.SetListening(false);  // the window went to the background
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Right));
        pad.Unplug();
        Settle(pads);
        pads.SetListening(true);
        EXPECT_EQ(pads.Count(), 0);
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Right));
    }
    {
        // Still held when the window comes back: the pad presses it again.
        VirtualPad pad;
        Settle(pads);
        pad.Button(SDL_CONTROLLER_BUTTON_B, true);
        Settle(pads);
        pads.SetListening(false);
        pads.SetListening(true);
        EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button2));
        pad.Unplug();
        Settle(pads);
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button2));
    }
    {
        VirtualPad first, second;
        Settle(pads);
        ASSERT_EQ(pads.Count(), 2);
        input.PhysicalDown(InputBit::Left);  // the keyboard's Left arrow
        first.Button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
        second.Axis(SDL_CONTROLLER_AXIS_LEFTX, -30000);
        Settle(pads);
        first.Unplug();
        Settle(pads);
        EXPECT_TRUE(input.PhysicallyHeld(InputBit::Left));
        second.Unplug();
        Settle(pads);
        EXPECT_EQ(pads.Count(), 0);
        EXPECT_TRUE(input.PhysicallyHeld(InputBit::Left));
        input.PhysicalUp(InputBit::Left);
        EXPECT_FALSE(input.PhysicallyHeld(InputBit::Left));
    }
}

// A controller SDL does not know becomes one through a gamecontrollerdb.txt, even when it was
// plugged in before the game started.
TEST(Controllers, AMappingFileMakesAnUnknownJoystickAController) {
    VirtualPad pad(SDL_JOYSTICK_TYPE_UNKNOWN, 0x4242);
    SDL_JoystickUpdate();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    ASSERT_FALSE(SDL_IsGameController(pad.Device));

    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(pad.Device), guid, sizeof guid);
    const std::string dir = QDir::tempPath().toStdString() + "/gorbin-pads";
    QDir().mkpath(QString::fromStdString(dir + "/config"));
    const std::string file = dir + "/config/gamecontrollerdb.txt";
    {
        std::ofstream db(file);
        db << "# one pad\n" << guid << ",Test Pad,a:b3,b:b2,dpleft:b0,leftx:a0,lefty:a1,platform:Linux,\n";
    }
    const auto files = Controllers::MappingFiles(dir + "/Data", dir + "/config");
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], dir + "/gamecontrollerdb.txt");  // beside the data folder: not there
    EXPECT_EQ(Controllers::LoadMappings(files), std::vector<std::string>{file});
    InputDevice input;
    Controllers pads(input);  // as the game starts: mappings first, then the controllers
    Settle(pads);
    EXPECT_EQ(pads.Count(), 1);
    pad.Button(SDL_GameControllerButton(3), true);  // the joystick's button 3 is the south button
    Settle(pads);
    EXPECT_TRUE(input.PhysicallyHeld(InputBit::Button1));
    pad.Unplug();
    Settle(pads);
    EXPECT_FALSE(input.PhysicallyHeld(InputBit::Button1));
    QDir(QString::fromStdString(dir)).removeRecursively();
}

TEST(Sound, PlaysWaitsAndStaysSilentWhenFinalised) {
    SdlSound sound;
    sound.Initialize();
    ASSERT_TRUE(sound.Initialized());
    EXPECT_TRUE(sound.Audible());  // the dummy driver stands in for a missing device
    WaveItem tone;
    tone.Name = "tone";
    tone.SampleRate = 22050;
    tone.Samples.assign(22050 / 5 * 2, 0);  // 200 ms of 16-bit silence
    const WaveRef wave = std::make_shared<const WaveItem>(tone);

    // A burst beyond the channel count gives way to the oldest instead of failing.
    for (int i = 0; i < SdlSound::Channels + 8; ++i) sound.Play(wave, false);
    QElapsedTimer waited;
    waited.start();
    sound.Play(wave, true);
    EXPECT_GE(waited.elapsed(), 100);

    sound.Finalize();
    waited.restart();
    sound.Play(wave, true);  // silent: returns at once
    EXPECT_LT(waited.elapsed(), 100);
}

// Without a sound device the terminal gets one line, not alsa-lib's page of device probing.
TEST(Sound, WithoutADeviceSaysInOneLineThatTheGameRunsSilent) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "alsa", SDL_HINT_OVERRIDE);
    qputenv("AUDIODEV", "hw:99");  // a sound card no machine has
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    std::fflush(stderr);
    const int terminal = dup(STDERR_FILENO);
    dup2(captured.handle(), STDERR_FILENO);
    {
        SdlSound sound;
        sound.Initialize();
        EXPECT_TRUE(sound.Audible());  // on the dummy driver, keeping time
        sound.Finalize();
        sound.Initialize();  // sound turned off and on again
    }
    std::fflush(stderr);
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    qunsetenv("AUDIODEV");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);

    captured.seek(0);
    const QString said = QString::fromLocal8Bit(captured.readAll());
    EXPECT_EQ(said.count(QLatin1Char('\n')), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("gorbin: no sound device"))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("the game runs silent"))) << said.toStdString();
}

TEST(Store, KeepsTypedValuesAndFindsNamesWithoutRegardToCase) {
    QtStore store;
    const std::string key = "Software\\Zephsoft\\Gorbin\\StoreTest";
    QSettings(QSettings::IniFormat, QSettings::UserScope, "Zephsoft", "Gorbin").remove("Software/Zephsoft/Gorbin/StoreTest");
    EXPECT_FALSE(store.KeyExists(key));
    store.CreateKey(key);
    EXPECT_TRUE(store.KeyExists("software\\zephsoft\\gorbin\\storetest"));
    store.WriteInteger(key, "FullScreen", 1);
    store.WriteInteger(key, "fullscreen", 0);  // the same value
    store.WriteString(key, "Lastpassword", "MOON BRIDGE");
    EXPECT_EQ(store.ReadInteger(key, "FULLSCREEN"), 0);
    EXPECT_EQ(store.ReadString(key, "lastpassword"), "MOON BRIDGE");
    EXPECT_FALSE(store.ReadInteger(key, "Lastpassword"));  // text that is no number
    EXPECT_FALSE(store.ValueExists(key, "missing"));

    // The hall of fame is stored scrambled: every byte value must come back as it went in.
    std::string bytes;
    for (int c = 1; c < 256; ++c) bytes += char(c);
    store.WriteString(key, "hall of fame", bytes);
    EXPECT_EQ(QtStore().ReadString(key, "hall of fame"), bytes);
}

// gorbin --start N: a game at level N of the levels played, at once; a level they lack is
// refused in a box and on standard error, and the window closes.
TEST(StartOption, StartsALevelOfTheLevelsPlayedAndRefusesOthers) {
    const test_files::Scratch scratch("gorbin-pack");
    const std::string pack = test_files::ShippedLevelsPack(scratch.Dir() / "pack", 2);
    struct Case {
        bool Pack;
        int Level;
        const char* Refusal;
    };
    const Case cases[] = {
        {false, 120, ""},
        {false, 121, "--start 121: the levels played run from 1 to 120"},
        {true, 2, ""},
        {true, 3, "--start 3: the levels played run from 1 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Level);
        DesktopApp app(GORBIN_DATA_DIR, QString());
        std::string error;
        if (c.Pack) {
            ASSERT_TRUE(LoadLevelPack(pack, app.Game().Pack, error)) << error;
        }
        QString text;
        if (*c.Refusal) AnswerNextBox(QMessageBox::Ok, &text);
        app.StartAtLevel(c.Level);
        app.Window.show();
        if (*c.Refusal) {
            EXPECT_TRUE(desktop_test::WaitFor([&] { return app.Door().Closed(); }));
            EXPECT_EQ(text.toStdString(), c.Refusal);
            EXPECT_EQ(app.StartRefused, c.Refusal);
        } else {
            EXPECT_TRUE(desktop_test::WaitFor([&] { return app.Door().StartedUp(); }));
            EXPECT_EQ(app.Game().GameState, gsPlaying);
            EXPECT_EQ(app.Game().Field.LevelNo, std::uint32_t(2 * c.Level));  // counted on as the level sets up
            EXPECT_EQ(app.StartRefused, "");
        }
    }
}

// gorbin --levels DIR with a source that does not parse: the box names its file, line and
// reason before the program ends.
TEST(StartOption, ABrokenPackIsRefusedInABoxNamingItsLine) {
    const test_files::Scratch scratch("gorbin-pack");
    const std::string pack = test_files::ShippedLevelsPack(scratch.Dir() / "pack", 2);
    test_files::WriteAll(scratch.Dir() / "pack" / "002.lvl", "time 50\npower 0\n\ntheme one\n");
    LevelPack unused;
    std::string error;
    ASSERT_FALSE(LoadLevelPack(pack, unused, error));
    QString text;
    AnswerNextBox(QMessageBox::Ok, &text);
    ShowLevelPackRefused(error);
    EXPECT_TRUE(text.contains(QString::fromStdString(pack + "/002.lvl:4: theme needs one value from 0 to 255")))
        << text.toStdString();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    QStandardPaths::setTestModeEnabled(true);  // keep the player's own settings out of it
    ::testing::InitGoogleTest(&argc, argv);
    StartSdl();
    SDL_InitSubSystem(SDL_INIT_JOYSTICK);
    int status;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(TForm1::ApplicationTitle);
        status = RUN_ALL_TESTS();
    }
    StopSdl();
    return status;
}
