#pragma once

// The configuration report: what a technician files after a site visit. A header says
// which logger and which file it is, when and by whom it was made; then each page of
// the toolbar follows with its settings as the page shows them (its group titles, row
// labels and column headings, values as the fields display them, a check box as yes or
// no), the channels in use first. The PIN and passwords only ever read "(set)" or
// "(empty)". The window prints it and exports it as PDF; `brennicsetup-cli report` writes
// the same as HTML or PDF.

#include <ctime>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

struct ReportFacts {
    std::string source;     // the file the configuration came from; empty: none
    std::string printedAt;  // when the report was made, as it is to be read
    std::string printedBy;  // who made it
};

// One group of a page as a table. A table without headings is a list of settings: a
// label and its value per row.
struct ReportTable {
    std::string title;
    std::vector<std::string> headings;           // over the value columns
    std::vector<std::vector<std::string>> rows;  // each: the row's label, then its values
    // Rows from this one on are channels not in use; tables of settings have none.
    size_t unusedFrom = static_cast<size_t>(-1);
};

struct ReportPage {
    std::string name;  // as the toolbar names the page
    std::vector<ReportTable> tables;
};

struct ConfigReport {
    std::string title;
    std::vector<std::pair<std::string, std::string>> header;  // caption and value
    std::vector<ReportPage> pages;
};

inline constexpr const char* kReportSecretSet = "(set)";
inline constexpr const char* kReportSecretEmpty = "(empty)";

// The report of `store` (read only; the caller holds the store lock).
ConfigReport MakeConfigReport(const ConfigurationStore& store, const ReportFacts& facts);

// The report as one self-contained HTML document (UTF-8): every text escaped, each page
// of the toolbar on a sheet of its own, table heads repeated on every sheet. A row whose
// number is in `newSheetBefore` (the rows of all tables counted together from 0, in
// order) starts a new sheet: its table ends there and goes on, under its head again,
// after a "continued" line. Laying the report out on sheets decides which rows those are.
std::string ReportHtml(const ConfigReport& report, const std::set<size_t>& newSheetBefore = {});

// How many rows all tables of the report hold together.
size_t ReportRowCount(const ConfigReport& report);

// `when` in local time as the report prints it: "2026-12-17 17:20".
std::string ReportTimeText(std::time_t when);

// The user running us: the full name from the account database and the login name
// ("Ann Smith (ann)"), the login name alone when there is no full name.
std::string ReportUserName();

}  // namespace brennic
