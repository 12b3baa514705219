#pragma once

// What the working-page tests share: a page's shown text, the app with one page shown
// after the set-up New and Open run, and the output page's rows.

#include <QComboBox>
#include <QLineEdit>
#include <functional>

#include "gui/pages/OutputView.h"
#include "GuiTestSupport.h"

namespace testing_gui {

inline QString Text(CPageView* page, int id) {
    if (auto* e = EditOf(page, id)) return e->text();
    if (auto* c = Box(page, id)) return c->currentText();
    return {};
}

// The app with the output page shown, its store set up by `prepare` as a file would.
inline StartedApp WithPageShown(int page, const std::function<void(ConfigurationStore&)>& prepare = {}) {
    StartedApp s = StartApp();
    if (prepare) {
        auto lock = s.Doc().LockStore();
        prepare(s.Store());
    }
    s.Frame().InitialUpdateAllPages();
    QCoreApplication::processEvents();  // the queued switch to the serial page
    s.Frame().SwitchView(page);
    return s;
}

inline const OutputRowIds& Row(int k) {
    return kOutputRows[static_cast<size_t>(k - 1)];
}

}  // namespace testing_gui
