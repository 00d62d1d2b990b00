// Posting a purchase document from the detail editor: which areas run with which arguments, the
// failures reported per area, the posted-area flags and the closing of the form.

#include "accounting/journal_posting.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/record_set_aside.h"
#include "accounting/recorded_posting.h"
#include "accounting/statement_operations.h"
#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/accounting_hooks.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/resource_register.h"
#include "core/shared_names.h"
#include "core/slot_file.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/detail_totals.h"
#include "documents/document_kinds.h"
#include "documents/document_posting.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/posting_asks.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>
#include <vector>

namespace zel {
namespace {

struct StockCall {
    QString party, reference;
    int type = -1, day = 0, month = 0, year = 0;
    bool quantity = false, value = false, reverse = false, deferred = false, statistics = false;
    int rows = 0;
};
struct StatementCall {
    QString description, reference;
    double dare = 0, avere = 0;
    int number = 0;
};
struct DueDatesCall {
    QString instalments, party, number, notes;
    double factor = 0;
    bool customerBook = true, paid = false;
    int book = 0, paymentDate = 0;
};
struct JournalCall {
    int day = 0, month = 0, year = 0;
    QString code, annotation, account;
    double amount = 0;
    bool payment = false, warnZero = false;
};

class DocumentPostingTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        // A busy statement file is retried at once: the retries are counted, not waited out.
        SetWaitSecondsHandler([](double) {});
        SuppliersArchive = test::MakeTestArchive({{"Nome", 30}}, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->DAT.CorrCampiDef3[1] = 1;
        supplier = test::AppendTestElement(*SuppliersArchive, 4, test::MakeTestRecord(*SuppliersArchive, {{1, "Ferramenta"}}));
        // The cursor stands on another supplier: the statement still goes to the document's own.
        SuppliersArchive->PElemtr = test::AppendTestElement(
            *SuppliersArchive, 9, test::MakeTestRecord(*SuppliersArchive, {{1, "Altro"}}));
        CashAccountingVat = false;
        ShowJournalProgressive = true;
        NextJournalProgressive = 120;
        DocumentPostingServiceSet& s = DocumentPostingServices();
        s.PostDocumentRowsToStock = [this](const StockPostingRequest& q) {
            int n = 0;
            for (ARTC* r = q.rows; r; r = r->Pasucc)
                ++n;
            stock.push_back({q.partyName, q.documentReference, q.movementType, q.day, q.month, q.year, q.quantity,
                             q.value, q.reverse, q.deferred, q.statistics, n});
            return stockSucceeds;
        };
        s.PostStatementOperation = [this](RecArchivio*, ELEM* party, int, int, int, int, const QString& description,
                                          const QString& reference, double dare, double avere, int number, int,
                                          PostingTransaction*) {
            EXPECT_EQ(party, supplier);
            statement.push_back({description, reference, dare, avere, number});
            return true;
        };
        s.PostDocumentDueDates = [this](const QString& instalments, const QString& party, const QString& number,
                                        const QString&, const QString& notes, double factor, int, int, int,
                                        bool customerBook, bool paid, int book, int paymentDate) {
            dueDates.push_back({instalments, party, number, notes, factor, customerBook, paid, book, paymentDate});
            return true;
        };
        s.PostJournalRegistrations = [this](std::vector<JournalRegistrationRequest>& requests) {
            for (JournalRegistrationRequest& r : requests) {
                journal.push_back({r.day, r.month, r.year, r.code, r.annotation, r.accountText, r.amount,
                                   r.collectionOrPayment, r.warnZero});
                r.written = !r.accountText.contains(QStringLiteral("Rotto"));
                if (!r.written)
                    FailedJournalAccounts += QStringLiteral(" \"") + r.accountText + u'"';
                else
                    ++NextJournalProgressive;
            }
        };
    }
    void TearDown() override
    {
        if (DetailFormInstance().isVisible())
            DetailFormInstance().hide();
        FreeDetailRows();
        FreeArchiveDescriptor(SuppliersArchive);
        SetWaitSecondsHandler(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // A purchase document of two rows loaded into the header and detail forms, every area ticked,
    // the journal lines A to C with their accounts.
    TFormMfat3& open(int kind, int subType, bool creditNote = false)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        CurrentDocumentNumber = 1234;
        // The session's save settles a posting's record; these postings are not saved, each case
        // posts anew.
        QFile::remove(DocumentPostingRecordPath(QStringLiteral("PsC")));
        ResetDocumentParameters();
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.TipoDocForn2 = std::uint8_t(subType);
        h.NotaCreditoOk = creditNote;
        h.DestFattNom1 = QStringLiteral("Ferramenta");
        h.NOMECLIFATT = 4;
        h.NumDoc = 1234;
        h.NUM_FATT = 55;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.sScadDoc = QStringLiteral("1|30/04/2024|122,00|");
        SetHeaderFormCaptions();
        HeaderFormState.HeaderPostedFlags = 0;
        FreeDetailRows();
        for (const char* code : {"VITE", "DADO"}) {
            ARTC row;
            row.REC.CODART = QString::fromUtf8(code);
            row.REC.DSCR = QString::fromUtf8(code);
            row.REC.QTA1 = 2;
            row.REC.PRZ = 25;
            row.REC.IVA3 = 22;
            AppendDetailRow(row);
        }
        DetailFormState.EditPermission = true;
        PrepareDetailFormForKind();
        ApplyEditPermission();
        FillDetailGridFromRows();
        ReadDueDateTable(h.sScadDoc);
        TFormMfat3& f = DetailFormInstance();
        // Registered on the invoice's own day, as the editor fills it.
        f.DateTimePicker1->setDate(QDate(2024, 4, 3));
        f.DateTimePicker2->setDate(QDate(2024, 4, 3));
        for (QCheckBox* b : {f.CheckBox_Mag, f.CheckBox_EstC, f.CheckBox_Pnota, f.CheckBox_Scad})
            b->setChecked(true);
        f.Edit5_imp->setText(FormatNumber(DocumentTotalsFormatCode, false, 100));
        f.Edit6_iva->setText(FormatNumber(DocumentTotalsFormatCode, false, 22));
        f.Edit7_tot->setText(FormatNumber(DocumentTotalsFormatCode, false, 122));
        f.SpinEdit5->setValue(2);
        TFrameDatPnco& frame = *f.FrameDatPnco1;
        const char* accounts[4] = {"05 Acquisti", "06 IVA", "07 Fornitori", "08 Cassa"};
        for (int i = 0; i < 4; ++i) {
            frame.CheckBox[size_t(i)]->setChecked(i < 3);
            frame.ComboBox[size_t(i)]->setEditable(true);
            frame.ComboBox[size_t(i)]->setEditText(QString::fromUtf8(accounts[i]));
            frame.Edit[size_t(i)]->setText(QStringLiteral("UPF0") + QString::number(i + 1));
        }
        DetailFormState.ExitCode = 0;
        return f;
    }

    ELEM* supplier = nullptr;
    bool stockSucceeds = true;
    std::vector<StockCall> stock;
    std::vector<StatementCall> statement;
    std::vector<DueDatesCall> dueDates;
    std::vector<JournalCall> journal;
};

TEST_F(DocumentPostingTest, MovementTypeAndFlagsByKindAndSubType)
{
    struct Case {
        int kind, subType;
        int type;
        bool quantity, value, deferred, accounts;
    };
    const Case cases[] = {
        {6, 1, 0, true, false, false, false},  // purchase DdT: stock only, whatever is ticked
        {5, 3, 1, true, true, false, true},    // immediate invoice
        {5, 11, 1, true, true, false, true},
        {5, 2, 0, false, true, false, true},   // deferred invoice
        {5, 10, 0, false, true, true, true},
    };
    for (const Case& c : cases) {
        open(c.kind, c.subType);
        stock.clear();
        statement.clear();
        dueDates.clear();
        journal.clear();
        PostDocument(false);
        ASSERT_EQ(stock.size(), 1u) << c.kind << "/" << c.subType;
        const StockCall& s = stock[0];
        EXPECT_EQ(s.type, c.type) << c.subType;
        EXPECT_EQ(s.quantity, c.quantity) << c.subType;
        EXPECT_EQ(s.value, c.value) << c.subType;
        EXPECT_EQ(s.deferred, c.deferred) << c.subType;
        EXPECT_FALSE(s.reverse);
        EXPECT_TRUE(s.statistics);
        EXPECT_EQ(s.rows, 2);
        EXPECT_EQ(s.party, "Ferramenta");
        EXPECT_EQ(s.day, 3);
        EXPECT_EQ(s.year, 2024);
        EXPECT_EQ(statement.size(), c.accounts ? 1u : 0u) << c.subType;
        EXPECT_EQ(dueDates.size(), c.accounts ? 1u : 0u);
        EXPECT_EQ(journal.empty(), !c.accounts);
        EXPECT_EQ(DetailFormState.ExitCode, 10);
        EXPECT_TRUE(CurrentDocumentRows.empty());
        EXPECT_EQ(HeaderFormState.HeaderPostedFlags, c.accounts ? 15 : 1) << c.subType;
        EXPECT_TRUE(HeaderFormInstance().CheckBox2->isChecked());
    }
    // A deferred invoice warns first.
    WarnOnDeferredInvoicePosting = true;
    dialogs().Clear();
    open(5, 10);
    PostDocument(false);
    EXPECT_TRUE(dialogs().texts().join(u'|').contains("Scarico la fattura differita N. "))
        << dialogs().texts().join(u'|').toStdString();
}

TEST_F(DocumentPostingTest, InvoiceAndCreditNoteAmountsTextsAndSigns)
{
    DueDateNotesExtraDataNumber = 2;
    open(5, 3);
    CurrentDocumentHeader.REC.RISPOSTE3[1] = QStringLiteral("nota");
    HeaderFormInstance();
    PostDocument(false);
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_EQ(statement[0].description, "V/s Fattura");
    EXPECT_EQ(statement[0].dare, 0);
    EXPECT_EQ(statement[0].avere, 122);
    EXPECT_EQ(statement[0].number, 1234);
    ASSERT_EQ(dueDates.size(), 1u);
    EXPECT_EQ(dueDates[0].factor, 1);
    EXPECT_FALSE(dueDates[0].customerBook);
    EXPECT_EQ(dueDates[0].book, 2);
    EXPECT_EQ(dueDates[0].instalments, "1|30/04/2024|122,00|");
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_TRUE(journal[0].annotation.endsWith("(Imp)"));
    EXPECT_EQ(journal[0].amount, 100);
    EXPECT_EQ(journal[0].code, "UPF01");
    EXPECT_EQ(journal[0].account, "05 Acquisti");
    EXPECT_TRUE(journal[1].annotation.endsWith("***IVA***"));
    EXPECT_EQ(journal[1].amount, 22);
    EXPECT_TRUE(journal[2].annotation.endsWith("(Tot)"));
    EXPECT_EQ(journal[2].amount, 122);
    // Two registrations or more: the range and no "Contabilizzazione effettuata".
    EXPECT_TRUE(dialogs().texts().contains("Registrazioni di Prima Nota effettuate dal 120 al 122"))
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_FALSE(dialogs().texts().contains("Contabilizzazione effettuata"));

    // A credit note with split payment: Dare, every journal amount and due date negated, the split
    // line positive. Its stored total leaves the VAT out (the supplier is owed the taxable alone),
    // whatever the boxes of the Vari page were given.
    statement.clear();
    dueDates.clear();
    journal.clear();
    open(5, 3, true);
    CurrentDocumentHeader.REC.SplitPaymentOk = true;
    HeaderFormInstance().CheckBox_SpPy->setChecked(true);
    PostDocument(false);
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_EQ(statement[0].description, "V/s Nota di Credito");
    EXPECT_EQ(statement[0].dare, 100);
    EXPECT_EQ(statement[0].avere, 0);
    EXPECT_EQ(dueDates[0].factor, -1);
    ASSERT_EQ(journal.size(), 4u);
    EXPECT_EQ(journal[0].amount, -100);
    EXPECT_EQ(journal[1].amount, -22);
    EXPECT_TRUE(journal[2].annotation.startsWith("Split Payment -> "));
    EXPECT_EQ(journal[2].amount, 22);
    EXPECT_EQ(journal[2].account, "06 IVA");
    EXPECT_EQ(journal[3].amount, -100);
}

// Two rates whose VAT rounds to nothing rate by rate, while the editor's quick pass, rounding once
// over both, shows a cent: every area takes the stored totals, as the VAT register has them.
TEST_F(DocumentPostingTest, TheStoredTotalsArePostedNotTheEditorsQuickOnes)
{
    TFormMfat3& f = open(5, 3);
    FreeDetailRows();
    for (const auto& [price, vat] : {std::pair{0.02, 22.0}, {0.04, 10.0}}) {
        ARTC row;
        row.REC.CODART = QStringLiteral("VITE");
        row.REC.DSCR = QStringLiteral("VITE");
        row.REC.QTA1 = 1;
        row.REC.PRZ = price;
        row.REC.IVA3 = vat;
        AppendDetailRow(row);
    }
    FillDetailGridFromRows();
    f.Edit5_imp->setText(QStringLiteral("0,06"));
    f.Edit6_iva->setText(QStringLiteral("0,01"));
    f.Edit7_tot->setText(QStringLiteral("0,07"));
    PostDocument(false);
    EXPECT_NEAR(CurrentDocumentHeader.REC.TOT_IMPOSTA, 0, 1e-9);
    ASSERT_EQ(statement.size(), 1u);
    EXPECT_NEAR(statement[0].avere, 0.06, 1e-9);
    ASSERT_EQ(dueDates.size(), 1u);
    EXPECT_EQ(dueDates[0].instalments, "1|30/04/2024|0,06|");
    ASSERT_EQ(journal.size(), 3u);
    EXPECT_NEAR(journal[0].amount, 0.06, 1e-9);
    EXPECT_NEAR(journal[1].amount, 0, 1e-9);
    EXPECT_NEAR(journal[2].amount, 0.06, 1e-9);
}

TEST_F(DocumentPostingTest, CashVatFailuresAndStockOnly)
{
    // Cash-basis VAT skips line B; a failing journal account is named and keeps bit 4 clear; a
    // failed stock posting is reported and keeps bit 1 clear.
    CashAccountingVat = true;
    TFormMfat3& f = open(5, 3);
    HeaderFormInstance().CheckBox_Iva->setChecked(true);
    CurrentDocumentHeader.REC.TpIvaPerCassa = 1;
    f.FrameDatPnco1->ComboBox[2]->setEditText(QStringLiteral("07 Rotto"));
    stockSucceeds = false;
    PostDocument(false);
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_TRUE(journal[0].annotation.endsWith("(Imp)"));
    EXPECT_TRUE(journal[1].annotation.endsWith("(Tot)"));
    const QStringList texts = dialogs().texts();
    const QString stockError = QStringLiteral("§§§ Nell'aggiornamento del Magazzino [ ND=") + FormatInteger(1234)
                               + QStringLiteral("/2024 - Ferramenta] Esegui successivamente l'aggiornamento");
    const QString all = texts.join(u'|');
    EXPECT_TRUE(all.contains(stockError)) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("§§§ Nell'aggiornamento della Prima Nota [conti: \"07 Rotto\"] [ ND=")))
        << all.toStdString();
    EXPECT_EQ(HeaderFormState.HeaderPostedFlags, kPostedStatement | kPostedDueDates);

