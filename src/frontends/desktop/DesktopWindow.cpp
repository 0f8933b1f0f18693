// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/DesktopWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <cstdlib>
#include <QStyle>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/GameDoor.h"
#include "app/TForm1.h"
#include "platform/Display.h"
#include "platform/Menu.h"
#include "frontends/desktop/Controllers.h"
#include "frontends/desktop/ControlsDialog.h"
#include "frontends/desktop/KeyMap.h"

namespace {
// The window's zoom sits beside the game's own settings.
constexpr const char* kZoomValue = "Zoom";
constexpr long long kTickNs = 1'000'000'000LL / DesktopWindow::TicksPerSecond;
constexpr int kFullScreenWidth = 640, kFullScreenHeight = 480;

// Whether a window manager runs that will frame the window (X11 only: elsewhere the frame is
// known as soon as the window shows, or there is none).
// Asked of the X server once: it does not change while the game runs.
bool AskWindowManagerFrames() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return false;
    static constexpr char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kCheck - 1, kCheck), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* property =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const bool running = property && xcb_get_property_value_length(property) > 0;
    std::free(property);
    return running;
}

bool WindowManagerFrames() {
    static const bool frames = AskWindowManagerFrames();
    return frames;
}

// A rectangle of the widget's own pixels in device pixels, and back.
QRect ToDevice(const QRect& r, qreal dpr) {
    return QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr).toAlignedRect();
}
QRect ToLogical(const QRect& r, qreal dpr) {
    return QRectF(r.x() / dpr, r.y() / dpr, r.width() / dpr, r.height() / dpr).toAlignedRect();
}
}  // namespace

// ---- SurfaceView -------------------------------------------------------------------------------

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // black background, painted by paintEvent
    setFocusPolicy(Qt::NoFocus);  // keys go to the main window
    setMouseTracking(true);  // in full screen the pointer at the top edge calls the menu bar
}

void SurfaceView::SetZoom(int zoom) {
    zoom = std::clamp(zoom, 1, DesktopWindow::MaxZoom);
    if (zoom == zoom_) return;
    zoom_ = zoom;
    laidOut_ = false;
    Layout();
    Rescale(true);
    update();
}

void SurfaceView::Show(const Bitmap& surface, unsigned options) {
    // The game presents the same surface every frame: one whose pixels have not changed since
    // the last frame costs nothing.
    const bool sameSize = surface.Width() == surfaceWidth_ && surface.Height() == surfaceHeight_;
    if (laidOut_ && sameSize && options == options_ && &surface == lastSurface_ && surface.Stamp() == lastStamp_)
        return;
    lastSurface_ = &surface;
    lastStamp_ = surface.Stamp();
    if (!laidOut_ || !sameSize || options != options_) {
        options_ = options;
        surfaceWidth_ = surface.Width();
        surfaceHeight_ = surface.Height();
        laidOut_ = false;
        Layout();
        update();
    }
    if (TakeSource(surface)) Rescale();
}

