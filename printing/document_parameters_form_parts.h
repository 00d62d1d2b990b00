/*
 * Small building blocks for a form that edits the parameters of one document kind. The constants
 * and tables fix the page numbers, captions and e-invoice row names. The kind tests sort documents
 * into groups, the factories create preset widgets, and the cell and index helpers move values
 * between stored fields and controls. The functions keep no state of their own. The factories
 * return widgets without a parent, so the caller must put them in a layout or give them an owner.
 */
#pragma once

// The helpers shared by the files of one form (document_parameters_form.cpp and its parts); not for use elsewhere.

#include "accounting/due_date_books.h"
#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/format_code_chooser.h"
#include "core/format_codes.h"
#include "core/global_state.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/shared_names.h"
#include "core/text_utils.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "core/text_preview.h"
#include "core/window_positions.h"
#include "documents/active_warehouse.h"
#include "documents/active_warehouse_form.h"
#include "documents/article_lookup.h"
#include "documents/document_expense_captions.h"
#include "documents/document_kinds.h"
#include "documents/document_texts.h"
#include "documents/lot_dialog.h"
#include "documents/series_dialog.h"
#include "documents/document_parameters.h"
#include "output/email_texts.h"
#include "printing/print_commands.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace zel::parameters_form_parts {

// A percentage field's text as its reader takes it: "20%" is 20 there (the general reader would
// take a lone "n%" as n/100), so a trailing "%" is dropped.
inline QString PercentFieldText(const QString& text)
{
    // Trimmed before and after the cut, so "20 %" becomes "20 " and then "20". Just one "%" is
    // dropped, and text without one is returned trimmed.
    QString t = text.trimmed();
    if (t.endsWith(u'%'))
        t = t.chopped(1).trimmed();
    return t;
}

inline const QString kDefaultColumnOrder = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
constexpr int kDetailColumnCount = 20;
constexpr int kExtraDataGridRows = kExtraDataCount + 1;
constexpr int kEInvoiceGridRows = kEInvoiceDefaultCount + 1;
// The "Avvisare se vuoto" flag of page 14 lies in a column beyond the shown ones.
constexpr int kEInvoiceFlagColumn = 3;

struct PageCaption {
    int page;
    const char* caption;
    const char* title;
};

// The page number is the key. Pages ending in 0 head a group, and the titles of the others repeat
// the group's title before the arrow, as 61 does under 60.
inline const PageCaption kPageCaptions[] = {
    {10, "10-Inizializza", "Inizializza"},
    {11, "11-Ritenuta", "Inizializza -> Ritenuta e Contributi"},
    {12, "12-Dati-Agg", "Inizializza -> Dati Aggiuntivi"},
    {13, "13-Mail", "Inizializza -> Dati Mail"},
    {14, "14-Iniz-FE", "Inizializza -> Dati Fattura Elettronica"},
    {20, "20-Stampa", "Stampa"},
    {21, "21-St-Moduli", "Stampa -> Moduli"},
    {30, "30 Automatismi", "Automatismi"},
    {31, "31-Aut-Calcola", "Automatismi -> Calcola"},
    {32, "32-Aut-Assegna", "Automatismi -> Assegna"},
    {60, "60-Personalizza", "Personalizza"},
    {61, "61-Sconti", "Personalizza -> Sconti"},
    {62, "62-List-Pers", "Personalizza -> Listini personalizzati"},
    {63, "63-Trasf", "Personalizza -> Trasferimento doc."},
    {64, "64-Pers-Colonne", "Personalizza -> Colonne dettaglio"},
    {65, "65-Pers-FE", "Personalizza -> Fattura Elettronica"},
};

// The position is the row number less one, so the order must not change. The empty entry is row 11
// and keeps the later names in place: "Tipo Documento" must stay row 23, the number by which the
// table button finds its code list.
inline const char* const kEInvoiceRowNames[] = {
    "Imposta di bollo", "Divisa", "Causale 1", "Causale 2", "Causale 3", "Rif. Amministrazione",
    "Pagamento Condizioni", "Pagamento Modalità", "Pagamento Banca", "Pagamento IBAN", "",
    "Trasporto a mezzo", "Causale Trasporto", "Aspetto dei colli", "Data Ritiro", "Data Inizio Trasporto",
    "Data Consegna", "Vettore-Paese", "Vettore-P.IVA", "Vettore-Cognome/Rag.Soc", "Vettore-Nome",
    "Vettore-N.Lic. di Guida", "Tipo Documento", "Tipo Ritenuta d'acconto", "Causale Pag. Ritenuta",
    "Tipo Cassa Previdenza", "Natura eventuale esenz.IVA", "Rif. Amministrazione Rit.",
    "Esigibilità IVA (633/1972)"};

