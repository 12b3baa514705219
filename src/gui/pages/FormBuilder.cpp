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

#include "pages/DropDownSlot.h"
#include "pages/EditSlot.h"
#include "pages/FieldComboBox.h"
#include "pages/FormLabel.h"
#include "pages/Logo.h"

namespace brennic::gui {

namespace {

// Where a sorted list takes a new item: after every item that sorts before it or with it
// (case-insensitive), so equal names keep the order they came in.
int SortedPlace(const QStringList& items, const QString& text) {
    int at = 0;
    while (at < items.size() && QString::compare(items[at], text, Qt::CaseInsensitive) <= 0) ++at;
    return at;
}

// The box of a drop-down; null for a stand-in that has not made one.
QComboBox* AsComboBox(QWidget* w) {
    if (DropDownSlot* slot = AsDropDownSlot(w)) return slot->Made();
    return qobject_cast<QComboBox*>(w);
}
const QComboBox* AsComboBox(const QWidget* w) {
    return AsComboBox(const_cast<QWidget*>(w));
}

constexpr const char* kNamedProperty = "brennicNamedDropDown";  // a drop-down outside the pages

// On Linux a drop-down's accessible name is its current text, so a screen reader heard
// "0", "0", "P1" down a column. A page's drop-downs carry a name of their own; their
// text is their value. What stands in for a box is heard as the box.
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        QWidget* box = widget();
        if (t == QAccessible::Name) return box->accessibleName().isEmpty() ? FieldText(box) : box->accessibleName();
        if (t == QAccessible::Value) return FieldText(box);
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return QAccessibleWidget::actionNames() << showMenuAction(); }
    void doAction(const QString& action) override {
        if (action != showMenuAction()) {
            QAccessibleWidget::doAction(action);
        } else if (DropDownSlot* slot = AsDropDownSlot(widget())) {
            slot->Make()->showPopup();
        } else {
            static_cast<QComboBox*>(widget())->showPopup();
        }
    }
};

// A field's stand-in is heard as the field: an editable text whose text a screen reader
// reads through the text interface, as it reads a field's, with no selection and the
// cursor at the start (where a loaded field has it). Moving the cursor or selecting
// reaches for the field, which is made for it.
class EditSlotAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit EditSlotAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::EditableText) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return Slot()->Text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.editable = true;
        s.selectableText = true;
        return s;
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int startOffset, int endOffset) override {
        if (QLineEdit* field = Field()) field->setSelection(startOffset, endOffset - startOffset);
    }
    void removeSelection(int) override {}
    void setSelection(int, int startOffset, int endOffset) override { addSelection(startOffset, endOffset); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int position) override {
        if (QLineEdit* field = Field()) field->setCursorPosition(position);
    }
    QString text(int startOffset, int endOffset) const override {
        return Slot()->Text().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(Slot()->Text().size()); }
    QRect characterRect(int offset) const override {
        const QString text = Slot()->Text();
        if (offset < 0 || offset >= text.size()) return {};
        // Where the field draws it: after its frame and margin, centred as a line.
        const QWidget* w = widget();
        const QFontMetrics metrics = w->fontMetrics();
        const int left = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + 2;
        const QPoint at(left + metrics.horizontalAdvance(text.left(offset)), (w->height() - metrics.height()) / 2);
        return QRect(w->mapToGlobal(at), QSize(metrics.horizontalAdvance(text.at(offset)), metrics.height()));
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    EditSlot* Slot() const { return static_cast<EditSlot*>(widget()); }
    QLineEdit* Field() { return qobject_cast<QLineEdit*>(Slot()->MakeControl()); }
};

QAccessibleInterface* PageControlFactory(const QString& className, QObject* object) {
    if (!object) return nullptr;
    if (className == QLatin1String("QComboBox") &&
        (dynamic_cast<FieldComboBox*>(object) || object->property(kNamedProperty).toBool()))
        return new NamedComboAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("QWidget") && dynamic_cast<DropDownSlot*>(object))
        return new NamedComboAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("QWidget") && dynamic_cast<EditSlot*>(object))
        return new EditSlotAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

void InstallAccessibleFactory() {
    static const bool installed = (QAccessible::installFactory(PageControlFactory), true);
    (void)installed;
}

}  // namespace

QStringList DropDownStartItems(const ControlDef& def) {
    QStringList items = def.items;
    if (def.kind == ControlKind::SortedCombo)
        std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    return items;
}

int DropDownChars(const ControlDef& def) {
    // Sorted lists hold names (drivers, ports, devices); the others are as wide as
    // their longest item, so a row of short codes stays narrow.
    if (def.minChars > 0) return def.minChars;
    if (def.kind == ControlKind::SortedCombo) return 11;
    qsizetype longest = 3;
    for (const QString& item : def.items) longest = std::max(longest, item.size());
    return static_cast<int>(longest);
}