void SurfaceView::Layout() {
    const qreal dpr = devicePixelRatioF();
    const QSize view(qRound(width() * dpr), qRound(height() * dpr));
    const bool fullScreen = options_ & doFullScreen;
    const int sourceWidth = fullScreen ? kFullScreenWidth : surfaceWidth_;
    const int sourceHeight = fullScreen ? kFullScreenHeight : surfaceHeight_;
    if (sourceWidth != sourceWidth_ || sourceHeight != sourceHeight_) {
        sourceWidth_ = sourceWidth;
        sourceHeight_ = sourceHeight;
        // Nothing matches a source just made: the next frame is taken whole.
        source_.assign(std::size_t(sourceWidth_) * std::size_t(sourceHeight_), 0xFFFFFFFFu);
        changed_.assign(std::size_t(sourceHeight_), 0);
        composed_.assign(std::size_t(sourceWidth_), 0);
    }
    if (fullScreen) {
        // The game sees a 640 x 480 display, fitted to the screen by any factor, 4:3 kept.
        const QSize fitted = QSize(kFullScreenWidth, kFullScreenHeight).scaled(view, Qt::KeepAspectRatio);
        pictureRect_ = QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
        if (options_ & doStretch) {
            surfaceRect_ = pictureRect_;
        } else {
            const double sx = double(fitted.width()) / kFullScreenWidth, sy = double(fitted.height()) / kFullScreenHeight;
            const int left = (kFullScreenWidth - surfaceWidth_) / 2, top = (kFullScreenHeight - surfaceHeight_) / 2;
            const int x0 = int(std::floor(left * sx)), y0 = int(std::floor(top * sy));
            const int x1 = int(std::ceil((left + surfaceWidth_) * sx)), y1 = int(std::ceil((top + surfaceHeight_) * sy));
            surfaceRect_ = QRect(pictureRect_.left() + x0, pictureRect_.top() + y0, x1 - x0, y1 - y0);
        }
    } else if (options_ & doStretch) {
        pictureRect_ = surfaceRect_ = QRect(QPoint(0, 0), view);
    } else {
        // Centred at 1:1: a surface pixel becomes a square of as many whole device pixels as
        // the zoom and the screen's density hold (2 x 2 on a 2x screen, 1 x 1 at 1.5x), so the
        // picture stays sharp and fits the window the game sized for it.
        const double scale = dpr * zoom_;
        const double whole = scale >= 1 ? std::floor(scale) : scale;
        const int w = int(surfaceWidth_ * whole), h = int(surfaceHeight_ * whole);
        pictureRect_ = surfaceRect_ =
            QRect((view.width() - w) / 2, (view.height() - h) / 2, w, h);
    }
    scale_.Resize(sourceWidth_, sourceHeight_, pictureRect_.width(), pictureRect_.height());
    if (picture_.size() != pictureRect_.size()) {
        picture_ = QImage(pictureRect_.size(), QImage::Format_RGB32);
        picture_.fill(Qt::black);
    }
    laidOut_ = true;
}

bool SurfaceView::TakeSource(const Bitmap& surface) {
    const bool fullScreen = options_ & doFullScreen;
    const bool stretch = options_ & doStretch;
    const int sw = surface.Width(), sh = surface.Height();
    const int left = (kFullScreenWidth - sw) / 2, top = (kFullScreenHeight - sh) / 2;
    bool any = false;
    for (int y = 0; y < sourceHeight_; ++y) {
        const std::uint32_t* row = nullptr;
        if (!fullScreen) {
            row = surface.Row(y);
        } else {
            // The row of the 640 x 480 display: the surface stretched over it, or centred on black.
            std::fill(composed_.begin(), composed_.end(), 0u);
            if (sw > 0 && sh > 0) {
                if (stretch) {
                    const Colour* from = surface.Row(y * sh / kFullScreenHeight);
                    for (int x = 0; x < kFullScreenWidth; ++x) composed_[std::size_t(x)] = from[x * sw / kFullScreenWidth];
                } else if (y >= top && y < top + sh) {
                    const Colour* from = surface.Row(y - top);
                    const int x0 = std::max(0, left), x1 = std::min(kFullScreenWidth, left + sw);
                    for (int x = x0; x < x1; ++x) composed_[std::size_t(x)] = from[x - left];
                }
            }
            row = composed_.data();
        }
        std::uint32_t* kept = source_.data() + std::size_t(y) * std::size_t(sourceWidth_);
        const std::size_t bytes = std::size_t(sourceWidth_) * sizeof(std::uint32_t);
        const bool differs = std::memcmp(kept, row, bytes) != 0;
        changed_[std::size_t(y)] = differs;
        if (!differs) continue;
        std::memcpy(kept, row, bytes);
        any = true;
    }
    return any;
}

void SurfaceView::Rescale(bool all) {
    if (picture_.isNull() || source_.empty()) return;
    const auto changed = [&](int row) { return all || changed_[std::size_t(row)]; };
    auto* picture = reinterpret_cast<std::uint32_t*>(picture_.bits());
    const int stride = int(picture_.bytesPerLine() / 4);
    const qreal dpr = devicePixelRatioF();
    QRegion repaint;
    // Runs of target rows made from changed source rows: those alone are scaled and shown.
    for (int y = 0; y < picture_.height();) {
        if (!scale_.Reaches(y, changed)) {
            ++y;
            continue;
        }
        int end = y + 1;
        while (end < picture_.height() && scale_.Reaches(end, changed)) ++end;
        scale_.Scale(source_.data(), sourceWidth_, picture, stride, y, end);
        pixelsScaled_ += (long long)(end - y) * picture_.width();
        repaint += ToLogical(QRect(pictureRect_.left(), pictureRect_.top() + y, pictureRect_.width(), end - y), dpr)
                       .adjusted(-1, -1, 1, 1);
        y = end;
    }
    if (repaint.isEmpty()) return;
    ++framesTaken_;
    update(repaint);
}

