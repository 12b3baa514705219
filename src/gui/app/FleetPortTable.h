#pragma once

// The ports table of Send to Several Loggers: one row per port with its tick, what the
// adapter reports, the row's own speed (or the dialog's), a progress bar, the logger's
// serial number and the outcome with its details as a tool tip. The dialog says what a
// row shows; which column and which widget holds it is this table's.

#include <QObject>
#include <QString>
#include <string>
#include <vector>

class QProgressBar;
class QTableWidget;
class QWidget;

namespace brennic::gui {

class FleetPortTable : public QObject {
    Q_OBJECT
public:
    struct Port {
        std::string device;
        QString description;  // what the adapter reports
        bool ticked = false;
    };

    explicit FleetPortTable(QWidget* parent);
    QTableWidget* Widget() const { return m_table; }

    // A row per port, each with its speed list (the dialog's first, then `speeds`).
    void SetPorts(std::vector<Port> ports, const QStringList& speeds);
    const std::vector<Port>& Ports() const { return m_ports; }
    int Rows() const;

    bool Ticked(int row) const;
    void SetTicked(int row, bool ticked);
    // The row's own speed, empty while it takes the dialog's.
    QString OwnSpeed(int row) const;
    void SetOwnSpeed(int row, const QString& baud);

    void SetSerialNumber(int row, const QString& text);
    void SetOutcome(int row, const QString& text);
    void SetDetails(int row, const QString& details);
    QProgressBar* Bar(int row) const;

    // While a run or a search goes on, the ticks and speeds stay as they were.
    void SetEditable(bool editable);

private:
    std::vector<Port> m_ports;
    QTableWidget* m_table;
};

}  // namespace brennic::gui
