// The RiBa form: receipt rows of stored invoices, cell checks through real typing, merging and
// clearing through real clicks, the sort of the summary, the bank data file kept across openings,
// and the history of the runs.

#include "docflow/riba_form.h"

#include "archive/system_parameters.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "docflow/document_summary_form.h"
#include "core/company_sender_data.h"
#include "docflow/riba_data.h"
#include "docflow/riba_file.h"
#include "docflow/riba_tables.h"
#include "docflow/summary_riba_list.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "testsupport/form_check.h"
#include "docflow/tests/summary_documents_fixture.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace zel {
namespace {

// A field table: the heading row, then one row per field of (type, length, O/F, N/A, name).
QByteArray SpecTable(const std::vector<QStringList>& fields)
{
    // The declared row count includes the heading row, and each row has seven cells. The two bank
    // fields therefore give 3 and 7, followed by 21 cells, one per line.
    QByteArray text = "Tabella\r\n" + QByteArray::number(qsizetype(fields.size() + 1)) + "\r\n7\r\n";
    for (const char* heading : {"0", "Rec", "Lung", "O/F", "N/A", "Nome", "Descrizione"})
        text += QByteArray(heading) + "\r\n";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // The row's own number and the description below are added here, so the five cells passed
        // in become the seven the table declares. A field given with fewer than five cells would
        // fail at the name lookup.
        text += QByteArray::number(qsizetype(i + 1)) + "\r\n";
        for (const QString& cell : fields[i])
            text += cell.toLatin1() + "\r\n";
        // The description is derived from the name but differs from it, so an assertion can tell
        // which of the two the form shows: headings use "colonna 3", the length message uses
        // "descrizione colonna 3".
        text += "descrizione " + fields[i].at(4).toLatin1() + "\r\n";
    }
    return text;
}

// Gives each test a program folder with the two field tables in place, plus helpers to store
// invoices and build receipts. Tests that need invoices call store before they open the form,
// because the receipt rows are read from the stored headers.
class RibaFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ArchiveRootFolder = path("Dati/");
        // The reset comes first, since it would otherwise undo the numbering choice on the next
        // line. Plain numbering goes with the numeric references used below, such as 1/2026/A.
        ResetDocumentParameters();
        DocumentParameters.AlphanumericNumbering = false;
        writeFile("Dati/Sys/RiBaDati.txt",
                  SpecTable({{"IB", "5", "O", "N", "ABI assuntrice"}, {"IB", "20", "F", "A", "Ragione sociale"}}));
        // One field per grid column, in column order, so a column's index is also its place in the
        // table. The references are the only mandatory column and the only one limited to 12
        // characters, and the amount is the only numeric one. The typing test depends on these
        // three exceptions.
        std::vector<QStringList> detail;
        for (int c = 0; c < kRibaDetailColumnCount; ++c)
            detail.push_back({QStringLiteral("14"), c == kRibaReferences ? QStringLiteral("12") : QStringLiteral("40"),
                              c == kRibaReferences ? QStringLiteral("O") : QStringLiteral("F"),
                              c == kRibaAmountCents ? QStringLiteral("N") : QStringLiteral("A"),
                              QStringLiteral("colonna ") + QString::number(c)});
        writeFile("Dati/Sys/RiBaDett.txt", SpecTable(detail));
    }

    // Headers of the sales invoices 1..count of a year, series A; each made by the function.
    void store(int year, int count, const std::function<void(Rec_TestFatt2v&, int)>& make)
    {
        // Kind, year and series are globals, and BuildDocumentFileName receives only the
        // extension, so they must be set before the file names are built. They stay set after the
        // call.
        CurrentDocumentKind = 1;
        CurrentDocumentYear = year;
        SetCurrentSeriesIndex(0);
        const test::DocumentSeriesFiles files = test::EncodeDocumentSeries(year, count, [&](Rec_TestFatt2v& h, int n) {
            h.NomeDoc = QStringLiteral("Fattura");
            make(h, n);
        });
        writeAt(BuildDocumentFileName("KEY", false), files.Keys);
        writeAt(BuildDocumentFileName("TST", false), files.Headers);
    }

    // BuildDocumentFileName returns a full path while writeFile expects one relative to the
    // program folder, so the leading base() is cut off. The name must therefore lie under that
    // folder.
    void writeAt(const QString& name, const QByteArray& bytes) { writeFile(name.mid(base().size()), bytes); }

    static QString cell(QTableWidget* grid, int row, int column)
    {
        // A cell that was never filled may have no item at all. It reads as empty text here, so an
        // isEmpty check does not distinguish a missing item from a blank one.
        const QTableWidgetItem* item = grid->item(row, column);
        return item ? item->text() : QString();
    }

    static QStringList receipt(const char* date, const char* cents, const char* customer, const char* reference)
    {
        // The list is created at full width so that columns can be assigned by index; those not
        // set, such as the receipt number, stay empty. Debtor name follows the customer code and
        // the fiscal code is constant, so two receipts with the same customer and date differ only
        // in amount and reference.
        QStringList r(kRibaDetailColumnCount);
        r[kRibaPaymentDate] = QString::fromLatin1(date);
        r[kRibaAmountCents] = QString::fromLatin1(cents);
        r[kRibaCustomerCode] = QString::fromLatin1(customer);
        r[kRibaDebtorName] = QStringLiteral("ROSSI ") + QString::fromLatin1(customer);
        r[kRibaFiscalCode] = QStringLiteral("01234567890");
        r[kRibaReferences] = QString::fromLatin1(reference);
        return r;
    }
};

