#include "gui/pages/FormBuilder.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "gui/pages/Accessibility.h"
#include "gui/pages/FieldComboBox.h"
#include "gui/pages/FormLabel.h"
#include "gui/pages/Logo.h"

namespace brennic::gui {

namespace {

QComboBox* MakeComboBox(const ControlDef& def, QWidget* parent) {
    HearDropDownsByName();
    auto* box = new FieldComboBox(parent);
    const bool sorted = def.kind == ControlKind::SortedCombo;
    box->SetSorted(sorted);
    // The table's items go in at once, as AddListItem one by one would leave them (a sorted
    // box keeps equal names in table order, and its current item is the first one added).
    // The field stays empty until the page loads it.
    if (!def.items.empty()) {
        QStringList items = def.items;
        if (sorted)
            std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
                return QString::compare(a, b, Qt::CaseInsensitive) < 0;
            });
        box->addItems(items);
        if (sorted) box->setCurrentIndex(static_cast<int>(items.indexOf(def.items.front())));
        // Adding the items wrote the current one into the field.
        box->setEditText(QString());
    }
    // Enter in the field must not add its text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Sorted lists hold names (drivers, ports, devices); the others are as wide as
    // their longest item, so a row of short codes stays narrow.
    qsizetype longest = 3;
    for (const QString& item : def.items) longest = std::max(longest, item.size());
    box->setMinimumContentsLength(def.minChars > 0 ? def.minChars : sorted ? 11 : static_cast<int>(longest));
    if (def.minChars > 0) box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

}  // namespace

void ControlRegistry::Add(int id, QWidget* widget) {
    if (id == 0) return;
    Q_ASSERT_X(!m_byId.contains(id), "ControlRegistry", "a control id is used twice on one page");
    widget->setObjectName(QString::number(id));
    m_byId.insert(id, widget);
}

QWidget* FormBuilder::MakeControl(const ControlDef& def, QWidget* parent) {
    QWidget* w = nullptr;
    switch (def.kind) {
        case ControlKind::Label:
            w = new FormLabel(PageText(def.text), parent);
            break;
        case ControlKind::Edit:
        case ControlKind::PasswordEdit: {
            auto* edit = new QLineEdit(parent);
            if (def.kind == ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
            // The frame and text margins come on top of the characters themselves.
            const int advance = edit->fontMetrics().horizontalAdvance(QLatin1Char('0'));
            // A field sized for its content keeps that size, so a form's columns stay
            // as narrow as their values on a wide screen.
            if (def.minChars > 0)
                edit->setFixedWidth(advance * def.minChars + 10);
            else
                edit->setMinimumWidth(advance * 6);
            w = edit;
            break;
        }
        case ControlKind::Check:
            w = new QCheckBox(PageText(def.text), parent);
            break;
        case ControlKind::Combo:
        case ControlKind::SortedCombo:
            w = MakeComboBox(def, parent);
            break;
        case ControlKind::Progress: {
            auto* bar = new QProgressBar(parent);
            bar->setRange(0, 100);
            bar->setValue(0);
            bar->setTextVisible(false);
            w = bar;
            break;
        }
        case ControlKind::Button:
            w = new QPushButton(PageText(def.text), parent);
            break;
        case ControlKind::Logo:
            w = new LogoLabel(parent);
            break;
    }
    if (def.disabled) w->setEnabled(false);
    // Hidden controls keep their place in the grid so the columns do not shift when
    // the device profile shows or hides them.
    if (def.hidden) w->setVisible(false);
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(!def.collapseWhenHidden);
    w->setSizePolicy(policy);
    m_registry.Add(def.id, w);
    return w;
}

QGroupBox* FormBuilder::MakeGroup(const GroupDef& def, QWidget* parent) {
    auto* group = new QGroupBox(PageText(def.title), parent);
    auto* grid = new QGridLayout(group);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int row = 0;
    if (!def.headings.empty()) {
        for (size_t c = 0; c < def.headings.size(); ++c) {
            const ColumnHeading& h = def.headings[c];
            ControlDef label = Label(h.text, h.id);
            label.hidden = h.hidden;
            QWidget* w = MakeControl(label, group);
            grid->addWidget(w, row, static_cast<int>(c) + 1, Qt::AlignHCenter | Qt::AlignBottom);
        }
        ++row;
    }
    for (const GridRow& r : def.rows) {
        if (!r.label.isEmpty() || r.labelId != 0) {
            ControlDef label = Label(r.label, r.labelId);
            label.collapseWhenHidden = r.collapsing;
            QWidget* w = MakeControl(label, group);
            grid->addWidget(w, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
        }
        std::vector<QWidget*> made;
        if (r.pack != GridRow::Pack::None) {
            auto* packed = new QHBoxLayout;
            if (r.pack == GridRow::Pack::Right) packed->addStretch(1);
            for (ControlDef cell : r.cells) {
                cell.collapseWhenHidden = cell.collapseWhenHidden || r.collapsing;
                made.push_back(MakeControl(cell, group));
                packed->addWidget(made.back());
            }
            if (r.pack == GridRow::Pack::Left) packed->addStretch(1);
            grid->addLayout(packed, row, 1, 1, -1);
            NameRow(def, r, made);
            ++row;
            continue;
        }
        int column = 1;
        for (ControlDef cell : r.cells) {
            cell.collapseWhenHidden = cell.collapseWhenHidden || r.collapsing;
            QWidget* w = MakeControl(cell, group);
            made.push_back(w);
            // A lone check box under a heading sits in the middle of its column.
            Qt::Alignment align =
                cell.kind == ControlKind::Check && cell.text.isEmpty() ? Qt::AlignHCenter : Qt::Alignment();
            grid->addWidget(w, row, column++, align);
        }
        NameRow(def, r, made);
        ++row;
    }
    grid->setRowStretch(row, 1);
    // Room a wider neighbour gives the group goes after the last column, so fields keep
    // to their labels.
    grid->setColumnStretch(grid->columnCount(), 1);
    return group;
}

}  // namespace brennic::gui
