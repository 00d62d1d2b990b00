/*
 * Shows the due-date books in an editable grid, with a second page of settings, and stores both
 * when the user confirms. The constructor builds the controls, then fills them from the stored
 * settings and the book list; until OK nothing typed leaves the controls. SaveBooksAndSettings
 * goes the other way: it rebuilds DueDateBookList from the grid rows, copies the controls into the
 * shared settings and has them written. A book's number ties its row to a file of its own, so an
 * existing row keeps its number and a new row is offered a free one.
 */
#include "accounting/due_date_book_codes_form.h"

#include "accounting/due_date_books.h"
#include "accounting/editor_parts.h"
#include "accounting/journal_forms.h"
#include "archive/personalisation.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/help_viewer.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/shared_names.h"
#include "core/text_preview.h"
#include "core/text_utils.h"
#include "core/users_rights.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace zel {

namespace {

constexpr int kDueDatesModule = 14;
// The grid has at least 99 rows, and at least 20 beyond the books read: 50 books give 99 rows, 90
// books give 110.
constexpr int kBookRows = 99;
constexpr int kSpareRows = 20;
constexpr int kBookListPrintSlot = 17;
// The file of a book is named GSCA plus four digits, so a number above 9999 could not have one.
constexpr int kLastBookNumber = 9999;

// Zero and an empty cell stand for each other: SaveBooksAndSettings reads a blank cell back as 0
// without a numeric error.
QString NumberOrBlank(int n)
{
    return n == 0 ? QString() : QString::number(n);
}

QSpinBox* DaySpin(QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    // QSpinBox pulls a value set from code into this range, so a stored day of 120 would show as
    // 99 and be stored as 99 at the next OK.
    spin->setRange(0, 99);
    return spin;
}

}  // namespace