TEST_F(RibaFormTest, InstalmentsOfTheListedInvoicesBecomeReceiptRows)
{
    // The instalment text holds the count first, then a date and an amount for each. Invoice 1 has
    // three instalments and invoice 2, marked as a credit note, has one, which makes four
    // receipts.
    store(2026, 2, [](Rec_TestFatt2v& h, int n) {
        h.NotaCreditoOk = n == 2;
        h.CodiceFisc = QStringLiteral("RSSMRA80A01H501U");
        h.sScadDoc = n == 1 ? QStringLiteral("3|31/03/2026|100,00|30/04/2026|100,00|31/05/2026|34,50")
                            : QStringLiteral("1|31/03/2026|20,00");
    });
    // Each reference is number/year/series, and a dash separates one from the next.
    TFormRiba form(QStringLiteral("1/2026/A-2/2026/A"));
    form.Prepare();
    // The grid has 101 rows although only four are filled, so its row count says nothing about how
    // many receipts there are. The label's "su 4 RiBa" does.
    EXPECT_EQ(form.GridDett->rowCount(), 101);
    EXPECT_EQ(form.GridDett->horizontalHeaderItem(kRibaReferences)->text(), QStringLiteral("colonna 3"));
    // The three receipts of invoice 1 share the same leading digits and end in 01, 02 and 03, in
    // the order of the instalments.
    EXPECT_EQ(cell(form.GridDett, 0, kRibaReceiptNumber), QStringLiteral("12601"));
    EXPECT_EQ(cell(form.GridDett, 1, kRibaReceiptNumber), QStringLiteral("12602"));
    EXPECT_EQ(cell(form.GridDett, 2, kRibaReceiptNumber), QStringLiteral("12603"));
    // Amounts are held as whole cents without a separator: 34,50 becomes 3450. The credit note's
    // 20,00 becomes -2000, and its minus sign must also reach the summary, checked below.
    EXPECT_EQ(cell(form.GridDett, 2, kRibaAmountCents), QStringLiteral("3450"));
    EXPECT_EQ(cell(form.GridDett, 3, kRibaAmountCents), QStringLiteral("-2000"));
    EXPECT_EQ(cell(form.GridDett, 3, kRibaFiscalCode), QStringLiteral("RSSMRA80A01H501U"));
    // This reference is already 27 characters long while the field table allows 12, so the length
    // limit that cuts typed cells is not applied to rows built from documents.
    EXPECT_TRUE(cell(form.GridDett, 0, kRibaReferences).startsWith(QStringLiteral("Fattura N.01 del 10/01/2026")));
    EXPECT_EQ(cell(form.GridDett, 3, kRibaProgressive), QStringLiteral("4"));
    EXPECT_EQ(cell(form.GridRiep, 3, 2).left(1), QStringLiteral("-"));
    EXPECT_TRUE(form.LabelTot->text().endsWith(QStringLiteral("   su 4 RiBa"))) << form.LabelTot->text().toStdString();

    // A number that is no document is reported, and nothing is added.
    std::vector<QStringList> detail, summary;
    AddDocumentRibaRows(0, detail, summary);
    EXPECT_TRUE(detail.empty());
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Numero documento errato 0")));
}

