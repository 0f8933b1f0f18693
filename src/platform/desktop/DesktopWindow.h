// The main window on Qt Widgets: the menu bar, the surface in the client area, the keyboard
// and the fixed-rate frame clock. It hosts the game's main window object.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <map>
#include <optional>
#include <set>

#include "platform/Input.h"
#include "platform/Services.h"
#include "platform/desktop/KeyMap.h"

class QAction;
class TForm1;
class Controllers;
class ReplayRecorder;
struct MenuItem;

// Shows the surface: centred at 1:1, or stretched, nearest-neighbour; in full screen as a
// 640 x 480 display scaled to the screen with black bars. Sizes are the widget's own
// (logical) pixels, so on a dense screen the game keeps its size; the picture is laid out in
// device pixels, so every surface pixel covers whole device pixels and nothing blurs.
class SurfaceView : public QWidget {
public:
    explicit SurfaceView(QWidget* parent);
    void Show(const Bitmap& surface, unsigned options);
    // Where the surface lands in the widget, for the options in force: in device pixels, and
    // in the widget's own pixels.
    QRect DeviceTargetRect() const;
    QRect TargetRect() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage frame_;
    unsigned options_ = 0;
};

class DesktopWindow : public QMainWindow, public WindowHost {
public:
    DesktopWindow();
    ~DesktopWindow() override;

    // Connects the game: builds the menu bar from its menu and starts the frame clock.
    void Attach(TForm1& game, Controllers* controllers);

    // WindowHost
    void RequestClose() override;
    int OuterWidth() const override;
    int OuterHeight() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetOuterSize(int width, int height) override;
    void ApplyDisplayOptions(unsigned options) override;
    void Present(const Bitmap& surface, unsigned options) override;
    void Hide() override { hide(); }
    void Show() override { show(); }

    static constexpr int TicksPerSecond = 60;
    long long TicksRun() const { return ticks_; }
    SurfaceView* View() const { return view_; }
    // Brings the menu bar's check marks and enabled states in line with the game's menu.
    void SyncMenu();
    // Everything this window hands the game from now on is recorded here (none: nothing).
    void SetRecorder(ReplayRecorder* recorder) { recorder_ = recorder; }


protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void AddMenuItems(QWidget* menu, MenuItem& item);
    void OnClock();
    void ArmClock();
    void ReleaseKeys();

    TForm1* game_ = nullptr;
    Controllers* controllers_ = nullptr;
    ReplayRecorder* recorder_ = nullptr;
    bool closeRequested_ = false;  // by the game, which then closes itself in a replay too
    SurfaceView* view_;
    std::map<QAction*, MenuItem*> actions_;
    std::map<PhysicalKey, InputBit> heldKeys_;  // the state each key holds down
    std::optional<TapLatch> keyTaps_;  // settled after every tick of the clock
    bool fullScreen_ = false;
    bool shownOnce_ = false;
    // The frame clock: a precise single shot re-armed to absolute deadlines, so ticks keep
    // their rate whatever the monitor does.
    QTimer clock_;
    QElapsedTimer sinceStart_;
    long long nextDeadlineNs_ = 0;
    long long lastTickMs_ = -1;
    long long ticks_ = 0;
    bool inTick_ = false;
};