TFormCdScad::TFormCdScad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCdScad"));
    setWindowTitle(QStringLiteral("Gestione Scadenzari"));
    PageControl = new QTabWidget(this);
    auto* listPage = new QWidget(PageControl);
    StringGrid1 = new QTableWidget(kBookRows + 1, 6, listPage);
    // With the widget's own headers hidden, titles and numbers are ordinary cells in row 0 and
    // column 0. That is why the table has one row more than it offers for books.
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    SetGridFixedCells(StringGrid1, 1, 1);
    ApplyGridStyle(StringGrid1);
    StringGrid1->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->addWidget(StringGrid1);
    PageControl->addTab(listPage, QStringLiteral("Elenco Scadenzari"));

    auto* settingsPage = new QWidget(PageControl);
    CheckAvvio = new QCheckBox(QStringLiteral("Visualizzare le scadenze all'avvio del programma"), settingsPage);
    CheckDicembre = new QCheckBox(QStringLiteral("Spostare le scadenze di dicembre"), settingsPage);
    // The fields of a rule share one container, so that UpdateShiftVisibility shows or hides the
    // whole line at once.
    december_ = new QWidget(settingsPage);
    SpinDicembreDal = DaySpin(december_);
    SpinDicembreGennaio = DaySpin(december_);
    auto* decemberLayout = new QHBoxLayout(december_);
    decemberLayout->setContentsMargins(20, 0, 0, 0);
    decemberLayout->addWidget(new QLabel(QStringLiteral("dal"), december_));
    decemberLayout->addWidget(SpinDicembreDal);
    decemberLayout->addWidget(new QLabel(QStringLiteral("al 31/12 spostarle al"), december_));
    decemberLayout->addWidget(SpinDicembreGennaio);
    decemberLayout->addWidget(new QLabel(QStringLiteral("di gennaio"), december_));
    decemberLayout->addStretch(1);
    CheckAgosto = new QCheckBox(QStringLiteral("Spostare le scadenze di agosto"), settingsPage);
    august_ = new QWidget(settingsPage);
    SpinAgostoDal = DaySpin(august_);
    SpinAgostoAl = DaySpin(august_);
    SpinAgostoGiorno = DaySpin(august_);
    ComboAgostoMese = new QComboBox(august_);
    // The order matters: SaveBooksAndSettings stores the first entry as 0 and the second as 1.
    ComboAgostoMese->addItems({QStringLiteral("Agosto"), QStringLiteral("Settembre")});
    auto* augustLayout = new QHBoxLayout(august_);
    augustLayout->setContentsMargins(20, 0, 0, 0);
    augustLayout->addWidget(new QLabel(QStringLiteral("dal"), august_));
    augustLayout->addWidget(SpinAgostoDal);
    augustLayout->addWidget(new QLabel(QStringLiteral("al "), august_));
    augustLayout->addWidget(SpinAgostoAl);
    augustLayout->addWidget(new QLabel(QStringLiteral("spostarle al"), august_));
    augustLayout->addWidget(SpinAgostoGiorno);
    augustLayout->addWidget(new QLabel(QStringLiteral("di "), august_));
    augustLayout->addWidget(ComboAgostoMese);
    augustLayout->addStretch(1);
    CheckGiorniEffettivi = new QCheckBox(QStringLiteral("Considerare i giorni effettivi di ogni mese (31, 28, 31, 30 ecc.)"), settingsPage);
    CheckGiorniEffettivi->setToolTip(
        QStringLiteral("Se spuntata allora per una scadenza a 60 gg il programma conta 60 gg effettivi e non 2 mesi"));
    CheckScad = new QCheckBox(
        QStringLiteral("Visualizzare le sole scadenze e poi uscire quando si avvia il programma con il parametro SCAD"),
        settingsPage);
    CheckScad->setToolTip(QStringLiteral(
        "Se si spunta questo parametro e si manda in esecuzione il programma con il parametro SCAD allora vengono "
        "visualizzate solo le eventuali scadenze maturate e poi il programma viene chiuso. In questa fase non viene "
        "richiesta la password."));
    auto* settingsLayout = new QVBoxLayout(settingsPage);
    // Each container comes right after its check box. A hidden widget takes no room in a Qt
    // layout, so the boxes below move up when a rule is off.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckAvvio, CheckDicembre, december_, CheckAgosto, august_,
                                                      CheckGiorniEffettivi, CheckScad})
        settingsLayout->addWidget(w);
    settingsLayout->addStretch(1);
    PageControl->addTab(settingsPage, QStringLiteral("Parametri"));

    BitBtnOk = FormButton(QStringLiteral("OK"), this);
    BitBtnAnnulla = FormButton(QStringLiteral("Annulla"), this);
    ButtonStampa = FormButton(QStringLiteral("Stampa"), this);
    ButtonIncolla = FormButton(QStringLiteral("Incolla"), this, QStringLiteral("Incolla il contenuto degli appunti nella tabella"));
    BitBtnHelp = FormButton(QStringLiteral("Help"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonStampa);
    buttons->addWidget(ButtonIncolla);
    buttons->addStretch(1);
    buttons->addWidget(BitBtnHelp);
    buttons->addWidget(BitBtnAnnulla);
    buttons->addWidget(BitBtnOk);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl, 1);
    layout->addLayout(buttons);
    resize(820, 560);
    StringGrid1->setColumnWidth(kNumberColumn, 45);
    StringGrid1->setColumnWidth(kReminderColumn, 60);
    StringGrid1->setColumnWidth(kAheadColumn, 70);
    StringGrid1->setColumnWidth(kBackColumn, 70);
    StringGrid1->setColumnWidth(kUserColumn, 60);
    // The header still governs the widths while hidden: the description takes whatever the five
    // fixed columns leave.
    StringGrid1->horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);

    connect(BitBtnOk, &QPushButton::clicked, this, &TFormCdScad::BitBtnOkClick);
    // Cancelling needs no undo, because typed values reach the settings and the book list in
    // SaveBooksAndSettings alone.
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonStampa, &QPushButton::clicked, this, &TFormCdScad::ButtonStampaClick);
    connect(ButtonIncolla, &QPushButton::clicked, this, &TFormCdScad::ButtonIncollaClick);
    connect(BitBtnHelp, &QPushButton::clicked, this, [] { OpenHelpPage(QStringLiteral("scadenze\\scadenzari.html")); });
    // toggled also fires when setChecked below changes a box, but not when the state stays as it
    // was. The direct call to UpdateShiftVisibility after the loading covers a rule that is off.
    connect(CheckDicembre, &QCheckBox::toggled, this, &TFormCdScad::UpdateShiftVisibility);
    connect(CheckAgosto, &QCheckBox::toggled, this, &TFormCdScad::UpdateShiftVisibility);

    LoadSharedPersonalisationFile();
    LoadBookGrid();
    CheckAvvio->setChecked(ShowDueDatesAtStart());
    CheckDicembre->setChecked(DecemberDueDateRuleOn);
    SpinDicembreDal->setValue(DecemberRuleFromDay);
    SpinDicembreGennaio->setValue(DecemberRuleTargetDay);
    CheckAgosto->setChecked(AugustDueDateRuleOn);
    SpinAgostoDal->setValue(AugustRuleFromDay);
    SpinAgostoAl->setValue(AugustRuleToDay);
    SpinAgostoGiorno->setValue(AugustRuleTargetDay);
    // Any stored value other than 0 shows September: a stored 7 selects index 1 and is written
    // back as 1.
    ComboAgostoMese->setCurrentIndex(AugustRuleTargetMonth == 0 ? 0 : 1);
    CheckGiorniEffettivi->setChecked(DueDateHalfMonthIsFifteenDays);
    CheckScad->setChecked(DueDateReminderOnly());
    UpdateShiftVisibility();
    PageControl->setCurrentIndex(0);
    // Row 0 holds the titles, so the first cell to type in is the description in row 1.
    StringGrid1->setCurrentCell(1, kNameColumn);
}

