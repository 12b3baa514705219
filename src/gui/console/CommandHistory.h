#pragma once

// The service console's command history: the lines sent, oldest first, kept in the
// settings between runs without any secret's value, and walked with Up and Down.

#include <QString>
#include <QStringList>
#include <string>

namespace brennic::gui {

class CommandHistory {
public:
    static constexpr int kLimit = 200;

    // Reads what earlier runs kept (cleaned again: a settings file is outside input).
    void Load();
    // Adds a command as it went on the wire, without a secret's value, and keeps the
    // history in the settings. The same line twice in a row is kept once. Typing starts
    // at the end of the history again.
    void Remember(const std::string& command);

    QStringList Lines() const { return m_lines; }

    // One step back (-1) or forward (+1) from the line being typed. `text` is what the
    // command field holds and becomes what it shows after the step: the step away from
    // the end keeps the typed text, the step back to the end gives it again. False, and
    // `text` untouched, when there is no history to walk.
    bool Step(int direction, QString& text);

private:
    void Trim();

    QStringList m_lines;
    int m_pos = 0;    // m_lines.size(): the line being typed
    QString m_typed;  // what was typed before walking the history
};

}  // namespace brennic::gui
