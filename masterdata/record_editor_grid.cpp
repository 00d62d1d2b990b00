/*
 * Holds the record editor's values in grids and keeps those grids, the labels, the help panel and
 * the table button in agreement. Fields are numbered from 1 and grid rows from 0; the archive's
 * maps for the current record window translate between them, and the session's page maps say where
 * a field-grid row appears on a page. Values live in the field grid and in a full record grid that
 * also covers fields without a row, while page grids hold copies. AssignEditorPages must therefore
 * build the page maps and size the page grids before values are copied or page rows are looked up.
 */
#include "masterdata/record_editor_grid.h"

#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "core/grid_helpers.h"
#include "archive/lookup_tables.h"
#include "core/format_codes.h"
#include "core/message_dialogs.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/rtf_document.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/trouble_marks.h"
#include "core/window_colours.h"
#include "core/windows1252.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_session.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>

namespace zel {

namespace {

// Stands between a value and its table comment. shownValue also looks for it, to recognise text
// that already carries a comment and must not be looked up again.
const QString kCommentArrow = QStringLiteral("    ---> ");

// The colour of the field grid and the page grids (a Windows colour value); 0 the platform's.
int editorGridColour = 0;

// Null for a number outside the archive's fields and also when no archive is open, since the field
// count is then 0. Callers can pass the 0 that FieldOfRow gives for "no field" and need only test
// the pointer.
const INF_CAMPI* fieldInfo(int n)
{
    if (!IsEditorField(n))
        return nullptr;
    return &EditorSession.archive->DatiCampi[n];
}

// Number of field-grid rows the current record window uses. The clamp to kEditorRowMapSize keeps
// loops over these rows within the session's rowPage and rowInPage maps, whatever count the
// archive holds.
int activeRowCount()
{
    if (!EditorSession.archive)
        return 0;
    return std::clamp(EditorSession.archive->AritaAtt2_0Ana1Ric[kRecordWindowMode], 0, kEditorRowMapSize);
}

QString cellText(const QTableWidget* grid, int row, int column)
{
    return GridCellText(grid, row, column);
}

// Both branches make the colour slightly brighter than the fixed-cell colour: 3 % over the
// palette's button colour for the platform setting, a brightness shift of 6 for a colour of the
// program's own.
QColor fixedCellColour(const QWidget* grid)
{
    QColor base = GridFixedColour == kPlatformColour ? grid->palette().color(QPalette::Button)
                                                    : ColourFromWindowsValue(GridFixedColour);
    if (GridFixedColour == kPlatformColour)
        return base.lighter(103);
    return ColourFromWindowsValue(ShiftColourBrightness(GridFixedColour, 6));
}

// Paints columns 1 and kValueColumn itself and leaves the other columns to Qt. page_ says which
// grid it serves, so that a row of a page grid can be traced back to its field.
class EditorCellDelegate : public QStyledItemDelegate {
public:
    EditorCellDelegate(int page, QObject* parent) : QStyledItemDelegate(parent), page_(page) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int column = index.column();
        if (column != 1 && column != kValueColumn) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const auto* grid = qobject_cast<const QTableWidget*>(option.widget);
        // A page row without a field gives -1 here, then field 0, then a null info, so the cell is
        // still painted, only without a field colour or table comment.
        const int fieldRow = FieldRowOfPageRow(page_, index.row());
        const int field = FieldOfRow(fieldRow);
        const INF_CAMPI* info = fieldInfo(field);

        QColor background;
        if (column == 1)
            background = grid ? fixedCellColour(grid) : option.palette.color(QPalette::Button);
        else
            background = editorGridColour > 0 ? ColourFromWindowsValue(editorGridColour)
                                              : option.palette.color(QPalette::Base);
        // A value refused on the field (core/trouble_marks.h) shows its mark.
        if (const QVariant mark = index.data(Qt::BackgroundRole); column == kValueColumn && mark.isValid())
            background = mark.value<QBrush>().color();
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, selected && column == kValueColumn
                                            ? option.palette.color(QPalette::Highlight).lighter(150)
                                            : background);
        // Only a Colore above 0 replaces the palette's text colour; 0 means no colour of its own,
        // not black.
        QColor textColour = option.palette.color(QPalette::Text);
        if (info && info->Colore > 0)
            textColour = ColourFromWindowsValue(info->Colore);
        painter->setPen(textColour);
        painter->setFont(option.font);

