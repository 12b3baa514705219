#include "gui/pages/Accessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>

#include "gui/pages/FieldComboBox.h"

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
        if (t == QAccessible::Name)
            return box->accessibleName().isEmpty() ? box->currentText() : box->accessibleName();
        if (t == QAccessible::Value) return box->currentText();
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
        (qobject_cast<FieldComboBox*>(object) || object->property(kNamedProperty).toBool()))
        return new NamedComboAccessible(static_cast<QWidget*>(object));
    return nullptr;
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

}  // namespace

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
        ++column;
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
        if (auto* box = qobject_cast<QComboBox*>(w); box && box->lineEdit())
            box->lineEdit()->setAccessibleName(name);
        lastInput = w;
    }
}

void HearDropDownsByName() {
    static const bool installed = (QAccessible::installFactory(NamedComboFactory), true);
    (void)installed;
}

void NameDropDown(QComboBox* box, const QString& label) {
    HearDropDownsByName();
    box->setProperty(kNamedProperty, true);
    box->setAccessibleName(Spoken(label));
}

}  // namespace brennic::gui