QRect SurfaceView::DeviceTargetRect() const {
    if (!laidOut_) const_cast<SurfaceView*>(this)->Layout();
    return surfaceRect_;
}

QRect SurfaceView::TargetRect() const {
    return ToLogical(DeviceTargetRect(), devicePixelRatioF());
}

void SurfaceView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    laidOut_ = false;
    Layout();
    Rescale(true);
    update();
}

void SurfaceView::paintEvent(QPaintEvent* e) {
    const qreal dpr = devicePixelRatioF();
    // The picture is already scaled: copying its rows into the window's backing store (where
    // the widget paints, at its redirection offset) is all that is left. Done by hand, since
    // the paint engine would hand a large copy to helper threads, which costs more than the
    // copy. Elsewhere (a grab, a backing store of another format) the painter does it.
    QPoint offset;
    auto* target = dynamic_cast<QImage*>(redirected(&offset));
    // Every pixel of the picture is opaque (0xFFRRGGBB), which reads the same in any of the
    // 32-bit formats a backing store has.
    const bool opaque32 = target && (target->format() == QImage::Format_RGB32 ||
                                     target->format() == QImage::Format_ARGB32_Premultiplied ||
                                     target->format() == QImage::Format_ARGB32);
    if (opaque32 && qFuzzyCompare(target->devicePixelRatio(), dpr)) {
        const QPoint origin = ToDevice(QRect(-offset, QSize(1, 1)), dpr).topLeft();
        const QRect bounds = target->rect().translated(-origin);
        for (const QRect& exposedRect : e->region()) {
            const QRect exposed = ToDevice(exposedRect, dpr) & bounds;
            for (const QRect& r : QRegion(exposed) - QRegion(pictureRect_))
                for (int y = r.top(); y <= r.bottom(); ++y)
                    std::fill_n(reinterpret_cast<QRgb*>(target->scanLine(origin.y() + y)) + origin.x() + r.left(),
                                r.width(), 0xFF000000u);
            const QRect shown = exposed & pictureRect_;
            for (int y = shown.top(); y <= shown.bottom(); ++y)
                std::memcpy(reinterpret_cast<QRgb*>(target->scanLine(origin.y() + y)) + origin.x() + shown.left(),
                            reinterpret_cast<const QRgb*>(picture_.constScanLine(y - pictureRect_.top())) +
                                (shown.left() - pictureRect_.left()),
                            std::size_t(shown.width()) * sizeof(QRgb));
        }
        return;
    }
    QPainter painter(this);
    // Drawn in device pixels, so the picture's edges fall on whole pixels and it is copied
    // as it is, without scaling.
    painter.scale(1 / dpr, 1 / dpr);
    for (const QRect& exposedRect : e->region()) {
        const QRect exposed = ToDevice(exposedRect, dpr);
        for (const QRect& r : QRegion(exposed) - QRegion(pictureRect_)) painter.fillRect(r, Qt::black);
        const QRect shown = exposed & pictureRect_;
        if (!shown.isEmpty()) painter.drawImage(shown.topLeft(), picture_, shown.translated(-pictureRect_.topLeft()));
    }
}

// ---- DesktopWindow -----------------------------------------------------------------------------

DesktopWindow::DesktopWindow() : view_(new SurfaceView(this)) {
    setWindowTitle(QStringLiteral("Gorbins bad trip"));
    setCentralWidget(view_);
    setFocusPolicy(Qt::StrongFocus);
    view_->installEventFilter(this);
    resize(TForm1::InitialOuterWidth, TForm1::InitialOuterHeight);
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, [this] { OnClock(); });
}

DesktopWindow::~DesktopWindow() { clock_.stop(); }