        // The table comment replaces the text only in this local string. The model keeps the bare
        // value, which is what the editor opens with and what GetFieldValue reads.
        QString text = index.data(Qt::DisplayRole).toString();
        if (column == kValueColumn)
            text = shownValue(text, field, fieldRow);
        const QRect area = option.rect.adjusted(2, 3, -1, 0);
        // A name that fits is set against the right edge, next to its value. One too wide is
        // aligned left, so that its beginning stays readable and its end is cut.
        int flags = Qt::AlignTop | Qt::TextSingleLine;
        if (column == 1 && option.fontMetrics.horizontalAdvance(text) <= area.width())
            flags |= Qt::AlignRight;
        else
            flags |= Qt::AlignLeft;
        painter->drawText(area, flags, text);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            // The cell follows the typing, as the field rules and the length label read the cell.
            QPersistentModelIndex cell(index);
            auto* model = const_cast<QAbstractItemModel*>(index.model());
            // textEdited fires for the user's typing but not for setText, so a refresh of the
            // editor from the model cannot loop back here. The persistent index follows the cell
            // if rows move and turns invalid if its row goes, and the connection ends with the
            // line edit, its context object.
            QObject::connect(line, &QLineEdit::textEdited, line, [model, cell](const QString& text) {
                if (cell.isValid())
                    model->setData(cell, text, Qt::EditRole);
            });
            if (RecordEditorFormExists())
                line->installEventFilter(RecordEditorForm());
        }
        return editor;
    }

    // Each key typed writes the model through createEditor's connection, and the view answers that
    // change by refreshing the open editor. Without the comparison, setText would run on every key
    // and send the caret to the end of the line.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Leaves the caret alone when the editor already shows the cell's text.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            if (line->text() == index.data(Qt::EditRole).toString())
                return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }

private:
    // Gives the table comment in place of the value when the field has a table, the form's comment
    // box is ticked and the archive allows comments. An empty comment falls back to the value, so
    // a code not found in the table stays visible.
    static QString shownValue(const QString& text, int field, int fieldRow)
    {
        const INF_CAMPI* info = fieldInfo(field);
        if (!info || !info->EsisteTabOk || !RecordEditorFormExists())
            return text;
        TFormInser* form = RecordEditorForm();
        if (!form->ShowCommentsBox->isChecked() || !EditorSession.archive->DAT.VisCommTabAnaOk)
            return text;
        if (text.contains(kCommentArrow))
            return text;
        const QString comment = FieldTableComment(field, fieldRow);
        return comment.isEmpty() ? text : comment;
    }

    int page_;
};

}  // namespace

QAbstractItemDelegate* NewEditorCellDelegate(int page, QObject* parent)
{
    return new EditorCellDelegate(page, parent);
}

// Floors the quotient first, so that the remainder is never negative and one comparison serves
// both signs. 5/2 gives quotient 2, remainder 1: a tie on an even quotient, so 2. 7/2 ties on 3
// and goes up to 4. -5/2 floors to -3 with remainder 1, a tie on an odd quotient, so -2. A zero
// denominator gives 0.
int RoundFractionHalfEven(long long numerator, long long denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    if (denominator == 0)
        return 0;
    long long quotient = numerator / denominator;
    long long remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        ++quotient;
    return static_cast<int>(quotient);
}

// --- Fields and rows ----------------------------------------------------------------------------

int EditorFieldCount()
{
    return EditorSession.archive ? EditorSession.archive->Arita : 0;
}

// The cap at kMaxArchiveFields holds even if the archive reports more fields, as the number goes
// on to index DatiCampi. With no archive open every number is refused.
bool IsEditorField(int n)
{
    return n >= 1 && n <= std::min(EditorFieldCount(), kMaxArchiveFields);
}

// The row map is stored in the same DatiCampi entries as the fields, one entry further on: row 0
// is read from entry 1. The result is 0 when there is no such row, and it is passed through
// IsEditorField or fieldInfo before it indexes anything.
int FieldOfRow(int row)
{
    if (!EditorSession.archive || row < 0 || row + 1 > kMaxArchiveFields)
        return 0;
    return EditorSession.archive->DatiCampi[row + 1].CorrDaAttANum21_0Ana1Ric[kRecordWindowMode];
}

