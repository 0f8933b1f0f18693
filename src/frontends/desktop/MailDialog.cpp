// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/MailDialog.h"
#include "frontends/desktop/ControlsDialog.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QUrl>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <thread>

#include "frontends/desktop/Recorder.h"
#include "mail/MailControls.h"

namespace {

// Latin1 and Bytes are the two directions of one mapping between the form's 8-bit strings and Qt
// text, one byte per character.
QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

std::string Bytes(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

const QColor kButtonShadow(128, 128, 128);
const QColor kDarkGrey(48, 48, 48);

// The window was laid out for MS Sans Serif; close relatives keep its texts inside their boxes.
QFont PixelFont(int pixels, bool bold = false) {
    // Qt takes the first family in this list that is installed. A pixel size, not a point size,
    // keeps text the same height whatever the screen's resolution, which is what the table's fixed
    // boxes need.
    QFont font;
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Helvetica"),
                      QStringLiteral("Lato"), QStringLiteral("DejaVu Sans Condensed")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Caption(const char* name) { return QString::fromLatin1(MailControlNamed(name).Text); }

// A label of the window's table: headings bold in the button-shadow grey, the rest dark grey.
QLabel* AddLabel(QWidget* page, const char* name, const QFont& windowFont) {
    // A nonzero HeadingPixels marks a heading and gives it a bold font of that size; zero means
    // the window's font. The table gives only a position for a label, so adjustSize sizes it to
    // its text.
    const MailControl& c = MailControlNamed(name);
    auto* label = new QLabel(QString::fromLatin1(c.Text), page);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(c.HeadingPixels ? PixelFont(c.HeadingPixels, true) : windowFont);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, c.HeadingPixels ? kButtonShadow : kDarkGrey);
    label->setPalette(palette);
    label->move(c.X, c.Y);
    label->adjustSize();
    return label;
}

// Names the widget and puts it where the window's table has it.
template <class W>
W* Place(W* widget, const char* name) {
    // Unlike labels, placed widgets take their full box from the table, so each name passed here
    // needs a width and height there.
    const MailControl& c = MailControlNamed(name);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(c.X, c.Y, c.Width, c.Height);
    return widget;
}

// Image1: a letter on its way, with a star for the scores it carries.
QPixmap LetterPicture() {
    // The body is 42 by 28 at (3.5, 14.5); the two lines from its top corners meet 16 pixels down
    // at its centre, (24.5, 30.5), to draw the flap.
    QPixmap picture(49, 49);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(70, 70, 90), 1.5));
    p.setBrush(QColor(250, 248, 236));
    const QRectF body(3.5, 14.5, 42, 28);
    p.drawRect(body);
    p.drawLine(body.topLeft(), QPointF(body.center().x(), body.top() + 16));
    p.drawLine(body.topRight(), QPointF(body.center().x(), body.top() + 16));
    QPainterPath star;
    // The star's ten points alternate radius 10 (even i) and 4.5 (odd i), stepping 36 degrees from
    // straight up around (37, 12). The y offset is subtracted because screen y grows downward: i =
    // 0 gives the top tip, (37, 2).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 4.5 : 10, a = M_PI / 2 + i * M_PI / 5;
        const QPointF pt(37 + r * std::cos(a), 12 - r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(QPen(QColor(150, 100, 0), 1));
    p.setBrush(QColor(255, 200, 40));
    p.drawPath(star);
    return picture;
}

// Image3: a round stop sign; clicking it closes the window.
QPixmap StopPicture() {
    // The 22-pixel circle at offset 1.5 spans 1.5 to 23.5, leaving its 1-pixel edge inside the
    // 25-pixel picture; the white cross runs corner to corner from (8, 8) to (17, 17).
    QPixmap picture(25, 25);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 0, 0), 1));
    p.setBrush(QColor(200, 30, 30));
    p.drawEllipse(QRectF(1.5, 1.5, 22, 22));
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 8), QPointF(17, 17));
    p.drawLine(QPointF(17, 8), QPointF(8, 17));
    return picture;
}

}  // namespace

// Only a left press with a handler set does anything; other presses are dropped without reaching
// QLabel's own handler.
void ClickablePicture::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && OnClick) OnClick();
}

// ---- MailDialog --------------------------------------------------------------------------------

