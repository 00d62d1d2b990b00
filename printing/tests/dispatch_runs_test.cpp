// The runs of the print and dispatch dialog over a small range of documents: what each posting is
// handed, the posted and output marks left on the documents, the printer dialog's cancel, the
// period filter, the PDF files and folders, the e-mail, preview, e-invoice and certified-mail runs.

#include "accounting/journal_posting.h"
#include "accounting/recorded_posting.h"
#include "archive/archive_load.h"
#include "archive/file_dialogs.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/io_checks.h"
#include "core/document_hooks.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/resource_register.h"
#include "core/slot_file.h"
#include "core/users_rights.h"
#include "core/warehouse_hooks.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_posting_record.h"
#include "documents/document_records.h"
#include "documents/document_services.h"
#include "documents/document_storage.h"
#include "output/print_preview.h"
#include "printing/dispatch_runs.h"
#include "printing/document_dispatch.h"
#include "printing/document_dispatch_dialog.h"
#include "documents/document_parameters.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "printing/tests/dispatch_test_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/posting_asks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace zel::dispatch_runs_test {
namespace {

// What the fakes of the other subsystems were handed.
struct StockCall {
    int number;
    int movementType;
    bool quantityFlag, valueFlag, reverse, deferred, statistics;
};
struct StatementCall {
    int number;
    double dare, avere;
};
struct DueDateCall {
    int number;
    double sign;
    QString address, identity;
};
struct JournalCall {
    int number;
    QString description;
    double amount;
};

class DispatchRunsTest : public test::DispatchFolderTest {
protected:
    // The stock area ticked with the mouse, as a user does: the run's button then reads "Scarica".
    static void tickStockWithTheMouse(TFormFattSt& f)
    {
        const auto onMark = [](QWidget* box) { return QPoint(box->height() / 2, box->height() / 2); };
        if (!f.CheckBox13->isChecked())
            test::RealClick(f.CheckBox13, onMark(f.CheckBox13));
        if (!f.CheckBox1_Mag->isChecked())
            test::RealClick(f.CheckBox1_Mag, onMark(f.CheckBox1_Mag));
        ASSERT_FALSE(f.BitBtn6->isHidden());
        ASSERT_EQ(f.BitBtn6->text(), "Scarica");
    }

    void SetUp() override
    {
        test::DispatchFolderTest::SetUp();
        DocPdfFolder = path("Dati/DocPdf/");
        JournalFolder = ArchiveRootFolder;
        writeFile("Dati/Archivi/Conti.Dat", "CS001\r\nCassa\r\nBS002\r\nBanca\r\nBS003\r\nPosta\r\n"
                                            "CS004\r\nClienti\r\nCS005\r\nIVA\r\n");
        DocumentPostingDefaults = QStringLiteral("S|EIF01|04|S|EIF01|05|S|EIF01|04|");
        installFakes();
        SetWaitSecondsHandler([](double) {});
    }
    void installFakes()
    {
        WarehouseServices().PostDocumentRowsToStock = [this](const StockPostingRequest& q) {
            EXPECT_NE(q.rows, nullptr);
            stock.push_back({CurrentDocumentNumber, q.movementType, q.quantity, q.value, q.reverse, q.deferred,
                             q.statistics});
            return true;
        };
        DispatchServiceHooks& s = DispatchServices();
        s.PrintDocumentWithLayout = [this, real = s.PrintDocumentWithLayout](const QString& layout, bool preview,
                                                                             bool pdf, int mode, bool report) {
            if (pdf)
                return real(layout, preview, pdf, mode, report);
            if (preview)
                return true;
            printed.push_back(CurrentDocumentNumber);
            printedLayouts.push_back(layout);
            return !failingPrints.contains(CurrentDocumentNumber);
        };
        s.PostStatementOperation = [this](RecArchivio*, ELEM* party, int, int, int, int, const QString&, const QString&,
                                          double dare, double avere, int number, int, PostingTransaction*) {
            EXPECT_NE(party, nullptr);
            statement.push_back({number, dare, avere});
            return true;
        };
        s.PostDocumentDueDates = [this](const QString&, const QString&, const QString&, const QString& address,
                                        const QString& identity, double sign, int, int, int, bool customers, bool, int book,
                                        int) {
            EXPECT_TRUE(customers);
            EXPECT_EQ(book, 1);
            dueDates.push_back({CurrentDocumentNumber, sign, address, identity});
            return true;
        };
        s.PostJournalRegistrations = [this](std::vector<JournalRegistrationRequest>& requests) {
            for (JournalRegistrationRequest& r : requests) {
                journal.push_back({CurrentDocumentNumber, r.annotation, r.amount});
                r.written = !(CurrentDocumentNumber == failingJournalDocument && r.accountText.startsWith(QStringLiteral("05")));
                if (!r.written)
                    FailedJournalAccounts += QStringLiteral(" \"") + r.accountText + u'"';
            }
        };
    }

    // Invoice n of 100 + 22 % VAT of a customer, dated the n-th of April.
    void saveDocument(int kind, int number, const std::function<void(Rec_TestFatt2v&)>& adjust = {})
    {
        saveInvoice(kind, number, [&](Rec_TestFatt2v& h) {
            h.DestFattNom1 = QStringLiteral("Rossi & Figli");
            h.DestMercNom = QStringLiteral("rossi@example.it");
            h.TipoDocForn2 = kind == 1 ? 3 : 1;
            SetVatTotals(h);
            if (adjust)
                adjust(h);
        });
    }