// The archive stores the row counted from 1, so a stored 3 is grid row 2, and a stored 0 becomes
// -1, a field kept out of the window. A row past the active ones is treated the same way.
int RowOfField(int n)
{
    if (!IsEditorField(n))
        return -1;
    const int row = EditorSession.archive->DatiCampi[n].CorrDaNumAAtt12_0Ana1Ric[kRecordWindowMode] - 1;
    if (row < 0 || row >= activeRowCount())
        return -1;
    return row;
}

// The field grid comes first, as it is the one that follows the typing. A field without a row
// there is read from the full record grid, where field n sits in row n - 1. The result is trimmed
// in both cases.
QString GetFieldValue(int n)
{
    if (!IsEditorField(n))
        return QString();
    const int row = RowOfField(n);
    if (row >= 0 && row < FieldGrid()->rowCount())
        return cellText(FieldGrid(), row, kValueColumn).trimmed();
    return cellText(FullRecordGrid(), n - 1, 0).trimmed();
}

// Writes the full record grid in every case and the field grid only if the field has a row, then
// clears any refusal mark, since the refused value is gone. It does not set the session's modified
// flag; SetFieldValueByRole does.
void SetFieldValue(int n, const QString& value)
{
    if (!IsEditorField(n))
        return;
    const int row = RowOfField(n);
    if (row >= 0)
        SetGridCellText(FieldGrid(), row, kValueColumn, value);
    SetGridCellText(FullRecordGrid(), n - 1, 0, value);
    MarkFieldValueTrouble(n, QString());
}

// Stores a value entire or not at all, where SetFieldValueByRole would cut it: with a field of 5
// characters, "ABCDEF" is refused here but stored as "ABCDE" there. False means the field was left
// untouched, either because the archive has no field for the role or because the text is too long.
bool SetWholeFieldValueByRole(const QString& value, int role, int typedField)
{
    const int n = GetPredefinedFieldNumber(EditorSession.archive, role);
    if (n <= 0 || !IsEditorField(n))
        return false;
    const INF_CAMPI& field = EditorSession.archive->DatiCampi[n];
    // Measured after trimming and conversion to the storable form, because that is the text whose
    // length must fit on disk.
    const QString text = StorableWindows1252Text(value.trimmed());
    if (text.size() > std::max(0, field.LunghCampo)) {
        const QString refusal = QStringLiteral("Il valore \"") + text + QStringLiteral("\" non entra nel campo \"")
                                + field.NomeCampo.trimmed() + QStringLiteral("\" (") + QString::number(field.LunghCampo)
                                + QStringLiteral(" caratteri): il campo resta com'era; allungarlo nella struttura "
                                                 "dell'archivio per inserirlo");
        // While the user types, marked on the field: a box would take the keys typed next. A field
        // kept out of the window has no cell for the mark: the field typed carries it.
        if (typedField > 0)
            MarkFieldValueTrouble(RowOfField(n) >= 0 ? n : typedField, refusal);
        else
            ShowError(refusal);
        return false;
    }
    SetFieldValueByRole(text, role, 0);
    return true;
}

// An empty trouble text removes the mark. The field grid and the page copy are both marked,
// because the user may be looking at either; a field without a row gets no mark at all.
void MarkFieldValueTrouble(int n, const QString& trouble)
{
    if (!IsEditorField(n))
        return;
    const int row = RowOfField(n);
    if (row < 0)
        return;
    MarkCellTrouble(FieldGrid(), row, kValueColumn, trouble);
    const RecordEditorSession& s = EditorSession;
    if (s.pagesInUse && row < int(s.rowPage.size()) && s.rowPage[row] > 0)
        MarkCellTrouble(PageGrid(s.rowPage[row]), s.rowInPage[row], kValueColumn, trouble);
}

// The offset is added to the role's field number, which reaches a field at a fixed distance from
// the one holding the role. The value is cut to the field's length without a message, and the
// record counts as modified even if the text was the same.
void SetFieldValueByRole(const QString& value, int role, int offset)
{
    const int n = GetPredefinedFieldNumber(EditorSession.archive, role) + offset;
    if (n <= 0 || !IsEditorField(n))
        return;
    const int length = std::max(0, EditorSession.archive->DatiCampi[n].LunghCampo);
    SetFieldValue(n, StorableWindows1252Text(value.trimmed()).left(length));
    EditorSession.modified = true;
}

// --- Grids --------------------------------------------------------------------------------------

QTableWidget* FieldGrid()
{
    return RecordEditorForm()->StringGridk2;
}

