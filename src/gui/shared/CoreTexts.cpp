/*
 * Translates the core's English texts by finding the known form each line was made from. One
 * table, kForms, serves the translation tools as their list of sources and the code as its list of
 * things to recognise. A line is first compared with the table as it stands, then matched against
 * patterns derived from the entries with placeholders; the captured values go back through the
 * same search, to a limited depth, before they are put into the translated form. The patterns are
 * built once and kept, while translations are looked up at each call, so a change of the installed
 * translator takes effect at once. A line that fits nothing comes back unchanged.
 */
#include "gui/shared/CoreTexts.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace brennic::gui {

namespace {

// The core's texts in its own words, one entry per fixed text or composed form. A text
// the core starts to show needs its entry here (and its translation), or it stays English.
const char* const kForms[] = {
    // Transfers and the port.
    QT_TRANSLATE_NOOP("CoreText", "Error Message"),
    QT_TRANSLATE_NOOP("CoreText", "No Response from Datalogger"),
    QT_TRANSLATE_NOOP("CoreText", "COM port used by another application"),
    QT_TRANSLATE_NOOP("CoreText", "Communication Error. Check PC baud rate setting, please."),
    QT_TRANSLATE_NOOP("CoreText", "Commands with no response"),
    QT_TRANSLATE_NOOP("CoreText", "No answer — the logger may have left service mode"),
    QT_TRANSLATE_NOOP("CoreText", "No such device: %1. %2"),
    QT_TRANSLATE_NOOP("CoreText", "No serial ports were found on this computer."),
    QT_TRANSLATE_NOOP("CoreText", "Serial ports on this computer: %1."),
    QT_TRANSLATE_NOOP("CoreText", "The PC COM port names no serial device. %1"),
    QT_TRANSLATE_NOOP("CoreText", "Permission denied on %1."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "Permission denied on %1: it belongs to group %2, and user %3 is not in it. Add it with: "
        "sudo usermod -aG %2 %3, then log out and in again."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "Permission denied on %1: user %2 is in group %3, but this login session does not have it "
        "yet. Log out and in again (or run: newgrp %3)."),
    QT_TRANSLATE_NOOP("CoreText", "Permission denied on %1 (group %2, mode %3)."),
    QT_TRANSLATE_NOOP(
        "CoreText", "%1 is held by another program, which this user cannot see (sudo fuser -v %1 shows it)."),
    QT_TRANSLATE_NOOP("CoreText", "%1 is held by %2."),
    QT_TRANSLATE_NOOP("CoreText", "this program itself (process %1)"),
    QT_TRANSLATE_NOOP("CoreText", "process %1 (%2)"),
    QT_TRANSLATE_NOOP("CoreText", "process %1"),
    QT_TRANSLATE_NOOP("CoreText", "The device %1 failed: unplugged, or no hardware behind it."),
    QT_TRANSLATE_NOOP(
        "CoreText",
        "ModemManager is running and probes USB modem ports such as %1; make it leave the logger "
        "alone with a udev rule in %2: %3 (then: %4)."),
    // Serial servers on the network (socket://, rfc2217://).
    QT_TRANSLATE_NOOP("CoreText", "%1 refused the connection: no serial server listens there."),
    QT_TRANSLATE_NOOP("CoreText", "%1 did not answer within 5 s."),
    QT_TRANSLATE_NOOP("CoreText", "%1 cannot be reached: %2."),
    QT_TRANSLATE_NOOP("CoreText", "The host %1 is not known: %2."),
    QT_TRANSLATE_NOOP("CoreText", "The name %1 could not be looked up (%2): %3."),
    QT_TRANSLATE_NOOP("CoreText", "The name %1 was not resolved within 5 s: %2."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The server at %1 does not speak RFC 2217 (it did not take the COM-PORT-OPTION within "
                      "2 s); if it is a raw TCP port, use socket://%1."),
    QT_TRANSLATE_NOOP("CoreText",
                      "The server at %1 did not confirm the line settings within 2 s (RFC 2217); if it is a "
                      "raw TCP port, use socket://%1."),
    QT_TRANSLATE_NOOP("CoreText", "The serial server at %1 set %2."),
    QT_TRANSLATE_NOOP("CoreText", "another program is connected to this serial server (%1)."),
    QT_TRANSLATE_NOOP("CoreText",
                      "another program is connected to this serial server (%1): it said \"%2\" and closed "
                      "the connection."),
    QT_TRANSLATE_NOOP("CoreText", "The connection to %1 was lost."),
    QT_TRANSLATE_NOOP("CoreText", "The server at %1 broke the Telnet protocol."),
    QT_TRANSLATE_NOOP("CoreText", "The server at %1 took nothing for 2 s."),
    QT_TRANSLATE_NOOP("CoreText", "The server at %1 took nothing for 5 s."),
    QT_TRANSLATE_NOOP("CoreText", "The PC baud rate names no speed for %1."),
    QT_TRANSLATE_NOOP("CoreText", "No speed was given for %1."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 carries the bytes at its server's speed and cannot change it to %2 bps; use "
                      "rfc2217://%3."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1 carries the logger's bytes at its serial server's speed and cannot change it, but "
                      "Serial2 %2 would move the logger away from the link's %3 bps. Nothing was sent. Use an "
                      "rfc2217:// port (a server that speaks RFC 2217), or keep Serial2 at %3."),
    QT_TRANSLATE_NOOP("CoreText",
                      "%1; a network port is socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet with "
                      "RFC 2217); an IPv6 address goes in brackets, the port number is required."),
    QT_TRANSLATE_NOOP("CoreText", "%1 has no port number"),
    QT_TRANSLATE_NOOP("CoreText", "%1 has no port number from 1 to 65535"),
    QT_TRANSLATE_NOOP("CoreText", "%1 has no closing bracket"),
    QT_TRANSLATE_NOOP("CoreText", "%1: only an IPv6 address goes in brackets"),
    QT_TRANSLATE_NOOP("CoreText", "%1: an IPv6 address goes in brackets"),
    QT_TRANSLATE_NOOP("CoreText", "%1 has no valid host name"),
    QT_TRANSLATE_NOOP("CoreText", "%1 names no host"),
    QT_TRANSLATE_NOOP("CoreText", "unknown kind of port %1"),
    // Field checks and the prompts of fields that cannot be read.
    QT_TRANSLATE_NOOP("CoreText", "Not allowed character."),
    QT_TRANSLATE_NOOP("CoreText", "Use only letters a..z, A..Z, numbers 0..9 or \"_\"."),
    QT_TRANSLATE_NOOP("CoreText", "Use only letters a..z, A..Z, numbers 0..9 or [ ]."),
    QT_TRANSLATE_NOOP("CoreText", "Use only numbers 0..9."),
    QT_TRANSLATE_NOOP("CoreText", "Use only numbers 0..9, sign and exponent."),
    QT_TRANSLATE_NOOP("CoreText", "Use only numbers 0..9 or decimal point."),
    QT_TRANSLATE_NOOP("CoreText", "First character must be a letter a..z, A..Z."),
    QT_TRANSLATE_NOOP("CoreText", "Input too long."),
    QT_TRANSLATE_NOOP("CoreText", "Maximum %1 characters allowed."),
    QT_TRANSLATE_NOOP("CoreText", "Range %1 allowed"),
    QT_TRANSLATE_NOOP("CoreText", "Enter an integer."),
    QT_TRANSLATE_NOOP("CoreText", "Enter a positive integer."),
    QT_TRANSLATE_NOOP("CoreText", "Enter an integer between 0 and 255."),
    QT_TRANSLATE_NOOP("CoreText", "Enter a number."),
    // Files, snapshots and backups.
    QT_TRANSLATE_NOOP("CoreText", "cannot open %1: not a regular file"),
    QT_TRANSLATE_NOOP("CoreText", "cannot open %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot create a file in %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot create %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot write %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot replace %1: not a regular file"),
    QT_TRANSLATE_NOOP("CoreText", "cannot replace %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot save through %1: it is a link owned by another user"),
    QT_TRANSLATE_NOOP("CoreText", "cannot restrict %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "cannot read %1"),
    QT_TRANSLATE_NOOP("CoreText", "%1 is not a folder"),
    QT_TRANSLATE_NOOP("CoreText", "no folder for backups (neither XDG_DATA_HOME nor HOME is set)"),
    // The loggers' records.
    QT_TRANSLATE_NOOP("CoreText", "not recorded: read the logger first, e.g. --backup-first"),
    QT_TRANSLATE_NOOP("CoreText", "the record was not written: %1"),
    QT_TRANSLATE_NOOP("CoreText", "no folder for records (neither XDG_DATA_HOME nor HOME is set)"),
    QT_TRANSLATE_NOOP("CoreText", "the records at %1 are locked by another program"),
    QT_TRANSLATE_NOOP("CoreText", "cannot open the records at %1: %2"),
    QT_TRANSLATE_NOOP("CoreText", "%1: not a valid snapshot: the top level must be an object"),
    QT_TRANSLATE_NOOP("CoreText", "%1: not a valid snapshot: %2"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be an array of texts"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be an object"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be an array of %2 entries"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must have %2 entries, not %3"),
    QT_TRANSLATE_NOOP("CoreText", "%1 has more than %2 entries"),
    QT_TRANSLATE_NOOP("CoreText", "%1 is longer than %2 characters"),
    QT_TRANSLATE_NOOP("CoreText", "larger than %1 MB"),
    QT_TRANSLATE_NOOP("CoreText", "nested deeper than %1 levels"),
    QT_TRANSLATE_NOOP("CoreText", "more than %1 values"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be a number"),
    QT_TRANSLATE_NOOP("CoreText", "%1 is out of the range of a 32-bit float"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be a text"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be 0 or 1"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be a 32-bit integer"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be an unsigned 32-bit integer"),
    QT_TRANSLATE_NOOP("CoreText", "%1 must be an integer 0..255"),
    QT_TRANSLATE_NOOP("CoreText", "A transfer with the logger is running. Try again when it has finished."),
    // The file dialogs' filters.
    QT_TRANSLATE_NOOP("CoreText", "SetupFiles (*.txt)"),
    QT_TRANSLATE_NOOP("CoreText", "Snapshots (*.json)"),
    // Finding loggers and runs on several loggers (document/FleetWords).
    QT_TRANSLATE_NOOP("CoreText", "trying %1 bps"),
    QT_TRANSLATE_NOOP("CoreText", "found at %1 bps"),
    QT_TRANSLATE_NOOP("CoreText", "stopped"),
    QT_TRANSLATE_NOOP("CoreText", "no logger answered"),
    QT_TRANSLATE_NOOP("CoreText", "busy"),
    QT_TRANSLATE_NOOP("CoreText", "cannot be opened"),
    QT_TRANSLATE_NOOP("CoreText", "configured"),
    QT_TRANSLATE_NOOP("CoreText", "1 line not acknowledged"),
    QT_TRANSLATE_NOOP("CoreText", "%1 lines not acknowledged"),
    QT_TRANSLATE_NOOP("CoreText", "no response"),
    QT_TRANSLATE_NOOP("CoreText", "port in use"),
    QT_TRANSLATE_NOOP("CoreText", "communication error"),
    QT_TRANSLATE_NOOP("CoreText", "not sent: %1"),
    QT_TRANSLATE_NOOP("CoreText", "no backup"),
    // Comparison values.
    QT_TRANSLATE_NOOP("CoreText", "not in file"),
    QT_TRANSLATE_NOOP("CoreText", "(changed)"),
    QT_TRANSLATE_NOOP("CoreText", "(same)"),
};

// A form with placeholders, ready for matching. `form` stays exactly as in kForms, since it is
// also the key of the translation. The captures follow the English word order and a number may
// occur twice: the form with "usermod -aG %2 %3" has the placeholders 1, 2, 3, 2, 3.
struct ComposedForm {
    QString form;
    QRegularExpression pattern;
    std::vector<int> placeholders;  // the placeholder number of each capture, in order
};

// Used both to take the English forms apart and to fill the translations, so the two agree on what
// a placeholder is. It takes a single digit: "%10" would be read as %1 followed by "0".
const QRegularExpression& PlaceholderPattern() {
    static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
    return placeholder;
}

// Composed forms, the one with most fixed text first, so "cannot open %1: not a regular
// file" is tried before "cannot open %1: %2".
const std::vector<ComposedForm>& ComposedForms() {
    // Built by the first call and shared by later ones; the initialisation of a local static is
    // thread-safe.
    static const std::vector<ComposedForm> forms = [] {
        std::vector<ComposedForm> out;
        for (const char* f : kForms) {
            const QString form = QString::fromUtf8(f);
            // Entries without a placeholder are left to IsFixedForm.
            if (!form.contains(PlaceholderPattern())) continue;
            ComposedForm c{form, {}, {}};
            QString regex = QStringLiteral("^");
            qsizetype at = 0;
            // The text between placeholders is escaped, so its periods, brackets and plus signs
            // stand for themselves, and each placeholder becomes a capture. "%1 is held by %2."
            // gives a start anchor, a capture, the escaped " is held by ", a capture, an escaped
            // period and an end anchor.
            for (auto it = PlaceholderPattern().globalMatch(form); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                regex += QRegularExpression::escape(form.mid(at, m.capturedStart() - at));
                // A value has at least one character, so a line with an empty one does not match.
                // The capture is the shortest that lets the rest fit: in "cannot open a: b: c" the
                // form "cannot open %1: %2" gets "a" and "b: c".
                regex += QStringLiteral("(.+?)");
                c.placeholders.push_back(m.captured(1).toInt());
                at = m.capturedEnd();
            }
            // The anchors at both ends make the form account for the whole line; a form found in
            // the middle of other text does not count.
            regex += QRegularExpression::escape(form.mid(at)) + QStringLiteral("$");
            c.pattern.setPattern(regex);
            out.push_back(std::move(c));
        }
        // Counts the characters left once the placeholders are gone, on a copy because remove()
        // changes the string. "cannot open %1: not a regular file" counts 32 and "cannot open %1:
        // %2" counts 14, so the first is tried earlier.
        auto fixedLength = [](const ComposedForm& c) {
            return QString(c.form).remove(PlaceholderPattern()).size();
        };
        // The sort is stable, so forms of equal length keep their order in kForms, and
        // TranslateLine takes the first that matches.
        std::stable_sort(out.begin(), out.end(), [&](const ComposedForm& a, const ComposedForm& b) {
            return fixedLength(a) > fixedLength(b);
        });
        return out;
    }();
    return forms;
}

// The form has to be the table's text, character for character, because it is the lookup key.
// Without a translation Qt returns the key itself, so the English form is filled in instead.
QString Translated(const QString& form) {
    return QCoreApplication::translate(kCoreTextContext, form.toUtf8().constData());
}

// An exact comparison, case and punctuation included, against the whole table.
bool IsFixedForm(const QString& text) {
    for (const char* f : kForms)
        if (text == QString::fromUtf8(f)) return true;
    return false;
}

// Declared ahead because TranslateLine and TranslatePart call each other.
QString TranslateLine(const QString& line, int depth);

// A variable part: a text of its own ("process 77 (minicom)"), a list of them, or a value.
QString TranslatePart(const QString& part, int depth) {
    // The whole part is tried first, and only one that comes back unchanged is split at its
    // commas. With "process 77 (minicom), process 80 (screen)", the form "process %1 (%2)" matches
    // the whole and captures "77" and "minicom), process 80 (screen". The second value matches
    // nothing, so it is split, and its item "process 80 (screen" is translated by "process %1".
    const QString whole = TranslateLine(part, depth);
    if (whole != part || !part.contains(QStringLiteral(", "))) return whole;
    QStringList items = part.split(QStringLiteral(", "));
    // The items keep the depth of their list; only going into a form's values adds a level.
    for (QString& item : items) item = TranslateLine(item, depth);
    return items.join(QStringLiteral(", "));
}

// Returns the line translated, or the same line when no form fits. `depth` is 0 for a line of the
// text itself and grows by one with each form entered.
QString TranslateLine(const QString& line, int depth) {
    // Values are looked up down to depth 3, and one at depth 4 is shown as it came, which bounds
    // the work on a line whose values keep matching forms.
    if (line.isEmpty() || depth > 3) return line;
    // An exact hit settles the line before a pattern is run.
    if (IsFixedForm(line)) return Translated(line);
    for (const ComposedForm& c : ComposedForms()) {
        const QRegularExpressionMatch m = c.pattern.match(line);
        if (!m.hasMatch()) continue;
        // Indexed by placeholder number; ten places are enough because a placeholder has one
        // digit. A number that the English form lacks stays empty, so it would show as nothing if
        // a translation used it.
        QString values[10];
        // Capture 0 is the whole line, hence the + 1. When a number occurs twice in the form, its
        // later capture is the one kept.
        for (size_t i = 0; i < c.placeholders.size(); ++i)
            values[c.placeholders[i]] = TranslatePart(m.captured(static_cast<int>(i) + 1), depth + 1);
        // One pass over the translation, so a value holding "%2" is never read as one.
        const QString translation = Translated(c.form);
        QString out;
        qsizetype at = 0;
        // Values are fetched by number, so a translation may put %2 before %1, repeat a
        // placeholder or drop one.
        for (auto it = PlaceholderPattern().globalMatch(translation); it.hasNext();) {
            const QRegularExpressionMatch p = it.next();
            out += translation.mid(at, p.capturedStart() - at) + values[p.captured(1).toInt()];
            at = p.capturedEnd();
        }
        return out + translation.mid(at);
    }
    return line;
}

}  // namespace

// Splitting and joining at LF keeps the number of lines, empty ones included, so a line break at
// the end of the text survives. A CR inside a line is no break here.
QString CoreText(const QString& text) {
    // CR LF or LF between lines; each line keeps its own ending.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // The CR has to come off before the lookup: "Input too long." with a CR behind it equals
        // no entry. One is removed and the same one put back.
        const bool cr = line.endsWith(QLatin1Char('\r'));
        if (cr) line.chop(1);
        line = TranslateLine(line, 0);
        if (cr) line += QLatin1Char('\r');
    }
    return lines.join(QLatin1Char('\n'));
}

// The bytes are read as UTF-8, so accented paths and the dash in one of the forms compare
// correctly.
QString CoreText(const std::string& text) {
    return CoreText(QString::fromStdString(text));
}

// Takes a literal directly, where the QString and std::string overloads could both apply. A null
// pointer gives an empty text.
QString CoreText(const char* text) {
    return CoreText(QString::fromUtf8(text));
}

// Each filter is looked up whole, its pattern included, because the table holds it that way:
// "SetupFiles (*.txt);;Snapshots (*.json)" makes two lookups. A translation therefore has to
// repeat "(*.txt)", by which the dialog selects files. A filter not in the table passes unchanged.
QString FileFilterText(const char* filters) {
    QStringList parts = QString::fromUtf8(filters).split(QStringLiteral(";;"));
    for (QString& part : parts) part = TranslateLine(part, 0);
    return parts.join(QStringLiteral(";;"));
}

// Page names have a translation context of their own and are not in kForms; a name without a
// translation comes back in English.
QString PageCaption(const std::string& englishName) {
    return QCoreApplication::translate("PageName", englishName.c_str());
}

// Gives the forms in the table's order, not in the order they are matched.
QStringList CoreTextForms() {
    QStringList out;
    for (const char* f : kForms) out << QString::fromUtf8(f);
    return out;
}

}  // namespace brennic::gui