void DesktopWindow::Attach(GameDoor& door, Controllers* controllers, SettingsStore* settings) {
    door_ = &door;
    controllers_ = controllers;
    settings_ = settings;
    keyTaps_.emplace(door);
    setWindowTitle(QString::fromLatin1(door.Caption().c_str()));
    for (const MenuItem& menu : door.Menu().Menus) {
        // Alt and the first letter open a menu; the caption shows the same word.
        QMenu* m = menuBar()->addMenu(QStringLiteral("&") + QString::fromLatin1(menu.Caption.c_str()));
        for (const MenuItem& item : menu.Items) AddMenuItems(m, item);
    }
    AddZoomMenu();
    AddWindowCommands();
    SyncMenu();

    // A saved zoom, while it still fits the screen; otherwise the largest that does.
    int zoom = LargestZoomThatFits();
    if (settings_)
        if (const auto saved = settings_->ReadInteger(TForm1::SettingsKey, kZoomValue); saved && *saved >= 1 &&
                                                                               *saved <= MaxZoom && ZoomFits(*saved))
            zoom = *saved;
    view_->SetZoom(zoom);
    // The first window: its outer size at 1x, the menu bar counted in it as the game's own
    // frame would be.
    clientSize_ = QSize(TForm1::InitialOuterWidth, TForm1::InitialOuterHeight - menuBar()->sizeHint().height());
    ResizeClient(clientSize_);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QAction* DesktopWindow::ActionFor(const char* itemName) const {
    for (const auto& [action, item] : actions_)
        if (item->Name == itemName) return action;
    return nullptr;
}

void DesktopWindow::AddWindowCommands() {
    // F11 and Alt+Enter switch full screen, but only between games: the command ends a
    // running game without asking. Either way the keys stay away from the game.
    auto* fullScreen = new QAction(this);
    fullScreen->setShortcuts({QKeySequence(Qt::Key_F11), QKeySequence(Qt::ALT | Qt::Key_Return),
                              QKeySequence(Qt::ALT | Qt::Key_Enter)});
    connect(fullScreen, &QAction::triggered, this, [this] {
        static constexpr std::uint8_t kRunning[] = {gsPlaying, gsStageClear, gsGameOver, gsEnterInitials};
        if (!door_ || std::find(std::begin(kRunning), std::end(kRunning), door_->GameState()) !=
                          std::end(kRunning))
            return;
        if (QAction* item = ActionFor("FullScreen1")) item->trigger();
    });
    addAction(fullScreen);
    // F1: the help, as Help, Contents opens it.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    connect(help, &QAction::triggered, this, [this] {
        if (QAction* item = ActionFor("Contents1")) item->trigger();
    });
    addAction(help);
}

void DesktopWindow::AddZoomMenu() {
    QAction* fullScreen = ActionFor("FullScreen1");
    QMenu* options = nullptr;
    if (fullScreen)
        for (QObject* o : fullScreen->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o)) options = menu;
    if (!options) return;
    // Right after FullScreen: before whatever follows it.
    const QList<QAction*> items = options->actions();
    const qsizetype at = items.indexOf(fullScreen);
    QAction* before = at >= 0 && at + 1 < items.size() ? items[at + 1] : nullptr;
    zoomMenu_ = new QMenu(QStringLiteral("Zoom"), options);
    options->insertMenu(before, zoomMenu_);
    auto* group = new QActionGroup(zoomMenu_);
    for (int zoom = 1; zoom <= MaxZoom; ++zoom) {
        QAction* a = zoomMenu_->addAction(QStringLiteral("%1x").arg(zoom));
        a->setCheckable(true);
        group->addAction(a);
        // The window's own command: the game never hears of it, so recordings hold none.
        connect(a, &QAction::triggered, this, [this, zoom] {
            SetZoom(zoom);
            if (settings_) settings_->WriteInteger(TForm1::SettingsKey, kZoomValue, zoom);
        });
    }
    connect(zoomMenu_, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> zooms = zoomMenu_->actions();
        for (int i = 0; i < zooms.size(); ++i) {
            zooms[i]->setVisible(i == 0 || ZoomFits(i + 1));
            zooms[i]->setChecked(i + 1 == Zoom());
        }
    });
}

QSize DesktopWindow::FrameExtra() const {
    if (frameExtra_) return *frameExtra_;
    return frameGeometry().size() - view_->size();
}

bool DesktopWindow::ZoomFits(int zoom) const {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return zoom == 1;
    // The whole window after the logo: its client area, the menu bar and the window manager's
    // frame (a usual title bar and border while the window manager has not framed it yet).
    QSize extra(0, menuBar()->sizeHint().height());
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (!frame.isNull()) extra += QSize(frame.left() + frame.right(), frame.top() + frame.bottom());
    else if (WindowManagerFrames()) extra += QSize(2 * 4, style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * 4);
    const QSize window = QSize(TForm1::ScreenClientWidth, TForm1::ScreenClientHeight) * zoom + extra;
    return zoom == 1 || (window.width() <= screen->availableGeometry().width() &&
                         window.height() <= screen->availableGeometry().height());
}