QTableWidget* FullRecordGrid()
{
    return RecordEditorForm()->StringGridk1;
}

QTableWidget* PageGrid(int k)
{
    return RecordEditorForm()->PageGridAt(k);
}

QTableWidget* CurrentPageGrid()
{
    return PageGrid(EditorSession.pagesInUse ? EditorSession.currentPage : 0);
}

int CurrentFieldRow()
{
    QTableWidget* grid = FieldGrid();
    if (grid->rowCount() == 0)
        return -1;
    return grid->currentRow();
}

void SetCurrentFieldRow(int row)
{
    QTableWidget* grid = FieldGrid();
    if (row < 0 || row >= grid->rowCount())
        return;
    grid->setCurrentCell(row, kValueColumn);
}

// Searches the page maps backwards, from a place on a page to the field-grid row. Page 0 is the
// field grid itself, so its row comes back unchanged and unchecked.
int FieldRowOfPageRow(int page, int row)
{
    if (page <= 0)
        return row;
    for (int r = 0; r < activeRowCount(); ++r) {
        if (EditorSession.rowPage[r] == page && EditorSession.rowInPage[r] == row)
            return r;
    }
    return -1;
}

// currentPage counts only while pagesInUse is set; otherwise the field grid is the one shown.
// Callers get a field-grid row in both cases and can pass it straight to FieldOfRow.
int CurrentPageFieldRow()
{
    const int page = EditorSession.pagesInUse ? EditorSession.currentPage : 0;
    QTableWidget* grid = PageGrid(page);
    if (grid->rowCount() == 0 || grid->currentRow() < 0)
        return -1;
    return FieldRowOfPageRow(page, grid->currentRow());
}

// Page 0 in the loop is the field grid. StringGrid_Tab must be emptied too, as it holds the
// remembered table comments of FieldTableComment, which belong to the record being cleared.
void ClearEditorValues()
{
    TFormInser* form = RecordEditorForm();
    for (int k = 0; k <= kEditorPageCount; ++k) {
        QTableWidget* grid = PageGrid(k);
        // The values go, and with them what was marked on them.
        for (int row = 0; row < grid->rowCount(); ++row) {
            SetGridCellText(grid, row, kValueColumn, QString());
            MarkCellTrouble(grid, row, kValueColumn, QString());
        }
    }
    for (int row = 0; row < form->StringGridk1->rowCount(); ++row)
        SetGridCellText(form->StringGridk1, row, 0, QString());
    for (int row = 0; row < form->StringGrid_Tab->rowCount(); ++row) {
        SetGridCellText(form->StringGrid_Tab, row, 0, QString());
        SetGridCellText(form->StringGrid_Tab, row, 1, QString());
    }
}

// Takes numbers, names and values from the field grid to the pages, never the other way. Rows on
// no page are skipped, and so are targets beyond a page grid's row count.
void CopyValuesToPages()
{
    QTableWidget* fields = FieldGrid();
    const int rows = std::min(activeRowCount(), fields->rowCount());
    for (int r = 0; r < rows; ++r) {
        const int page = EditorSession.rowPage[r];
        if (page < 1 || page > kEditorPageCount)
            continue;
        QTableWidget* grid = PageGrid(page);
        const int target = EditorSession.rowInPage[r];
        if (target >= grid->rowCount())
            continue;
        for (int column = 0; column <= kValueColumn; ++column)
            SetGridCellText(grid, target, column, cellText(fields, r, column));
    }
}

