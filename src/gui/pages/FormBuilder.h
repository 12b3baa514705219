#pragma once

// Makes the widgets of a page from its tables and registers each by its control id.

#include <QHash>
#include <QWidget>

#include "pages/FormTables.h"

class QComboBox;
class QGridLayout;
class QGroupBox;

namespace brennic::gui {

// The controls of one page by id. Ids are unique within a page, not across pages.
class ControlRegistry {
public:
    void Add(int id, QWidget* widget);
    QWidget* Find(int id) const { return m_byId.value(id, nullptr); }
    template <class T>
    T* FindAs(int id) const {
        return qobject_cast<T*>(Find(id));
    }
    const QHash<int, QWidget*>& All() const { return m_byId; }

private:
    QHash<int, QWidget*> m_byId;
};

class FormBuilder {
public:
    explicit FormBuilder(ControlRegistry& registry) : m_registry(registry) {}

    QWidget* MakeControl(const ControlDef& def, QWidget* parent);
    QGroupBox* MakeGroup(const GroupDef& def, QWidget* parent);

private:
    ControlRegistry& m_registry;
};

// Drop-down list helpers with the behaviour of the logger tool's lists: a sorted list
// puts each new item in place (case-insensitive), and taking items out of a list never
// changes the text standing in its field.
void AddListItem(QComboBox* box, const QString& text);
void RemoveListItemAt(QComboBox* box, int index);
void ClearList(QComboBox* box);
bool ListHoldsPrefix(const QComboBox* box, const QString& prefix);
// Names a drop-down outside the pages by its label ("PC &baud rate:" is heard as "PC baud
// rate"), as the pages' drop-downs are: on Linux a screen reader would otherwise call it
// by the value it shows. Call it before the box gets its items.
void NameDropDown(QComboBox* box, const QString& label);

}  // namespace brennic::gui