    // Multi-user work as station 1 "SERVER" of five, with an empty register of names.
    void becomeServerOfFiveStations()
    {
        ASSERT_TRUE(test::BecomeServerOfFiveStations());
    }

    Rec_TestFatt2v stored(int kind, int number)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadCurrentDocument());
        return CurrentDocumentHeader.REC;
    }

    // Two usable layouts for modules 1 and 2, module 1 the default, and every posting ticked.
    void writeModules(int kind)
    {
        for (const char* name : {"Mod1", "Mod2"}) {
            ResetLayoutModel();
            DocumentLayout& m = LayoutModel;
            m.SheetWidth = 210;
            m.SheetHeight = 297;
            m.DetailStartY = 50;
            m.DetailEndY = 100;
            m.RowPitch = 5;
            m.RowFields[1].x1 = 45;
            m.RowFields[1].Lung1 = 100;
            m.RowFields[1].Size1 = 10;
            ASSERT_TRUE(WriteLayoutFile(LayoutFilePath(QString::fromLatin1(name), QStringLiteral("Pdp"))));
        }
        ResetLayoutModel();
        CurrentDocumentKind = kind;
        DocumentParameters = DocumentParameterRecord();
        DocumentParameters.PrintModuleName[0] = QStringLiteral("Mod1");
        DocumentParameters.PrintModuleName[1] = QStringLiteral("Mod2");
        DocumentParameters.DefaultPrintModule = 1;
        DocumentParameters.PostStockOnPrint = true;
        DocumentParameters.PostStatementOnPrint = true;
        DocumentParameters.PostDueDatesOnPrint = true;
        DocumentParameters.PostJournalOnPrint = true;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(kind)));
    }

    // Opens the dialog; the runner acts on the shown form and answers the printer dialog.
    void open(int kind, int number, int mode, const std::function<void(TFormFattSt&)>& act)
    {
        test::ScriptModalForms(test::OnIfShown<QPrintDialog>([&](QPrintDialog&) {
                                   ++printerDialogs;
                                   return printerAccepted ? QDialog::Accepted : QDialog::Rejected;
                               }),
                               test::On<TFormFattSt>([&](TFormFattSt& form) {
                                   form.show();
                                   act(form);
                                   form.hide();
                                   return QDialog::Rejected;
                               }));
        ShowDocumentDispatchDialog(kind, number, mode);
    }

    static void chooseRange(TFormFattSt& f, int first, int last)
    {
        test::RealClick(f.RadioButton4);
        f.SpinEdit1->setValue(first);
        f.SpinEdit2->setValue(last);
    }

    QStringList filesIn(const QString& folder) const { return QDir(folder).entryList(QDir::Files, QDir::Name); }

    std::vector<StockCall> stock;
    std::vector<StatementCall> statement;
    std::vector<DueDateCall> dueDates;
    std::vector<JournalCall> journal;
    std::vector<int> printed;
    QStringList printedLayouts;
    QList<int> failingPrints;  // documents whose pages cannot be drawn
    int failingJournalDocument = 0;
    int printerDialogs = 0;
    bool printerAccepted = true;
};

// Invoice 1 loses its journal on an account, 2 is a credit note and 3 a split-payment invoice: each
// gets what it is owed, and one document's journal failure does not unmark the next ones.
TEST_F(DispatchRunsTest, StampaPostsEachInvoiceOfTheRangeAndMarksWhatWasDone)
{
    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2, [](Rec_TestFatt2v& h) { h.NotaCreditoOk = true; });
    saveDocument(1, 3, [](Rec_TestFatt2v& h) { h.SplitPaymentOk = true; });
    failingJournalDocument = 1;
    open(1, 3, 1, [&](TFormFattSt& f) {
        chooseRange(f, 1, 3);
        test::RealClick(f.BitBtn1_St);
    });
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(printedLayouts.value(0), "Mod1.Pdp");
    ASSERT_EQ(stock.size(), 3u);
    for (const StockCall& c : stock) {
        EXPECT_EQ(c.movementType, 4);
        EXPECT_TRUE(c.quantityFlag && c.valueFlag && c.statistics);
        EXPECT_EQ(c.reverse, c.number == 2);
        EXPECT_FALSE(c.deferred);
    }
    ASSERT_EQ(statement.size(), 3u);
    EXPECT_DOUBLE_EQ(statement[0].dare, 122);
    EXPECT_DOUBLE_EQ(statement[1].dare, 0);  // a credit note swaps the amounts
    EXPECT_DOUBLE_EQ(statement[1].avere, 122);
    ASSERT_EQ(dueDates.size(), 3u);
    EXPECT_EQ(dueDates[1].sign, -1);
    EXPECT_EQ(dueDates[2].sign, 1);

    std::map<int, std::vector<JournalCall>> byDocument;
    for (const JournalCall& c : journal)
        byDocument[c.number].push_back(c);
    ASSERT_EQ(byDocument[2].size(), 3u);
    EXPECT_DOUBLE_EQ(byDocument[2][0].amount, -100);
    EXPECT_DOUBLE_EQ(byDocument[2][1].amount, -22);
    EXPECT_DOUBLE_EQ(byDocument[2][2].amount, -122);
    // Split payment: the taxable line takes the total, the two VAT registrations cancel.
    const std::vector<JournalCall>& split = byDocument[3];
    ASSERT_EQ(split.size(), 4u);
    EXPECT_DOUBLE_EQ(split[0].amount, 122);
    EXPECT_TRUE(split[0].description.endsWith("(Imp) [Split Payment]"));
    EXPECT_DOUBLE_EQ(split[1].amount + split[2].amount, 0);
    EXPECT_TRUE(split[1].description.endsWith("***IVA*** [Split Payment]"));
    EXPECT_TRUE(split[2].description.startsWith("Split Payment -> "));

    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 1 + 2 + 8);
    EXPECT_EQ(int(stored(1, 2).ScaricatoMag), 15);
    EXPECT_EQ(int(stored(1, 3).ScaricatoMag), 15);
    EXPECT_EQ(int(stored(1, 3).StampatoDoc3), 1);
    const QStringList failures = dialogs().texts().filter("§§§");
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains("Nell'aggiornamento della Prima Nota [conti: \"05  IVA\"] [ ND=1/2024 - Rossi & Figli] "
                                     "Esegui successivamente l'aggiornamento"))
        << failures[0].toStdString();
}