    // "Magazzino": the stock alone, flags and box left as they were, no question.
    stockSucceeds = true;
    statement.clear();
    ReservedCommandsEnabled = true;
    open(5, 3).CheckBox_ConfContab->setChecked(true);
    HeaderFormInstance().CheckBox2->setChecked(false);
    stock.clear();
    dialogs().Clear();
    f.show();
    ASSERT_FALSE(f.Button_SoloMag->isHidden());
    test::RealClick(f.Button_SoloMag);
    EXPECT_EQ(stock.size(), 1u);
    EXPECT_TRUE(statement.empty());
    EXPECT_EQ(HeaderFormState.HeaderPostedFlags, 0);
    EXPECT_FALSE(HeaderFormInstance().CheckBox2->isChecked());
    EXPECT_EQ(DetailFormState.ExitCode, 10);
    EXPECT_TRUE(dialogs().shown().empty());

    // An empty detail posts nothing and keeps the form open.
    open(5, 3);
    FreeDetailRows();
    ClearDetailGrid();
    stock.clear();
    PostDocument(false);
    EXPECT_TRUE(stock.empty());
    EXPECT_EQ(DetailFormState.ExitCode, 0);
}

TEST_F(DocumentPostingTest, ContabilizzaAsksForConfirmationWhenTicked)
{
    TFormMfat3& f = open(5, 3);
    f.CheckBox_ConfContab->setChecked(true);
    f.show();
    dialogs().QueueAnswer(kAnswerNo);
    test::RealClick(f.JvXPButton_Contab);
    EXPECT_TRUE(stock.empty());
    EXPECT_EQ(dialogs().texts().front(), "Confermi Contabilizzazione");
    dialogs().QueueAnswer(kAnswerYes);
    f.ContabilizzaDocumento1->trigger();
    EXPECT_EQ(stock.size(), 1u);
    EXPECT_EQ(DetailFormState.ExitCode, 10);
    EXPECT_FALSE(f.isVisible());
}

