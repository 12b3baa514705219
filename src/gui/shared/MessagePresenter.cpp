/*
 * Shows the window's messages as QMessageBox boxes. Modal ones live on the stack and hold the
 * caller until answered; modeless ones live on the heap, delete themselves when closed and report
 * that through their destruction. The list of open boxes holds guarded pointers, which turn null
 * when a box is gone, so it never owns one.
 */
#include "gui/shared/MessagePresenter.h"

#include <QMessageBox>

namespace brennic::gui {

namespace {

QMessageBox::Icon ToQt(BoxIcon icon) {
    switch (icon) {
        case BoxIcon::Error:
            return QMessageBox::Critical;
        case BoxIcon::Information:
            return QMessageBox::Information;
        case BoxIcon::Warning:
            return QMessageBox::Warning;
        case BoxIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

BoxIcon ToBoxIcon(MessageIcon icon) {
    switch (icon) {
        case MessageIcon::Error:
            return BoxIcon::Error;
        case MessageIcon::Information:
            return BoxIcon::Information;
        case MessageIcon::None:
            break;
    }
    return BoxIcon::None;
}

QString DisplayText(const QString& text) {
    QString shown = text;
    // The pairs go first; replacing bare CRs first would turn each CR LF into two line breaks.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The list of unacknowledged lines keeps each line's own end, a bare CR.
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

MessagePresenter::~MessagePresenter() = default;

void MessagePresenter::ShowModal(const QString& caption, const QString& text, BoxIcon icon) {
    QMessageBox box(ToQt(icon), caption, DisplayText(text), QMessageBox::Ok);
    box.exec();
}

SaveAnswer MessagePresenter::AskToSave(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    // Enter saves, while Escape or closing the window counts as Cancel.
    box.setDefaultButton(QMessageBox::Save);
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
        case QMessageBox::Save:
            return SaveAnswer::Save;
        case QMessageBox::Discard:
            return SaveAnswer::Discard;
        default:
            return SaveAnswer::Cancel;
    }
}

void MessagePresenter::ShowModeless(const QString& caption, const QString& text, BoxIcon icon,
                                    std::function<void()> dismissed) {
    auto* box = new QMessageBox(ToQt(icon), caption, DisplayText(text), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    // Tied to destruction rather than to a button, so each way of closing the box runs
    // `dismissed`, once.
    QObject::connect(box, &QObject::destroyed, [dismissed = std::move(dismissed)] {
        if (dismissed) dismissed();
    });
    // Drops the entries of boxes already gone, so the list does not grow with each message.
    m_open.removeAll(nullptr);
    m_open.append(box);
    box->show();
}

void MessagePresenter::CloseAll() {
    // With WA_DeleteOnClose, close() leaves the deletion to the event loop, so `dismissed` runs
    // after this returns.
    for (const auto& box : m_open)
        if (box) box->close();
    m_open.clear();
}

}  // namespace brennic::gui