MailDialog::MailDialog(MailForm& form, QWidget& mainWindow)
    : QDialog(&mainWindow, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Form(form),
      pageControl_(new QStackedWidget(this)),
      tabSheet2_(new QWidget),
      tabSheet3_(new QWidget) {
    // Object names match the names in the window's control table.
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(Latin1(form.Caption));
    setFont(PixelFont(11));  // 8 points at 96 dots an inch
    setFixedSize(ClientWidth, ClientHeight);
    // The top-left corner is the main window frame's centre less half the client size, so the
    // dialog sits centred even over a hidden main window.
    move(mainWindow.frameGeometry().center() - QPoint(ClientWidth / 2, ClientHeight / 2));

    // The page control fills the window; with no tabs, a raised edge is all that frames it.
    pageControl_->setObjectName(QStringLiteral("PageControl1"));
    pageControl_->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pageControl_->setLineWidth(2);
    pageControl_->setGeometry(0, 0, ClientWidth, ClientHeight);
    tabSheet2_->setObjectName(QStringLiteral("TabSheet2"));
    tabSheet3_->setObjectName(QStringLiteral("TabSheet3"));
    // Sync picks the page by pointer, so the order pages are added matters only before the
    // constructor's last call to Sync.
    pageControl_->addWidget(tabSheet2_);
    pageControl_->addWidget(tabSheet3_);

    QWidget* page = tabSheet2_;
    AddLabel(page, "Label4", font());
    AddLabel(page, "Label1", font());
    auto* edit1 = Place(new QLineEdit(Latin1(form.Edit1), page), "Edit1");
    AddLabel(page, "Label3", font());
    auto* edit2 = Place(new QLineEdit(Latin1(form.Edit2), page), "Edit2");
    auto* image1 = Place(new QLabel(page), "Image1");
    image1->setPixmap(LetterPicture());
    image1->setAttribute(Qt::WA_TranslucentBackground);
    AddLabel(page, "Label2", font());
    QString note;
    // Lines are joined with a newline after each, and the last newline is chopped so the edit
    // shows no empty final line; an empty memo stays empty.
    for (const std::string& line : form.Memo1) note += Latin1(line) + QLatin1Char('\n');
    if (!note.isEmpty()) note.chop(1);
    auto* memo1 = Place(new QPlainTextEdit(note, page), "Memo1");
    memo1->setTabChangesFocus(true);
    auto* checkBox1 = Place(new QCheckBox(Caption("CheckBox1"), page), "CheckBox1");
    checkBox1->setChecked(form.CheckBox1);
    auto* button1 = Place(new QPushButton(Caption("Button1"), page), "Button1");
    auto* button2 = Place(new QPushButton(Caption("Button2"), page), "Button2");
    // No default button: Enter in an edit sends nothing.
    button1->setAutoDefault(false);
    button2->setAutoDefault(false);
    // The chain runs in the table's reading order: both edits, the memo, the check box, then the
    // two buttons.
    QWidget::setTabOrder(edit1, edit2);
    QWidget::setTabOrder(edit2, memo1);
    QWidget::setTabOrder(memo1, checkBox1);
    QWidget::setTabOrder(checkBox1, button1);
    QWidget::setTabOrder(button1, button2);
    edit1->setFocus();

    page = tabSheet3_;
    AddLabel(page, "Label6", font());
    auto* image3 = Place(new ClickablePicture(page), "Image3");
    image3->setPixmap(StopPicture());
    // Raised so that the picture, not a sibling created earlier, receives the clicks on it.
    image3->raise();
    image3->OnClick = [this] { Run(&MailForm::Image3Click, "Image3"); };

    // The player's typing goes straight into the form, where the handlers read it.
    connect(edit1, &QLineEdit::textChanged, this, [this](const QString& t) { Form.Edit1 = Bytes(t); });
    connect(edit2, &QLineEdit::textChanged, this, [this](const QString& t) { Form.Edit2 = Bytes(t); });
    connect(memo1, &QPlainTextEdit::textChanged, this,
            [this, memo1] { Form.Memo1 = MemoLines(Bytes(memo1->toPlainText())); });
    connect(checkBox1, &QCheckBox::toggled, this, [this](bool on) { Form.CheckBox1 = on; });
    connect(button1, &QPushButton::clicked, this, [this] { Run(&MailForm::Button1Click, "Button1"); });
    connect(button2, &QPushButton::clicked, this, [this] { Run(&MailForm::Button2Click, "Button2"); });
    // Shows the page the form starts on before the dialog is first run.
    Sync();
}

// Any page other than TabSheet2 shows TabSheet3. Sync can only hide the window; showing it is left
// to exec in ShowModal.
void MailDialog::Sync() {
    pageControl_->setCurrentWidget(Form.ActivePage == MailPage::TabSheet2 ? tabSheet2_ : tabSheet3_);
    if (!Form.Visible && isVisible()) hide();
}

// The order matters for the recording: the form's values are noted before the command begins, and
// the command ends before Sync, so the recording holds what the handler read. Sync then shows any
// page switch or hiding the handler made.
void MailDialog::Run(void (MailForm::*handler)(), const char* control) {
    if (Recorder) {
        // What the player typed, as the handler will read it.
        std::string note;
        // Lines are joined with a newline between them and none at the end, the same text the memo
        // holds on screen.
        for (const std::string& line : Form.Memo1) note += (note.empty() ? "" : "\n") + line;
        Recorder->FormValue("Edit1", Form.Edit1);
        Recorder->FormValue("Edit2", Form.Edit2);
        Recorder->FormValue("Memo1", note);
        Recorder->FormValue("CheckBox1", Form.CheckBox1 ? "on" : "off");
        Recorder->CommandBegins(std::string("click ") + control);
    }
    (Form.*handler)();
    if (Recorder) Recorder->CommandEnds();
    Sync();
    // done() is called directly because reject() is overridden to do nothing; the result code is
    // unused, since ShowModal reads the form's ModalResult.
    if (Form.ModalResult) done(QDialog::Rejected);
}

// ---- QtForms -----------------------------------------------------------------------------------

void QtForms::ShowModal(MailForm& form) {
    // showing_ and boxParent_ are saved and put back after exec so that windows can nest: while
    // this dialog runs, Repaint finds it and message boxes take it as their parent.
    MailDialog dialog(form, main_);
    dialog.Recorder = Recorder;
    MailDialog* const outer = showing_;
    QWidget* const boxes = boxParent_;
    showing_ = &dialog;
    boxParent_ = &dialog;
    // A form that is not visible is never shown, and it falls through to the Cancel result below.
    if (form.Visible) dialog.exec();
    showing_ = outer;
    boxParent_ = boxes;
    // A window closed without any handler setting a result counts as Cancel.
    if (!form.ModalResult) form.ModalResult = MsgButton::Cancel;
}

// Acts only when the form is the one in the dialog now showing. repaint() paints at once rather
// than waiting, so changes appear even while a handler still holds the event loop.
void QtForms::Repaint(MailForm& form) {
    if (!showing_ || &showing_->Form != &form) return;
    showing_->Sync();
    if (showing_->isVisible()) showing_->repaint();
}

// Returns true only when the dialog is accepted with bindings that differ from the current ones;
// otherwise `bindings` is left untouched.
bool QtForms::ChooseControls(Bindings& bindings) {
    ControlsDialog dialog(bindings, Pads, &main_);
    QWidget* const boxes = boxParent_;
    boxParent_ = &dialog;
    const bool chosen = dialog.exec() == QDialog::Accepted && dialog.Chosen() != bindings;
    boxParent_ = boxes;
    if (chosen) bindings = dialog.Chosen();
    return chosen;
}

// The caption is read as Latin-1, but the start folder and places are read as local file names.
std::optional<std::string> QtForms::ChooseFolder(const std::string& caption, const std::string& start,
                                                 const std::vector<std::string>& places) {
    QFileDialog dialog(&main_, QString::fromLatin1(caption.c_str()), QFile::decodeName(start.c_str()));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    // Qt's own dialog, whose sidebar takes the places; a desktop's native one may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The caller's places come first, followed by any of the dialog's default sidebar entries not
    // already listed, so none appears twice.
    QList<QUrl> sidebar;
    for (const std::string& place : places) sidebar.push_back(QUrl::fromLocalFile(QFile::decodeName(place.c_str())));
    for (const QUrl& url : dialog.sidebarUrls())
        if (!sidebar.contains(url)) sidebar.push_back(url);
    dialog.setSidebarUrls(sidebar);
    QWidget* const boxes = boxParent_;
    boxParent_ = &dialog;
    // Only the first selected entry is used.
    const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
    boxParent_ = boxes;
    if (!chosen) return std::nullopt;
    // Turned back into a local 8-bit file name, the same encoding ChooseFolder read its start
    // folder in.
    const std::string dir = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    // The recorder hears only of folders actually chosen, not of cancelled dialogs.
    if (Recorder) Recorder->FolderChosen(dir);
    return dir;
}

// ---- QtMail ------------------------------------------------------------------------------------

bool QtMail::Send(const MailMessage& message, std::string& error) {
    // `sent` and `reason` are written on the worker thread and read only after join, which makes
    // those writes visible here.
    bool sent = false;
    std::string reason;
    QEventLoop loop;
    std::thread worker([&] {
        sent = blocking_.Send(message, reason);
        // Queued, so it lands in the loop even when the send ends before the loop starts.
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // Events are handled while the worker sends, so the windows keep repainting and reacting until
    // the queued quit arrives.
    loop.exec();
    // Should the application quit meanwhile, the loop ends early and this waits out the
    // send, which its time limits bound.
    worker.join();
    error = reason;
    return sent;
}