FieldComboBox* MakeComboBox(const ControlDef& def, QWidget* parent) {
    InstallAccessibleFactory();
    auto* box = new FieldComboBox(parent);
    const bool sorted = def.kind == ControlKind::SortedCombo;
    box->SetSorted(sorted);
    // The table's items go in at once, as AddListItem one by one would leave them (a sorted
    // box keeps equal names in table order, and its current item is the first one added).
    // The field stays empty until the page loads it.
    if (!def.items.empty()) {
        const QStringList items = DropDownStartItems(def);
        box->addItems(items);
        if (sorted) box->setCurrentIndex(static_cast<int>(items.indexOf(def.items.front())));
    }
    // Enter in the field must not add its text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumContentsLength(DropDownChars(def));
    if (def.minChars > 0) box->setSizePolicy(QSizePolicy::Fixed, box->sizePolicy().verticalPolicy());
    box->setFocusPolicy(Qt::StrongFocus);
    return box;
}

namespace {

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

void ControlRegistry::Replace(int id, QWidget* widget) {
    if (id == 0) return;
    widget->setObjectName(QString::number(id));
    m_byId.insert(id, widget);
}

QWidget* ControlRegistry::Made(int id) const {
    QWidget* w = Find(id);
    if (StandIn* standIn = AsStandIn(w)) return standIn->MakeControl();
    return w;
}

std::function<void(QWidget*)> FormBuilder::PlaceMade(int id) {
    ControlRegistry* registry = &m_registry;
    return [registry, id](QWidget* control) { registry->Replace(id, control); };
}

QWidget* FormBuilder::MakeControl(const ControlDef& def, QWidget* parent) {
    QWidget* w = nullptr;
    switch (def.kind) {
        case ControlKind::Label:
            w = new FormLabel(PageText(def.text), parent);
            break;
        case ControlKind::Edit:
        case ControlKind::PasswordEdit: {
            if (m_standIns && def.id != 0 && def.kind == ControlKind::Edit && EditSlot::Fits(parent)) {
                InstallAccessibleFactory();
                w = new EditSlot(PlaceMade(def.id), parent);
            } else {
                auto* edit = new QLineEdit(parent);
                if (def.kind == ControlKind::PasswordEdit) edit->setEchoMode(QLineEdit::Password);
                w = edit;
            }
            // The frame and text margins come on top of the characters themselves.
            const int advance = w->fontMetrics().horizontalAdvance(QLatin1Char('0'));
            // A field sized for its content keeps that size, so a form's columns stay
            // as narrow as their values on a wide screen.
            if (def.minChars > 0)
                w->setFixedWidth(advance * def.minChars + 10);
            else
                w->setMinimumWidth(advance * 6);
            break;
        }
        case ControlKind::Check:
            w = new QCheckBox(PageText(def.text), parent);
            break;
        case ControlKind::Combo:
        case ControlKind::SortedCombo:
            if (m_standIns && def.id != 0 && DropDownSlot::Fits(parent)) {
                InstallAccessibleFactory();
                w = new DropDownSlot(def, PlaceMade(def.id), parent);
            } else {
                w = MakeComboBox(def, parent);
            }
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

void AddListItem(QWidget* w, const QString& text) {
    if (DropDownSlot* slot = AsDropDownSlot(w)) {
        if (slot->Made()) return AddListItem(slot->Made(), text);
        int at = static_cast<int>(slot->Items().size());
        if (slot->Sorted()) at = SortedPlace(slot->Items(), text);
        slot->InsertItem(at, text);
        return;
    }
    auto* box = qobject_cast<QComboBox*>(w);
    if (!box) return;
    // Adding to a list never touches the field; only picking an item does.
    const QString field = FieldText(box);
    int at = box->count();
    if (auto* dropDown = dynamic_cast<FieldComboBox*>(box); dropDown && dropDown->Sorted()) {
        at = SortedPlace(ListItems(box), text);
    }
    box->insertItem(at, text);
    if (HasFieldText(box) && FieldText(box) != field) SetFieldText(box, field);
}

void RemoveListItemAt(QWidget* w, int index) {
    if (DropDownSlot* slot = AsDropDownSlot(w); slot && !slot->Made()) {
        slot->RemoveItem(index);
        return;
    }
    auto* box = AsComboBox(w);
    if (!box || index < 0 || index >= box->count()) return;
    const QString field = FieldText(box);
    box->removeItem(index);
    if (HasFieldText(box)) SetFieldText(box, field);
}

void ClearList(QWidget* w) {
    if (DropDownSlot* slot = AsDropDownSlot(w); slot && !slot->Made()) {
        slot->Clear();
        slot->SetText(QString());
        return;
    }
    auto* box = AsComboBox(w);
    if (!box) return;
    box->clear();
    if (HasFieldText(box)) SetFieldText(box, QString());
}

bool ListHoldsPrefix(const QWidget* w, const QString& prefix) {
    for (const QString& item : ListItems(w))
        if (item.startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

QStringList ListItems(const QWidget* w) {
    if (const DropDownSlot* slot = AsDropDownSlot(w); slot && !slot->Made()) return slot->Items();
    QStringList items;
    if (const QComboBox* box = AsComboBox(w))
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

void NameDropDown(QComboBox* box, const QString& label) {
    InstallAccessibleFactory();
    box->setProperty(kNamedProperty, true);
    box->setAccessibleName(Spoken(label));
}

}  // namespace brennic::gui
