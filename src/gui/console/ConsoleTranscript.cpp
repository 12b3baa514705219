/*
 * Keeps a bounded, timestamped log of console traffic and renders it as display lines, masking
 * secrets only while rendering, so the stored entries keep their full text and the same line can
 * be shown either way.
 */
#include "gui/console/ConsoleTranscript.h"

#include "core/console/ConsoleText.h"

namespace brennic::gui {

void ConsoleTranscript::AddWire(Kind kind, const std::string& bytes) {
    Add({QDateTime::currentDateTime(), kind, QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()))});
}

void ConsoleTranscript::AddNote(const QString& text) {
    Add({QDateTime::currentDateTime(), Kind::Note, text});
}

void ConsoleTranscript::Add(Entry entry) {
    m_entries.push_back(std::move(entry));
    // Worked out anew by each Add: false at 20000 entries, true at 20001, just before the oldest
    // goes.
    m_dropped = m_entries.size() > kLimit;
    while (m_entries.size() > kLimit) m_entries.pop_front();
}

QString ConsoleTranscript::Render(const Entry& e, bool showSecrets) {
    const QString time = e.time.toString(QStringLiteral("HH:mm:ss.zzz"));
    if (e.kind == Kind::Note) return time + QStringLiteral("  -- ") + e.text;
    QString text = e.text;
    if (!showSecrets) {
        // Latin-1 gives back the very bytes AddWire read, one per character.
        const QByteArray bytes = e.text.toLatin1();
        const std::string masked = console::MaskSecrets(std::string_view(bytes.constData(), bytes.size()));
        text = QString::fromLatin1(masked.data(), static_cast<qsizetype>(masked.size()));
    }
    return time + (e.kind == Kind::Sent ? QStringLiteral("  > ") : QStringLiteral("    ")) + text;
}

QStringList ConsoleTranscript::RenderAll(bool showSecrets) const {
    QStringList lines;
    for (const Entry& e : m_entries) lines << Render(e, showSecrets);
    return lines;
}

}  // namespace brennic::gui
