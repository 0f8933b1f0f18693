// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, the settings store and the desktop shell on Qt.
#pragma once

#include <QString>

#include "platform/Services.h"

class QWidget;

// Texts are 8-bit Western characters; "\r\n" is a line break.
QString TextForScreen(const std::string& text);

class QtBoxes : public MessageBoxes {
public:
    explicit QtBoxes(QWidget*& parent) : parent_(parent) {}
    MsgButton Show(const std::string& text, MsgKind kind,
                   const std::vector<MsgButton>& buttons) override;

private:
    QWidget*& parent_;  // the main window, once it exists
};

// The file that holds the settings and the hall of fame.
QString SettingsFilePath();

// The registry as QSettings: a key path "A\B\C" is the group "A/B/C" of the user's
// ~/.config/Zephsoft/Gorbin.ini. Names of keys and values compare without regard to case.
class QtStore : public SettingsStore {
public:
    bool KeyExists(const std::string& key) const override;
    void CreateKey(const std::string& key) override;
    bool ValueExists(const std::string& key, const std::string& name) const override;
    std::optional<std::int32_t> ReadInteger(const std::string& key,
                                            const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& key,
                                          const std::string& name) const override;
    void WriteInteger(const std::string& key, const std::string& name, std::int32_t value) override;
    void WriteString(const std::string& key, const std::string& name,
                     const std::string& value) override;
};

// Opens the help page shipped beside the executable and web addresses in the default browser.
class QtShell : public Shell {
public:
    explicit QtShell(QString helpPage) : helpPage_(std::move(helpPage)) {}
    void OpenUrl(const std::string& url) override;
    void OpenHelp() override;

private:
    QString helpPage_;
};
