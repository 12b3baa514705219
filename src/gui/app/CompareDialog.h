#pragma once

// The differences between two configurations as a table: grouped by page, sortable,
// copyable. Also the question of Review Before Send.

#include <QDialog>
#include <vector>

#include "core/compare/Compare.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace brennic::gui {

class CompareDialog : public QDialog {
    Q_OBJECT
public:
    enum class Purpose { Compare, ReviewSend };

    CompareDialog(std::vector<FieldComparison> all, const QString& leftTitle, const QString& rightTitle,
                  Purpose purpose, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    QCheckBox* ShowAllBox() const { return m_showAll; }
    QLabel* Summary() const { return m_summary; }
    // The shown rows as tab-separated lines with a heading line, as Copy puts them on
    // the clipboard.
    QString RowsAsText() const;

private:
    void Fill();
    void Copy();

    std::vector<FieldComparison> m_all;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_showAll = nullptr;
    QLabel* m_summary = nullptr;
};

}  // namespace brennic::gui
