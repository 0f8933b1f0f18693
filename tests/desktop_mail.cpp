// SPDX-License-Identifier: GPL-3.0-or-later
// The score-mailing window on the desktop: its look, its controls and their order, and a send
// that keeps the window working until the stop picture closes it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>

#include "app/TForm1.h"
#include "mail/TForm2.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/MailDialog.h"

namespace {

// Pumps events in 5 ms slices until `done` holds or 2000 ms pass, then checks `done` once more, so
// a condition that turns true in the last slice still counts as met.
bool WaitUntil(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 2000) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Scans every QAction below `window` and returns the first whose text matches `caption` exactly,
// or nullptr when no action has that caption.
QAction* Action(QWidget& window, const QString& caption) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

// Polls while it lives, running `step` until it returns true.
class Poll {
public:
    // The timer fires every 10 ms whenever an event loop runs, including the nested loop of a
    // modal dialog, so `step` can act inside a window that blocks the caller; once `step` returns
    // true the timer stops and `step` is not run again.
    explicit Poll(std::function<bool()> step) {
        QObject::connect(&timer_, &QTimer::timeout, [this, step] {
            if (step()) timer_.stop();
        });
        timer_.start(10);
    }

private:
    // The timer is owned here, so destroying the Poll ends the polling; the lambda captures
    // `this`, so a Poll must stay where it was built.
    QTimer timer_;
};

// `step` runs on every poll while a mail window is the modal one.
std::function<bool()> OnMailWindow(std::function<bool(MailDialog&)> step) {
    // Only the topmost modal widget is checked, so while a message box sits over the mail window
    // this returns false and the poll keeps going.
    return [step] {
        auto* dialog = dynamic_cast<MailDialog*>(QApplication::activeModalWidget());
        return dialog && step(*dialog);
    };
}

// Answers the next message box with OK and keeps its text.
std::function<bool()> AcceptBox(QString* text) {
    // Returns false until a message box is the active modal widget; then it copies the box's text
    // and clicks OK, which ends the box's own modal loop.
    return [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return false;
        *text = box->text();
        box->button(QMessageBox::Ok)->click();
        return true;
    };
}

// Should a step go wrong, closes whatever modal window is left after a few seconds, so the
// test fails instead of hanging; only while it lives.
class Watchdog {
public:
    // The 8000 ms are counted from construction; after that, each 50 ms tick closes the topmost
    // modal window, a box before the mail window beneath it, so nested modal loops unwind one per
    // tick.
    Watchdog() {
        since_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            if (since_.elapsed() < 8000) return;
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->done(QMessageBox::Ok);
            else if (auto* dialog = dynamic_cast<MailDialog*>(QApplication::activeModalWidget()))
                dialog->done(QDialog::Rejected);
        });
        poll_.start(50);
    }

private:
    QTimer poll_;
    QElapsedTimer since_;
};

// Builds the app on the data folder, shows its window and waits until the game has cleared
// FirstShow, so each test starts with a game that has finished its first show.
struct Desktop {
    Desktop() : app(GORBIN_DATA_DIR, QString()) {
        app.Window.show();
        EXPECT_TRUE(WaitUntil([&] { return !app.Game().FirstShow; }));
    }
    DesktopApp app;
    QAction* ExportItem() { return Action(app.Window, "Export Highscorelist"); }
};

// Returns nullptr both when no child has the name and when the named child is not a `W`.
template <class W>
W* Control(QWidget& dialog, const char* name) {
    return dialog.findChild<W*>(QString::fromLatin1(name));
}

}  // namespace

