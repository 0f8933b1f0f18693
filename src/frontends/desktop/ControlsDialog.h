// SPDX-License-Identifier: GPL-3.0-or-later
// The Controls window: each action with its keys and pad inputs, bound by pressing the key or
// moving the pad input when asked.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <optional>

#include "platform/Bindings.h"

class QKeyEvent;
class QLabel;
class QPushButton;
class Controllers;

class ControlsDialog : public QDialog {
public:
    // `pads` (if any) tells of pad inputs while one is asked for.
    ControlsDialog(const Bindings& bindings, Controllers* pads, QWidget* parent);
    ~ControlsDialog() override;

    const Bindings& Chosen() const { return bindings_; }
    QPushButton* KeyButton(Action a, int slot) const { return keyButtons_[std::size_t(a)][std::size_t(slot)]; }
    QPushButton* PadButton(Action a, int slot) const { return padButtons_[std::size_t(a)][std::size_t(slot)]; }
    QPushButton* DefaultsButton() const { return defaults_; }
    QPushButton* ClearButton() const { return clear_; }
    // What the window tells the player: what it asks for, or why a key was refused.
    QString Status() const;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    struct Asking {
        Action For;
        int Slot;
        bool Pad;
    };
    void Ask(Action a, int slot, bool pad);
    void StopAsking(const QString& status);
    void TakeKey(const QKeyEvent& e);
    void TakePadInput(const std::string& input);
    // Asks before taking a key or input from another action; true when it may be bound.
    bool MayMove(const QString& name, std::optional<Action> from, Action to);
    void Clear();
    void Show();

    Bindings bindings_;
    Controllers* pads_;
    std::optional<Asking> asking_;
    std::array<std::array<QPushButton*, Bindings::MaxKeys>, ActionCount> keyButtons_{};
    std::array<std::array<QPushButton*, Bindings::MaxPadInputs>, ActionCount> padButtons_{};
    QPushButton* defaults_ = nullptr;
    QPushButton* clear_ = nullptr;
    QLabel* status_ = nullptr;
};

// The name a key has on the player's layout, as the key last typed it; the US name until then.
QString KeyCaption(const std::string& code);
// Remembers what the key of `e` types on the player's layout.
void NoteKeyCaption(const QKeyEvent& e);