// The customers' due-date book held by another station: the run asks nothing, posts nothing of the
// documents whose ledgers it could not take and records nothing for them, and names them at the end
// as not updated; the next run, the book free, posts them.
TEST_F(DispatchRunsTest, ADocumentWhoseLedgersAnotherStationHoldsIsLeftWithoutAQuestion)
{
    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2);
    ASSERT_NO_FATAL_FAILURE(becomeServerOfFiveStations());
    StationNumber = 3;
    ASSERT_TRUE(TakeNamedLock(QStringLiteral("GSCA0001.DAT")));
    StationNumber = 1;
    const auto recorded = [this] {
        QStringList records;
        for (int number : {1, 2}) {
            stored(1, number);
            if (QFile::exists(DocumentPostingRecordPath(QStringLiteral("PsC"))))
                records << QString::number(number);
        }
        return records;
    };
    const auto run = [this] {
        open(1, 2, 1, [&](TFormFattSt& f) {
            chooseRange(f, 1, 2);
            test::RealClick(f.BitBtn1_St);
        });
    };
    run();
    EXPECT_TRUE(dialogs().texts().filter("occupato").isEmpty()) << dialogs().texts().join(" | ").toStdString();
    EXPECT_TRUE(stock.empty() && statement.empty() && dueDates.empty() && journal.empty());
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 0);
    EXPECT_EQ(int(stored(1, 2).ScaricatoMag), 0);
    EXPECT_TRUE(recorded().isEmpty()) << recorded().join(u',').toStdString();
    EXPECT_EQ(dialogs().texts().filter("Documenti non aggiornati del tutto: 1, 2").size(), 1)
        << dialogs().texts().join(" | ").toStdString();

    StationNumber = 3;
    ASSERT_TRUE(ReleaseNamedLock(QStringLiteral("GSCA0001.DAT")));
    StationNumber = 1;
    dialogs().Clear();
    run();
    EXPECT_EQ(stock.size(), 2u);
    EXPECT_EQ(dueDates.size(), 2u);
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 15);
    EXPECT_EQ(int(stored(1, 2).ScaricatoMag), 15);
    EXPECT_TRUE(dialogs().texts().filter("non aggiornati").isEmpty()) << dialogs().texts().join(" | ").toStdString();
}

// A document whose pages could not be drawn is neither marked printed nor passed over in silence;
// its posting stands, and the other documents print and are marked.
TEST_F(DispatchRunsTest, ADocumentThatFailedToPrintIsNamedAndNotMarkedPrinted)
{
    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2);
    saveDocument(1, 3);
    failingPrints = {2};
    open(1, 3, 1, [&](TFormFattSt& f) {
        chooseRange(f, 1, 3);
        test::RealClick(f.BitBtn1_St);
    });
    EXPECT_EQ(printed, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 1);
    EXPECT_EQ(int(stored(1, 2).StampatoDoc3), 0);
    EXPECT_EQ(int(stored(1, 3).StampatoDoc3), 1);
    EXPECT_EQ(int(stored(1, 2).ScaricatoMag), 15);
    const QStringList reports = dialogs().texts().filter("non stampati");
    ASSERT_EQ(reports.size(), 1) << dialogs().texts().join(" | ").toStdString();
    EXPECT_TRUE(reports[0].contains("Stampa non riuscita: documenti non stampati 2.")) << reports[0].toStdString();
}

TEST_F(DispatchRunsTest, ADeliveryNotePostsStockAloneAndAFailedStockLeavesItsBitUnset)
{
    writeModules(2);
    saveDocument(2, 1);
    saveDocument(2, 2);
    WarehouseServices().PostDocumentRowsToStock = [this](const StockPostingRequest& q) {
        stock.push_back({CurrentDocumentNumber, q.movementType, false, false, false, false, false});
        return CurrentDocumentNumber == 1;
    };
    open(2, 2, 1, [&](TFormFattSt& f) {
        chooseRange(f, 1, 2);
        test::RealClick(f.BitBtn1_St);
    });
    ASSERT_EQ(stock.size(), 2u);
    EXPECT_EQ(stock[0].movementType, 3);
    EXPECT_TRUE(statement.empty() && dueDates.empty() && journal.empty());
    EXPECT_EQ(int(stored(2, 1).ScaricatoMag), 1);
    EXPECT_EQ(int(stored(2, 2).ScaricatoMag), 0);
    EXPECT_EQ(int(stored(2, 2).StampatoDoc3), 1);
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains("§§§ Nell'aggiornamento del Magazzino [ ND=2/2024"));
}

