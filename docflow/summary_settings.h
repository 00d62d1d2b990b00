#pragma once

// The summary's settings file: the "Parametri / Calcola" choices kept per kind, book, mode and
// column layout ("Pst__..." in the system folder), and the custom column order list.

#include "docflow/document_summary.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zel {

inline constexpr char kSummarySettingsMarker[] = "Vesione310317";

// "Pst__" + kind + book letter + "_" + mode + "_R" / "_C" / "_E" / "_I" as the columns are laid out,
// in the system folder with the company suffix and ".dat".
QString SummarySettingsFileName(const DocumentSummary& summary);

// Reads the file into the choices; false (defaults kept) when it cannot be opened. Number errors are
// reported only for a file of the current format.
bool LoadDatiStAnag(const QString& path, SummaryTabChoices& choices);
// Writes the 16 lines as a whole; false, and nothing changed, when the file cannot be written.
bool SaveDatiStAnag(const QString& path, const SummaryTabChoices& choices);

// The default column number shown by each row 1 .. rowCount - 1 of the order list: the list's next
// field, or the row's own number when the field is not a column (n <= 0 or n >= rowCount).
std::vector<int> ApplyColumnOrderList(const QString& orderList, int rowCount);
// The numbers of the rows, each followed by "|".
QString GetColumnOrderList(const std::vector<int>& numbers);
// The list as the custom order of the column layout.
std::vector<int> ColumnOrderNumbers(const QString& orderList);

// Lays the summary's columns out: the default layout, then, outside modes 2 and 3, the settings file
// read into the summary's choices and the custom order applied when it is on.
void LayOutSummaryColumns(DocumentSummary& summary);
// The titles of the default layout, by default number (0 is "N.").
QStringList DefaultSummaryColumnTitles(const DocumentSummary& summary);

}  // namespace zel
