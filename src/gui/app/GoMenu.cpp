/*
 * Puts one action per entry into a menu; SetAdvanced then shows or hides them and deals out the
 * number shortcuts. m_actions runs parallel to m_entries, and there are no shortcuts until
 * SetAdvanced is first called.
 */
#include "gui/app/GoMenu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace brennic::gui {

GoMenu::GoMenu(QMenu* menu, const std::vector<Entry>& entries, std::function<void(int)> switchTo)
    : QObject(menu), m_entries(entries) {
    for (const Entry& e : m_entries) {
        QAction* a = menu->addAction(e.caption);
        a->setObjectName(QStringLiteral("GoPage%1").arg(e.page));
        const int page = e.page;
        connect(a, &QAction::triggered, this, [switchTo, page] { switchTo(page); });
        m_actions.push_back(a);
    }
}

void GoMenu::SetAdvanced(bool on) {
    static const char* const kKeys[] = {"Ctrl+1", "Ctrl+2", "Ctrl+3", "Ctrl+4", "Ctrl+5",
                                        "Ctrl+6", "Ctrl+7", "Ctrl+8", "Ctrl+9", "Ctrl+0"};
    // Counts shown entries only, so the keys have no gaps: shown, hidden, shown gives Ctrl+1,
    // none, Ctrl+2.
    size_t next = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        QAction* a = m_actions[i];
        const bool shown = m_entries[i].always || on;
        a->setVisible(shown);
        a->setEnabled(shown);
        // Moves on only when a key is given out; an eleventh shown entry gets none.
        a->setShortcut(shown && next < std::size(kKeys) ? QKeySequence(QString::fromLatin1(kKeys[next++]))
                                                        : QKeySequence());
    }
}

}  // namespace brennic::gui