// Typing goes through the grid's own editor, so the checks run as they do for a user. Setting the
// item's text directly would not exercise the key handling or the commit on Return.
TEST_F(RibaFormTest, TypedCellsAreCheckedAgainstTheirFieldAndPlusCopiesTheCellAbove)
{
    TFormRiba form{QString()};
    form.Prepare();
    form.SetDetailRows({receipt("31/03/2026", "1000", "C1", "Fatt. 1"), receipt("31/03/2026", "500", "C2", "")});
    form.PageControl1->setCurrentIndex(kRibaPageDetail);
    form.show();
    QTableWidget* grid = form.GridDett;
    const auto type = [&](int row, int column, const QString& text) {
        // Focus and current cell are set before the keys are sent, since the grid opens its editor
        // on the current cell. Return then commits the entry, which is when the result can be
        // read.
        grid->setFocus();
        grid->setCurrentCell(row, column);
        test::RealKeyClicks(grid, text);
        test::RealKeyClick(grid, Qt::Key_Return);
    };

    type(1, kRibaReferences, QStringLiteral("+"));
    EXPECT_EQ(cell(grid, 1, kRibaReferences), QStringLiteral("Fatt. 1"));
    // The first row has nothing above it to copy, so the plus sign stays as ordinary text.
    type(0, kRibaReferences, QStringLiteral("+"));
    EXPECT_EQ(cell(grid, 0, kRibaReferences), QStringLiteral("+"));

    // The count is taken first so that the assertion below proves this entry raised a dialog, and
    // an older message cannot satisfy it.
    const std::size_t before = dialogs().shown().size();
    type(1, kRibaReferences, QStringLiteral("Fattura numero 12"));
    // An entry that is too long is reported and also cut to the field's 12 characters: "Fattura
    // numero 12" keeps "Fattura nume".
    EXPECT_EQ(cell(grid, 1, kRibaReferences), QStringLiteral("Fattura nume"));
    ASSERT_GT(dialogs().shown().size(), before);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Lunghezza errata [descrizione colonna 3]")));
    // The field label spells out the table row of the current column: length 12, O as
    // Obbligatorio, A as Alfanumerico, and record type 14 in the brackets.
    EXPECT_TRUE(form.LabelField->text().contains(QStringLiteral("12 car., Obbligatorio, Alfanumerico")));
    EXPECT_TRUE(form.LabelField->text().endsWith(QStringLiteral(" [Rec. 14]")));

    type(0, kRibaAmountCents, QStringLiteral("2500"));
    EXPECT_EQ(cell(grid, 0, kRibaAmountCents), QStringLiteral("2500"));
    EXPECT_TRUE(form.LabelTot->text().endsWith(QStringLiteral("   su 2 RiBa")));
    // The amount is the one column declared N, so letters are refused here, while the same text
    // would pass in an alphanumeric column.
    type(0, kRibaAmountCents, QStringLiteral("abc"));
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral("Numero \"abc\" errato")))
        << cell(grid, 0, kRibaAmountCents).toStdString();

    // Bank data: only the value column, checked against its row of the table (numbers are kept as
    // plain integers; the file pads them with zeros again).
    form.PageControl1->setCurrentIndex(kRibaPageBank);
    // The bank page has to be the current one before its grid can take focus and receive keys.
    form.GridBanca->setFocus();
    form.GridBanca->setCurrentCell(1, 1);
    test::RealKeyClicks(form.GridBanca, QStringLiteral("0306900"));
    test::RealKeyClick(form.GridBanca, Qt::Key_Return);
    // The entry is cut to the field's five characters before it is read as a number: 0306900
    // becomes 03069, then 3069. The opposite order would give 306900 and then 30690.
    EXPECT_EQ(cell(form.GridBanca, 1, 1), QStringLiteral("3069"));
    EXPECT_EQ(cell(form.GridBanca, 1, 0), QStringLiteral("ABI assuntrice"));
}