// Deals the field-grid rows out to the pages in row order. If rows 0 to 3 ask for pages 1, 2, 1
// and 0, they get places 0, 0 and 1 on their pages, row 3 stays in the field grid only, and the
// counts are 2 for page 1 and 1 for page 2.
void AssignEditorPages()
{
    RecordEditorSession& s = EditorSession;
    s.rowPage.fill(0);
    s.rowInPage.fill(0);
    s.pageRowCount.fill(0);
    int withPage = 0;
    const bool pagesOption = s.archive && s.archive->DAT.GestNomiPagInsAnagOk;
    if (pagesOption) {
        for (int r = 0; r < activeRowCount(); ++r) {
            const int n = FieldOfRow(r);
            const int page = IsEditorField(n) ? s.archive->DatiCampi[n].NumPgVis : 0;
            if (page >= 1 && page <= kEditorPageCount) {
                s.rowPage[r] = page;
                s.rowInPage[r] = s.pageRowCount[page]++;
                ++withPage;
            }
        }
    }
    // The option alone is not enough: if no field names a valid page, the editor stays with the
    // plain field grid.
    s.pagesInUse = pagesOption && withPage > 0;
    s.currentPage = 0;
    TFormInser* form = RecordEditorForm();
    form->EnablePageCommands();
    for (int k = 1; k <= kEditorPageCount; ++k) {
        // An empty page is hidden even if the archive wants it shown. A page hidden by the archive
        // still gets its rows below, so the maps stay valid for it.
        const bool visible = s.pagesInUse && s.archive->DAT.VisPagInsAnagOk[k] && s.pageRowCount[k] > 0;
        const int index = form->PageControl->indexOf(form->PageTabs[k]);
        form->PageControl->setTabVisible(index, visible);
        QTableWidget* grid = PageGrid(k);
        grid->clearContents();
        grid->setRowCount(s.pageRowCount[k]);
        const QString name = s.archive ? s.archive->DAT.NomiPagInsAnag[k] : QString();
        form->PageControl->setTabText(index, IsBlank(name) ? QStringLiteral("Pg%1").arg(k) : name);
    }
    // Must come last: the page grids have just been emptied and resized, and the copy relies on
    // the new maps and row counts.
    CopyValuesToPages();
}

// --- Panels and labels --------------------------------------------------------------------------

QString FieldHelpLabelText(int field)
{
    const INF_CAMPI* info = fieldInfo(field);
    if (!info)
        return QString();
    QString help = info->LHELP;
    help.replace(QLatin1Char('#'), QLatin1Char(' '));
    return help + QStringLiteral(" [") + QString::number(field) + QLatin1Char(']');
}

QString FieldLengthLabelText(const QString& value, int field)
{
    const INF_CAMPI* info = fieldInfo(field);
    // The length on disk: an emoji is one character there.
    return QStringLiteral("Lung. ") + QString::number(StorableWindows1252Text(value).size()) + QLatin1Char('/') +
           QString::number(info ? info->LunghCampo : 0);
}

// TpInfo selects the layout: 3 and 7 put the value in large red type on a line below the name,
// other values above 0 keep both on one line, and 5 and 7 add an empty line after the field. Names
// and values are escaped, so a "<" in the data shows as text.
QString BuildFieldInfoHtml()
{
    QString html;
    const auto paragraph = [](const QString& body) {
        return QStringLiteral("<p style=\"margin:0\">") + body + QStringLiteral("</p>");
    };
    for (int n = 1; n <= EditorFieldCount(); ++n) {
        const INF_CAMPI& info = EditorSession.archive->DatiCampi[n];
        if (info.TpInfo <= 0)
            continue;
        const QString name = info.NomeCampo.toHtmlEscaped();
        const QString value = GetFieldValue(n).toHtmlEscaped();
        if (info.TpInfo == 3 || info.TpInfo == 7) {
            html += paragraph(QStringLiteral("<span style=\"color:#000000\">") + name + QStringLiteral(": </span>"));
            html += paragraph(QStringLiteral("<span style=\"color:#ff0000; font-size:12pt\">") + value +
                              QStringLiteral("</span>"));
        } else {
            html += paragraph(name + QStringLiteral(": ") + value);
        }
        if (info.TpInfo == 5 || info.TpInfo == 7)
            html += paragraph(QStringLiteral("&nbsp;"));
    }
    return html;
}

// Empties the panel before filling it, so a view with nothing to show, such as help without a file
// or notes of a record that is neither modified nor viewed, stays blank instead of keeping the
// previous text.
void RefreshHelpPanel()
{
    if (!RecordEditorFormExists())
        return;
    TFormInser* form = RecordEditorForm();
    const int view = form->HelpViewGroup->itemIndex();
    static const char* const captions[] = {"Dato", "Help", "Info", "Note"};
    const int tab = form->SidePages->indexOf(form->HelpPage);
    if (view >= 0 && view <= 3)
        form->SidePages->setTabText(tab, QString::fromLatin1(captions[view]));
    QTextEdit* text = form->HelpText;
    QFont font = text->font();
    font.setPointSize(view == kHelpViewDato ? 14 : 10);
    text->document()->setDefaultFont(font);
    text->clear();
    const int row = CurrentPageFieldRow();
    const int field = FieldOfRow(row);
    switch (view) {
    case kHelpViewDato:
        if (row >= 0) {
            const QTableWidget* grid = CurrentPageGrid();
            text->setPlainText(cellText(grid, grid->currentRow(), kValueColumn));
        }
        break;
    case kHelpViewHelp:
        // The name comes from the structure file: only a file of the help folder is opened.
        if (const INF_CAMPI* info = fieldInfo(field); info && !IsBlank(info->NFINF)
                                                      && CheckNameInsideFolder(info->NFINF)) {
            const QString path = GetHelpFolderFile(TrimControlChars(info->NFINF) + QStringLiteral(".rtf"));
            if (QFile::exists(path))
                LoadRichTextFile(path, text->document());
        }
        break;
    case kHelpViewInfo:
        text->setHtml(BuildFieldInfoHtml());
        break;
    case kHelpViewNote:
        if (EditorSession.modifyMode || EditorSession.viewMode)
            LoadEditorNotesText(text);
        break;
    default:
        break;
    }
}

