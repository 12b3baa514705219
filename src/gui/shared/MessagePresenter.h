#pragma once

// Every message box the window shows goes through here, so tests can record the boxes
// instead of waiting for someone to click them.

#include <QList>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/link/LinkHost.h"

class QMessageBox;

namespace brennic::gui {

enum class BoxIcon { None, Error, Information, Warning };
// The answers to "Save changes to ...?".
enum class SaveAnswer { Save, Discard, Cancel };
BoxIcon ToBoxIcon(MessageIcon icon);

class MessagePresenter {
public:
    virtual ~MessagePresenter();

    // A modal box without owner window; returns when it is dismissed.
    virtual void ShowModal(const QString& caption, const QString& text, BoxIcon icon);
    // A box that leaves the main window usable (a transfer's outcome). `dismissed` runs
    // on the user-interface thread once the box is closed, however it is closed.
    virtual void ShowModeless(const QString& caption, const QString& text, BoxIcon icon,
                              std::function<void()> dismissed);
    // Asks whether to save changes before they would be lost, with Save, Discard and
    // Cancel; closing the box cancels.
    virtual SaveAnswer AskToSave(const QString& caption, const QString& text);
    // Closes every modeless box still open (their `dismissed` runs).
    virtual void CloseAll();

private:
    QList<QPointer<QMessageBox>> m_open;
};

// Message texts use CR LF line breaks; a box shows them as plain line breaks.
QString DisplayText(const QString& text);

}  // namespace brennic::gui