// Merging joins receipts that agree on customer and date. Rows 0 and 2 both belong to C1 on
// 31/03/2026, so their cents add up, 10000 + 2525 = 12525, and their references are joined with a
// space. The C2 receipt of the same date stays apart.
TEST_F(RibaFormTest, AccorpaAndCancellaThroughRealClicks)
{
    TFormRiba form{QString()};
    form.Prepare();
    form.SetDetailRows({receipt("31/03/2026", "10000", "C1", "Fattura N.1"), receipt("31/03/2026", "5050", "C2", "Fattura N.2"),
                        receipt("31/03/2026", "2525", "C1", "Fattura N.3")});
    form.PageControl1->setCurrentIndex(kRibaPageDetail);
    form.show();
    // Sorting belongs to the summary page, so its button is hidden while the detail page is
    // current.
    EXPECT_FALSE(form.ButtonOrdina->isVisible());
    test::RealClick(form.ButtonAccorpa);
    EXPECT_EQ(cell(form.GridDett, 0, kRibaAmountCents), QStringLiteral("12525"));
    EXPECT_EQ(cell(form.GridDett, 0, kRibaReferences), QStringLiteral("Fattura N.1 Fattura N.3"));
    EXPECT_TRUE(cell(form.GridDett, 2, kRibaAmountCents).isEmpty());
    EXPECT_TRUE(form.LabelTot->text().endsWith(QStringLiteral("   su 2 RiBa")));

    // The delete button works on the grid's current row, so the selection has to be made before
    // the click. The column chosen does not limit it: the whole receipt leaves the total, which
    // drops from 2 to 1.
    form.GridDett->setCurrentCell(1, 3);
    test::RealClick(form.ButtonCancella);
    EXPECT_TRUE(cell(form.GridDett, 1, kRibaReferences).isEmpty());
    EXPECT_TRUE(form.LabelTot->text().endsWith(QStringLiteral("   su 1 RiBa")));
}

// Shown, every grid's headings read whole (the customers' own field names too, which the summary
// takes for its bank columns), and the total stands once on each page.
TEST_F(RibaFormTest, EveryHeadingFitsAndTheTotalStandsOnce)
{
    // The archive must exist, with its field mapping set, before Prepare builds the headings. The
    // second field has a deliberately long name, which makes the width checks below meaningful.
    CustomersArchive = test::MakeTestArchive(
        {{"Ragione Sociale", 20}, {"Denominazione della banca d'appoggio del cliente", 30}}, AClienti7,
        QStringLiteral("CLIENTI"));
    // Points this mapping entry at the archive's second field. That field's name then appears as
    // the heading of summary column 10, which is asserted after the form is shown.
    CustomersArchive->DAT.CorrCampiDef3[33] = 2;
    TFormRiba form{QString()};
    form.Prepare();
    form.SetDetailRows({receipt("31/03/2026", "5002", "C1", "Fattura N.1"), receipt("30/04/2026", "4002", "C2", "Fattura N.2")});
    form.RenumberRibaRows();
    form.show();
    // Widths are measured only once the window is really on screen, when styles and fonts have
    // been applied to the headers.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.GridRiep->horizontalHeaderItem(10)->text(), QStringLiteral("Denominazione della banca d'appoggio del cliente"));
    for (QTableWidget* grid : {form.GridDett, form.GridRiep, form.GridBanca}) {
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c) {
            const QTableWidgetItem* heading = grid->horizontalHeaderItem(c);
            const QString text = heading ? heading->text() : QString();
            // Two measures are used: the header's own size hint, which includes its margins, and
            // the bare text width, which the column must exceed. A column with no heading item
            // counts as empty text.
            EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << text.toStdString();
            EXPECT_GT(grid->columnWidth(c), QFontMetrics(header->font()).horizontalAdvance(text)) << text.toStdString();
        }
    }
    for (int page : {kRibaPageDetail, kRibaPageSummary}) {
        form.PageControl1->setCurrentIndex(page);
        // Pending events are handled after the page change so that label visibility reflects the
        // new page before the labels are collected.
        QCoreApplication::processEvents();
        QStringList totals;
        // The search covers the whole form and keeps only visible labels, so a second total shown
        // on the same page would be found wherever it sits. Both pages must show 5002 + 4002 =
        // 9004 cents, written 90,04.
        for (const QLabel* label : form.findChildren<QLabel*>())
            if (label->isVisible() && label->text().contains(QStringLiteral(" RiBa")))
                totals << label->text();
        ASSERT_EQ(totals.size(), 1) << totals.join(" | ").toStdString();
        EXPECT_TRUE(totals[0].startsWith(QStringLiteral("Totale 90,04"))) << totals[0].toStdString();
        EXPECT_TRUE(totals[0].endsWith(QStringLiteral("   su 2 RiBa")));
    }
    form.close();
    FreeArchiveDescriptor(CustomersArchive);
}