// A long run's record (its every state holds the documents noted so far, and each state appended is
// written after the whole file is read) stays a few states long: it does not grow with the square of
// the run's documents.
TEST_F(DispatchRunsTest, TheRunsRecordStaysAFewStatesLongOverALongRun)
{
    writeModules(1);
    constexpr int kDocuments = 40;
    for (int n = 1; n <= kDocuments; ++n)
        saveDocument(1, n, [&](Rec_TestFatt2v& h) { h.DGG = std::uint16_t(1 + (n - 1) % 28); });
    const QString runRecord = StationPostingRecordPath(QStringLiteral("ContabDoc"));
    std::vector<qint64> sizes;
    WarehouseServices().PostDocumentRowsToStock = [&](const StockPostingRequest&) {
        sizes.push_back(QFileInfo(runRecord).size());
        return true;
    };
    ReservedCommandsEnabled = true;
    open(1, 1, 1, [&](TFormFattSt& f) {
        chooseRange(f, 1, kDocuments);
        test::RealClick(f.Button_SoloMag);
    });
    ASSERT_EQ(int(sizes.size()), kDocuments);
    EXPECT_FALSE(QFile::exists(runRecord));
    // The first document's record: one whole state and the one noting it.
    const qint64 largest = *std::max_element(sizes.begin(), sizes.end());
    EXPECT_LE(largest, 4 * sizes.front()) << "first " << sizes.front() << ", last " << sizes.back();
}

