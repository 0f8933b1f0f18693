#include "platform/desktop/DesktopWindow.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <cmath>

#include "app/TForm1.h"
#include "platform/Display.h"
#include "platform/desktop/Controllers.h"
#include "platform/desktop/KeyMap.h"
#include "platform/desktop/Recorder.h"

namespace {
constexpr long long kTickNs = 1'000'000'000LL / DesktopWindow::TicksPerSecond;
constexpr int kFullScreenWidth = 640, kFullScreenHeight = 480;
}  // namespace

// ---- SurfaceView -------------------------------------------------------------------------------

SurfaceView::SurfaceView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);  // black background, painted by paintEvent
    setFocusPolicy(Qt::NoFocus);  // keys go to the main window
}

void SurfaceView::Show(const Bitmap& surface, unsigned options) {
    if (frame_.width() != surface.Width() || frame_.height() != surface.Height())
        frame_ = QImage(surface.Width(), surface.Height(), QImage::Format_RGB32);
    for (int y = 0; y < surface.Height(); ++y) {
        const Colour* from = surface.Row(y);
        auto* to = reinterpret_cast<QRgb*>(frame_.scanLine(y));
        for (int x = 0; x < surface.Width(); ++x) to[x] = 0xFF000000u | from[x];
    }
    options_ = options;
    update();
}

QRect SurfaceView::DeviceTargetRect() const {
    const qreal dpr = devicePixelRatioF();
    const QSize view(qRound(width() * dpr), qRound(height() * dpr));
    QRect display(QPoint(0, 0), view);
    double displayScale = dpr;  // device pixels to a pixel of the display the game sees
    // In full screen the game sees a 640 x 480 display, scaled to fit with its 4:3 kept.
    if (options_ & doFullScreen) {
        const QSize fitted = QSize(kFullScreenWidth, kFullScreenHeight).scaled(view, Qt::KeepAspectRatio);
        display = QRect(QPoint((view.width() - fitted.width()) / 2, (view.height() - fitted.height()) / 2), fitted);
        displayScale = double(fitted.width()) / kFullScreenWidth;
    }
    if (options_ & doStretch) return display;
    // Centred at 1:1: a surface pixel becomes a square of as many whole device pixels as the
    // scale holds (2 x 2 on a 2x screen, 1 x 1 at 1.5x), so the picture stays sharp and fits
    // the window the game sized for it.
    const double scale = displayScale >= 1 ? std::floor(displayScale) : displayScale;
    const int w = int(frame_.width() * scale), h = int(frame_.height() * scale);
    return QRect(display.left() + (display.width() - w) / 2, display.top() + (display.height() - h) / 2, w, h);
}

QRect SurfaceView::TargetRect() const {
    const QRect device = DeviceTargetRect();
    const qreal dpr = devicePixelRatioF();
    return QRectF(device.x() / dpr, device.y() / dpr, device.width() / dpr, device.height() / dpr).toAlignedRect();
}

void SurfaceView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (frame_.isNull()) return;
    // Drawn in device pixels, so the target's edges fall on whole pixels.
    painter.scale(1 / devicePixelRatioF(), 1 / devicePixelRatioF());
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(DeviceTargetRect(), frame_);
}

// ---- DesktopWindow -----------------------------------------------------------------------------

DesktopWindow::DesktopWindow() : view_(new SurfaceView(this)) {
    setWindowTitle(QStringLiteral("Gorbins bad trip"));
    setCentralWidget(view_);
    setFocusPolicy(Qt::StrongFocus);
    resize(TForm1::InitialOuterWidth, TForm1::InitialOuterHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    clock_.setTimerType(Qt::PreciseTimer);
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, [this] { OnClock(); });
}

DesktopWindow::~DesktopWindow() { clock_.stop(); }

void DesktopWindow::Attach(TForm1& game, Controllers* controllers) {
    game_ = &game;
    controllers_ = controllers;
    keyTaps_.emplace(game.DXInput1);
    setWindowTitle(QString::fromLatin1(game.Caption.c_str()));
    for (MenuItem& menu : game.MainMenu1.Menus) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(menu.Caption.c_str()));
        for (MenuItem& item : menu.Items) AddMenuItems(m, item);
    }
    SyncMenu();
}