inline QString describeEInvoiceDataRow(int row)
{
    // Rows count from 1, so row 1 reads entry 0 and row 29 the last one. Row 0, as well as 30 and
    // above, gives a null string.
    if (row < 1 || row > int(std::size(kEInvoiceRowNames)))
        return QString();
    return QString::fromUtf8(kEInvoiceRowNames[row - 1]);
}

inline bool isInvoiceKind(int kind)
{
    return kind == 1 || kind == 5;
}

inline bool isInvoiceOrDdtKind(int kind)
{
    return kind == 1 || kind == 2 || kind == 5 || kind == 6;
}

// Kinds whose edit lock offers "Libera" too.
inline bool hasFreeEditLock(int kind)
{
    return kind == 3 || kind == 4 || kind == 7;
}

inline QLineEdit* numberEdit(int width = 90)
{
    // Created without a parent; the layout that receives it gives it one.
    auto* e = new QLineEdit;
    e->setMaximumWidth(width);
    e->setAlignment(Qt::AlignRight);
    return e;
}

inline QSpinBox* spin(int lo, int hi)
{
    auto* s = new QSpinBox;
    s->setRange(lo, hi);
    s->setMaximumWidth(90);
    return s;
}

inline QPushButton* linkButton(const QString& caption)
{
    auto* b = new QPushButton(caption);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline; text-align: left;"));
    return b;
}

inline RadioGroupBox* radioGroup(const QString& caption, const QStringList& items, int columns = 1)
{
    auto* g = new RadioGroupBox(caption);
    g->setColumns(columns);
    g->setItems(items);
    return g;
}

inline QComboBox* combo(const QStringList& items, bool editable = false)
{
    auto* c = new QComboBox;
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

inline void setShown(QWidget* w, bool shown)
{
    // A null widget is accepted, so callers need not test for controls that were not created.
    if (w)
        w->setVisible(shown);
}

// Index of a combo or group stored as the field, within its items.
inline void setComboIndex(QComboBox* c, int value)
{
    // The clamp uses the present number of items, so the combo must be filled before its index is
    // set.
    c->setCurrentIndex(ClampIndexToCount(value, c->count()));
}

inline void setGroupIndex(RadioGroupBox* g, int value)
{
    g->setItemIndex(ClampIndexToCount(value, g->count()));
}

inline int groupIndex(const RadioGroupBox* g)
{
    // A group with no choice reports a negative index, which is read as 0, the first item.
    return std::max(0, g->itemIndex());
}

inline QString gridText(const QTableWidget* grid, int row, int column)
{
    const QTableWidgetItem* item = grid->item(row, column);
    // A QTableWidget holds no item for a cell that was never set, so a missing item reads as empty
    // text.
    return item ? item->text() : QString();
}

inline void setGridText(QTableWidget* grid, int row, int column, const QString& text)
{
    QTableWidgetItem* item = grid->item(row, column);
    // The item is created on the first write, and setItem hands its ownership to the grid.
    if (!item) {
        item = new QTableWidgetItem;
        grid->setItem(row, column, item);
    }
    item->setText(text);
}

inline void setReadOnlyCell(QTableWidget* grid, int row, int column, const QString& text)
{
    // The text goes first because it creates a missing item, so item() below cannot return null
    // for a cell inside the grid. Only the editable flag is removed; the cell can still be
    // selected.
    setGridText(grid, row, column, text);
    QTableWidgetItem* item = grid->item(row, column);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

inline bool flagCell(const QString& text)
{
    // Only the first letter counts: "S", "s" and "Si" are on, while an empty cell or one starting
    // with a space is off.
    return text.startsWith(QLatin1Char('S')) || text.startsWith(QLatin1Char('s'));
}

inline QString articleElementName()
{
    // Falls back to a fixed word while no article archive is held.
    return ArticlesArchive ? GetElementNameSingular(ArticlesArchive.get()) : QStringLiteral("articolo");
}

inline QString articleElementsName()
{
    return ArticlesArchive ? GetElementNamePlural(ArticlesArchive.get()) : QStringLiteral("articoli");
}

// The folder of the document parameter files.
inline QString parameterFolder(int kind)
{
    return QFileInfo(GetDocumentParamsFileName(kind)).absolutePath();
}

}  // namespace zel::parameters_form_parts
