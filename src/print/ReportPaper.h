#pragma once

// The configuration report laid out on sheets: A4 or Letter as a PDF file, or on
// whatever paged device the window hands over (its printer, the print preview). The
// content comes from the core (report/ConfigReport); this only lays it out.

#include <QPageSize>
#include <QString>
#include <optional>
#include <string>

#include "core/report/ConfigReport.h"

class QPagedPaintDevice;

namespace brennic::print {

// The paper a name stands for ("a4", "letter", any case); nullopt for another name.
std::optional<QPageSize::PageSizeId> PaperByName(const std::string& name);

// Lays the report out on `device`'s sheets, inside its margins, and paints them, each
// with the report's title and its page number at the foot. A table row is never cut by a
// page break: a row that would be starts the next sheet, under its table's head again.
void PaintReport(const ConfigReport& report, QPagedPaintDevice& device);

// The report as PDF bytes on sheets of `paper`.
QByteArray ReportPdf(const ConfigReport& report, QPageSize::PageSizeId paper);

// Writes the PDF to `path` as every save does (the old file survives a failure). Returns
// an empty string, or why it could not be written.
std::string WriteReportPdf(const std::string& path, const ConfigReport& report, QPageSize::PageSizeId paper);

// Programs without a window (the command-line tool) call this before any of the above:
// it makes the application object text layout needs, drawing nowhere. Does nothing
// when there is one already.
void EnsureGuiApplication();

}  // namespace brennic::print