// Dates must be compared as dates and not as text: "30/04/2026" sorts before "31/03/2026" as a
// string, yet April has to come last. The two rows of 31 March are then ordered by debtor, BIANCHI
// before VERDI.
TEST_F(RibaFormTest, OrdinaSortsTheSummaryByDateAndDebtor)
{
    TFormRiba form{QString()};
    form.Prepare();
    const auto row = [](const char* number, const char* date, const char* debtor) {
        QStringList r(kRibaSummaryColumnCount);
        r[0] = QString::fromLatin1(number);
        r[1] = QString::fromLatin1(date);
        r[3] = QStringLiteral("rif ") + QString::fromLatin1(debtor);
        r[4] = QString::fromLatin1(debtor);
        return r;
    };
    form.SetSummaryRows({row("1", "30/04/2026", "BIANCHI"), row("2", "31/03/2026", "VERDI"),
                         row("3", "31/03/2026", "BIANCHI")});
    form.PageControl1->setCurrentIndex(kRibaPageSummary);
    form.show();
    test::RealClick(form.ButtonOrdina);
    EXPECT_EQ(cell(form.GridRiep, 0, 1), QStringLiteral("31/03/2026"));
    EXPECT_EQ(cell(form.GridRiep, 0, 4), QStringLiteral("BIANCHI"));
    EXPECT_EQ(cell(form.GridRiep, 1, 4), QStringLiteral("VERDI"));
    EXPECT_EQ(cell(form.GridRiep, 2, 1), QStringLiteral("30/04/2026"));
    // The first column is renumbered after the sort: this row was entered as number 1 and is now
    // number 3.
    EXPECT_EQ(cell(form.GridRiep, 2, 0), QStringLiteral("3"));
    // The button goes grey once the rows are sorted.
    EXPECT_FALSE(form.ButtonOrdina->isEnabled());
}