// The table label shows the table comment for a field with a table, otherwise the field's LFORM
// text, and is emptied when neither exists. The length label is refreshed along with it, as both
// depend on the current row.
void RefreshFieldLabels()
{
    if (!RecordEditorFormExists())
        return;
    TFormInser* form = RecordEditorForm();
    const int row = CurrentPageFieldRow();
    const int field = FieldOfRow(row);
    const INF_CAMPI* info = fieldInfo(field);
    form->HelpLabel->setText(FieldHelpLabelText(field));
    QString table;
    if (info) {
        if (info->EsisteTabOk)
            table = FieldTableComment(field, row);
        else if (!IsBlank(info->LFORM))
            table = info->LFORM.trimmed();
    }
    form->TableLabel->setText(table);
    RefreshLengthLabel();
}

// Reads the value from the field grid even when a page is shown, so the field grid has to hold the
// typed text before this runs.
void RefreshLengthLabel()
{
    if (!RecordEditorFormExists())
        return;
    TFormInser* form = RecordEditorForm();
    const int row = CurrentPageFieldRow();
    const int field = FieldOfRow(row);
    const INF_CAMPI* info = fieldInfo(field);
    const QString value = row >= 0 ? cellText(FieldGrid(), row, kValueColumn) : QString();
    form->LengthLabel->setText(FieldLengthLabelText(value, field));
    const int length = static_cast<int>(StorableWindows1252Text(value).size());
    const bool tooLong = info && length > info->LunghCampo;
    form->LengthLabel->setAutoFillBackground(tooLong);
    QPalette palette = form->LengthLabel->palette();
    // A Windows colour value keeps red in the lowest byte, so this one is aqua, not yellow.
    palette.setColor(QPalette::Window, tooLong ? ColourFromWindowsValue(0xFFFF00)
                                               : form->palette().color(QPalette::Window));
    form->LengthLabel->setPalette(palette);
    // Beep only while the text keeps growing past the field.
    if (tooLong && length > EditorSession.lastLengthValue)
        CurrentDialogHost().Beep();
    // Stored on each refresh, not only when the text is too long. In a field of 10, going from 10
    // to 11 and then to 12 beeps twice, and deleting back to 11 is silent.
    EditorSession.lastLengthValue = length;
}

// Shows the button at the right end of the current row's value cell, provided that column 0
// carries the " #" mark. It is hidden when the cell's top left corner or its bottom edge is
// scrolled out of view; a cell running past the right edge only moves the button inwards.
void PlaceTableButton()
{
    if (!RecordEditorFormExists())
        return;
    TFormInser* form = RecordEditorForm();
    QToolButton* button = form->TableButton;
    QTableWidget* grid = CurrentPageGrid();
    const int row = grid->currentRow();
    if (row < 0 || !cellText(grid, row, 0).contains(QStringLiteral(" #"))) {
        button->hide();
        return;
    }
    const QRect cell = grid->visualRect(grid->model()->index(row, kValueColumn));
    const QRect visible = grid->viewport()->rect();
    if (!visible.contains(cell.topLeft()) || cell.bottom() > visible.bottom()) {
        button->hide();
        return;
    }
    const int field = FieldOfRow(FieldRowOfPageRow(EditorSession.pagesInUse ? EditorSession.currentPage : 0, row));
    const INF_CAMPI* info = fieldInfo(field);
    button->setToolTip(QStringLiteral("Visualizza tabella associata al campo \"") +
                       (info ? info->NomeCampo : QString()) + QLatin1Char('"'));
    // One button serves all the grids, and the cell rectangle is in viewport coordinates, so it
    // must be a child of this viewport before it is placed. Qt hides a widget when its parent
    // changes, hence the show() afterwards.
    button->setParent(grid->viewport());
    const int size = cell.height();
    const int right = std::min(cell.right(), visible.right());
    // A square as high as the cell: with the right edge at 299 and a height of 20 it starts at 280
    // and covers 280 to 299.
    button->setGeometry(right - size + 1, cell.top(), size, size);
    button->show();
    button->raise();
}