// Hiding a line does not clear its fields. SaveBooksAndSettings stores the days even with the rule
// off, so they are back when the box is ticked again.
void TFormCdScad::UpdateShiftVisibility()
{
    december_->setVisible(CheckDicembre->isChecked());
    august_->setVisible(CheckAgosto->isChecked());
}

void TFormCdScad::LoadBookGrid()
{
    // Replaces DueDateBookList with what is on disk, so a further call discards grid edits that
    // were not saved.
    LoadDueDateBookCodes();
    // Every book read is shown, with room for new ones: a longer list is never cut at the 99th.
    const int rows = std::max<int>(kBookRows, int(DueDateBookList.size()) + kSpareRows);
    // Without this a reload with fewer books would leave old texts in the lower rows. It empties
    // the title row as well, so the titles are written again each time.
    StringGrid1->clearContents();
    StringGrid1->setRowCount(rows + 1);
    const QStringList titles = {QStringLiteral("N."),       QStringLiteral("Descrizione"), QStringLiteral("Avviso"),
                                QStringLiteral("gg prima"), QStringLiteral("gg dopo"),     QStringLiteral("Utente")};
    for (int column = 0; column < titles.size(); ++column)
        SetGridCellText(StringGrid1, 0, column, titles[column]);
    for (int row = 1; row <= rows; ++row)
        SetGridCellText(StringGrid1, row, kNumberColumn, FormatTwoDigitsPositive(row));
    int row = 1;
    // Books appear in the order of the list, so row and book number may differ: book 7 stored
    // second sits in row 2 and shows 7.
    for (const CodS& book : DueDateBookList) {
        SetGridCellText(StringGrid1, row, kNumberColumn, FormatTwoDigitsPositive(book.Codice));
        SetGridCellText(StringGrid1, row, kNameColumn, book.Descr);
        SetGridCellText(StringGrid1, row, kReminderColumn, book.AvvisoOk ? QStringLiteral("S") : QString());
        SetGridCellText(StringGrid1, row, kAheadColumn, NumberOrBlank(book.ggPrima));
        SetGridCellText(StringGrid1, row, kBackColumn, NumberOrBlank(book.ggDopo));
        SetGridCellText(StringGrid1, row, kUserColumn, NumberOrBlank(book.Utente));
        ++row;
    }
    // The rows past the books show the number a new book there takes: the row's own when it is free,
    // else the first free one.
    std::set<int> used;
    for (const CodS& book : DueDateBookList)
        used.insert(book.Codice);
    // With books 1, 2 and 5 in rows 1 to 3, row 4 shows 4, row 5 shows 3 because 5 is taken, and
    // row 6 shows 6.
    for (; row <= rows; ++row) {
        int number = row;
        if (used.count(number) != 0) {
            number = 1;
            while (used.count(number) != 0)
                ++number;
        }
        SetGridCellText(StringGrid1, row, kNumberColumn, FormatTwoDigitsPositive(number));
        // Marked as used at once, so that the next spare row cannot show the same number.
        used.insert(number);
    }
}

