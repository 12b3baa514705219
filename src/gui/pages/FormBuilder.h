#pragma once

// Makes the widgets of a page from its tables and registers each by its control id.

#include <QHash>
#include <QWidget>
#include <functional>

#include "pages/FormTables.h"

class QComboBox;
class QGridLayout;
class QGroupBox;

namespace brennic::gui {

// The controls of one page by id. Ids are unique within a page, not across pages.
class ControlRegistry {
public:
    void Add(int id, QWidget* widget);
    // A control takes the place of what stood in for it.
    void Replace(int id, QWidget* widget);
    // The control as it stands: a drop-down or field may still be a stand-in (StandIn).
    QWidget* Find(int id) const { return m_byId.value(id, nullptr); }
    // The control, made if a stand-in held its place.
    QWidget* Made(int id) const;
    template <class T>
    T* FindAs(int id) const {
        return qobject_cast<T*>(Made(id));
    }
    const QHash<int, QWidget*>& All() const { return m_byId; }

private:
    QHash<int, QWidget*> m_byId;
};

class FieldComboBox;

class FormBuilder {
public:
    explicit FormBuilder(ControlRegistry& registry) : m_registry(registry) {}

    // Drop-downs and fields start as stand-ins that make their control when first
    // needed (a page whose code does not reach for its controls while it is made).
    void SetStandIns(bool on) { m_standIns = on; }

    QWidget* MakeControl(const ControlDef& def, QWidget* parent);
    QGroupBox* MakeGroup(const GroupDef& def, QWidget* parent);

private:
    // What a stand-in for control `id` calls with the control it makes: the registry
    // holds the control from then on.
    std::function<void(QWidget*)> PlaceMade(int id);

    ControlRegistry& m_registry;
    bool m_standIns = false;
};

// A page's drop-down as its table describes it, and what its list and width start from.
FieldComboBox* MakeComboBox(const ControlDef& def, QWidget* parent);
QStringList DropDownStartItems(const ControlDef& def);
int DropDownChars(const ControlDef& def);

// Drop-down list helpers with the behaviour of the logger tool's lists: a sorted list
// puts each new item in place (case-insensitive), and taking items out of a list never
// changes the text standing in its field.
// They take a drop-down's box or what stands in for it.
void AddListItem(QWidget* box, const QString& text);
void RemoveListItemAt(QWidget* box, int index);
void ClearList(QWidget* box);
bool ListHoldsPrefix(const QWidget* box, const QString& prefix);
QStringList ListItems(const QWidget* box);
// Names a drop-down outside the pages by its label ("PC &baud rate:" is heard as "PC baud
// rate"), as the pages' drop-downs are: on Linux a screen reader would otherwise call it
// by the value it shows. Call it before the box gets its items.
void NameDropDown(QComboBox* box, const QString& label);

}  // namespace brennic::gui