int DesktopWindow::LargestZoomThatFits() const {
    int zoom = MaxZoom;
    while (zoom > 1 && !ZoomFits(zoom)) --zoom;
    return zoom;
}

void DesktopWindow::SetZoom(int zoom) {
    zoom = std::clamp(zoom, 1, MaxZoom);
    if (zoom == Zoom()) return;
    // The client area keeps its size in game pixels; before the window shows it is the one
    // the window will open with.
    const QSize client = isVisible() && !fullScreen_ ? QSize(ClientWidth(), ClientHeight()) : clientSize_;
    view_->SetZoom(zoom);
    if (!fullScreen_) ResizeClient(client);
}

void DesktopWindow::ResizeClient(QSize client) {
    // The client area is what lies below the menu bar; the window manager's frame is its own.
    const QSize chrome = isVisible() ? size() - view_->size() : QSize(0, menuBar()->sizeHint().height());
    resize((client * Zoom()).expandedTo(QSize(1, 1)) + chrome);
}

void DesktopWindow::AddMenuItems(QWidget* menuWidget, const MenuItem& item) {
    auto* menu = static_cast<QMenu*>(menuWidget);
    if (item.Caption == "-") {
        menu->addSeparator();
        return;
    }
    if (!item.Items.empty()) {
        QMenu* sub = menu->addMenu(QString::fromLatin1(item.Caption.c_str()));
        for (const MenuItem& child : item.Items) AddMenuItems(sub, child);
        return;
    }
    QAction* action = menu->addAction(QString::fromLatin1(item.Caption.c_str()));
    action->setCheckable(item.Checkable);
    if (!item.Shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.Shortcut)));
    // The shortcuts work in full screen too, where the menu may be out of sight.
    addAction(action);
    actions_[action] = &item;
    connect(action, &QAction::triggered, this, [this, action] {
        door_->MenuCommand(*actions_.at(action));
        SyncMenu();
    });
}

void DesktopWindow::SyncMenu() {
    for (auto& [action, item] : actions_) {
        if (action->isChecked() != item->Checked) action->setChecked(item->Checked);
        if (action->isEnabled() != item->Enabled) action->setEnabled(item->Enabled);
    }
}

void DesktopWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (shownOnce_ || !door_) return;
    shownOnce_ = true;
    // Start-up measures the window's frame, so it waits until the window manager has put one
    // round the window (a moment after the window shows), or has had a second to do it.
    frameWait_.start();
    QMetaObject::invokeMethod(this, [this] { StartUpOnceFramed(); }, Qt::QueuedConnection);
}

void DesktopWindow::StartUpOnceFramed() {
    const bool framed = windowHandle() && !windowHandle()->frameMargins().isNull();
    if (framed || isFullScreen() || !WindowManagerFrames() || frameWait_.elapsed() > 1000) StartUp();
    else QTimer::singleShot(5, this, [this] { StartUpOnceFramed(); });
}

void DesktopWindow::StartUp() {
    frameExtra_ = frameGeometry().size() - view_->size();
    door_->Show();
    if (OnStartedUp) OnStartedUp();
    SyncMenu();
    sinceStart_.start();
    nextDeadlineNs_ = kTickNs;
    ArmClock();
}

void DesktopWindow::ArmClock() {
    const long long now = sinceStart_.nsecsElapsed();
    // After a long stall (a blocking sound, a debugger) the clock picks up from now instead
    // of firing a burst of ticks to catch up.
    if (now - nextDeadlineNs_ > 4 * kTickNs) nextDeadlineNs_ = now + kTickNs;
    clock_.start(int(std::max(0LL, (nextDeadlineNs_ - now) / 1'000'000)));
}

void DesktopWindow::OnClock() {
    nextDeadlineNs_ += kTickNs;
    if (controllers_) controllers_->Pump();
    // The door runs no tick while the timer is off or inside another tick, as when a box
    // shown by a tick runs its own event loop.
    if (door_) {
        const long long nowMs = sinceStart_.elapsed();
        const int lag = lastTickMs_ < 0 ? 1000 / TicksPerSecond : int(std::max(1LL, nowMs - lastTickMs_));
        if (door_->Tick(lag)) {
            lastTickMs_ = nowMs;
            ++ticks_;
        }
    }
    // Let go of the keys tapped before this tick only now that its poll has seen them.
    if (keyTaps_) keyTaps_->Settle();
    if (door_ && !door_->Closed()) ArmClock();
}

