// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/ControlsDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>

#include "frontends/desktop/Controllers.h"
#include "frontends/desktop/KeyMap.h"
#include "frontends/desktop/LayoutKeys.h"

namespace {

// This is a single map shared by every window, filled by NoteKeyCaption and read by KeyCaption.
std::map<std::string, QString>& KeyCaptions() {
    static std::map<std::string, QString> captions;
    return captions;
}

// This text is shown for a slot that holds no key or pad input.
constexpr const char* kNone = "-";

// Keys that print one character show the layout's; the keypad and the named keys their names.
bool PrintsACharacter(const std::string& code) { return KeyLabel(code).size() == 1 && !code.starts_with("Numpad"); }

}  // namespace

void NoteKeyCaption(const QKeyEvent& e) {
    const std::string code = KeyNameOf(e);
    // Named keys and keypad keys are not remembered; they keep their KeyLabel.
    if (!PrintsACharacter(code)) return;
    const QString text = e.text();
    // Only one printable, non-space character is stored, upper-cased, so a key typing "a" shows
    // "A".
    if (text.size() == 1 && text.front().isPrint() && !text.front().isSpace()) KeyCaptions()[code] = text.toUpper();
}

// The order of lookup is the layout's character first, then the last typed caption, then the US
// label.
QString KeyCaption(const std::string& code) {
    if (PrintsACharacter(code))
        if (const char32_t c = LayoutCharacterAt(XkbKeyCodeOf(code)); c > ' ')
            return QString::fromUcs4(&c, 1).toUpper();
    if (const auto it = KeyCaptions().find(code); it != KeyCaptions().end()) return it->second;
    return QString::fromStdString(KeyLabel(code));
}