// The colour is kept even while no form exists, and the delegate reads it at the next painting.
// With a form, each grid is repainted at once.
void SetEditorGridColour(int colour)
{
    editorGridColour = colour;
    if (!RecordEditorFormExists())
        return;
    for (int k = 0; k <= kEditorPageCount; ++k)
        PageGrid(k)->viewport()->update();
}

void SetArticleColourPanel(int colour)
{
    if (!RecordEditorFormExists())
        return;
    SetWidgetBackground(RecordEditorForm()->ArticleColourPanel, colour);
}

// StringGrid_Tab remembers, for each field-grid row, the last value looked up and its comment, so
// that repainting does not load the table again. The memory is checked by value only: if a row
// comes to stand for another field, the grid must be cleared first, as ClearEditorValues does.
QString FieldTableComment(int field, int row)
{
    const INF_CAMPI* info = fieldInfo(field);
    if (!info || !RecordEditorFormExists() || row < 0 || row >= FieldGrid()->rowCount())
        return QString();
    const QString value = cellText(FieldGrid(), row, kValueColumn).trimmed();
    if (value.isEmpty())
        return QString();
    QTableWidget* cache = RecordEditorForm()->StringGrid_Tab;
    if (cache->rowCount() <= row)
        cache->setRowCount(row + 1);
    if (cellText(cache, row, 0) != value) {
        LoadLookupTable(GetLookupTablePath(info->NFTAB, false), true);
        QString comment;
        LookupTableComment(value + kCommentArrow, value, QString(), comment);
        SetGridCellText(cache, row, 0, value);
        SetGridCellText(cache, row, 1, comment);
        return comment;
    }
    return cellText(cache, row, 1);
}

// --- Widths and placement -----------------------------------------------------------------------

EditorColumnWidths ComputeEditorColumnWidths(int clientWidth, int widestNumberText, int widestNameText)
{
    EditorColumnWidths widths;
    const int limit = RoundFractionHalfEven(clientWidth * 36LL, 100);
    widths.number = std::clamp(widestNumberText + 6, 9, std::max(9, limit));
    widths.name = std::clamp(widestNameText + 6, 9, std::max(9, limit - widths.number));
    widths.value = std::max(0, clientWidth - widths.number - widths.name - 1);
    return widths;
}

// For 20 rows of 20 on a 1920 x 1080 screen: height 20 * 21 + 73 = 493, below the 90 % cap of 972,
// raised to 504 with the tall minimum; width 1786 limited to 799; side panel 290; top 288, left
// 560.
EditorPlacement ComputeDefaultEditorPlacement(int rows, int rowHeight, QSize screen, bool tallMinimum)
{
    EditorPlacement placement;
    placement.height = std::min(rows * (rowHeight + 1) + 73, RoundFractionHalfEven(screen.height() * 90LL, 100));
    placement.width = std::clamp(RoundFractionHalfEven(screen.width() * 93LL, 100), 639, 799);
    placement.sidePanel = RoundFractionHalfEven(placement.width * 3625LL, 10000);
    placement.minimumHeight = tallMinimum ? 504 : 392;
    // Applied after the 90 % cap, so the minimum wins on a low screen; top and left are then held
    // at 0 to keep the window's upper left corner on the screen.
    placement.height = std::max(placement.height, placement.minimumHeight);
    placement.top = std::max(0, (screen.height() - placement.height) / 2);
    placement.left = std::max(0, (screen.width() - placement.width) / 2);
    return placement;
}

// In a form 800 wide, a saved 259 is replaced by 290, while a saved 260 is kept as it is.
int SavedSidePanelWidth(int saved, int formWidth)
{
    if (saved < kMinimumSidePanelWidth)
        return RoundFractionHalfEven(formWidth * 3625LL, 10000);
    return saved;
}

}  // namespace zel
