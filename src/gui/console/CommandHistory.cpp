#include "gui/console/CommandHistory.h"

#include <QSettings>
#include <algorithm>

#include "core/console/ConsoleText.h"

namespace brennic::gui {

namespace {

constexpr const char* kHistoryKey = "console/history";

// A command line is plain ASCII once cleaned (ConsoleText::CleanCommand), so a history
// line and the bytes it went out as are the same characters.
QString FromCommand(const std::string& command) {
    return QString::fromLatin1(command.data(), static_cast<qsizetype>(command.size()));
}

}  // namespace

void CommandHistory::Load() {
    m_lines.clear();
    for (const QString& line : QSettings().value(QLatin1String(kHistoryKey)).toStringList()) {
        const std::string clean = console::ForgetSecrets(console::CleanCommand(line.toStdString()));
        if (!clean.empty()) m_lines << FromCommand(clean);
    }
    Trim();
}

void CommandHistory::Remember(const std::string& command) {
    // A secret's value never reaches the settings file: the key stays, to be completed.
    const QString kept = FromCommand(console::ForgetSecrets(command));
    if (m_lines.isEmpty() || m_lines.back() != kept) m_lines << kept;
    Trim();
    m_typed.clear();
    QSettings().setValue(QLatin1String(kHistoryKey), m_lines);
}

bool CommandHistory::Step(int direction, QString& text) {
    if (m_lines.isEmpty()) return false;
    const int end = static_cast<int>(m_lines.size());
    if (m_pos == end) m_typed = text;
    m_pos = std::clamp(m_pos + direction, 0, end);
    text = m_pos == end ? m_typed : m_lines[m_pos];
    return true;
}

void CommandHistory::Trim() {
    while (m_lines.size() > kLimit) m_lines.removeFirst();
    m_pos = static_cast<int>(m_lines.size());
}

}  // namespace brennic::gui
