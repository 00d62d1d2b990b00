#pragma once

// The services of the master data that the libraries below it call (the archive, output, edocs),
// and the category names they read. A library that links the master data calls the routines
// themselves, declared in masterdata/. See core/shell_hooks.h for how hooks are installed.

#include "archive/archive_model.h"

#include <QString>

#include <array>
#include <functional>

class QTableWidget;

namespace zel {

inline constexpr int kCategoryKindCount = 7;    // kinds 0..6
inline constexpr int kCategoryNameCount = 250;  // entries 1..250 of each kind

// The names of each category kind, entries 1..250 (entry 0 unused); filled by the master-data
// subsystem. A blank name is an unused entry, a name beginning with "*" is hidden.
extern std::array<std::array<QString, kCategoryNameCount + 1>, kCategoryKindCount> CategoryNames;

// What SortStringGridDialog is asked for.
struct GridSortRequest {
    QString Caption;
    QString LabelText;
    bool Silent = false;
    int DateMode = 0;
    int NumericMode = 0;
    int OrderIndex = 0;  // 0 "Decrescente", 1 "Crescente", 2 "Auto"
    int LastRow = 0;     // below FirstRow: the grid's last row
    int FirstRow = 1;
    int FurtherColumn = 0;
    int PreselectedColumn = 0;
};

struct MasterDataServiceHooks {
    // Reads the category file of the archive folder (a set flag counts the load). Default: empties
    // the seven kinds.
    std::function<void(bool countLoad)> LoadCategoryTables;
    // The category kind whose role a field plays (plus 1 with the flag); -1 when none. Default: -1.
    std::function<int(const RecArchivio* archive, int field, bool plusOne)> GetCategoryKindOfField;
    // The category editor for a kind 0..6. Default: nothing.
    std::function<void(int kind)> ShowCategoryEditor;
    // The sort form over a whole grid; rows are copied back only when a sort was confirmed.
    // Default: the grid stays as it is.
    std::function<void(QTableWidget* grid, const GridSortRequest& request)> SortStringGridDialog;
    // Number and name of entry n of a kind (number mode 0 two digits, 1 plain, 2 left out).
    // Default: empty.
    std::function<void(int kind, int n, int numberMode, QString& out)> FormatCategoryEntry;
    // The caption the user gave a kind, else its built-in caption. Default: empty.
    std::function<void(int kind, QString& out)> GetCategoryKindCaption;
    // The table editor over the columns first..last of a grid (the e-invoice data form's detail
    // grids): true when a picked row went into the grid's current row. Default: nothing picked.
    std::function<bool(QTableWidget* grid, bool& integrate, const QString& caption, const QString& tableName,
                       int firstColumn, int lastColumn)>
        ShowTableRowPicker;
    // The archive search over the archive's elements; true when elements were selected (their
    // ValidoSel set). Default: nothing selected.
    std::function<bool(RecArchivio* archive, const QString& caption, bool singleSelection, bool allowAll,
                       bool allowNew, bool allowPhotoInsert, bool bomFirst, bool quickFirst)>
        SearchArchiveElements;
    // The record editor inserting a new element, with the presets when asked. Default: nothing
    // is inserted.
    std::function<void(RecArchivio* archive, bool applyPresets, bool allowSuccession, ELEM* sourceElement, bool silent,
                       bool useTemplate)>
        OpenRecordEditorForInsert;
    // Empties the preset lists of the next insertion. Default: nothing.
    std::function<void()> ClearRecordPresets;
};

MasterDataServiceHooks& MasterDataServices();
void RestoreDefaultMasterDataServices();

}  // namespace zel