// "Scarica" with no area ticked would write nothing: that is said, naming the document when it is
// unloaded already, and the form stays open for a choice; nothing is posted.
TEST_F(DispatchRunsTest, ScaricaWithNoAreaTickedSaysSoAndStaysOpen)
{
    writeModules(2);
    saveDocument(2, 1, [](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
    saveDocument(2, 2);
    const struct {
        int number;
        const char* said;
    } cases[] = {
        {1, "Il documento N. 1 di \"Rossi & Figli\" è già scaricato e nessuna area da aggiornare è spuntata "
            "(\"Quantità Attuale\"): nulla è stato scritto. Per aggiornarlo di nuovo spuntare l'area."},
        {2, "Nulla da aggiornare: nessuna area da aggiornare è spuntata (\"Quantità Attuale\"): nulla è stato "
            "scritto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        dialogs().Clear();
        int result = -1;
        bool stillShown = false;
        open(2, c.number, 1, [&](TFormFattSt& f) {
            // Taken off without a click, the button stays.
            ASSERT_NO_FATAL_FAILURE(tickStockWithTheMouse(f));
            f.CheckBox1_Mag->setChecked(false);
            test::RealClick(f.BitBtn6);
            result = f.result();
            stillShown = f.isVisible();
        });
        EXPECT_TRUE(stillShown);
        EXPECT_NE(result, int(QDialog::Accepted));
        EXPECT_TRUE(stock.empty());
        ASSERT_EQ(dialogs().texts().size(), 1) << dialogs().texts().join(" | ").toStdString();
        EXPECT_TRUE(dialogs().texts()[0].endsWith(QString::fromUtf8(c.said))) << dialogs().texts()[0].toStdString();
    }
}

// "Scarica" whose run updates nothing (a delivery note unloaded already and not unloaded again, one
// the run skips) says so naming the document, and the form stays usable: the next "Scarica" on it
// unloads and closes.
TEST_F(DispatchRunsTest, ScaricaThatUpdatesNothingSaysSoNamingTheDocumentAndStaysUsable)
{
    writeModules(2);
    saveDocument(2, 1, [](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
    saveDocument(2, 2, [](Rec_TestFatt2v& h) { h.NOMECLIFATT = 0; });
    const struct {
        int number;
        std::vector<int> answers;  // to "già scaricato. Confermi nuovo scarico"
        const char* said;
    } cases[] = {
        {1, {kAnswerNo},
         "Nulla da aggiornare: il documento N. 1 di \"Rossi & Figli\" è già scaricato e non è stato aggiornato di "
         "nuovo; nulla è stato scritto."},
        {2, {}, "Nulla da aggiornare: il documento N. 2 di \"Rossi & Figli\" non è stato aggiornato; nulla è stato scritto."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        dialogs().Clear();
        stock.clear();
        bool stillShown = false;
        int result = -1;
        open(2, c.number, 1, [&](TFormFattSt& f) {
            ASSERT_NO_FATAL_FAILURE(tickStockWithTheMouse(f));
            for (int answer : c.answers)
                dialogs().QueueAnswer(answer);
            test::RealClick(f.BitBtn6);
            stillShown = f.isVisible();
            result = f.result();
            EXPECT_TRUE(stock.empty());
            ASSERT_FALSE(dialogs().texts().isEmpty());
            EXPECT_TRUE(dialogs().texts().last().endsWith(QString::fromUtf8(c.said)))
                << dialogs().texts().join(" | ").toStdString();
            if (c.answers.empty())
                return;
            // Still usable: unloading again, confirmed, posts and closes.
            ASSERT_NO_FATAL_FAILURE(tickStockWithTheMouse(f));
            dialogs().QueueAnswer(kAnswerYes);
            test::RealClick(f.BitBtn6);
            EXPECT_EQ(f.result(), int(QDialog::Accepted));
            EXPECT_EQ(stock.size(), 1u);
        });
        EXPECT_TRUE(stillShown);
        EXPECT_NE(result, int(QDialog::Accepted));
    }
}

TEST_F(DispatchRunsTest, APostedDocumentAsksBeforePostingAgainAndTheStockOnlyRunNeitherAsksNorSaves)
{
    writeModules(1);
    saveDocument(1, 1, [](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
    ReservedCommandsEnabled = true;
    open(1, 1, 1, [&](TFormFattSt& f) {
        // The dialog unchecks the posted stock; tick it again to be asked.
        f.CheckBox13->setChecked(true);
        f.CheckBox1_Mag->setChecked(true);
        dialogs().QueueAnswer(kAnswerNo);
        test::RealClick(f.BitBtn1_St);
    });
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains("\"Rossi & Figli\""));
    EXPECT_TRUE(stock.empty() && statement.empty());
    EXPECT_EQ(printed, std::vector<int>{1});
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 1);
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 1);

    dialogs().Clear();
    open(1, 1, 1, [&](TFormFattSt& f) {
        // Stock only: no question, the document is not saved.
        ASSERT_FALSE(f.Button_SoloMag->isHidden());
        test::RealClick(f.Button_SoloMag);
    });
    EXPECT_TRUE(dialogs().shown().empty());
    ASSERT_EQ(stock.size(), 1u);
    EXPECT_TRUE(statement.empty() && journal.empty());
    EXPECT_EQ(printed, std::vector<int>{1});
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 1);
}

// A document marked posted to stock whose stock record a power cut left (the mark kept, some of the
// stock lost): the run completes that record first, naming it, and the record goes only once
// completed; a completion that fails keeps it and leaves the document unposted.
TEST_F(DispatchRunsTest, AStockRecordLeftBesideADocumentMarkedPostedIsCompletedFromItFirst)
{
    writeModules(1);
    ReservedCommandsEnabled = true;
    for (const bool completes : {false, true}) {
        SCOPED_TRACE(completes);
        saveDocument(1, 1, [](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
        CurrentDocumentNumber = 1;
        const QString record = DocumentPostingRecordPath(QStringLiteral("PsM"));
        {
            QFile file(record);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("the stock record a power cut left");
        }
        stock.clear();
        QStringList completed;
        WarehouseServices().PostDocumentRowsToStock = [&](const StockPostingRequest& q) {
            if (!q.rows) {
                completed << q.recordPath;
                return completes;
            }
            stock.push_back({CurrentDocumentNumber, q.movementType, q.quantity, q.value, q.reverse, q.deferred,
                             q.statistics});
            return true;
        };
        dialogs().Clear();
        open(1, 1, 1, [&](TFormFattSt& f) {
            ASSERT_FALSE(f.Button_SoloMag->isHidden());
            test::RealClick(f.Button_SoloMag);
        });
        EXPECT_EQ(completed.join(u'|').toStdString(), record.toStdString());
        EXPECT_EQ(QFile::exists(record), !completes);
        EXPECT_EQ(stock.size(), completes ? 1u : 0u);
    }
}

// "Contabilizza" of an invoice with some areas posted: asked only when a ticked area is posted
// already, and the answer No posts nothing; stock is posted again only when ticked and confirmed.
TEST_F(DispatchRunsTest, PostingTheRemainingAreasAsksOnlyAboutAnAreaPostedAgain)
{
    writeModules(1);
    struct Case {
        int postedBefore;
        bool stockBox;
        std::vector<int> answers;
        bool asked;
        std::size_t stockPosts, statementPosts, dueDatePosts;
        int postedAfter;
    };
    const Case cases[] = {
        {1, false, {}, false, 0, 1, 1, 15},
        {1, true, {kAnswerNo}, true, 0, 0, 0, 1},
        {1, true, {kAnswerYes}, true, 1, 1, 1, 15},
        {1 + 2, false, {kAnswerNo}, true, 0, 0, 0, 3},
    };
    int number = 0;
    for (const Case& c : cases) {
        ++number;
        saveDocument(1, number, [&](Rec_TestFatt2v& h) { h.ScaricatoMag = std::uint8_t(c.postedBefore); });
        stock.clear();
        statement.clear();
        dueDates.clear();
        journal.clear();
        dialogs().Clear();
        open(1, number, 1, [&](TFormFattSt& f) {
            f.CheckBox13->setChecked(true);
            for (QCheckBox* box : {f.CheckBox2_Eco, f.CheckBox4_Sca, f.CheckBox5_Pno})
                box->setChecked(true);
            f.CheckBox1_Mag->setChecked(c.stockBox);
            for (int answer : c.answers)
                dialogs().QueueAnswer(answer);
            test::RealClick(f.BitBtn6);
        });
        const std::string label = "case " + std::to_string(number);
        EXPECT_EQ(dialogs().texts().join(u'\n').contains("già scaricato. Confermi nuovo scarico"), c.asked) << label;
        EXPECT_EQ(stock.size(), c.stockPosts) << label;
        EXPECT_EQ(statement.size(), c.statementPosts) << label;
        EXPECT_EQ(dueDates.size(), c.dueDatePosts) << label;
        EXPECT_EQ(journal.empty(), c.statementPosts == 0) << label;
        EXPECT_EQ(int(stored(1, number).ScaricatoMag), c.postedAfter) << label;
    }
}

// Asked whether a document posted already is to be posted again, the run holds nothing: another
// station can open the document meanwhile. A document another station changed while the user was
// asked is left and named; one left as it was is posted again once, under its lock.
TEST_F(DispatchRunsTest, ADocumentPostedAlreadyIsAskedAboutWithTheDocumentFree)
{
    writeModules(1);
    ASSERT_NO_FATAL_FAILURE(becomeServerOfFiveStations());
    struct Case {
        bool changedMeanwhile;
        std::size_t stockPosts;
        int postedAfter;
        bool named;
    };
    int number = 0;
    for (const Case& c : {Case{false, 1, 15, false}, Case{true, 0, 3, true}}) {
        ++number;
        const std::string label = "document " + std::to_string(number);
        saveDocument(1, number, [&](Rec_TestFatt2v& h) { h.ScaricatoMag = 1; });
        stock.clear();
        dialogs().Clear();
        bool freeWhileAsked = false;
        dialogs().QueueScript([&](const DomandRequest&) {
            QString key;
            BuildDocumentLockKey(key);
            StationNumber = 3;
            freeWhileAsked = TakeNamedLock(key);
            if (freeWhileAsked)
                ReleaseNamedLock(key);
            StationNumber = 1;
            // Another station posts the statement meanwhile.
            if (c.changedMeanwhile) {
                stored(1, number);
                CurrentDocumentHeader.REC.ScaricatoMag = 3;
                EXPECT_TRUE(SaveDocumentHeaderAndKey());
            }
            return DomandResult{kAnswerYes, false};
        });
        open(1, number, 1, [&](TFormFattSt& f) {
            f.CheckBox13->setChecked(true);
            for (QCheckBox* box : {f.CheckBox1_Mag, f.CheckBox2_Eco, f.CheckBox4_Sca, f.CheckBox5_Pno})
                box->setChecked(true);
            test::RealClick(f.BitBtn6);
        });
        EXPECT_TRUE(dialogs().texts().join(u'\n').contains("già scaricato. Confermi nuovo scarico")) << label;
        EXPECT_TRUE(freeWhileAsked) << label;
        EXPECT_EQ(stock.size(), c.stockPosts) << label;
        EXPECT_EQ(int(stored(1, number).ScaricatoMag), c.postedAfter) << label;
        EXPECT_EQ(!dialogs().texts().filter("Documenti non aggiornati del tutto: " + QString::number(number)).isEmpty(),
                  c.named)
            << dialogs().texts().join(" | ").toStdString();
    }
}

TEST_F(DispatchRunsTest, ACancelledPrinterDialogTurnsTheRunIntoPostingOnlyWhenConfirmed)
{
    writeModules(1);
    saveDocument(1, 1);
    printerAccepted = false;
    open(1, 1, 1, [&](TFormFattSt& f) {
        dialogs().QueueAnswer(kAnswerYes);
        test::RealClick(f.BitBtn1_St);
    });
    EXPECT_TRUE(dialogs().texts().join(u'\n').contains("Confermi solo aggiornamento"));
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(stock.size(), 1u);
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 15);
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 0);

    // Without any update box the cancel ends the run at once.
    saveDocument(1, 2);
    stock.clear();
    dialogs().Clear();
    open(1, 2, 1, [&](TFormFattSt& f) {
        f.CheckBox13->setChecked(true);
        for (QCheckBox* box : {f.CheckBox1_Mag, f.CheckBox2_Eco, f.CheckBox4_Sca, f.CheckBox5_Pno})
            box->setChecked(false);
        test::RealClick(f.BitBtn1_St);
    });
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_TRUE(stock.empty());
    EXPECT_EQ(int(stored(1, 2).StampatoDoc3), 0);
}

TEST_F(DispatchRunsTest, ThePeriodChoosesTheDocumentsAndAnEmptyRangeTouchesNothing)
{
    struct Case {
        int item;
        int day, month, year;
        bool in;
    };
    // Today is 10 May 2024.
    const Case cases[] = {
        {4, 1, 4, 2024, true},   {4, 1, 5, 2024, false},  {14, 30, 6, 2024, true}, {14, 1, 7, 2024, false},
        {17, 1, 12, 2024, true}, {18, 8, 5, 2024, true},  {19, 8, 5, 2024, false}, {20, 10, 5, 2024, true},
        {22, 12, 5, 2024, true}, {22, 12, 5, 2023, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateMatchesPeriod(c.item, c.day, c.month, c.year), c.in) << c.item << ' ' << c.day << '/' << c.month;

    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2, [](Rec_TestFatt2v& h) { h.DMM = 5; });
    open(1, 2, 1, [&](TFormFattSt& f) {
        // May: the whole year's numbers, only the second document.
        test::RealClick(f.RadioButton4);
        f.ComboBox_Per->setCurrentIndex(5);
        const DispatchRange range = GetDispatchRange(f);
        EXPECT_EQ(range.first, 1);
        EXPECT_EQ(range.last, 2);
        test::RealClick(f.BitBtn1_St);
        EXPECT_EQ(printed, std::vector<int>{2});
        // A range that ends before it starts does nothing at all.
        printed.clear();
        f.ComboBox_Per->setCurrentIndex(0);
        f.SpinEdit1->setValue(2);
        f.SpinEdit2->setValue(1);
        dialogs().Clear();
        PrintAndPostDocumentRange(f, QStringLiteral("Mod1.Pdp"), true, false);
        EXPECT_TRUE(printed.empty());
        EXPECT_TRUE(dialogs().shown().empty());
    });
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 0);
}

TEST_F(DispatchRunsTest, PdfRunsWriteOneFilePerDocumentWhereTheTargetSays)
{
    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2);
    // A single document: the name is asked.
    std::vector<QString> proposed;
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        proposed.push_back(request.fileName);
        return path("Dati/Scelto");
    });
    AfterPdfCreation = 3;
    open(1, 1, 6, [&](TFormFattSt& f) { test::RealClick(f.BitBtn_Pdf); });
    ASSERT_EQ(proposed.size(), 1u);
    EXPECT_TRUE(fileExists("Dati/Scelto.pdf"));
    EXPECT_TRUE(readFile("Dati/Scelto.pdf").startsWith("%PDF"));
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 2);

    // A range: the exchange folder, module 2 as an extra with "-m2" in its names, and the copy of
    // "Crea anche il PDF" in the document-PDF folder without a mark.
    dialogs().Clear();
    open(1, 2, 1, [&](TFormFattSt& f) {
        chooseRange(f, 1, 2);
        f.CheckBox14->setChecked(true);
        f.PageControl1->setCurrentWidget(f.TabSheet_Mod);
        f.CheckBox_St[1]->setChecked(true);
        f.PageControl1->setCurrentWidget(f.TabSheet_Doc);
        f.CheckBox13->setChecked(true);
        for (QCheckBox* box : {f.CheckBox1_Mag, f.CheckBox2_Eco, f.CheckBox4_Sca, f.CheckBox5_Pno})
            box->setChecked(false);
        test::RealClick(f.BitBtn_Pdf);
    });
    const QStringList exchange = filesIn(ExchangeFolder);
    ASSERT_EQ(exchange.size(), 4) << exchange.join(u'\n').toStdString();
    EXPECT_EQ(exchange.filter("-m2").size(), 2);
    EXPECT_EQ(filesIn(DocPdfFolder).size(), 2);
    EXPECT_TRUE(dialogs().last().request.text.contains("I documenti in PDF sono stati creati nella cartella "));
    EXPECT_TRUE(stock.empty());
    EXPECT_EQ(int(stored(1, 2).StampatoDoc3), 2);

    // Cancelling the save dialog ends the run with nothing made.
    InstallFileDialogChooser([](const FileDialogRequest&) -> std::optional<QString> { return std::nullopt; });
    saveDocument(1, 3);
    open(1, 3, 6, [&](TFormFattSt& f) { test::RealClick(f.BitBtn_Pdf); });
    EXPECT_EQ(int(stored(1, 3).StampatoDoc3), 0);
}

