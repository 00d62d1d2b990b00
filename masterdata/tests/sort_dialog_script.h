#pragma once

// The sort dialog as a test sees it: what it was asked for, read off the shown form, and the user's
// answer (sort with the preset choices, or close).

#include "core/radio_group.h"
#include "masterdata/grid_sort_dialog.h"
#include "testsupport/modal_script.h"

#include <QComboBox>
#include <QLabel>
#include <QString>

namespace zel::test {

struct SortDialogSeen {
    int shows = 0;
    QString caption;
    QString label;
    int firstRow = 0;
    int lastRow = 0;
    int column = -1;      // the preselected column
    int order = -1;       // kSortDescending, kSortAscending, kSortAuto
    int columnType = -1;  // kColumnText, kColumnNumber, kColumnDate, kColumnAuto
    int firstMovedColumn = 0;
};

// Reads the form and answers it: sort (the grid then changes) or close.
inline void PlaySortDialog(TFormTabOrd& form, SortDialogSeen& seen, bool sort = true)
{
    ++seen.shows;
    seen.caption = form.windowTitle();
    seen.label = form.LabelNota->text();
    seen.firstRow = form.FirstRow;
    seen.lastRow = form.LastRow;
    seen.column = form.ComboColonna->currentIndex();
    seen.order = form.RadioGroupOrdine->itemIndex();
    seen.columnType = form.RadioGroupTipo->itemIndex();
    seen.firstMovedColumn = form.FirstMovedColumn;
    if (sort)
        form.ButtonOrdinaClick();
    else
        form.ButtonChiudiClick();
}

// The next modal form must be the sort dialog.
inline void ScriptSortDialog(SortDialogSeen& seen, bool sort = true)
{
    ScriptModalForm<TFormTabOrd>([&seen, sort](TFormTabOrd& form) { PlaySortDialog(form, seen, sort); });
}

}  // namespace zel::test
