#pragma once

// Inner pieces of the record editor's grids and window that the form and the tests share: the cell
// delegate, the help panel contents, the column widths and the window's default placement.

#include <QSize>
#include <QString>

#include <functional>

class QAbstractItemDelegate;
class QObject;
class QTableWidget;

namespace zel {

struct RecArchivio;

// The archive search of OpenRecordEditorForSearched (SearchArchiveElements' arguments); tests put
// their own choice in its place.
using EditorSearchRoutine = std::function<bool(RecArchivio* archive, const QString& caption, bool singleSelection,
                                               bool allowAll, bool allowNew, bool allowPhotoInsert, bool bomFirst,
                                               bool quickFirst)>;
extern EditorSearchRoutine EditorElementSearch;

// Draws the cells of the field grid (page 0) or of page k's grid and, for the field grid, keeps
// the cell text in step with the typing.
QAbstractItemDelegate* NewEditorCellDelegate(int page, QObject* parent);

// The field-grid row shown in row `row` of page k's grid; k = 0 gives row itself; -1 when none.
int FieldRowOfPageRow(int page, int row);
// The field-grid row under the cursor of the page shown; -1 when none.
int CurrentPageFieldRow();

// The texts of the field information labels for field-grid row `row`.
QString FieldHelpLabelText(int field);
QString FieldLengthLabelText(const QString& value, int field);

// The help panel view "info" as HTML (fields with TpInfo above 0).
QString BuildFieldInfoHtml();

// Column widths: columns 0 and 1 fit their widest text + 6, limited to 9..(36 % of the client
// width - the widths already given); column 2 takes the rest minus 1.
struct EditorColumnWidths {
    int number = 0;
    int name = 0;
    int value = 0;
};
EditorColumnWidths ComputeEditorColumnWidths(int clientWidth, int widestNumberText, int widestNameText);

// The window without a saved placement.
struct EditorPlacement {
    int width = 0;
    int height = 0;
    int top = 0;
    int left = 0;
    int sidePanel = 0;
    int minimumHeight = 0;
};
// rows and rowHeight of the field grid; screen: the work area; tallMinimum: the archive's help view
// is above 0 or it manages photos.
EditorPlacement ComputeDefaultEditorPlacement(int rows, int rowHeight, QSize screen, bool tallMinimum);
// The side panel of a saved placement: the saved width, or 36.25 % of the form width below 260.
int SavedSidePanelWidth(int saved, int formWidth);
inline constexpr int kMinimumSidePanelWidth = 260;

// numerator / denominator rounded as the core rounds numbers: half to even (exact, so that a
// percentage of a width ending in .5 always rounds the same way).
int RoundFractionHalfEven(long long numerator, long long denominator);

}  // namespace zel