// "-> PDF" of the print dialog posts the ticked areas as well: its hint says so, and the question before
// the run lets a draft PDF for a customer leave the document unposted.
TEST_F(DispatchRunsTest, PdfSaysItPostsAndAsksBeforePosting)
{
    writeModules(1);
    saveDocument(1, 1);
    InstallFileDialogChooser([&](const FileDialogRequest&) -> std::optional<QString> { return path("Dati/Bozza"); });
    AfterPdfCreation = 3;
    QString hint;
    dialogs().QueueAnswer(kAnswerNo);
    open(1, 1, 1, [&](TFormFattSt& f) {
        ASSERT_TRUE(f.CheckBox1_Mag->isChecked());
        hint = f.BitBtn_Pdf->toolTip();
        test::RealClick(f.BitBtn_Pdf);
    });
    EXPECT_TRUE(hint.contains("contabilizza il documento (Magazzino, Estratto Conto Cliente, Scadenzario Clienti, "
                              "Prima Nota Contabile)"))
        << hint.toStdString();
    const QString question = PdfPostingQuestion(
        QStringLiteral("Magazzino, Estratto Conto Cliente, Scadenzario Clienti, Prima Nota Contabile"));
    EXPECT_TRUE(dialogs().texts().contains(question)) << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(fileExists("Dati/Bozza.pdf"));
    EXPECT_TRUE(stock.empty());
    EXPECT_TRUE(statement.empty());
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 0);

    // Confirmed: the PDF and the posting.
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    open(1, 1, 1, [&](TFormFattSt& f) { test::RealClick(f.BitBtn_Pdf); });
    EXPECT_TRUE(dialogs().texts().contains(question));
    EXPECT_EQ(stock.size(), 1u);
    EXPECT_EQ(statement.size(), 1u);
    EXPECT_EQ(int(stored(1, 1).ScaricatoMag), 15);

    // Nothing ticked: no question, the plain hint.
    dialogs().Clear();
    saveDocument(1, 2);
    open(1, 2, 1, [&](TFormFattSt& f) {
        const auto onMark = [](QWidget* box) { return QPoint(box->height() / 2, box->height() / 2); };
        test::RealClick(f.CheckBox13, onMark(f.CheckBox13));  // "Consenti Modifica"
        for (QCheckBox* box : {f.CheckBox1_Mag, f.CheckBox2_Eco, f.CheckBox4_Sca, f.CheckBox5_Pno})
            if (box->isChecked())
                test::RealClick(box, onMark(box));
        ASSERT_FALSE(f.CheckBox1_Mag->isChecked());
        hint = f.BitBtn_Pdf->toolTip();
        test::RealClick(f.BitBtn_Pdf);
    });
    EXPECT_EQ(hint, "Crea un documento PDF ");
    EXPECT_TRUE(dialogs().texts().filter("Confermi la contabilizzazione").isEmpty());
}

