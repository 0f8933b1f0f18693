// SPDX-License-Identifier: GPL-3.0-or-later
#include "frontends/desktop/QtServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QSettings>
#include <QUrl>

#include "platform/Pictures.h"

// Each byte becomes one character. Windows line ends are turned into single newlines; a lone
// carriage return is left as it is.
QString TextForScreen(const std::string& text) {
    QString s = QString::fromLatin1(text.data(), qsizetype(text.size()));
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return s;
}

// ---- message boxes ---------------------------------------------------------------------------

namespace {

struct ButtonMap {
    MsgButton Game;
    QMessageBox::StandardButton Qt;
};
// Buttons the game has and this table lacks are never added to a box.
constexpr ButtonMap kButtons[] = {
    {MsgButton::OK, QMessageBox::Ok},       {MsgButton::Cancel, QMessageBox::Cancel},
    {MsgButton::Abort, QMessageBox::Abort}, {MsgButton::Retry, QMessageBox::Retry},
    {MsgButton::Ignore, QMessageBox::Ignore}, {MsgButton::Yes, QMessageBox::Yes},
    {MsgButton::No, QMessageBox::No},
};

// A kind outside these four gets no icon.
QMessageBox::Icon IconFor(MsgKind kind) {
    switch (kind) {
        case MsgKind::Error: return QMessageBox::Critical;
        case MsgKind::Warning: return QMessageBox::Warning;
        case MsgKind::Information: return QMessageBox::Information;
        case MsgKind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

// Buttons are added in the caller's order, and the first one becomes the default, the one Enter
// presses.
MsgButton QtBoxes::Show(const std::string& text, MsgKind kind, const std::vector<MsgButton>& buttons) {
    QMessageBox box(IconFor(kind), QApplication::applicationName(), TextForScreen(text),
                    QMessageBox::NoButton, parent_);
    for (MsgButton b : buttons)
        for (const ButtonMap& m : kButtons)
            if (m.Game == b) box.addButton(m.Qt);
    if (!buttons.empty())
        for (const ButtonMap& m : kButtons)
            if (m.Game == buttons.front()) box.setDefaultButton(m.Qt);
    const int chosen = box.exec();
    // For a standard button, exec returns that button's value, which maps straight back to the
    // game's button.
    for (const ButtonMap& m : kButtons)
        if (m.Qt == chosen) return m.Game;
    // Closed without a button (Escape, window manager): the box's escape button, else the last.
    if (std::find(buttons.begin(), buttons.end(), MsgButton::Cancel) != buttons.end())
        return MsgButton::Cancel;
    // For example, a box with Yes and No closed by Escape returns No; a box with no buttons
    // returns OK.
    return buttons.empty() ? MsgButton::OK : buttons.back();
}

// ---- settings store ----------------------------------------------------------------------------

namespace {

// Every store function builds its own QSettings on this one per-user INI file; none is kept
// between calls.
QSettings Settings() { return QSettings(QSettings::IniFormat, QSettings::UserScope, "Zephsoft", "Gorbin"); }

}  // namespace

// The path of that same file, printed by PrintGameFiles.
QString SettingsFilePath() { return Settings().fileName(); }

namespace {

// Registry-style keys separate levels with backslashes and QSettings uses slashes, so "A\B"
// becomes group "A/B".
QString GroupFor(const std::string& key) {
    QString group = QString::fromLatin1(key.data(), qsizetype(key.size()));
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

// The stored spelling of a group path or value name that matches without regard to case.
QString StoredGroup(QSettings& s, const std::string& key) {
    // At each level, a stored child group whose name matches case-insensitively replaces the asked
    // spelling (the last such match, if several). Each group is entered so that the next part is
    // matched among that group's children. Empty parts from leading or doubled separators are
    // dropped.
    const QStringList parts = GroupFor(key).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList found;
    for (const QString& part : parts) {
        QString match = part;
        for (const QString& child : s.childGroups())
            if (child.compare(part, Qt::CaseInsensitive) == 0) match = child;
        s.beginGroup(match);
        found << match;
    }
    // Leaves as many groups as were entered, so `s` is back at its root for the caller.
    for (int i = 0; i < parts.size(); ++i) s.endGroup();
    return found.join(QLatin1Char('/'));
}

// A group exists if it holds a value, a subgroup or the .created marker that CreateKey writes.
bool GroupExists(QSettings& s, const QString& group) {
    s.beginGroup(group);
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty() ||
                        s.value(QStringLiteral(".created")).isValid();
    s.endGroup();
    return exists;
}

// When nothing matches, the asked spelling is returned, so a new value is written under the name
// as given.
QString StoredName(QSettings& s, const QString& group, const std::string& name) {
    const QString wanted = QString::fromLatin1(name.data(), qsizetype(name.size()));
    s.beginGroup(group);
    QString match;
    for (const QString& k : s.childKeys())
        if (k.compare(wanted, Qt::CaseInsensitive) == 0) match = k;
    s.endGroup();
    return match.isEmpty() ? wanted : match;
}

// QSettings returns an invalid QVariant for a name it does not hold, and that reads as absent.
std::optional<QVariant> ReadValue(const std::string& key, const std::string& name) {
    QSettings s = Settings();
    const QString group = StoredGroup(s, key);
    const QString stored = StoredName(s, group, name);
    const QVariant v = s.value(group + QLatin1Char('/') + stored);
    if (!v.isValid()) return std::nullopt;
    return v;
}

// Both lookups run before writing, so writing "name" where "Name" is stored overwrites it instead
// of adding a second entry.
void WriteValue(const std::string& key, const std::string& name, const QVariant& value) {
    QSettings s = Settings();
    const QString group = StoredGroup(s, key);
    s.setValue(group + QLatin1Char('/') + StoredName(s, group, name), value);
}

}  // namespace

bool QtStore::KeyExists(const std::string& key) const {
    QSettings s = Settings();
    return GroupExists(s, StoredGroup(s, key));
}

// An empty key still exists in the registry; QSettings keeps only values, so a marker holds it.
void QtStore::CreateKey(const std::string& key) {
    QSettings s = Settings();
    const QString group = StoredGroup(s, key);
    // The marker is added only to a group that is empty; a group that already has content is left
    // alone.
    if (!GroupExists(s, group)) s.setValue(group + QStringLiteral("/.created"), true);
}

bool QtStore::ValueExists(const std::string& key, const std::string& name) const {
    return ReadValue(key, name).has_value();
}

std::optional<std::int32_t> QtStore::ReadInteger(const std::string& key, const std::string& name) const {
    const auto v = ReadValue(key, name);
    if (!v) return std::nullopt;
    bool ok = false;
    const int n = v->toString().toInt(&ok);  // the file holds text; a number that reads as one counts
    if (!ok) return std::nullopt;
    // QString::toInt already yields an int, which is kept as a 32-bit value.
    return std::int32_t(n);
}

std::optional<std::string> QtStore::ReadString(const std::string& key, const std::string& name) const {
    const auto v = ReadValue(key, name);
    if (!v) return std::nullopt;
    // Stored text goes back to one byte per character, the reverse of the conversion in
    // WriteString.
    const QByteArray bytes = v->toString().toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

void QtStore::WriteInteger(const std::string& key, const std::string& name, std::int32_t value) {
    WriteValue(key, name, QVariant(int(value)));
}

void QtStore::WriteString(const std::string& key, const std::string& name, const std::string& value) {
    WriteValue(key, name, QString::fromLatin1(value.data(), qsizetype(value.size())));
}

// ---- shell -----------------------------------------------------------------------------------

void QtShell::OpenUrl(const std::string& url) {
    // The result of openUrl is ignored, so a URL that opens nothing goes unreported.
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

// The help page is opened as a local file with whatever the desktop associates with it.
void QtShell::OpenHelp() { QDesktopServices::openUrl(QUrl::fromLocalFile(helpPage_)); }
