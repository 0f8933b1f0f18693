// SPDX-License-Identifier: GPL-3.0-or-later
// The score-mailing window on Qt: a borderless, always-on-top dialog that mirrors the game's
// MailForm, and the mail client that keeps the windows working while it sends.
#pragma once

#include <QDialog>
#include <QLabel>
#include <functional>

#include "mail/MailControls.h"
#include "platform/Services.h"
#include "platform/mail/CurlMail.h"

class QStackedWidget;
class ReplayRecorder;
class Controllers;

// A picture that runs `OnClick` when clicked.
class ClickablePicture : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent* e) override;
};

class MailDialog : public QDialog {
public:
    static constexpr int ClientWidth = MailClientWidth, ClientHeight = MailClientHeight;

    // Centred over `mainWindow`, whether that is showing or not.
    MailDialog(MailForm& form, QWidget& mainWindow);
    MailForm& Form;
    ReplayRecorder* Recorder = nullptr;

    // Shows the form's page and visibility.
    void Sync();

protected:
    // Escape does not close it; only its own controls do.
    void reject() override {}

private:
    // Runs a click handler and closes the window once the handler has set the modal result.
    void Run(void (MailForm::*handler)(), const char* control);

    QStackedWidget* pageControl_;
    QWidget* tabSheet2_;
    QWidget* tabSheet3_;
};

// Shows the game's modal windows; the message boxes shown meanwhile sit above them.
class QtForms : public FormHost {
public:
    QtForms(QWidget& mainWindow, QWidget*& boxParent) : main_(mainWindow), boxParent_(boxParent) {}
    void ShowModal(MailForm& form) override;
    void Repaint(MailForm& form) override;
    bool ChooseControls(Bindings& bindings) override;
    bool ChoosesFolders() const override { return true; }
    std::optional<std::string> ChooseFolder(const std::string& caption, const std::string& start,
                                            const std::vector<std::string>& places) override;
    ReplayRecorder* Recorder = nullptr;
    Controllers* Pads = nullptr;

private:
    QWidget& main_;
    QWidget*& boxParent_;
    MailDialog* showing_ = nullptr;
};

// Sends on a worker thread and runs the event loop meanwhile, so the windows stay responsive
// and the call still returns only when the exchange is over.
class QtMail : public MailClient {
public:
    explicit QtMail(MailClient& blocking) : blocking_(blocking) {}
    bool Send(const MailMessage& message, std::string& error) override;

private:
    MailClient& blocking_;
};
