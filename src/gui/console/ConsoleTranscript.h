#pragma once

// What the service console shows: the lines sent and received and the console's own
// notes, each with the time it came. Every entry holds its text once, as characters:
// the logger's bytes are read as Latin-1 when they arrive (one character per byte, so
// masking works on the very bytes the logger sent), a note is the window's own text.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <deque>
#include <string>

namespace brennic::gui {

class ConsoleTranscript {
public:
    enum class Kind { Sent, Reply, Note };
    struct Entry {
        QDateTime time;
        Kind kind;
        QString text;
    };

    // Lines kept; the oldest go first, so a long session stays light.
    static constexpr size_t kLimit = 20000;

    // A line as it went on or came off the wire.
    void AddWire(Kind kind, const std::string& bytes);
    void AddNote(const QString& text);
    // Whether the last Add pushed the oldest line out (what is shown must be redrawn).
    bool DroppedOldest() const { return m_dropped; }
    void Clear() { m_entries.clear(); }

    const Entry& Last() const { return m_entries.back(); }
    // One entry as shown: its time, a mark of its kind, its text with a secret's value
    // masked unless `showSecrets`.
    static QString Render(const Entry& entry, bool showSecrets);
    QStringList RenderAll(bool showSecrets) const;

private:
    void Add(Entry entry);

    std::deque<Entry> m_entries;
    bool m_dropped = false;
};

}  // namespace brennic::gui
