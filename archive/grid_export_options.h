#pragma once

// The remembered options of the grid export "Esporta", kept with the personalisation settings
// (zeultima.dat) and shared by the export dialog, the summaries' and archives' field exports and
// the column-list printer.

#include <QString>

namespace zel {

struct GridExportSettings {
    bool FixedWidth = false;  // line 375
    int Qualifier = 0;        // line 357: 0 none, 1 single quote, 2 double quote
    int Delimiter = 2;        // line 356: index of the delimiter list, 2 tab
    int NumberTransform = 0;  // line 534: 0 no, 1 comma decimals, 2 point decimals
    bool FieldNames = false;  // line 354
    bool SameFileName = false;   // line 355
    bool StandardExport = true;  // line 553
    QString Folder;      // line 358; empty: the exchange folder on first use
    QString FileName;    // line 353
    QString ColumnMask;  // line 374
};
extern GridExportSettings& GridExportOptions;

}  // namespace zel
