#include "pages/FormBuilder.h"

#include <QAccessibleWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStyle>
#include <QPushButton>
#include <algorithm>

#include "pages/FieldComboBox.h"
#include "pages/FormLabel.h"
#include "pages/Logo.h"

namespace brennic::gui {

namespace {

constexpr const char* kNamedProperty = "brennicNamedDropDown";  // a drop-down outside the pages

// On Linux a drop-down's accessible name is its current text, so a screen reader heard
// "0", "0", "P1" down a column. A page's drop-downs carry a name of their own; their
// text is their value.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        auto* box = static_cast<QComboBox*>(widget());
        if (t == QAccessible::Name) return box->accessibleName().isEmpty() ? FieldText(box) : box->accessibleName();
        if (t == QAccessible::Value) return FieldText(box);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString& action) override {
        if (action == showMenuAction())
            static_cast<QComboBox*>(widget())->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* NamedComboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object &&
        (dynamic_cast<FieldComboBox*>(object) || object->property(kNamedProperty).toBool()))
        return new NamedComboAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void InstallNamedComboFactory() {
    static const bool installed = (QAccessible::installFactory(NamedComboFactory), true);
    (void)installed;
}

QComboBox* MakeComboBox(const ControlDef& def, QWidget* parent) {
    InstallNamedComboFactory();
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

bool IsInput(ControlKind kind) {
    switch (kind) {
        case ControlKind::Edit:
        case ControlKind::PasswordEdit:
        case ControlKind::Check:
        case ControlKind::Combo:
        case ControlKind::SortedCombo:
        case ControlKind::Progress:
            return true;
        default:
            return false;
    }
}

// A label as a screen reader should say it: without mnemonics and the colon after it.
QString Spoken(QString text) {
    text.remove(QLatin1Char('&'));
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':'))) text.chop(1);
    return text;
}

QString Joined(const QString& a, const QString& b) {
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a + QLatin1Char(' ') + b;
}

// Names each input of a row from its row and column labels ("OUT3 INPUT", "Latitude"),
// so a screen reader tells one field from the next. A label standing before an input in
// the row names it ("T9"); a unit or hint after an input describes it. A check box with a
// caption of its own is called by it.
void NameRow(const GroupDef& group, const GridRow& row, const std::vector<QWidget*>& widgets) {
    const QString rowName = Spoken(PageText(row.label.isEmpty() ? group.title : row.label));
    const bool packed = row.pack != GridRow::Pack::None;
    int column = 0;
    int part = 0;
    QWidget* lastInput = nullptr;
    QString pendingName;
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const ControlDef& cell = row.cells[i];
        QWidget* w = widgets[i];
        const size_t headingAt = static_cast<size_t>(column);
        column += cell.columnSpan;
        if (!IsInput(cell.kind)) {
            const QString text = cell.kind == ControlKind::Label ? Spoken(PageText(cell.text)) : QString();
            const bool beforeInput = i + 1 < row.cells.size() && IsInput(row.cells[i + 1].kind);
            if (text.isEmpty()) continue;
            if (beforeInput && !packed)
                pendingName = text;
            else if (lastInput)
                lastInput->setAccessibleDescription(Joined(lastInput->accessibleDescription(), text));
            continue;
        }
        QString name;
        if (cell.kind == ControlKind::Check && !cell.text.isEmpty()) {
            name = Spoken(PageText(cell.text));
        } else if (!pendingName.isEmpty()) {
            name = pendingName;
        } else {
            QString heading;
            if (!packed && headingAt < group.headings.size())
                heading = Spoken(PageText(group.headings[headingAt].text));
            name = Joined(rowName, heading);
            if (packed && part < row.parts.size()) name = Joined(name, PageText(row.parts[part]));
        }
        pendingName.clear();
        ++part;
        w->setAccessibleName(name);
        // Focus lands in a drop-down's field: it is announced by the same name.
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit()) box->lineEdit()->setAccessibleName(name);
        lastInput = w;
    }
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
            grid->addWidget(w, row, column, 1, cell.columnSpan, align);
            column += cell.columnSpan;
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

void AddListItem(QComboBox* box, const QString& text) {
    // Adding to a list never touches the field; only picking an item does.
    const QString field = FieldText(box);
    int at = box->count();
    if (auto* dropDown = dynamic_cast<FieldComboBox*>(box); dropDown && dropDown->Sorted()) {
        at = 0;
        while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    }
    box->insertItem(at, text);
    if (HasFieldText(box) && FieldText(box) != field) SetFieldText(box, field);
}

void RemoveListItemAt(QComboBox* box, int index) {
    if (index < 0 || index >= box->count()) return;
    const QString field = FieldText(box);
    box->removeItem(index);
    if (HasFieldText(box)) SetFieldText(box, field);
}

void ClearList(QComboBox* box) {
    box->clear();
    if (HasFieldText(box)) SetFieldText(box, QString());
}

bool ListHoldsPrefix(const QComboBox* box, const QString& prefix) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

void NameDropDown(QComboBox* box, const QString& label) {
    InstallNamedComboFactory();
    box->setProperty(kNamedProperty, true);
    box->setAccessibleName(Spoken(label));
}

}  // namespace brennic::gui
