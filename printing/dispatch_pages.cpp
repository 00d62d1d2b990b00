// The "Prima Nota" and "Anticipo Fatture" pages of the print and dispatch dialog.

#include "accounting/due_date_books.h"
#include "accounting/held_named_lock.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_line_controls.h"
#include "accounting/journal_movement_codes.h"
#include "accounting/journal_posting.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/table_window.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/message_dialogs.h"
#include "core/number_parsing.h"
#include "core/radio_group.h"
#include "core/resource_register.h"
#include "core/text_utils.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "printing/document_dispatch_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

namespace {

// Handles two follow-ups to printing an invoice: up to three journal entries, for taxable amount,
// tax and total, and the copying of its instalments to a due-date book. The journal settings
// travel as one text, which ApplyJournalPostingSettings spreads over the widgets and
// BuildJournalPostingSettings gathers again; DocumentPostingDefaults keeps the user's default. On
// the other page the grid is the working copy: setGridRows fills it from stored or computed
// instalments, EditAdvanceCell tidies what is typed and AdvanceRows reads it for copying. The
// widgets come from the two build methods, which must run before connectJournalAndAdvance.
constexpr int kGridColumns = 5;
// Columns 0 and 1 have no constant: they hold the row number and the weekday, which
// numberAdvanceRows works out, and they are not read back by AdvanceRows.
constexpr int kDateColumn = 2;
constexpr int kAmountColumn = 3;
constexpr int kPaidColumn = 4;

// Double-clicks on a code field pick a movement code.
class DoubleClickFilter : public QObject {
public:
    DoubleClickFilter(QObject* parent, std::function<void()> onDoubleClick)
        : QObject(parent), onDoubleClick_(std::move(onDoubleClick))
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonDblClick) {
            onDoubleClick_();
            // Consumes the double-click, so the line edit does not also select the word under the
            // pointer.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onDoubleClick_;
};

}  // namespace

QWidget* TFormFattSt::buildJournalPage()
{
    auto* page = new QWidget;
    auto* box = new QGroupBox(
        QStringLiteral(" Prima Nota da aggiornare con la contabilizzazione della fattura di vendita "));
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral(
                        "Aggiorna la prima nota contabile inserendo le seguenti registrazioni relative al documento in stampa")),
                    0, 0, 1, 5);
    const char* const captions[3] = {"Imponibile", "Imposta", "Totale"};
    // The same index ties together the five widgets of a line and its entry in
    // JournalPostingLines: 0 taxable, 1 tax, 2 total. The layout row is one higher because row 0
    // holds the introduction.
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        CheckBoxLine[i] = new QCheckBox(QString::fromLatin1(captions[l]));
        ComboBoxLine[i] = new QComboBox;
        ComboBoxLine[i]->setMinimumWidth(200);
        EditLine[i] = new QLineEdit;
        EditLine[i]->setMaximumWidth(80);
        QFont bold = EditLine[i]->font();
        bold.setBold(true);
        EditLine[i]->setFont(bold);
        SpeedButtonLine[i] = new QPushButton(QStringLiteral("..."));
        SpeedButtonLine[i]->setMaximumWidth(28);
        LabelLine[i] = new QLabel;
        grid->addWidget(CheckBoxLine[i], l + 1, 0);
        grid->addWidget(ComboBoxLine[i], l + 1, 1);
        grid->addWidget(EditLine[i], l + 1, 2);
        grid->addWidget(SpeedButtonLine[i], l + 1, 3);
        grid->addWidget(LabelLine[i], l + 1, 4);
    }
    CheckBox12 = new QCheckBox(QStringLiteral("Consenti Modifica"));
    Button_LeggiDef = new QPushButton(QStringLiteral("Leggi da Default"));
    Button_LeggiDef->setToolTip(QStringLiteral("Legge ed assegna ai campi le impostazioni di default"));
    Button_SalvaDef = new QPushButton(QStringLiteral("Salva in default"));
    Button_SalvaDef->setToolTip(QStringLiteral("Salva i dati contenuti nei campi nelle impostazioni di default"));
    Button_Iniz = new QPushButton(QStringLiteral("Inizializza"));
    Button_Iniz->setToolTip(QStringLiteral("Inizializza tutti i campi con i valori impostati durante l’installazione"));
    Button_Azzera = new QPushButton(QStringLiteral("Azzera"));
    Button_Azzera->setToolTip(QStringLiteral("Cancella il contenuto di tutti i campi"));
    // The sentence runs on into Label_PnHelp2, so the two labels have to be kept together and
    // changed together.
    Label_PnHelp1 = new QLabel(
        QStringLiteral("Le eventuali variazioni apportate sono attive e vengono utilizzate finché non si esce da"));
    Label_PnHelp2 = new QLabel(QStringLiteral(
        "questa finestra; per renderle definitive bisogna salvarli con il tasto \"Salva in default\""));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CheckBox12);
    buttons->addStretch();
    for (QPushButton* b : {Button_LeggiDef, Button_SalvaDef, Button_Iniz, Button_Azzera})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->addWidget(Label_PnHelp1);
    layout->addWidget(Label_PnHelp2);
    layout->addStretch();
    return page;
}

