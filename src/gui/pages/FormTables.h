#pragma once

// A page's form as data: group boxes holding a grid of rows under column headings, each
// cell one control with its id. The builder turns this into widgets; nothing here is
// drawn by hand.

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/model/PageCaptions.h"

namespace brennic::gui {

enum class ControlKind {
    Label,         // static text
    Edit,          // single-line edit field
    PasswordEdit,  // edit field that masks its characters
    Check,         // check box (its text stands beside it)
    Combo,         // drop-down box with an edit field
    SortedCombo,   // the same, whose list is kept in alphabetical order
    Progress,      // progress bar, range 0..100
    Button,        // push button
    Logo,          // the logo picture
};

// The tables hold English. Words are marked QT_TRANSLATE_NOOP("Pages", ...) (the captions
// the report and `check` share, BRENNIC_TRANSLATE_NOOP in core/model/PageCaptions) and
// translated where the builder shows them; the logger's keys, channel names, units and drop-down
// items (which are stored values) are left unmarked and stay as they are.
inline QString PageText(const QString& text) {
    return text.isEmpty() ? text : QCoreApplication::translate("Pages", text.toUtf8().constData());
}

struct ControlDef {
    int id = 0;  // 0: a static text nobody addresses
    ControlKind kind = ControlKind::Label;
    QString text;       // label, check box or button caption
    QStringList items;  // a drop-down box's list as the form starts
    bool hidden = false;
    bool disabled = false;
    int minChars = 0;  // edits and drop-downs: room for at least this many characters
    // A control the device profile always hides gives its room back, so a form does not
    // keep gaps for rows the product never shows.
    bool collapseWhenHidden = false;
};

struct ColumnHeading {
    QString text;
    int id = 0;  // a few headings are addressed (hidden by the device profile)
    bool hidden = false;
};

struct GridRow {
    QString label;  // empty: no row label
    int labelId = 0;
    std::vector<ControlDef> cells;
    bool collapsing = false;  // the label and every cell give their room back when hidden
    // Packed cells stand side by side across all columns instead of one per column
    // (an hour and its minute; a button at the group's right edge).
    enum class Pack { None, Left, Right } pack = Pack::None;
    // What a screen reader calls each input of a packed row after the row's label
    // ("Date" "day", "month", "year").
    QStringList parts = {};
};

struct GroupDef {
    QString title;
    std::vector<ColumnHeading> headings;  // over the cells; the label column has none
    std::vector<GridRow> rows;
};

// Short constructors so the page tables read like the form they describe.
inline ControlDef MakeDef(int id, ControlKind kind, const QString& text = {}, const QStringList& items = {}) {
    ControlDef def;
    def.id = id;
    def.kind = kind;
    def.text = text;
    def.items = items;
    return def;
}
inline ControlDef Edit(int id) {
    return MakeDef(id, ControlKind::Edit);
}
inline ControlDef PasswordEdit(int id) {
    return MakeDef(id, ControlKind::PasswordEdit);
}
inline ControlDef Check(int id, const QString& text = {}) {
    return MakeDef(id, ControlKind::Check, text);
}
inline ControlDef Combo(int id, const QStringList& items) {
    return MakeDef(id, ControlKind::Combo, {}, items);
}
inline ControlDef SortedCombo(int id, const QStringList& items = {}) {
    return MakeDef(id, ControlKind::SortedCombo, {}, items);
}
inline ControlDef Label(const QString& text, int id = 0) {
    return MakeDef(id, ControlKind::Label, text);
}
inline ControlDef Button(int id, const QString& text) {
    return MakeDef(id, ControlKind::Button, text);
}
inline ControlDef Progress(int id) {
    return MakeDef(id, ControlKind::Progress);
}

// Modifiers for a cell, so a table row stays one line: Wide(Edit(1536), 6).
inline ControlDef Wide(ControlDef def, int minChars) {
    def.minChars = minChars;
    return def;
}
inline ControlDef Disabled(ControlDef def) {
    def.disabled = true;
    return def;
}
inline ControlDef Hidden(ControlDef def) {
    def.hidden = true;
    return def;
}
inline ControlDef Collapsing(ControlDef def) {
    def.collapseWhenHidden = true;
    return def;
}

// A settings row: label, field and, when given, its unit right after the field.
inline GridRow FieldRow(const char* label, ControlDef field, const char* unit = nullptr, int unitId = 0) {
    GridRow row{QString::fromLatin1(label), 0, {field}};
    if (unit) {
        row.cells.push_back(Label(QString::fromLatin1(unit), unitId));
        row.pack = GridRow::Pack::Left;
    }
    return row;
}
inline GridRow FieldRow(const captions::Row& caption, ControlDef field, int unitId = 0) {
    return FieldRow(caption.label, field, caption.unit, unitId);
}

// A group with the title and column headings of its captions; its rows are the page's.
inline GroupDef CaptionedGroup(const captions::Group& group) {
    GroupDef g;
    g.title = QString::fromLatin1(group.title);
    for (const captions::Heading& h : group.headings) g.headings.push_back({QString::fromLatin1(h.text)});
    return g;
}

// A channel row's label ("SIN1" for index 0).
inline QString RowLabel(const captions::Group& group, size_t index) {
    return QString::fromStdString(captions::ChannelLabel(group, index));
}

// A settings group's row captions, handed out in the order the page lists its rows.
class RowCaptions {
public:
    explicit RowCaptions(const captions::Group& group) : m_rows(group.rows) {}
    // A page that lists more rows than it has captions is a fault of its table.
    const captions::Row& Next() {
        static constexpr captions::Row kNone{""};
        Q_ASSERT(m_next < m_rows.size());
        return m_next < m_rows.size() ? m_rows[m_next++] : kNone;
    }

private:
    std::span<const captions::Row> m_rows;
    size_t m_next = 0;
};

}  // namespace brennic::gui