ControlsDialog::ControlsDialog(const Bindings& bindings, Controllers* pads, QWidget* parent)
    : QDialog(parent), bindings_(bindings), pads_(pads) {
    setWindowTitle(QStringLiteral("Controls"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    // Column 0 holds the action names, the next MaxKeys columns the key slots, and the columns
    // after them the pad slots.
    grid->addWidget(new QLabel(QStringLiteral("Keys")), 0, 1, 1, Bindings::MaxKeys, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Game controller")), 0, 1 + Bindings::MaxKeys, 1,
                    Bindings::MaxPadInputs, Qt::AlignCenter);
    for (int a = 0; a < ActionCount; ++a) {
        const Action action = Action(a);
        QString label = QString::fromLatin1(ActionLabel(action));
        label[0] = label[0].toUpper();
        grid->addWidget(new QLabel(label), a + 1, 0);
        const auto add = [&](int slot, int column, bool pad) {
            auto* button = new QPushButton(this);
            button->setMinimumWidth(110);
            button->setAutoDefault(false);
            // action, slot and pad are copied, so each button keeps asking about its own slot
            // after the loop has moved on.
            connect(button, &QPushButton::clicked, this, [this, action, slot, pad] { Ask(action, slot, pad); });
            grid->addWidget(button, a + 1, column);
            return button;
        };
        for (int slot = 0; slot < Bindings::MaxKeys; ++slot) keyButtons_[std::size_t(a)][std::size_t(slot)] = add(slot, 1 + slot, false);
        for (int slot = 0; slot < Bindings::MaxPadInputs; ++slot)
            padButtons_[std::size_t(a)][std::size_t(slot)] = add(slot, 1 + Bindings::MaxKeys + slot, true);
    }
    status_ = new QLabel(QStringLiteral("Click a key or controller input to change it. F2 always pauses."));
    status_->setWordWrap(true);
    layout->addWidget(status_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel |
                                         QDialogButtonBox::RestoreDefaults);
    defaults_ = buttons->button(QDialogButtonBox::RestoreDefaults);
    defaults_->setText(QStringLiteral("Defaults"));
    clear_ = buttons->addButton(QStringLiteral("Clear"), QDialogButtonBox::ActionRole);
    // Clear only acts on an open question, so it starts disabled.
    clear_->setEnabled(false);
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    connect(defaults_, &QPushButton::clicked, this, [this] {
        // The whole set is replaced, and any open question is ended by StopAsking.
        bindings_ = Bindings::Defaults();
        StopAsking(QStringLiteral("The game's own keys and controller inputs are back."));
    });
    connect(clear_, &QPushButton::clicked, this, [this] { Clear(); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Keys go to the question asked before any button can take them (Space, Enter).
    qApp->installEventFilter(this);
    Show();
}

ControlsDialog::~ControlsDialog() {
    qApp->removeEventFilter(this);
    // The callback holds this window, so it is cleared before the window goes away.
    if (pads_) pads_->OnInputMoved = nullptr;
}

QString ControlsDialog::Status() const { return status_->text(); }

void ControlsDialog::Show() {
    for (int a = 0; a < ActionCount; ++a) {
        const auto& keys = bindings_.Keys[std::size_t(a)];
        const auto& pad = bindings_.Pad[std::size_t(a)];
        for (int slot = 0; slot < Bindings::MaxKeys; ++slot)
            keyButtons_[std::size_t(a)][std::size_t(slot)]->setText(
                slot < int(keys.size()) ? KeyCaption(keys[std::size_t(slot)]) : QString::fromLatin1(kNone));
        for (int slot = 0; slot < Bindings::MaxPadInputs; ++slot)
            padButtons_[std::size_t(a)][std::size_t(slot)]->setText(
                slot < int(pad.size()) ? QString::fromStdString(PadLabel(pad[std::size_t(slot)])) : QString::fromLatin1(kNone));
    }
    // The asked slot is overwritten after all texts are set, so it alone shows "...".
    if (asking_) {
        QPushButton* asked = asking_->Pad ? PadButton(asking_->For, asking_->Slot) : KeyButton(asking_->For, asking_->Slot);
        asked->setText(QStringLiteral("..."));
    }
}

void ControlsDialog::Ask(Action a, int slot, bool pad) {
    asking_ = Asking{a, slot, pad};
    const QString what = QString::fromLatin1(ActionLabel(a));
    status_->setText(pad ? QStringLiteral("Press a button or push a stick for %1 (Escape cancels).").arg(what)
                         : QStringLiteral("Press a key for %1 (Escape cancels).").arg(what));
    if (pads_) {
        // A key question drops the callback, so a stick moved while a key is wanted is not taken.
        if (pad) pads_->OnInputMoved = [this](const std::string& input) { TakePadInput(input); };
        else pads_->OnInputMoved = nullptr;
    }
    clear_->setEnabled(true);
    Show();
}

void ControlsDialog::StopAsking(const QString& status) {
    asking_.reset();
    if (pads_) pads_->OnInputMoved = nullptr;
    clear_->setEnabled(false);
    status_->setText(status);
    Show();
}

bool ControlsDialog::eventFilter(QObject* watched, QEvent* e) {
    // Other events, and key presses when nothing is asked, go on as usual.
    if (e->type() != QEvent::KeyPress || !asking_) return QDialog::eventFilter(watched, e);
    auto* key = static_cast<QKeyEvent*>(e);
    if (key->isAutoRepeat()) return true;
    if (key->key() == Qt::Key_Escape) StopAsking(QStringLiteral("Nothing changed."));
    else if (!asking_->Pad) TakeKey(*key);
    return true;  // while a key is asked for, no other part of the window sees one
}

void ControlsDialog::TakeKey(const QKeyEvent& e) {
    NoteKeyCaption(e);
    const std::string code = KeyNameOf(e);
    const bool ctrl = e.modifiers() & Qt::ControlModifier, alt = e.modifiers() & Qt::AltModifier;
    if (code.empty() || !IsKeyName(code)) {
        status_->setText(QStringLiteral("That key cannot be bound. Press another (Escape cancels)."));
        return;
    }
    // The refusal names the key with the modifier that made it reserved, for example "Ctrl+" and
    // its caption.
    if (IsReservedKey(code, ctrl, alt)) {
        status_->setText(QStringLiteral("%1 belongs to the menu and cannot be bound. Press another (Escape cancels).")
                             .arg((ctrl ? QStringLiteral("Ctrl+") : alt ? QStringLiteral("Alt+") : QString()) + KeyCaption(code)));
        return;
    }
    const Asking asked = *asking_;
    asking_.reset();  // the question's own keys are its own
    // asking_ is already empty here, so while MayMove's box is open the filter lets its keys
    // through to the box.
    if (!MayMove(KeyCaption(code), bindings_.ActionOfKey(code), asked.For)) {
        StopAsking(QStringLiteral("Nothing changed."));
        return;
    }
    bindings_.BindKey(asked.For, std::size_t(asked.Slot), code);
    StopAsking(QString());
}

void ControlsDialog::TakePadInput(const std::string& input) {
    if (!asking_ || !asking_->Pad || !IsPadName(input)) return;
    const Asking asked = *asking_;
    asking_.reset();
    if (pads_) pads_->OnInputMoved = nullptr;  // the question below may take a while
    if (!MayMove(QString::fromStdString(PadLabel(input)), bindings_.ActionOfPad(input), asked.For)) {
        StopAsking(QStringLiteral("Nothing changed."));
        return;
    }
    bindings_.BindPad(asked.For, std::size_t(asked.Slot), input);
    StopAsking(QString());
}

bool ControlsDialog::MayMove(const QString& name, std::optional<Action> from, Action to) {
    // An input bound nowhere, or already bound to this action, is taken without asking.
    if (!from || *from == to) return true;
    return QMessageBox::question(this, QStringLiteral("Controls"),
                                 QStringLiteral("%1 is bound to %2. Move it to %3?")
                                     .arg(name, QString::fromLatin1(ActionLabel(*from)),
                                          QString::fromLatin1(ActionLabel(to)))) == QMessageBox::Yes;
}

void ControlsDialog::Clear() {
    if (!asking_) return;
    // The list is a reference into bindings_, so erasing shifts the later slots left: with two
    // keys, clearing slot 0 leaves the second key in slot 0. A slot past the end erases nothing,
    // but the question still closes.
    auto& list = asking_->Pad ? bindings_.PadOf(asking_->For) : bindings_.KeysOf(asking_->For);
    if (asking_->Slot < int(list.size())) list.erase(list.begin() + asking_->Slot);
    StopAsking(QString());
}