QWidget* TFormFattSt::buildAdvancePage()
{
    auto* page = new QWidget;
    auto* box = new QGroupBox(QStringLiteral(" Scadenze "));
    Edit1 = new QLineEdit;
    Edit1->setMaximumWidth(90);
    SpeedButton3 = new QPushButton(QStringLiteral("..."));
    SpeedButton3->setToolTip(QStringLiteral("Visualizza tabella associata alle scadenze"));
    SpeedButton3->setMaximumWidth(28);
    Label7 = new QLabel(QStringLiteral("Fattura di"));
    Label8 = new QLabel(QStringLiteral("del"));
    Label6 = new QLabel;
    RadioGroup_Rate = new RadioGroupBox(QStringLiteral(" Calcolo rate "));
    RadioGroup_Rate->setItems({QStringLiteral("automatico "), QStringLiteral("manuale")});
    RadioGroup_Rate->setColumns(2);
    // Starts on the automatic calculation; UpdateAdvanceTab shows the "Calcola" button only for
    // the manual one, index 1.
    RadioGroup_Rate->setItemIndex(0);
    Button3 = new QPushButton(QStringLiteral("Calcola"));
    // One row more than the instalments, because row 0 of the grid itself carries the headings.
    // Data rows therefore count from 1.
    StringGrid2 = new QTableWidget(kAdvanceInstalmentRows + 1, kGridColumns);
    // The fixed part matches the heading row and the two computed columns, number and weekday.
    SetGridFixedCells(StringGrid2, 1, 2);
    StringGrid2->setMinimumHeight(220);
    ComboBox1 = new QComboBox;
    ComboBox1->setMinimumWidth(220);
    JvXPButton1 = new QPushButton(QStringLiteral("Riporta Scadenze"));
    JvXPButton1->setToolTip(QStringLiteral("Riporta le scadenze elencate nello scadenzario selezionato"));
    JvXPButton2 = new QPushButton(QStringLiteral("Visualizza"));
    JvXPButton2->setToolTip(QStringLiteral("Visualizza le scadenze relative allo scadenzario selezionato"));

    auto* top = new QGridLayout(box);
    top->addWidget(new QLabel(QStringLiteral("Codice scadenze")), 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(SpeedButton3, 0, 2);
    top->addWidget(Label7, 0, 3);
    top->addWidget(Label8, 0, 4);
    top->addWidget(Label6, 1, 0, 1, 3);
    top->addWidget(RadioGroup_Rate, 1, 3);
    top->addWidget(Button3, 1, 4);
    auto* book = new QHBoxLayout;
    book->addWidget(new QLabel(QStringLiteral("Scadenzario da aggiornare")));
    book->addWidget(ComboBox1);
    book->addWidget(JvXPButton1);
    book->addWidget(JvXPButton2);
    book->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addWidget(StringGrid2);
    layout->addLayout(book);
    return page;
}

void TFormFattSt::connectJournalAndAdvance()
{
    // The lambdas take the line number by value. A reference to the loop variable would no longer
    // be valid by the time a signal arrives.
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        connect(CheckBoxLine[i], &QCheckBox::clicked, this, [this] { UpdateJournalLineControls(); });
        // activated reports the user's choice only. When ApplyJournalPostingSettings selects an
        // account, it has to refresh the descriptions itself.
        connect(ComboBoxLine[i], &QComboBox::activated, this, [this, l] { RefreshJournalLine(l); });
        connect(EditLine[i], &QLineEdit::editingFinished, this, [this, l] { LeaveJournalCode(l); });
        connect(SpeedButtonLine[i], &QPushButton::clicked, this, [this, l] { PickJournalCode(l); });
        // The filter is a child of the field it watches and is deleted with it. It gives the
        // double-click the same effect as the "..." button.
        EditLine[i]->installEventFilter(new DoubleClickFilter(EditLine[i], [this, l] { PickJournalCode(l); }));
    }
    connect(CheckBox12, &QCheckBox::clicked, this, [this] { UpdateAllowEditControls(); });
    connect(Button_LeggiDef, &QPushButton::clicked, this, [this] { Button_LeggiDefClick(); });
    connect(Button_SalvaDef, &QPushButton::clicked, this, [this] { Button_SalvaDefClick(); });
    connect(Button_Iniz, &QPushButton::clicked, this, [this] { ResetJournalPostingSettings(); });
    connect(Button_Azzera, &QPushButton::clicked, this, [this] { Button_AzzeraClick(); });
    connect(RadioGroup_Rate, &RadioGroupBox::itemClicked, this, [this] { UpdateAdvanceTab(); });
    connect(Button3, &QPushButton::clicked, this, [this] { ComputeAdvanceInstalments(); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(JvXPButton1, &QPushButton::clicked, this, [this] { CopyInstalmentsToDueDateBook(); });
    connect(JvXPButton2, &QPushButton::clicked, this, [this] { ShowDueDateBook(); });
    HandleCellEditorKeysAfterCommit(StringGrid2, [this](int key) {
        // The position is read before anything moves the current cell, so the value tidied is the
        // one just typed.
        const int row = StringGrid2->currentRow();
        const int column = StringGrid2->currentColumn();
        EditAdvanceCell(row, column);
        // Other keys stop here, with the cell tidied but the current cell left where it is.
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        // Enter goes from the date (row, 2) to the amount (row, 3) and from there to the next
        // row's date (row + 1, 2), passing over the paid mark. From the amount or the mark in the
        // last row it stays put.
        if (column < kDateColumn)
            StringGrid2->setCurrentCell(row, column + 1);
        else if (column > kDateColumn && row + 1 < StringGrid2->rowCount())
            StringGrid2->setCurrentCell(row + 1, kDateColumn);
        else if (column == kDateColumn)
            StringGrid2->setCurrentCell(row, column + 1);
    });
}

// --- Journal page -----------------------------------------------------------------------------------

void TFormFattSt::FillJournalAccountLists()
{
    // The lists must be filled before settings are applied, because ApplyJournalPostingSettings
    // selects an account among the items already there.
    FillJournalLineAccounts(ComboBoxLine);
}

void TFormFattSt::UpdateJournalLineControls()
{
    // A line that is switched off is hidden but not emptied: its code and account are still
    // written by BuildJournalPostingSettings and come back when the box is ticked again.
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        const bool on = CheckBoxLine[i]->isChecked();
        for (QWidget* w : std::initializer_list<QWidget*>{EditLine[i], ComboBoxLine[i], LabelLine[i], SpeedButtonLine[i]})
            w->setVisible(on);
    }
}

void TFormFattSt::RefreshJournalLine(int line)
{
    const std::size_t i = std::size_t(line);
    // The description depends on both the account and the code, so the whole trio of widgets is
    // handed over whichever of them has changed.
    ShowJournalLineDescription(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

void TFormFattSt::ShowJournalLineDescriptions()
{
    for (int l = 0; l < 3; ++l)
        RefreshJournalLine(l);
}

void TFormFattSt::LeaveJournalCode(int line)
{
    const std::size_t i = std::size_t(line);
    LeaveJournalLineCode(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

void TFormFattSt::PickJournalCode(int line)
{
    const std::size_t i = std::size_t(line);
    PickJournalLineCode(ComboBoxLine[i], EditLine[i], LabelLine[i]);
}

void TFormFattSt::ApplyJournalPostingSettings(const QString& text)
{
    // Sets the values but not the visibility of the lines. setChecked emits no clicked signal, so
    // the button handlers call UpdateJournalLineControls afterwards.
    const JournalPostingLines lines = ParseJournalPostingSettings(text);
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        CheckBoxLine[i]->setChecked(lines[i].on);
        EditLine[i]->setText(lines[i].code);
        SelectComboItemByAccountPrefix(lines[i].account, ComboBoxLine[i]);
    }
    // Comes after the loop because the descriptions are derived from the codes and accounts just
    // set.
    ShowJournalLineDescriptions();
}

QString TFormFattSt::BuildJournalPostingSettings() const
{
    // The reverse of ApplyJournalPostingSettings, and the two must agree on the fields. Lines that
    // are off are included with their contents.
    JournalPostingLines lines;
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        lines[i].on = CheckBoxLine[i]->isChecked();
        lines[i].code = EditLine[i]->text();
        // Stores the account prefix and not the whole item text; the prefix is also what the
        // selection searches for when the settings are applied again.
        lines[i].account = ExtractAccountPrefix(ComboBoxLine[i]->currentText());
    }
    return FormatJournalPostingSettings(lines);
}

void TFormFattSt::LoadJournalPostingSettings(const QString& text)
{
    // Three candidates are offered: the text given, the user's default and the built-in one.
    // Visibility is left to the caller, as in Button_LeggiDefClick.
    ApplyJournalPostingSettings(
        ChooseJournalPostingSettings(text, DocumentPostingDefaults, BuildDocumentPostingDefaults()));
}

void TFormFattSt::ResetJournalPostingSettings()
{
    // Goes straight to the built-in values. DocumentPostingDefaults is not changed, so "Leggi da
    // Default" can still bring back the user's own.
    ApplyJournalPostingSettings(BuildDocumentPostingDefaults());
    UpdateJournalLineControls();
}

void TFormFattSt::Button_LeggiDefClick()
{
    LoadJournalPostingSettings(QString());
    UpdateJournalLineControls();
}

void TFormFattSt::Button_SalvaDefClick()
{
    // Replaces the default that LoadJournalPostingSettings consults, with the fields just as they
    // stand, including lines that are off or incomplete.
    DocumentPostingDefaults = BuildJournalPostingSettings();
}

void TFormFattSt::Button_AzzeraClick()
{
    if (!AskYesNo(QStringLiteral("Confermi azzeramento campi")))
        return;
    // One group "S|||" for each of the three lines, with nothing in its fields but the S, so codes
    // and accounts are blanked in one pass through the usual method.
    ApplyJournalPostingSettings(QStringLiteral("S|||S|||S|||"));
    UpdateJournalLineControls();
}

bool TFormFattSt::CheckJournalAccounts()
{
    // The accounts matter only if posting is requested. A box that is ticked but hidden does not
    // count; isHidden is used because it does not depend on the page being in front.
    if (!CheckBox5_Pno->isChecked() || CheckBox5_Pno->isHidden())
        return true;
    for (int l = 0; l < 3; ++l) {
        const std::size_t i = std::size_t(l);
        // The first active line lacking an account or a code raises the question, and the answer
        // is returned at once, so several incomplete lines ask just once. True means carry on.
        if (CheckBoxLine[i]->isChecked()
            && (IsBlank(ComboBoxLine[i]->currentText()) || IsBlank(EditLine[i]->text())))
            return AskYesNo(QStringLiteral("Conti Prima Nota non definiti. Continuo"));
    }
    return true;
}

// --- Advance page -----------------------------------------------------------------------------------

void TFormFattSt::UpdateAdvanceTab()
{
    // The conditions hold together or the page is hidden: a change to one of them, Label6
    // included, takes effect here only when this method is called again.
    setPageVisible(TabSheet_Ant, InvoiceAdvanceOn() && RadioButton3->isChecked() && kind_ == 1
                                     && !Label6->text().trimmed().isEmpty() && mode_ == 1);
    Button3->setVisible(RadioGroup_Rate->itemIndex() == 1);
}

void TFormFattSt::FillDueDateBookList()
{
    ComboBox1->clear();
    for (const CodS& book : DueDateBookList)
        ComboBox1->addItem(book.Descr);
    // The stored position may no longer fit the list: 4 in a list of 3 books falls back to 0, and
    // an empty list gives -1. CopyInstalmentsToDueDateBook takes -1 to mean no book.
    const int index = DueDateBookIndex();
    ComboBox1->setCurrentIndex(index >= 0 && index < ComboBox1->count() ? index : (ComboBox1->count() > 0 ? 0 : -1));
}

void TFormFattSt::ShowAdvanceTab()
{
    // The list is rebuilt only when marked stale, so showing the page again keeps the book the
    // user had chosen in ComboBox1.
    if (DispatchState.DueDateBooksStale) {
        DispatchState.DueDateBooksStale = false;
        LoadDueDateBookCodes();
        FillDueDateBookList();
        dueDateBooksLoaded_ = true;
    }
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // A code of 0 means none and is shown as a blank field, which ComputeAdvanceInstalments reads
    // back as 0.
    Edit1->setText(h.COPASC9 == 0 ? QString() : QString::number(h.COPASC9));
    Label7->setText(QStringLiteral("Fattura N° ") + GetDocumentNumberText() + QStringLiteral(" del ")
                    + FormatDateText(h.DGG, h.DMM, h.DAA));
    Label8->setText(QStringLiteral("Totale Fattura ") + FormatNumber(DocumentTotalsFormatCode, false, h.TOT_FATTURA).trimmed());
    // Fills the grid again from the document's header, so instalments typed or computed but not
    // stored are replaced each time this runs.
    ShowStoredInstalments();
}

void TFormFattSt::setGridRows(const std::vector<AdvanceInstalmentRow>& rows)
{
    const QStringList header{QStringLiteral("Rata"), QString(), QStringLiteral("Data"), QStringLiteral("Importo"),
                             QStringLiteral("P")};
    for (int c = 0; c < kGridColumns; ++c)
        SetGridCellText(StringGrid2, 0, c, header[c]);
    // Every instalment has its row: one left out would never reach the due-date book.
    StringGrid2->setRowCount(std::max(kAdvanceInstalmentRows, int(rows.size())) + 1);
    // Blanks the rows left from the previous contents, which may have been more than the new ones.
    // The row count is set first because advanceRowCount depends on it.
    for (int r = 1; r <= advanceRowCount(); ++r)
        for (int c = 1; c < kGridColumns; ++c)
            SetGridCellText(StringGrid2, r, c, QString());
    // Instalment n goes to row n + 1: the first, n = 0, sits right under the headings.
    for (std::size_t n = 0; n < rows.size(); ++n) {
        SetGridCellText(StringGrid2, int(n) + 1, kDateColumn, rows[n].date);
        SetGridCellText(StringGrid2, int(n) + 1, kAmountColumn, rows[n].amount);
        SetGridCellText(StringGrid2, int(n) + 1, kPaidColumn, rows[n].paid);
    }
    // Comes last because the weekdays are worked out from the dates just written.
    numberAdvanceRows();
}

int TFormFattSt::advanceRowCount() const
{
    // Leaves out the heading row, so the data rows run from 1 to this number inclusive.
    return StringGrid2->rowCount() - 1;
}

void TFormFattSt::numberAdvanceRows()
{
    for (int r = 1; r <= advanceRowCount(); ++r) {
        // Empty rows are numbered too, so the user sees where further instalments can be typed.
        SetGridCellText(StringGrid2, r, 0, FormatInteger(r));
        const QString date = GridCellText(StringGrid2, r, kDateColumn).trimmed();
        int d = 0, m = 0, y = 0;
        // A blank or unreadable date gives an empty weekday, which also removes the one left from
        // an earlier date.
        const bool readable = !date.isEmpty() && ParseDateText(date, d, m, y);
        SetGridCellText(StringGrid2, r, 1, readable ? WeekdayShortName(d, m, y) : QString());
    }
}

void TFormFattSt::ShowStoredInstalments()
{
    setGridRows(StoredAdvanceRows(CurrentDocumentHeader.REC.sScadDoc));
}

void TFormFattSt::ComputeAdvanceInstalments()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Uses the code in the field and not the one in the header, so other terms can be tried; the
    // date and total still come from the document. The result replaces what is in the grid.
    setGridRows(ComputeAdvanceRows(ParseIntegerOrZero(Edit1->text().trimmed()), h.DGG, h.DMM, h.DAA, h.TOT_FATTURA));
}

void TFormFattSt::SpeedButton3Click()
{
    QString code;
    PickPaymentTermsCode(Edit1->text(), true, CustomersArchive.get(), code);
    // If no code is picked the field keeps its value, and the instalments are then computed again
    // from it.
    if (!code.isEmpty())
        Edit1->setText(code.trimmed());
    ComputeAdvanceInstalments();
}

void TFormFattSt::EditAdvanceCell(int row, int column)
{
    // Turns away the heading row and the -1 that the grid reports when it has no current cell.
    if (row < 1 || row > advanceRowCount())
        return;
    const QString text = GridCellText(StringGrid2, row, column);
    if (column == kDateColumn) {
        SetGridCellText(StringGrid2, row, column, NormaliseDateTextOrWarn(text));
        // The weekday in column 1 follows from the date, so it is refreshed as soon as the date
        // changes.
        numberAdvanceRows();
    } else if (column == kAmountColumn) {
        SetGridCellText(StringGrid2, row, column, ReformatNumberOrWarn(text, DueDateAmountFormatCode));
    }
}

std::vector<AdvanceInstalmentRow> TFormFattSt::AdvanceRows() const
{
    // Blank rows are returned too, in grid order, so whoever receives the list must expect entries
    // with empty text.
    std::vector<AdvanceInstalmentRow> rows;
    for (int r = 1; r <= advanceRowCount(); ++r)
        rows.push_back({GridCellText(StringGrid2, r, kDateColumn), GridCellText(StringGrid2, r, kAmountColumn),
                        GridCellText(StringGrid2, r, kPaidColumn)});
    return rows;
}

void TFormFattSt::CopyInstalmentsToDueDateBook()
{
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The factor is -1 for a credit note, so that its instalments count against those of the
    // invoices.
    const double sign = h.NotaCreditoOk ? -1 : 1;
    // The payment date is given only when the header says it is to be carried over; otherwise 0
    // stands for no date.
    const int paidDate = h.TrasfIncass ? MakeDateKey35(h.IncG, h.IncM, h.IncA) : 0;
    // Books count from 1 and the list from 0, so the first item gives 1. With no selection, -1
    // gives 0 and nothing is copied.
    const int book = ComboBox1->currentIndex() + 1;
    if (book < 1)
        return;
    const int copied = CopyAdvanceRowsToBook(AdvanceRows(), book, sign, h.DestFattNom1, FormatDocumentNumberWithSeries(),
                                             h.DGG, h.DMM, h.DAA, paidDate);
    // Confirms only if at least one instalment was copied.
    if (copied > 0)
        ShowInfo(QStringLiteral("Le Scadenze sono state riportate"));
}

bool TFormFattSt::FindDueDateBookByName(const QString& name, int& code, QString& description) const
{
    // Upper and lower case are treated alike, and with two books of the same name the first one
    // wins. If none matches, the two output arguments are left untouched.
    for (const CodS& book : DueDateBookList)
        if (book.Descr.compare(name, Qt::CaseInsensitive) == 0) {
            code = book.Codice;
            description = book.Descr;
            return true;
        }
    return false;
}

void TFormFattSt::ShowDueDateBook()
{
    int code = 0;
    QString description;
    // Also reached when the list is empty, since the combo box then has no text to match.
    if (!FindDueDateBookByName(ComboBox1->currentText(), code, description)) {
        ShowError(QStringLiteral("Scadenzario non definito"));
        return;
    }
    // The two shared variables are set before the lock because the path is built from the number.
    // They stay changed even if the lock is not obtained.
    CurrentDueDateBookNumber = FormatIntFourDigits(code);
    CurrentDueDateBookName = description;
    // Being a local variable, it lasts to the end of the method and so covers both the loading and
    // the call that opens the form. Without the lock the book is not loaded.
    HeldNamedLock lock;
    if (!lock.TakeArchive(GetDueDateBookPath(CurrentDueDateBookNumber), QStringLiteral("Scadenze")))
        return;
    LoadDueDateBook();
    OpenDueDatesForm(1, 0, QStringLiteral("scadenze\\in_scadenza.html"));
}

}  // namespace zel
