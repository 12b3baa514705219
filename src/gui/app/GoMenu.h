#pragma once

// Go: the pages in toolbar order, each a keystroke away (Ctrl+1 ... Ctrl+0), so the
// pages can be reached without the mouse and a screen reader lists them.

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;

namespace brennic::gui {

class GoMenu : public QObject {
public:
    struct Entry {
        int page;
        QString caption;
        bool always;  // false: reached only with Advanced Pages on
    };

    GoMenu(QMenu* menu, const std::vector<Entry>& entries, std::function<void(int page)> switchTo);

    // Shows the advanced pages' items or hides them, and numbers the shown items from
    // Ctrl+1 in toolbar order, so the first key always reaches the first shown page.
    void SetAdvanced(bool on);

private:
    std::vector<Entry> m_entries;
    std::vector<QAction*> m_actions;
};

}  // namespace brennic::gui
