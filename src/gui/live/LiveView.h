#pragma once

// Page 9: the logger's measurement lines as they arrive, newest first, with a plot of
// one value and an export of the rows as CSV. The reading itself is the core's live
// reader; this page is its host in the window.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "core/live/LiveLines.h"
#include "gui/pages/PageView.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace brennic::gui {

class LivePlot;
class LiveTableModel;

inline constexpr int kLiveListId = 1548;
inline constexpr int kLiveTextId = 1549;
inline constexpr int kLiveStartId = 1550;
inline constexpr int kLiveMeasureId = 1551;
inline constexpr int kLiveStopId = 1552;

class CLiveView : public CPageView {
    Q_OBJECT
public:
    explicit CLiveView(const PageContext& context, QWidget* parent = nullptr);
    ~CLiveView() override;

    // The page refresh: the value columns again from the store, no rows; a reading in
    // progress is stopped, with a notice.
    void OnUpdate() override;

    LiveTableModel& Model() const { return *m_model; }
    QTableView* List() const { return m_list; }
    LivePlot* Plot() const { return m_plot; }
    QComboBox* PlotColumnBox() const { return m_plotColumn; }
    QComboBox* PlotWindowBox() const { return m_plotWindow; }
    QPushButton* SaveCsvButton() const { return m_saveCsv; }

    // Writes every row, oldest first, under a header of the column titles; the empty
    // text on success, else why not. The file is replaced only when complete.
    QString SaveCsv(const QString& path) const;
    // Tests answer the file dialog themselves.
    void SetCsvFileChooser(std::function<QString()> chooser) { m_chooseCsv = std::move(chooser); }

    // The reader's calls, carried out on the user-interface thread.
    void OnReaderStarted(const std::vector<std::wstring>& valueColumns);
    void OnLinesArrived(const std::vector<LiveLine>& lines);
    void OnReaderEnded();

protected:
    bool DoDataExchange(bool save) override;

private:
    class Sink;

    void BuildPage();
    void OnStart();
    void OnStop();
    void OnSaveCsv();
    void SetColumns(const QStringList& titles);
    void RebuildPlot();
    // Points for the rows from arrival `from` on, of the plotted column.
    void PlotRows(int from);
    void UpdateStatus();

    std::unique_ptr<Sink> m_sink;
    LiveTableModel* m_model = nullptr;
    QTableView* m_list = nullptr;
    QLineEdit* m_lastLine = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_saveCsv = nullptr;
    LivePlot* m_plot = nullptr;
    QComboBox* m_plotColumn = nullptr;
    QComboBox* m_plotWindow = nullptr;
    // LiveText as the page shows it: the last complete line, touched only here.
    QString m_lastLineText;
    bool m_reading = false;
    std::function<QString()> m_chooseCsv;
};

}  // namespace brennic::gui