// The second document is held by another user: the first and third are mailed with their PDF files,
// and the third, skipped, is not marked as mailed.
TEST_F(DispatchRunsTest, EmailHandsOneMessagePerDocumentAndMarksOnlyTheSentOnes)
{
    writeModules(1);
    saveDocument(1, 1);
    saveDocument(1, 2);
    saveDocument(1, 3);
    LoggedUserName = QStringLiteral("ROSSI");
    CurrentUserNumber = 2;
    UserAccounts[2].PartialAccess = QStringLiteral("DOC");
    DocumentServices().GetCurrentDocumentCreator = [] { return CurrentDocumentNumber == 2 ? 7 : 2; };
    struct Mail {
        int number;
        QString to;
        QStringList attachments;
        bool showSkip;
    };
    std::vector<Mail> mails;
    DispatchServices().ComposeEmail = [&](const QString& to, const QString& attachments, const QString& texts,
                                          bool showSkip, ELEM*, RecArchivio* archive) {
        EXPECT_TRUE(texts.contains("DatiEmail"));
        EXPECT_EQ(archive, CustomersArchive.get());
        mails.push_back({CurrentDocumentNumber, to, attachments.split(u'|'), showSkip});
        DispatchMailOutcome outcome;
        outcome.goOn = true;
        outcome.sent = mails.size() == 1;  // the second message is skipped
        return outcome;
    };
    open(1, 3, 7, [&](TFormFattSt& f) {
        AccessControlOn = true;  // once the dialog is open: the second document is another user's
        chooseRange(f, 1, 3);
        f.PageControl1->setCurrentWidget(f.TabSheet_Mod);
        f.CheckBox_St[1]->setChecked(true);
        test::RealClick(f.Button_Email);
    });
    ASSERT_EQ(mails.size(), 2u);
    EXPECT_EQ(mails[0].number, 1);
    EXPECT_EQ(mails[1].number, 3);
    EXPECT_EQ(mails[0].to, "rossi@example.it");
    EXPECT_TRUE(mails[0].showSkip);
    EXPECT_FALSE(mails[1].showSkip);
    ASSERT_EQ(mails[0].attachments.size(), 2);
    for (const QString& file : mails[0].attachments)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(mails[0].attachments[1].contains("-m2"));
    EXPECT_EQ(filesIn(ExchangeFolder).size(), 4);
    AccessControlOn = false;
    EXPECT_EQ(int(stored(1, 1).StampatoDoc3), 4);
    EXPECT_EQ(int(stored(1, 2).StampatoDoc3), 0);
    EXPECT_EQ(int(stored(1, 3).StampatoDoc3), 0);
}