void DesktopWindow::RequestClose() {
    closeRequested_ = true;
    // Closes once control is back in the event loop; the caller finishes its work first.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void DesktopWindow::closeEvent(QCloseEvent* e) {
    clock_.stop();
    if (door_) door_->Close(closeRequested_ ? GameDoor::ClosedBy::Game : GameDoor::ClosedBy::Player);
    if (OnClosed) OnClosed();
    e->accept();
}

// The game's window arithmetic is in game pixels: the client area at the zoom's scale, and
// the frame and menu bar round it as measured at start-up, so that asking for an outer size
// always gives the client area the game works out, whatever the frame.
int DesktopWindow::ClientWidth() const { return qRound(double(view_->width()) / Zoom()); }
int DesktopWindow::ClientHeight() const { return qRound(double(view_->height()) / Zoom()); }
int DesktopWindow::OuterWidth() const { return ClientWidth() + FrameExtra().width(); }
int DesktopWindow::OuterHeight() const { return ClientHeight() + FrameExtra().height(); }

void DesktopWindow::SetOuterSize(int width, int height) {
    clientSize_ = QSize(width, height) - FrameExtra();
    // In full screen the size waits for the window's return.
    if (!fullScreen_) ResizeClient(clientSize_);
}

void DesktopWindow::ApplyDisplayOptions(unsigned options) {
    fullScreen_ = (options & doFullScreen) != 0;
    if (!isVisible() && !shownOnce_) {
        if (fullScreen_) setWindowState(windowState() | Qt::WindowFullScreen);
        menuBar()->setVisible(!fullScreen_);
        return;
    }
    if (fullScreen_ && !isFullScreen()) {
        menuBar()->hide();
        showFullScreen();
    }
    if (!fullScreen_ && isFullScreen()) {
        showNormal();
        menuBar()->show();
        ResizeClient(clientSize_);
    }
}

void DesktopWindow::FollowPointer(QPoint global) {
    if (!fullScreen_) return;
    const int y = global.y() - geometry().top();
    if (menuBar()->isHidden() && y <= 1) menuBar()->show();
    else if (!menuBar()->isHidden() && y > menuBar()->height() + 8 && !QApplication::activePopupWidget())
        menuBar()->hide();
}

bool DesktopWindow::eventFilter(QObject* watched, QEvent* e) {
    if (watched == view_ && e->type() == QEvent::MouseMove)
        FollowPointer(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
    return QMainWindow::eventFilter(watched, e);
}

void DesktopWindow::Present(const Bitmap& surface, unsigned options) {
    view_->Show(surface, options);
    SyncMenu();
}

void DesktopWindow::keyPressEvent(QKeyEvent* e) {
    NoteKeyCaption(*e);
    const PhysicalKey key = PhysicalKeyOf(*e);
    if (!e->isAutoRepeat() && !heldKeys_.count(key))
        if (auto bit = door_ ? InputBitForKey(*e, door_->Controls()) : InputBitForKey(*e)) {
            heldKeys_[key] = *bit;
            if (keyTaps_) keyTaps_->Down(*bit);
        }
    // Held keys repeat for the typing screens, as they do on every desktop.
    if (const int vk = VirtualKeyForKey(*e); vk && door_) {
        door_->KeyDown(std::uint16_t(vk));
        SyncMenu();
    }
}

// By the key's place, so a key let go after NumLock or Shift changed its name still lets go.
void DesktopWindow::keyReleaseEvent(QKeyEvent* e) {
    if (e->isAutoRepeat()) return;
    auto it = heldKeys_.find(PhysicalKeyOf(*e));
    if (it == heldKeys_.end()) return;
    if (keyTaps_) keyTaps_->Up(it->second);
    heldKeys_.erase(it);
}

void DesktopWindow::ReleaseKeys() {
    if (keyTaps_) {
        for (const auto& [key, bit] : heldKeys_) keyTaps_->Up(bit);
        keyTaps_->Settle();  // taps too: nothing stays held behind a window in the background
    }
    heldKeys_.clear();
}

// The input device listens only while the window is the active one.
void DesktopWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (!isActiveWindow()) ReleaseKeys();
    if (controllers_) controllers_->SetListening(isActiveWindow());
}
