#pragma once

// A menu command as the main window makes them: its text, the command id it is found by
// (tests and the design address commands by id) and its status-bar tip.

#include <QAction>
#include <QString>

namespace brennic::gui {

inline constexpr const char* kAppTitle = "BrennicSetup";

inline QAction* MakeAction(QObject* parent, const QString& text, const char* objectName,
                           const QString& tip = {}) {
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setStatusTip(tip);
    return action;
}

}  // namespace brennic::gui