TEST(MailWindow, OpensCentredOverTheHiddenGameWithEveryControlInPlace) {
    Desktop d;
    // The window is moved to a known place and its centre is taken before the trigger, because the
    // window is hidden while the mail window is open.
    d.app.Window.move(200, 150);
    const QPoint mainCentre = d.app.Window.frameGeometry().center();
    bool seen = false;
    // The poll must exist before the trigger: `trigger` runs the mail window's modal loop, so
    // every check below runs inside that loop, and `trigger` returns only after Abort has closed
    // the window.
    Poll look(OnMailWindow([&](MailDialog& w) {
        seen = true;
        EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(w.size(), QSize(223, 234));
        // A tolerance of 2 pixels covers rounding when a 223 by 234 window is centred.
        EXPECT_LE((w.frameGeometry().center() - mainCentre).manhattanLength(), 2);
        EXPECT_EQ(w.windowTitle(), d.app.Window.windowTitle());
        EXPECT_FALSE(d.app.Window.isVisible());
        EXPECT_FALSE(d.app.Game().DXTimer1.Enabled);

        auto* pages = Control<QStackedWidget>(w, "PageControl1");
        EXPECT_TRUE(pages && pages->currentWidget()->objectName() == "TabSheet2");

        struct Expect {
            const char* Name;
            const char* Page;
            QRect Box;  // an empty size: the label sizes itself to its text
            const char* Text;
        };
        const Expect controls[] = {
            {"Label4", "TabSheet2", QRect(32, 4, 0, 0), "Post your Highscores!"},
            {"Label1", "TabSheet2", QRect(8, 24, 0, 0), "Your email adress (required)"},
            {"Edit1", "TabSheet2", QRect(8, 40, 129, 21), ""},
            {"Label3", "TabSheet2", QRect(8, 64, 0, 0), "Your name (required)"},
            {"Edit2", "TabSheet2", QRect(8, 80, 129, 21), ""},
            {"Image1", "TabSheet2", QRect(152, 48, 49, 49), nullptr},
            {"Label2", "TabSheet2", QRect(8, 104, 0, 0), "Additional info"},
            {"Memo1", "TabSheet2", QRect(8, 120, 201, 49), ""},
            {"CheckBox1", "TabSheet2", QRect(8, 176, 201, 17), "Sign me for the Zephsoft-newsletter"},
            {"Button1", "TabSheet2", QRect(24, 200, 75, 17), "Send Scores"},
            {"Button2", "TabSheet2", QRect(120, 200, 75, 17), "Abort"},
            {"Label6", "TabSheet3", QRect(24, 96, 0, 0), "Please hold on...."},
            {"Image3", "TabSheet3", QRect(96, 72, 25, 25), nullptr},
        };
        for (const Expect& e : controls) {
            SCOPED_TRACE(e.Name);
            QWidget* c = Control<QWidget>(w, e.Name);
            if (!c) {
                ADD_FAILURE() << "missing";
                continue;
            }
            EXPECT_EQ(c->parentWidget()->objectName(), e.Page);
            EXPECT_EQ(c->pos(), e.Box.topLeft());
            // For labels the size is empty, so only their position is compared.
            if (!e.Box.size().isEmpty()) {
                EXPECT_EQ(c->size(), e.Box.size());
            }
            QString text;
            // The text is read according to the widget's kind; the check box and both push buttons
            // are all QAbstractButtons.
            if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
            if (auto* t = qobject_cast<QLineEdit*>(c)) text = t->text();
            if (auto* m = qobject_cast<QPlainTextEdit*>(c)) text = m->toPlainText();
            if (e.Text) {
                EXPECT_EQ(text, e.Text);
            } else {
                // A null Text marks a picture, which must be a QLabel holding a pixmap.
                EXPECT_FALSE(qobject_cast<QLabel*>(c)->pixmap().isNull()) << "a picture";
            }
        }
        EXPECT_TRUE(Control<QCheckBox>(w, "CheckBox1")->isChecked());
        const std::pair<const char*, int> headings[] = {{"Label4", 13}, {"Label6", 20}};
        for (const auto& [name, pixels] : headings) {
            const QFont f = Control<QLabel>(w, name)->font();
            EXPECT_TRUE(f.bold()) << name;
            EXPECT_EQ(f.pixelSize(), pixels) << name;
        }

        // Tab goes round the six controls in this order and nowhere else.
        QStringList order;
        QWidget* at = Control<QWidget>(w, "Edit1");
        // The do-while skips focus-chain members that take no tab focus or have no object name,
        // such as container widgets; after six steps `at` must be back at Edit1, which shows that
        // the chain closes on itself.
        for (int i = 0; i < 6; ++i) {
            order << at->objectName();
            do at = at->nextInFocusChain();
            while (!(at->focusPolicy() & Qt::TabFocus) || at->objectName().isEmpty());
        }
        EXPECT_EQ(order, (QStringList{"Edit1", "Edit2", "Memo1", "CheckBox1", "Button1", "Button2"}));
        EXPECT_EQ(at->objectName(), "Edit1");

        // Abort closes the window and ends its modal loop; returning true stops the poll.
        Control<QPushButton>(w, "Button2")->click();
        return true;
    }));
    // Created just before the trigger, so its 8 seconds start with the mail window.
    Watchdog watchdog;
    d.ExportItem()->trigger();
    EXPECT_TRUE(seen);
    // Once the window has closed, the main window is shown again, the game timer runs again and no
    // MailDialog child is left.
    EXPECT_TRUE(d.app.Window.isVisible());
    EXPECT_TRUE(d.app.Game().DXTimer1.Enabled);
    EXPECT_TRUE(d.app.Window.findChildren<MailDialog*>().isEmpty());
}