// The party's statement or the due-date book that another station holds is asked about before
// anything is recorded or held: while the user is asked the other station can take
// every lock of the posting, no transaction is open and no posting record is on disk. A retry posts
// every area once; a refusal posts nothing and leaves no record.
TEST_F(DocumentPostingTest, ABusyLedgerIsAskedAboutHoldingNothing)
{
    MultiUserMode = true;
    StationCount = 5;
    StationNumber = 1;
    StationName = QStringLiteral("SERVER");
    {
        QFile registerFile(GetNamedLockFilePath());
        ASSERT_TRUE(registerFile.open(QIODevice::WriteOnly));
    }
    const QString statementLock = StatementPostingLockName(SuppliersArchive.get(), supplier);
    const QStringList locks = {statementLock, "GSCA0002.DAT"};
    const QStringList records = {DocumentPostingRecordPath(QStringLiteral("PsC")),
                                 DocumentPostingRecordPath(QStringLiteral("PsM"))};
    struct Case {
        QString busy;
        QString question;
        int answer;
    };
    const QString tail = QStringLiteral(" risulta occupato dalla postazione N° 3 - CASSA. Riprovare");
    const Case cases[] = {
        {statementLock, "L'Archivio Estratti Conto" + tail, kAnswerYes},
        {"GSCA0002.DAT", "L'Archivio Scadenze" + tail, kAnswerYes},
        {"GSCA0002.DAT", "L'Archivio Scadenze" + tail, kAnswerNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.busy.toStdString());
        open(5, 3);
        stock.clear();
        statement.clear();
        dueDates.clear();
        journal.clear();
        dialogs().Clear();
        StationNumber = 3;
        StationName = QStringLiteral("CASSA");
        ASSERT_TRUE(TakeNamedLock(c.busy));
        StationNumber = 1;
        StationName = QStringLiteral("SERVER");
        test::SeenWhileAsked seen;
        dialogs().QueueScript(test::AnswerAfterLooking(c.answer, seen, locks, records, c.busy));
        PostDocument(false);
        ASSERT_FALSE(dialogs().texts().isEmpty());
        EXPECT_EQ(dialogs().texts().first(), c.question) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(seen.nothingHeld()) << seen.describe().toStdString();
        const std::size_t posted = c.answer == kAnswerYes ? 1 : 0;
        EXPECT_EQ(stock.size(), posted);
        EXPECT_EQ(statement.size(), posted);
        EXPECT_EQ(dueDates.size(), posted);
        EXPECT_EQ(journal.size(), 3 * posted);
        // A refusal is said once the question is answered, naming the document and the busy book.
        const QString told = dialogs().texts().last();
        if (posted == 0) {
            EXPECT_FALSE(QFile::exists(records[0]));
            EXPECT_TRUE(told.contains(QStringLiteral("Il documento N. 1234 di Ferramenta del 03/04/2024"))
                        && told.contains(QStringLiteral(" non è stato contabilizzato: L'Archivio Scadenze è in uso "
                                                        "dalla postazione N° 3 - CASSA")))
                << told.toStdString();
        } else {
            EXPECT_FALSE(told.contains(QStringLiteral("non è stato contabilizzato"))) << told.toStdString();
        }
        EXPECT_EQ(HeaderFormState.HeaderPostedFlags, posted == 1 ? 15 : 0);
        // Nothing of the posting stays held.
        EXPECT_TRUE(test::LookWhileAsked(locks, {}).heldLocks.isEmpty());
    }
}

