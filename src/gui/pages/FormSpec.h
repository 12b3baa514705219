#pragma once

// A page's form as data: group boxes holding a grid of rows under column headings, each
// cell one control with its id. The builder turns this into widgets; nothing here is
// drawn by hand.

#include <QString>
#include <QStringList>
#include <vector>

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

struct ControlSpec {
    int id = 0;  // 0: a static text nobody addresses
    ControlKind kind = ControlKind::Label;
    QString text;       // label, check box or button caption
    QStringList items;  // a drop-down box's list as the form starts
    bool hidden = false;
    bool disabled = false;
    int columnSpan = 1;
};

struct ColumnHeading {
    QString text;
    int id = 0;  // a few headings are addressed (hidden by the device profile)
    bool hidden = false;
};

struct GridRow {
    QString label;  // empty: no row label
    int labelId = 0;
    std::vector<ControlSpec> cells;
};

struct GroupSpec {
    QString title;
    std::vector<ColumnHeading> headings;  // over the cells; the label column has none
    std::vector<GridRow> rows;
};

// Short constructors so the page tables read like the form they describe.
inline ControlSpec MakeSpec(int id, ControlKind kind, const QString& text = {},
                            const QStringList& items = {}) {
    ControlSpec spec;
    spec.id = id;
    spec.kind = kind;
    spec.text = text;
    spec.items = items;
    return spec;
}
inline ControlSpec Edit(int id) {
    return MakeSpec(id, ControlKind::Edit);
}
inline ControlSpec PasswordEdit(int id) {
    return MakeSpec(id, ControlKind::PasswordEdit);
}
inline ControlSpec Check(int id, const QString& text = {}) {
    return MakeSpec(id, ControlKind::Check, text);
}
inline ControlSpec Combo(int id, const QStringList& items) {
    return MakeSpec(id, ControlKind::Combo, {}, items);
}
inline ControlSpec SortedCombo(int id, const QStringList& items = {}) {
    return MakeSpec(id, ControlKind::SortedCombo, {}, items);
}
inline ControlSpec Label(const QString& text, int id = 0) {
    return MakeSpec(id, ControlKind::Label, text);
}
inline ControlSpec Button(int id, const QString& text) {
    return MakeSpec(id, ControlKind::Button, text);
}
inline ControlSpec Progress(int id) {
    return MakeSpec(id, ControlKind::Progress);
}

}  // namespace brennic::gui
