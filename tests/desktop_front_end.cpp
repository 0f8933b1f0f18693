// The desktop front end on Qt's offscreen platform: menu bar, boxes, frame clock, display,
// keyboard, controllers, sound and the settings store.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <SDL.h>
#include <functional>

#include "app/TForm1.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/KeyMap.h"

namespace {

void RunEventsFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Runs events until `done` holds or about two seconds passed.
bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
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
    Desktop() : app(GORBIN_DATA_DIR, QString()) {}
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
    for (QAction* a : d.app.Window.menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Game", "Options", "Help"}));
    struct Expect {
        const char* Caption;
        const char* Shortcut;
        bool Checked, Enabled;
    };
    const Expect items[] = {
        {"Reset", "F12", false, true},        {"Save Snapshot", "Ctrl+A", false, true},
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
        EXPECT_FALSE(input.PhysicallyHeld(bit)) << key;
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