TEST(MailWindow, StaysResponsiveWhileSendingAndTheStopPictureClosesIt) {
    // A server that takes the connection and never says a word: the send waits on it.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address asks for port 0, so the kernel picks a free port; the listening socket
    // completes the connection without any accept, and then nothing is ever sent.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    socklen_t size = sizeof a;
    // getsockname writes the chosen port into `a` in network byte order, hence the ntohs below.
    getsockname(silent, reinterpret_cast<sockaddr*>(&a), &size);

    Desktop d;
    QtStore store;
    store.WriteString(MailSettings::Key, MailSettings::HostValue, "127.0.0.1");
    store.WriteInteger(MailSettings::Key, MailSettings::PortValue, ntohs(a.sin_port));

    // The send is started in Filling, the busy page is acted on in Sending, and Closing marks that
    // the stop picture has been pressed.
    enum { Filling, Sending, Closing } phase = Filling;
    bool secondPressIgnored = false, hiddenByStop = false;
    QString failure;
    // The box poll is kept outside the step, so it outlives the return of the step that creates
    // it.
    std::unique_ptr<Poll> answer;
    Poll drive(OnMailWindow([&](MailDialog& w) {
        auto* pages = Control<QStackedWidget>(w, "PageControl1");
        if (phase == Filling) {
            Control<QLineEdit>(w, "Edit1")->setText("me@example.net");
            Control<QLineEdit>(w, "Edit2")->setText("Gorbin");
            // Queued, so this poll returns and keeps running during the send.
            QMetaObject::invokeMethod(Control<QPushButton>(w, "Button1"), "click", Qt::QueuedConnection);
            phase = Sending;
            // Returning false keeps this poll running, so it sees the busy page while the send
            // waits.
            return false;
        }
        // TabSheet3 is the hold-on page shown during the send; the visibility check means this
        // branch runs only once, while the window is still up.
        if (phase == Sending && pages->currentWidget()->objectName() == "TabSheet3" && w.isVisible()) {
            // We are polled, so events flow; a second press must not start another send.
            Control<QPushButton>(w, "Button1")->click();
            // The second press counts as ignored when the window is still visible and no modal
            // result has been set.
            secondPressIgnored = w.isVisible() && w.Form.ModalResult == std::nullopt;
            QWidget* stop = Control<QWidget>(w, "Image3");
            const QPointF inside(5, 5);
            QMouseEvent press(QEvent::MouseButtonPress, inside, stop->mapToGlobal(inside), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // The press goes straight to the stop picture, so the window's visibility can be
            // checked right after.
            QApplication::sendEvent(stop, &press);
            hiddenByStop = !w.isVisible();
            phase = Closing;
            // After the stop, the failed send raises a message box; AcceptBox answers it with OK
            // and keeps its text in `failure`.
            answer = std::make_unique<Poll>(AcceptBox(&failure));
            ::close(silent);  // now the send fails at once instead of at its time limit
            return true;
        }
        return false;
    }));
    QElapsedTimer took;
    took.start();
    Watchdog watchdog;
    d.ExportItem()->trigger();
    EXPECT_EQ(phase, Closing);
    EXPECT_TRUE(secondPressIgnored);
    EXPECT_TRUE(hiddenByStop);
    EXPECT_EQ(failure, "connection failed.Exception ESockerror\naborting..");
    // The send must end well before its own time limit, because closing the socket makes it fail
    // at once.
    EXPECT_LT(took.elapsed(), 10'000);
    EXPECT_TRUE(d.app.Window.isVisible());
    EXPECT_TRUE(d.app.Game().DXTimer1.Enabled);

    // Removes the host and port entries from the user-scope INI settings, so that later tests do
    // not mail to a closed port.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, "Zephsoft", "Gorbin");
    settings.remove("Software/Zephsoft/Gorbin/Settings/MailHost");
    settings.remove("Software/Zephsoft/Gorbin/Settings/MailPort");
}
