#pragma once

// Makes the widgets of a page from its tables and registers each by its control id.

#include <QHash>
#include <QWidget>

#include "gui/pages/FormTables.h"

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

}  // namespace brennic::gui