bool TFormCdScad::SaveBooksAndSettings()
{
    // A book keeps the number it was stored with, since its file carries that number; a new row takes
    // the number shown beside it.
    const int last = LastUsedStringGridRow(StringGrid1, kNameColumn, kNameColumn);
    bool numericError = false;
    std::vector<CodS> books;
    std::set<int> used;
    // A blank row between two books enters the list too and uses up its number, but
    // SaveDueDateBookCodes leaves it out of the file. Clearing a description is therefore how a
    // book is taken off the list.
    for (int row = 1; row <= last; ++row) {
        CodS book;
        bool error = false;
        book.Codice = ParseIntegerFlag(GridCellText(StringGrid1, row, kNumberColumn), error);
        // An unreadable, out-of-range or repeated number gives way to the row's own or the next
        // free one above it: in row 5, with 5 and 6 taken by earlier rows, the book gets 7.
        if (error || book.Codice < 1 || book.Codice > kLastBookNumber || used.count(book.Codice) != 0) {
            book.Codice = row;
            while (used.count(book.Codice) != 0)
                ++book.Codice;
        }
        used.insert(book.Codice);
        book.Descr = GridCellText(StringGrid1, row, kNameColumn).trimmed();
        // The first letter decides, in either case: "s" and "Si" turn the reminder on, while a
        // blank or any other text turns it off.
        book.AvvisoOk = GridCellText(StringGrid1, row, kReminderColumn).trimmed().startsWith(u'S', Qt::CaseInsensitive);
        // The three numeric columns share one error flag, so several wrong cells lead to a single
        // message after the save.
        const auto number = [&](int column) {
            const QString text = GridCellText(StringGrid1, row, column).trimmed();
            return text.isEmpty() ? 0 : ParseIntegerFlag(text, numericError);
        };
        book.ggPrima = number(kAheadColumn);
        book.ggDopo = number(kBackColumn);
        book.Utente = number(kUserColumn);
        books.push_back(book);
    }
    // SaveDueDateBookCodes writes this list, so it must be replaced before that call. The new rows
    // stay in memory even if the write fails.
    DueDateBookList = books;

    // The reload has to come before the assignments: after them it would put the stored values
    // back over those of the controls.
    LoadSharedPersonalisationFile();
    DecemberDueDateRuleOn = CheckDicembre->isChecked();
    DecemberRuleFromDay = SpinDicembreDal->value();
    DecemberRuleTargetDay = SpinDicembreGennaio->value();
    AugustDueDateRuleOn = CheckAgosto->isChecked();
    AugustRuleFromDay = SpinAgostoDal->value();
    AugustRuleToDay = SpinAgostoAl->value();
    AugustRuleTargetDay = SpinAgostoGiorno->value();
    AugustRuleTargetMonth = ComboAgostoMese->currentIndex() == 0 ? 0 : 1;
    DueDateHalfMonthIsFifteenDays = CheckGiorniEffettivi->isChecked();
    SaveSharedPersonalisationFile();
    ShowDueDatesAtStart() = CheckAvvio->isChecked();
    DueDateReminderOnly() = CheckScad->isChecked();

    // This result alone decides what is returned. Wrong numbers are reported afterwards but do not
    // hold back the save.
    const bool saved = SaveDueDateBookCodes();
    if (!saved)
        ShowError(QStringLiteral("Nel salvataggio degli scadenzari"));
    if (numericError)
        ShowError(QStringLiteral("Dati numerici errati"));
    return saved;
}

void TFormCdScad::BitBtnOkClick()
{
    // After a failed write the form stays open with the rows as typed, ready for another OK.
    if (SaveBooksAndSettings())
        accept();
}

void TFormCdScad::ButtonStampaClick()
{
    QString mask;
    // The last row to print is looked for from the description onwards. The number column is
    // filled on the spare rows too and would stretch the print over the whole table.
    PreviewGridForPrint(StringGrid1, kBookListPrintSlot, 0, QString(), GetPrintDatePrefix() + windowTitle(), mask,
                        GridLeftAlignedColumns().set(kNumberColumn).set(kNameColumn).set(kReminderColumn), 0,
                        LastUsedStringGridRow(StringGrid1, kNameColumn, kAheadColumn), 0, kUserColumn);
}

void TFormCdScad::ButtonIncollaClick()
{
    // Asked first because the paste goes into the table being edited; the book file changes only
    // with OK.
    if (!AskYesNo(QStringLiteral("Incollo i dati degli appunti sulla tabella")))
        return;
    // The columns start at the description, which leaves out the numbers that tie the rows to
    // their book files.
    PasteClipboardIntoStringGrid(StringGrid1, true, kNameColumn, kUserColumn);
}

void OpenDueDateBookCodesForm()
{
    // Checked before the form is built, because its constructor already reloads the shared
    // settings and the book list.
    if (!CheckModuleAccess(kDueDatesModule, true, true))
        return;
    TFormCdScad form;
    ShowFormModal(form);
}

}  // namespace zel