TEST_F(DispatchRunsTest, ThePreviewNamesItsImageAndOpensTheEditorAtTheClickedPoint)
{
    writeModules(1);
    saveDocument(1, 7);
    QString editedLayout;
    int x = 0, y = 0;
    DispatchServices().ShowPreview = [] {
        PreviewEditRequested = true;
        PreviewPointX = 40;
        PreviewPointY = 60;
    };
    DispatchServices().EditLayoutModel = [&](const QString& name, int px, int py, bool) {
        editedLayout = name;
        x = px;
        y = py;
        return true;
    };
    open(1, 7, 1, [&](TFormFattSt& f) { test::RealClick(f.BitBtn_Anteprima); });
    EXPECT_EQ(PreviewImageFileName, GetDocumentSubtypeName(3) + " 07-24");
    EXPECT_EQ(editedLayout, "Mod1.Pdp");
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 60);
    EXPECT_TRUE(printed.empty());
}

TEST_F(DispatchRunsTest, TheElectronicInvoiceAndCertifiedMailRunsHandEachDocumentOver)
{
    saveDocument(1, 1, [](Rec_TestFatt2v& h) { h.FatturaPaOk = true; });
    std::vector<int> created, sent;
    DispatchServices().ShowEInvoiceCreator = [&](int mode) {
        EXPECT_EQ(mode, 1);
        created.push_back(CurrentDocumentNumber);
        return true;
    };
    DispatchServices().SendEInvoiceByPecAndMarkDocument = [&] {
        sent.push_back(CurrentDocumentNumber);
        return true;
    };
    open(1, 1, 3, [&](TFormFattSt& f) {
        ASSERT_TRUE(f.Button_Elct->isEnabled());
        test::RealClick(f.Button_Elct);
    });
    EXPECT_EQ(created, std::vector<int>{1});
    EXPECT_EQ(dialogs().last().request.text, "Il documento 1 è stato esportato in formato Xml");
    // Mode 4 sends at once, without the form.
    ShowDocumentDispatchDialog(1, 1, 4);
    EXPECT_EQ(sent, std::vector<int>{1});
}

}  // namespace
}  // namespace zel::dispatch_runs_test