TEST_F(RibaFormTest, BankDataAreKeptAcrossOpeningsAndTheCreatedFileIsLogged)
{
    const QString bankFile = path("Altri/riba");
    // The script takes the place of the user while the form is open, and must be installed before
    // OpenRibaForm. It returns Rejected, so the second opening also shows that the settings are
    // kept without the form being accepted.
    test::ScriptModalForm<TFormRiba>([&](TFormRiba& form) {
        form.EditDrb->setText(QStringLiteral("Banca Uno"));
        form.EditFileBanca->setText(bankFile);
        form.CheckObbligatori->setChecked(true);
        form.CheckNumerici->setChecked(true);
        form.GridBanca->item(2, 1)->setText(QStringLiteral("DITTA SRL"));
        form.SetDetailRows({receipt("31/03/2026", "1000", "C1", "Fattura N.1")});
        form.ButtonCreaClick();
        return int(QDialog::Rejected);
    });
    OpenRibaForm(QStringLiteral("1/2026/A"));
    // The path was typed without an extension and the form adds .txt when it writes. The
    // remembered path stays as typed, which is why the last check compares it with bankFile
    // itself.
    QFile written(bankFile + QStringLiteral(".txt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // A single receipt produces nine line ends in the file, counting the lines that open and close
    // it.
    EXPECT_EQ(written.readAll().count("\r\n"), 9);
    QFile history(path("Dati/StRiBa.log"));
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains("Creato il file delle Ri.Ba. per i documenti (1/2026/A) bollettario A"));

    // The values are copied out inside the script because the form is reachable only there; they
    // are compared after the runner has been removed.
    QString shownBank, shownFile;
    test::ScriptModalForm<TFormRiba>([&](TFormRiba& form) {
        shownBank = form.GridBanca->item(2, 1)->text();
        shownFile = form.EditFileBanca->text();
        EXPECT_EQ(form.EditDrb->text(), QStringLiteral("Banca Uno"));
        return int(QDialog::Rejected);
    });
    OpenRibaForm(QString());
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(shownBank, QStringLiteral("DITTA SRL"));
    EXPECT_EQ(shownFile, bankFile);
}

// A new installation: the form's two tables laid down by the installation, the bank page listing
// their rows, the company's own data filling what they give and leaving the SIA code to the user.
TEST_F(RibaFormTest, ANewInstallationsTablesAndTheCompanysDataFillTheBankPage)
{
    // SetUp has already written both tables, and the installation lays down only what is absent.
    // Without these removals the first call would not return 2. The second call returns 0 because
    // both files now exist.
    ASSERT_TRUE(QFile::remove(path("Dati/Sys/RiBaDati.txt")));
    ASSERT_TRUE(QFile::remove(path("Dati/Sys/RiBaDett.txt")));
    EXPECT_EQ(InstallRibaTables(), 2);
    EXPECT_EQ(InstallRibaTables(), 0);
    // The bank codes are cut from the IBAN: after IT60X come 05428 for the ABI, 11101 for the CAB
    // and 000000123456 for the account. The ABI fills two rows, receiving bank and presenting
    // bank, and keeps its leading zero.
    CompanySenderData.values = {{"CedentePrestatore/IdFiscaleIVA/IdCodice", "09876540155"},
                                {"CedentePrestatore/Anagrafica/Denominazione", "Ferramenta Bianchi Srl"},
                                {"CedentePrestatore/Sede/Indirizzo", "Via Garibaldi 5"},
                                {"CedentePrestatore/Sede/CAP", "20121"},
                                {"CedentePrestatore/Sede/Comune", "Milano"},
                                {"CedentePrestatore/Sede/Provincia", "MI"},
                                {"DatiPagamento/IBAN", "IT60X0542811101000000123456"}};
    QStringList names, values, headings;
    test::ScriptModalForm<TFormRiba>([&](TFormRiba& form) {
        // Row 0 holds no field, so reading starts at 1. The lists built here are therefore one
        // behind the grid: values[13] is grid row 14.
        for (int r = 1; r < form.GridBanca->rowCount(); ++r) {
            names << cell(form.GridBanca, r, 0);
            values << cell(form.GridBanca, r, 1);
        }
        for (int c = 0; c < form.GridDett->columnCount(); ++c) {
            headings << form.GridDett->horizontalHeaderItem(c)->text();
            const int needed = form.GridDett->horizontalHeader()->fontMetrics().horizontalAdvance(headings.last());
            EXPECT_GE(form.GridDett->columnWidth(c), needed) << headings.last().toStdString();
        }
        // One total on the form.
        EXPECT_TRUE(form.LabelTot2->isHidden());
        // Typed in the one field whose value the company's data cannot supply, to check below that
        // it is written to the bank's file.
        form.GridBanca->item(1, 1)->setText(QStringLiteral("AB12C"));
        return int(QDialog::Rejected);
    });
    OpenRibaForm(QString());
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(names, (QStringList{"Codice SIA mittente", "ABI banca ricevente", "Campo a disposizione",
                                  "Qualificatore flusso", "ABI banca assuntrice", "CAB banca assuntrice",
                                  "Conto corrente", "Codice azienda", "Codice fiscale creditore",
                                  "Denominazione creditore", "Dati ulteriori creditore", "Numero autorizzazione",
                                  "Data autorizzazione", "Descrizione creditore"}));
    ASSERT_EQ(values.size(), 14);
    EXPECT_EQ(values.mid(0, 10), (QStringList{"", "05428", "", "", "05428", "11101", "000000123456", "", "09876540155",
                                              "Ferramenta Bianchi Srl"}));
    EXPECT_TRUE(values[13].startsWith("Ferramenta Bianchi Srl  Via Garibaldi 5")) << values[13].toStdString();
    ASSERT_EQ(headings.size(), kRibaDetailColumnCount);
    EXPECT_EQ(headings.first(), "N.");
    EXPECT_EQ(headings[kRibaAmountCents], "Importo (cent.)");
    // The code typed is kept in the bank's file; the company's data never replace a value typed.
    RibaBankSettings kept;
    // Fifteen places for fourteen fields: index 0 is unused so that an index equals the grid row.
    // Hence the SIA code is at 1 and the creditor's name at 10.
    kept.bankValues = QStringList(15);
    ASSERT_TRUE(LoadRibaBankFile(RibaBankFilePath(QStringLiteral("Banca")), kept));
    EXPECT_EQ(kept.bankValues.value(1), "AB12C");
    // The name now differs from the company's own, so a fill that overwrote existing values would
    // be noticed. The return value of 0 says that no value was filled in.
    kept.bankValues[10] = "Bianchi";
    EXPECT_EQ(FillRibaBankValuesFromCompany(kept.bankValues), 0);
    EXPECT_EQ(kept.bankValues[10], "Bianchi");
}

TEST_F(RibaFormTest, TheSummaryListsInvoicesOnceAndHandsThemToTheRibaForm)
{
    // The due amounts are 10,00 for invoice 1 and 20,00 for invoice 2. They deliberately differ
    // from the totals put in the summary grid below, so the source of each figure can be
    // recognised.
    store(2026, 2, [](Rec_TestFatt2v& h, int n) { h.sScadDoc = QStringLiteral("1|31/03/2026|") + QString::number(n) + QStringLiteral("0,00"); });
    DocumentSummary s;
    s.Kind = 1;
    s.Mode = 0;
    SummaryColumnFlags flags;
    flags.Kind = 1;
    flags.Mode = 0;
    // The layout has to be built before the grid is prepared and filled, because the cells are
    // addressed by role and the layout gives each role its column. Kind and mode are the same in
    // the flags and the summary.
    s.Layout = BuildSummaryColumns(flags);
    PrepareSummaryGrid(s);
    for (int n = 1; n <= 2; ++n) {
        s.Grid.set(n, s.Layout, SummaryRole::Doc, QString::number(n));
        s.Grid.set(n, s.Layout, SummaryRole::NumberText, QString::number(n));
        s.Grid.set(n, s.Layout, SummaryRole::Date, QStringLiteral("10/01/2026"));
        s.Grid.set(n, s.Layout, SummaryRole::Series, QStringLiteral("A"));
        s.Grid.set(n, s.Layout, SummaryRole::Total, QStringLiteral("100,00"));
        s.Grid.set(n, s.Layout, SummaryRole::Collected, QStringLiteral("30,00"));
    }
    SummaryRibaList list;
    EXPECT_TRUE(AddToRibaList(list, s, 1));
    // Adding an invoice already listed returns false and leaves both the references and the amount
    // unchanged.
    EXPECT_FALSE(AddToRibaList(list, s, 1));
    EXPECT_TRUE(AddToRibaList(list, s, 2));
    EXPECT_EQ(list.References, QStringLiteral("-1/2026/A-2/2026/A"));
    // The list adds up what is still to collect, total less collected: 100 - 30 = 70 for each
    // invoice, 140 for two. Removing one takes away its 70 together with its reference and number
    // text.
    EXPECT_DOUBLE_EQ(list.Amount, 140.0);
    EXPECT_TRUE(RemoveFromRibaList(list, s, 1));
    EXPECT_EQ(list.References, QStringLiteral("-2/2026/A"));
    EXPECT_EQ(list.NumberTexts, QStringLiteral("-2"));
    EXPECT_DOUBLE_EQ(list.Amount, 70.0);

    TFormRiepil summaryForm(s);
    summaryForm.ShowRows();
    summaryForm.show();
    // A real click needs a visible button, so the tab page that holds it is brought to the front
    // first.
    summaryForm.PageControl2->setCurrentWidget(summaryForm.Button_RibaAdd->parentWidget());
    summaryForm.JvSg->setCurrentCell(1, 1);
    test::RealClick(summaryForm.Button_RibaAdd);
    summaryForm.JvSg->setCurrentCell(2, 1);
    test::RealClick(summaryForm.Button_RibaAdd);
    EXPECT_EQ(summaryForm.EditRibaList->text(), QStringLiteral("-1/2026/A-2/2026/A"));
    QStringList receipts;
    // The script is installed before the create button is clicked, since that click opens the RiBa
    // form. The list arrives without its leading dash.
    test::ScriptModalForm<TFormRiba>([&](TFormRiba& form) {
        EXPECT_EQ(form.DocumentList(), QStringLiteral("1/2026/A-2/2026/A"));
        receipts << form.GridDett->item(0, kRibaAmountCents)->text() << form.GridDett->item(1, kRibaAmountCents)->text();
        return int(QDialog::Rejected);
    });
    test::RealClick(summaryForm.Button_RibaCreate);
    InstallModalFormRunner(nullptr);
    // The receipts carry the instalments of the stored invoices, 1000 and 2000 cents, and not the
    // 70,00 still open that the summary counted for each.
    EXPECT_EQ(receipts, (QStringList{QStringLiteral("1000"), QStringLiteral("2000")}));
}

}  // namespace
}  // namespace zel