void DesktopWindow::AddMenuItems(QWidget* menuWidget, MenuItem& item) {
    auto* menu = static_cast<QMenu*>(menuWidget);
    if (item.Caption == "-") {
        menu->addSeparator();
        return;
    }
    if (!item.Items.empty()) {
        QMenu* sub = menu->addMenu(QString::fromLatin1(item.Caption.c_str()));
        for (MenuItem& child : item.Items) AddMenuItems(sub, child);
        return;
    }
    QAction* action = menu->addAction(QString::fromLatin1(item.Caption.c_str()));
    action->setCheckable(item.Checkable);
    if (!item.Shortcut.empty()) action->setShortcut(QKeySequence(QString::fromStdString(item.Shortcut)));
    // The shortcuts work in full screen too, where the menu may be out of sight.
    addAction(action);
    actions_[action] = &item;
    connect(action, &QAction::triggered, this, [this, action] {
        MenuItem* m = actions_.at(action);
        if (m->Enabled && m->OnClick) {
            if (recorder_) recorder_->CommandBegins(ReplayRecorder::MenuLine(m->Caption));
            m->OnClick();
            if (recorder_) recorder_->CommandEnds();
        }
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
    if (shownOnce_ || !game_) return;
    shownOnce_ = true;
    // Start-up runs once the window is on screen, before the first tick.
    QMetaObject::invokeMethod(this, [this] {
        if (recorder_) recorder_->StartUpBegins();
        game_->FormShow();
        if (recorder_) recorder_->StartUpEnds();
        SyncMenu();
        sinceStart_.start();
        nextDeadlineNs_ = kTickNs;
        ArmClock();
    }, Qt::QueuedConnection);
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
    // A tick never runs inside another: a box shown by a tick runs its own event loop.
    if (!inTick_ && game_ && !game_->Closed && game_->DXTimer1.Enabled) {
        inTick_ = true;
        const long long nowMs = sinceStart_.elapsed();
        const int lag = lastTickMs_ < 0 ? 1000 / TicksPerSecond : int(std::max(1LL, nowMs - lastTickMs_));
        lastTickMs_ = nowMs;
        if (recorder_) recorder_->TickBegins(lag);
        game_->DXTimer1Timer(lag);
        if (recorder_) recorder_->TickEnds();
        ++ticks_;
        inTick_ = false;
    }
    // Let go of the keys tapped before this tick only now that its poll has seen them.
    if (keyTaps_) keyTaps_->Settle();
    if (game_ && !game_->Closed) ArmClock();
}

void DesktopWindow::RequestClose() {
    closeRequested_ = true;
    // Closes once control is back in the event loop; the caller finishes its work first.
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
}

void DesktopWindow::closeEvent(QCloseEvent* e) {
    clock_.stop();
    if (game_ && !game_->Closed) {
        // The close button; a close the game asked for follows from what is recorded already.
        const bool record = recorder_ && !closeRequested_;
        if (record) recorder_->CommandBegins("close");
        game_->FormCloseQuery();
        if (record) recorder_->CommandEnds();
    }
    if (recorder_) recorder_->Finish();
    e->accept();
}

int DesktopWindow::OuterWidth() const { return frameGeometry().width(); }
int DesktopWindow::OuterHeight() const { return frameGeometry().height(); }
int DesktopWindow::ClientWidth() const { return view_->width(); }
int DesktopWindow::ClientHeight() const { return view_->height(); }

void DesktopWindow::SetOuterSize(int width, int height) {
    if (fullScreen_) return;
    const int frameW = frameGeometry().width() - this->width();
    const int frameH = frameGeometry().height() - this->height();
    resize(std::max(1, width - frameW), std::max(1, height - frameH));
}

void DesktopWindow::ApplyDisplayOptions(unsigned options) {
    fullScreen_ = (options & doFullScreen) != 0;
    if (!isVisible() && !shownOnce_) {
        if (fullScreen_) setWindowState(windowState() | Qt::WindowFullScreen);
        return;
    }
    if (fullScreen_ && !isFullScreen()) showFullScreen();
    if (!fullScreen_ && isFullScreen()) showNormal();
}

void DesktopWindow::Present(const Bitmap& surface, unsigned options) {
    view_->Show(surface, options);
    SyncMenu();
}

void DesktopWindow::keyPressEvent(QKeyEvent* e) {
    const PhysicalKey key = PhysicalKeyOf(*e);
    if (!e->isAutoRepeat() && !heldKeys_.count(key))
        if (auto bit = InputBitForKey(*e)) {
            heldKeys_[key] = *bit;
            if (keyTaps_) keyTaps_->Down(*bit);
        }
    // Held keys repeat for the typing screens, as they do on every desktop.
    if (const int vk = VirtualKeyForKey(*e); vk && game_) {
        // Without key preview the game's window takes no typed keys: nothing to replay.
        const bool record = recorder_ && game_->KeyPreview;
        if (record) recorder_->CommandBegins(ReplayRecorder::KeyLine(vk));
        game_->FormKeyDown(std::uint16_t(vk));
        if (record) recorder_->CommandEnds();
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
