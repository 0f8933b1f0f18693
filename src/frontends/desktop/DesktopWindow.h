// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on Qt Widgets: the menu bar, the surface in the client area, the keyboard
// and the fixed-rate frame clock. It drives the game through its door.
#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/Input.h"
#include "platform/Services.h"
#include "frontends/desktop/KeyMap.h"
#include "frontends/desktop/SharpScale.h"

class QAction;
class QMenu;
class GameDoor;
class Controllers;
struct MenuItem;

// Shows the surface: centred at 1:1, or stretched; in full screen as a 640 x 480 display
// scaled to the screen by any factor with its 4:3 kept between black bars. Sizes are the
// widget's own (logical) pixels; the picture is laid out in device pixels, where the zoom and
// the screen's density make every surface pixel a square of whole device pixels when centred.
// Other sizes keep the pixels sharp: a whole-number enlargement, then one smooth step.
// The scaled picture is kept: an unchanged frame costs nothing, and a changed one repaints
// only the rows that changed.
class SurfaceView : public QWidget {
public:
    explicit SurfaceView(QWidget* parent);
    void Show(const Bitmap& surface, unsigned options);
    // Every game pixel becomes `zoom` x `zoom` of the widget's pixels (outside full screen).
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    // Where the surface lands in the widget, for the options in force: in device pixels, and
    // in the widget's own pixels.
    QRect DeviceTargetRect() const;
    QRect TargetRect() const;
    // Frames that changed the picture, and device pixels scaled for them: what presenting cost.
    long long FramesTaken() const { return framesTaken_; }
    long long PixelsScaled() const { return pixelsScaled_; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // Works out where the picture goes for the current size, options and zoom.
    void Layout();
    // Takes the surface as the picture's source (in full screen the 640 x 480 display it lies
    // on), marking the source rows that differ from the last frame's; false when none does.
    bool TakeSource(const Bitmap& surface);
    // Scales the marked source rows (all of them with `all`) into the picture and asks for
    // those rows of the screen to be repainted.
    void Rescale(bool all = false);

    unsigned options_ = 0;
    int zoom_ = 1;
    int surfaceWidth_ = 0, surfaceHeight_ = 0;
    const Bitmap* lastSurface_ = nullptr;
    std::uint64_t lastStamp_ = 0;
    // The picture's source: the surface, or in full screen the display around it.
    std::vector<std::uint32_t> source_;
    std::vector<char> changed_;  // a flag a source row
    std::vector<std::uint32_t> composed_;  // one row of the full-screen display
    int sourceWidth_ = 0, sourceHeight_ = 0;
    QImage picture_;        // the source scaled, in device pixels
    QRect pictureRect_;     // where it lies in the widget, in device pixels
    QRect surfaceRect_;     // where the surface lies in it, in device pixels
    SharpScale scale_;
    bool laidOut_ = false;
    long long framesTaken_ = 0, pixelsScaled_ = 0;
};

class DesktopWindow : public QMainWindow, public WindowHost {
public:
    DesktopWindow();
    ~DesktopWindow() override;

    // Connects the game: builds the menu bar from its menu and starts the frame clock. The
    // window's own options (the zoom) are kept in `settings`, out of the game's sight.
    void Attach(GameDoor& door, Controllers* controllers, SettingsStore* settings = nullptr);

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
    // Told once the window has closed.
    std::function<void()> OnClosed;
    // Told once the game has started up, before its first tick.
    std::function<void()> OnStartedUp;

    // The zoom: every game pixel a square of `zoom` x `zoom` screen pixels; the game keeps its
    // own sizes. Only zooms whose whole window fits the screen are offered.
    static constexpr int MaxZoom = 4;
    int Zoom() const { return view_->Zoom(); }
    void SetZoom(int zoom);
    bool ZoomFits(int zoom) const;
    int LargestZoomThatFits() const;
    // The window's frame and menu bar around the client area, once the window manager told it.
    QSize FrameExtra() const;

protected:
    void showEvent(QShowEvent*) override;
    void closeEvent(QCloseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void keyReleaseEvent(QKeyEvent*) override;
    void changeEvent(QEvent*) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void AddMenuItems(QWidget* menu, const MenuItem& item);
    void AddWindowCommands();
    void AddZoomMenu();
    QAction* ActionFor(const char* itemName) const;
    void StartUp();
    // Runs start-up once the window manager has framed the window, or has had a second to.
    void StartUpOnceFramed();
    // Sizes the client area to `client` game pixels at the current zoom.
    void ResizeClient(QSize client);
    // In full screen the menu bar shows only while the pointer is at the top edge.
    void FollowPointer(QPoint global);
    void OnClock();
    void ArmClock();
    void ReleaseKeys();

    GameDoor* door_ = nullptr;
    Controllers* controllers_ = nullptr;
    bool closeRequested_ = false;  // by the game, which then closes itself in a replay too
    SurfaceView* view_;
    std::map<QAction*, const MenuItem*> actions_;
    std::map<PhysicalKey, InputBit> heldKeys_;  // the state each key holds down
    std::optional<TapLatch> keyTaps_;  // settled after every tick of the clock
    bool fullScreen_ = false;
    bool shownOnce_ = false;
    SettingsStore* settings_ = nullptr;
    QMenu* zoomMenu_ = nullptr;
    std::optional<QSize> frameExtra_;  // measured once the window manager framed the window
    QSize clientSize_;                 // the client area in game pixels, as last asked for
    QElapsedTimer frameWait_;          // since the window first showed, until start-up
    // The frame clock: a precise single shot re-armed to absolute deadlines, so ticks keep
    // their rate whatever the monitor does.
    QTimer clock_;
    QElapsedTimer sinceStart_;
    long long nextDeadlineNs_ = 0;
    long long lastTickMs_ = -1;
    long long ticks_ = 0;
};