// A damaged record of the document's posting (a changed byte): what its posting wrote is not
// known. The document's save leaves it; the next posting puts it aside with the stock record beside
// it and tells the user, and posts nothing again from the boxes ticked now.
TEST_F(DocumentPostingTest, ADamagedRecordIsPutAsideNeitherPostedAgainNorSettledAway)
{
    for (const bool savedFirst : {false, true}) {
        SCOPED_TRACE(savedFirst);
        open(5, 3);
        // Another document each time: the same error twice in a row is shown once.
        CurrentDocumentNumber += int(savedFirst);
        const QString ledger = DocumentPostingRecordPath(QStringLiteral("PsC"));
        const QString stockRecord = DocumentPostingRecordPath(QStringLiteral("PsM"));
        stock.clear();
        statement.clear();
        dueDates.clear();
        journal.clear();
        dialogs().Clear();
        DocumentPostingRecord recorded;
        recorded.intended = 15;
        recorded.done = kPostedStock;
        recorded.identity = QStringLiteral("Fattura 1234");
        ASSERT_TRUE(WriteDocumentPostingRecord(ledger, recorded));
        QFile file(ledger);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[12] = char(bytes[12] ^ 0x04);
        ASSERT_TRUE(file.seek(0));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();
        QFile stockFile(stockRecord);
        ASSERT_TRUE(stockFile.open(QIODevice::WriteOnly));
        stockFile.write("stock");
        stockFile.close();
        if (savedFirst) {
            SettleDocumentPostingRecord();
            EXPECT_TRUE(QFile::exists(ledger));
        }
        PostDocument(false);
        EXPECT_TRUE(stock.empty());
        EXPECT_TRUE(statement.empty());
        EXPECT_TRUE(dueDates.empty());
        EXPECT_TRUE(journal.empty());
        EXPECT_FALSE(QFile::exists(ledger));
        EXPECT_TRUE(QFile::exists(SetAsideRecordPath(ledger)));
        EXPECT_FALSE(QFile::exists(stockRecord));
        EXPECT_TRUE(QFile::exists(SetAsideRecordPath(stockRecord)));
        EXPECT_TRUE(dialogs().texts().join(u'|').contains(QStringLiteral("è danneggiata (alterato)")))
            << dialogs().texts().join(u'|').toStdString();
        QFile::remove(SetAsideRecordPath(ledger));
        QFile::remove(SetAsideRecordPath(stockRecord));
    }
}

}  // namespace
}  // namespace zel
