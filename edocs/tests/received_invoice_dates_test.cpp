// Received invoices through the import dialog, the editor and the posting, each date compared with
// the file's: the document keeps the supplier's date of whatever year, the books take the
// registration date (today, or the date the user gives, never a day to come), the due dates and their
// texts carry the file's dates, and the VAT register places the invoice by its registration. Files
// that cannot be taken are refused with their true reason, each as its own file.

#include "accounting/due_date_books.h"
#include "accounting/journal_accounts.h"
#include "accounting/journal_posting_frame.h"
#include "accounting/journal_sheets.h"
#include "archive/archive_model.h"
#include "archive/masterdata_hooks.h"
#include "archive/personalisation.h"
#include "archive/tests/archive_test_helpers.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "core/tests/cms_signing.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_records.h"
#include "documents/document_session.h"
#include "documents/document_storage.h"
#include "documents/detail_form.h"
#include "documents/header_form.h"
#include "documents/vat_registers.h"
#include "edocs/document_import_form.h"
#include "edocs/received_einvoice_archive.h"
#include "testsupport/fatturapa_schema.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

namespace zel {
namespace received_dates {

const char* const kAccounts[3] = {"04 Acquisti", "05 IVA", "06 Fornitori"};
constexpr int kBook = 3;

// A supplier's invoice: {DATA} is the whole date element (or nothing), {DESC} the line's description,
// {DUE} the due date.
const char kInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>{DOCTYPE}
<p:FatturaElettronica versione="FPR12" xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2">
<FatturaElettronicaHeader>
<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdTrasmittente>
<ProgressivoInvio>A0001</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>
<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>03456789012</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Studio Verdi</Denominazione></Anagrafica><RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici>
<Sede><Indirizzo>Via Po 3</Indirizzo><CAP>10123</CAP><Comune>Torino</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore>
<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice></IdFiscaleIVA>
<Anagrafica><Denominazione>Officine Rossi Srl</Denominazione></Anagrafica></DatiAnagrafici>
<Sede><Indirizzo>Via Dante 9</Indirizzo><CAP>20121</CAP><Comune>Milano</Comune><Nazione>IT</Nazione></Sede></CessionarioCommittente>
</FatturaElettronicaHeader>
<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>{DATA}<Numero>124</Numero>
<ImportoTotaleDocumento>122.00</ImportoTotaleDocumento></DatiGeneraliDocumento></DatiGenerali>
<DatiBeniServizi><DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>{DESC}</Descrizione><Quantita>1.00</Quantita>
<PrezzoUnitario>100.00</PrezzoUnitario><PrezzoTotale>100.00</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>
<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>100.00</ImponibileImporto><Imposta>22.00</Imposta></DatiRiepilogo></DatiBeniServizi>
<DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05</ModalitaPagamento>
<DataScadenzaPagamento>{DUE}</DataScadenzaPagamento><ImportoPagamento>122.00</ImportoPagamento></DettaglioPagamento></DatiPagamento>
</FatturaElettronicaBody>
</p:FatturaElettronica>
)";

QString Invoice(const QString& dataElement, const QString& due, const QString& description = QStringLiteral("Cemento"),
                const QString& doctype = QString())
{
    return QString::fromUtf8(kInvoice)
        .replace(QStringLiteral("{DOCTYPE}"), doctype)
        .replace(QStringLiteral("{DATA}"), dataElement)
        .replace(QStringLiteral("{DESC}"), description)
        .replace(QStringLiteral("{DUE}"), due);
}

QString Dated(const char* isoDate)
{
    return QStringLiteral("<Data>%1</Data>").arg(QLatin1String(isoDate));
}

QDate Iso(const char* isoDate)
{
    return QDate::fromString(QLatin1String(isoDate), Qt::ISODate);
}

class ReceivedInvoiceDatesTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ASSERT_TRUE(QDir().mkpath(path("In")));
        ArchiveRootFolder = path("Dati/Archivi/");
        JournalFolder = ArchiveRootFolder;
        XmlFolder = path("Xml/");
        writeFile("Dati/Archivi/Conti.Dat", "CS004\r\nAcquisti\r\nCS005\r\nIVA\r\nCS006\r\nFornitori\r\n");
        SuppliersArchive =
            test::MakeTestArchive({{"Nome", 30}, {"PIVA", 11}, {"CF", 16}}, AFornitori7, QStringLiteral("FORNITOR"));
        SuppliersArchive->DAT.CorrCampiDef3[1] = 1;
        SuppliersArchive->DAT.CorrCampiDef3[9] = 2;
        SuppliersArchive->DAT.CorrCampiDef3[10] = 3;
        test::AppendTestElement(*SuppliersArchive, 1,
                                test::MakeTestRecord(*SuppliersArchive, {{1, "Studio Verdi"}, {2, "03456789012"}}));
        // The editor looks the rows' articles up and reads the customers' archive.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, QStringLiteral("ARTICOLI"));
        ArticlesArchive->DAT.CorrCampiDef3[1] = 1;
        test::AppendTestElement(*ArticlesArchive, 1, test::MakeTestRecord(*ArticlesArchive, {{1, "CHIODO"}}));
        CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->DAT.CorrCampiDef3[1] = 1;
        test::AppendTestElement(*CustomersArchive, 1, test::MakeTestRecord(*CustomersArchive, {{1, "Officine Rossi Srl"}}));
        // The common case: a supplier's invoice of late December, imported and posted in January.
        TodayDay = 15;
        TodayMonth = 1;
        TodayYear = 2026;
        WorkingYear = 2026;
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        SetCurrentSeriesIndex(0);
        dialogs().SetDefaultAnswer(kAnswerNo);
    }
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        FreeDetailRows();
        FreeArchiveDescriptor(SuppliersArchive);
        FreeArchiveDescriptor(ArticlesArchive);
        FreeArchiveDescriptor(CustomersArchive);
        ProgramFolderTest::TearDown();
    }

    // The file through the import dialog, with the registration date given when asked; the editor
    // runs editorStep when it opens. The number of the stored document, 0 when none.
    int import(const QString& name, const QByteArray& bytes, const QDate& given = QDate(), bool openEditor = false)
    {
        writeFile(QStringLiteral("In/") + name, bytes);
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = 0;
        auto form = std::make_unique<TFormImpDoc>(QString(), true);
        form->FillControls(DocumentImportSettings());
        form->CheckBox2->setChecked(openEditor);
        form->SpinEdit2->setValue(archiveYear_);
        if (given.isValid()) {
            form->RadioGroup2->setItemIndex(1);  // "aggiornare con la data"
            form->DateTimePicker1->setDate(given);
        }
        form->show();
        dialogs().Clear();
        for (int answer : answers_)
            dialogs().QueueAnswer(answer);
        answers_.clear();
        for (const auto& script : scripts_)
            dialogs().QueueScript(script);
        scripts_.clear();
        const int before = CurrentDocumentNumber;
        form->RunImport({path(QStringLiteral("In/") + name)});
        return CurrentDocumentNumber != before ? CurrentDocumentNumber : 0;
    }

    // The answers of the next import's first questions.
    std::vector<int> answers_;
    // Or the scripts answering them.
    std::vector<test::ScriptedDialogHost::Script> scripts_;
    // The archive's year the import is run on ("Anno").
    int archiveYear_ = 2026;

    static Rec_TestFatt2v stored(int number)
    {
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        CurrentDocumentNumber = number;
        EXPECT_TRUE(ReadDocumentWithRecovery());
        return CurrentDocumentHeader.REC;
    }

    // Every registration of the journal sheets of the three accounts, for every month and year of
    // the folder.
    static std::vector<RecJournalRow> journal()
    {
        std::vector<RecJournalRow> rows;
        for (const char* account : {"04", "05", "06"}) {
            ActiveAccountNumber = QString::fromLatin1(account);
            SetActiveAccountType(u'C');
            for (int year : {2014, 2015, 2025, 2026})
                for (int month = 1; month <= 12; ++month) {
                    LoadJournalSheet(GetJournalSheetPath(month, year), true);
                    SplitSheetRowDates();
                    rows.insert(rows.end(), JournalSheetRows.begin(), JournalSheetRows.end());
                }
        }
        FreeJournalSheet();
        return rows;
    }

    static std::vector<RecGSCA> dueDates()
    {
        CurrentDueDateBookNumber = QStringLiteral("%1").arg(kBook, 4, 10, QLatin1Char('0'));
        LoadDueDateBook();
        return DueDateList;
    }

    // The taxable amount of the purchases register of the period by the date chosen.
    static double registered(int dateKind, int period, int year)
    {
        VatRegisterChoice choice;
        choice.Purchases = true;
        choice.PurchaseBooks = QStringLiteral("A");
        choice.DateKind = dateKind;
        choice.Period = period;
        choice.Year = year;
        VatRegisters registers;
        EXPECT_TRUE(registers.ComputeVatRegisters(choice));
        double taxable = 0;
        for (const VatCodeSlot& slot : registers.Totals().Slots)
            taxable += slot.Taxable[VatPurchases];
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2026;
        return taxable;
    }
};

// import -> editor -> post: the header keeps the file's date, the journal lines go to the day of
// registration, the due dates and their texts carry the file's dates, the register places the
// invoice by its registration date.
TEST_F(ReceivedInvoiceDatesTest, TheFilesDateStaysAndTheBooksTakeTheRegistrationDate)
{
    struct Case {
        const char* name;
        const char* date;  // the file's Data
        const char* due;
        QDate given;       // "aggiornare con la data", none: the day of the import
        QDate registration;
    };
    const Case cases[] = {
        {"an invoice of 2014", "2014-12-18", "2015-01-31", {}, {2026, 1, 15}},
        {"late December of last year", "2025-12-29", "2026-02-28", {}, {2026, 1, 15}},
        {"a registration date given", "2025-12-30", "2026-03-31", {2026, 1, 10}, {2026, 1, 10}},
    };
    std::function<void(TFormMfat3&)> editorStep;
    test::ScriptModalForms(test::OnIfShown<TFormMfat3>([&](TFormMfat3& f) {
        f.show();
        editorStep(f);
        f.hide();
        return f.result();
    }));
    std::size_t journalBefore = 0;
    std::map<QDate, int> journalDays;
    std::size_t dueBefore = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray xml = Invoice(Dated(c.date), QString::fromLatin1(c.due)).toUtf8();
        EXPECT_TRUE(test::IsValidFatturaPA(xml));
        QDate shownRegistration;
        editorStep = [&](TFormMfat3& f) {
            shownRegistration = f.DateTimePicker1->date();
            f.CheckBox_Mag->setChecked(false);
            f.CheckBox_EstC->setChecked(false);
            f.CheckBox_Pnota->setChecked(true);
            f.CheckBox_Scad->setChecked(true);
            f.CheckBox_ConfContab->setChecked(false);
            f.SpinEdit5->setValue(kBook);
            TFrameDatPnco& frame = *f.FrameDatPnco1;
            for (int i = 0; i < 4; ++i) {
                frame.CheckBox[size_t(i)]->setChecked(i < 3);
                frame.ComboBox[size_t(i)]->setEditable(true);
                frame.ComboBox[size_t(i)]->setEditText(QString::fromLatin1(kAccounts[std::min(i, 2)]));
                frame.Edit[size_t(i)]->setText(QStringLiteral("UPF01"));
            }
            test::RealClick(f.JvXPButton_Contab);
        };
        // Registered before the protocols already taken: said, and taken as the user chooses.
        const bool earlier = c.registration < QDate(2026, 1, 15);
        if (earlier)
            answers_ = {kAnswerYes};
        const int number = import(QStringLiteral("IT03456789012_D%1.xml").arg(int(&c - cases)), xml, c.given, true);
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("Importare ugualmente?")).size(), earlier ? 1 : 0)
            << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(dialogs().texts().filter(QStringLiteral("Errore")).size(), 0) << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(shownRegistration, c.registration);

        const Rec_TestFatt2v h = stored(number);
        EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), Iso(c.date));
        EXPECT_EQ(QDate(h.RgA, h.RgM, h.RgG), c.registration);
        EXPECT_EQ(QDate(h.CpA, h.CpM, h.CpG), c.registration);
        EXPECT_EQ(h.ALFN_FATT2.trimmed(), QStringLiteral("124"));
        EXPECT_EQ(h.ScaricatoMag & 12, 12) << int(h.ScaricatoMag);

        // Three journal lines, on the day of registration.
        const std::vector<RecJournalRow> rows = journal();
        ASSERT_EQ(rows.size(), journalBefore + 3);
        journalBefore = rows.size();
        journalDays[c.registration] += 3;
        std::map<QDate, int> days;
        for (const RecJournalRow& row : rows)
            ++days[QDate(row.year, row.month, row.day)];
        EXPECT_EQ(days, journalDays);

        // The due date of the file, its texts with the file's date of the invoice.
        const std::vector<RecGSCA> due = dueDates();
        ASSERT_EQ(due.size(), dueBefore + 1);
        const auto posted = std::find_if(due.begin(), due.end(), [&](const RecGSCA& d) {
            return QDate(d.SA, d.SM, d.SG) == Iso(c.due);
        });
        ASSERT_NE(posted, due.end());
        EXPECT_DOUBLE_EQ(std::fabs(posted->IMPORTO), 122.0);
        const QString texts = posted->Annotz + u'|' + posted->TIPOSC;
        EXPECT_TRUE(texts.contains(Iso(c.date).toString(QStringLiteral("dd/MM/yyyy")))) << texts.toStdString();
        EXPECT_FALSE(texts.contains(QStringLiteral("/2026")) && Iso(c.date).year() != 2026) << texts.toStdString();
        dueBefore = due.size();
    }
    InstallModalFormRunner(nullptr);

    // The register: all three in January 2026 by registration date, none by the date of the document.
    EXPECT_NEAR(registered(1, 1, 2026), 300.0, 1e-9);
    EXPECT_NEAR(registered(0, 1, 2026), 0.0, 1e-9);
    EXPECT_NEAR(registered(1, 12, 2025), 0.0, 1e-9);
}

// The registration date given is never a day to come, nor one before the supplier's date.
TEST_F(ReceivedInvoiceDatesTest, ARegistrationDateToComeOrBeforeTheInvoiceIsRefused)
{
    const QByteArray xml = Invoice(Dated("2026-01-12"), QStringLiteral("2026-02-28")).toUtf8();
    const struct {
        const char* name;
        QDate given;
        const char* message;
        int archive = 2026;
    } cases[] = {
        {"tomorrow", {2026, 1, 16}, "la data di registrazione 16/01/2026 è successiva ad oggi"},
        {"before the invoice", {2026, 1, 11},
         "la data di registrazione 11/01/2026 è precedente alla data del documento 12/01/2026"},
        // The books of 2025 would never read it from the archive of 2026.
        {"in the year before the archive's", {2025, 12, 29},
         "la data di registrazione 29/12/2025 non è dell'anno 2026 dell'archivio: importare il documento "
         "nell'archivio dell'anno 2025"},
        // The year's ends, on either side.
        {"the last day of the year before", {2025, 12, 31},
         "la data di registrazione 31/12/2025 non è dell'anno 2026 dell'archivio: importare il documento "
         "nell'archivio dell'anno 2025"},
        {"the first day of the year after the archive's", {2026, 1, 1},
         "la data di registrazione 01/01/2026 non è dell'anno 2025 dell'archivio: importare il documento "
         "nell'archivio dell'anno 2026",
         2025},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        archiveYear_ = c.archive;
        EXPECT_EQ(import(QStringLiteral("IT03456789012_R0001.xml"), xml, c.given), 0);
        archiveYear_ = 2026;
        const QString texts = dialogs().texts().join(u'|');
        EXPECT_TRUE(texts.contains(QString::fromUtf8(c.message))) << texts.toStdString();
        EXPECT_TRUE(texts.contains(path(QStringLiteral("In/IT03456789012_R0001.xml")))) << texts.toStdString();
        EXPECT_FALSE(QFile::exists(BuildDocumentFileName(QStringLiteral("KEY"), false)));
        // Nothing kept of the file either.
        EXPECT_FALSE(QFile::exists(XmlFolder + QStringLiteral("IT03456789012_R0001.xml")));
        EXPECT_TRUE(QDir(XmlFolder + QStringLiteral("Anno_2026")).entryList({QStringLiteral("*.xml")}).isEmpty());
    }
    // Imported into the archive of its year, an invoice registered in December is in that December's
    // register.
    archiveYear_ = 2025;
    const QByteArray december = Invoice(Dated("2025-12-28"), QStringLiteral("2026-01-31")).toUtf8();
    const int previous = import(QStringLiteral("IT03456789012_R0002.xml"), december, {2025, 12, 29});
    archiveYear_ = 2026;
    ASSERT_GT(previous, 0) << dialogs().texts().join(u'|').toStdString();
    EXPECT_NEAR(registered(1, 12, 2025), 100.0, 1e-9);
    EXPECT_NEAR(registered(1, 1, 2026), 0.0, 1e-9);
    // The day of the import itself is taken.
    const int number = import(QStringLiteral("IT03456789012_R0001.xml"), xml, {2026, 1, 15});
    ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
    const Rec_TestFatt2v h = stored(number);
    EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), QDate(2026, 1, 12));
    EXPECT_EQ(QDate(h.RgA, h.RgM, h.RgG), QDate(2026, 1, 15));
}

// The editor refuses a registration date typed in another year than the archive's, as the import
// does, naming it and the date the field keeps; one of the archive's year is taken.
TEST_F(ReceivedInvoiceDatesTest, TheEditorRefusesARegistrationOutsideTheArchivesYear)
{
    const struct {
        const char* name;
        const char* typed;
        const char* message;  // null: taken
        QDate kept;
        // "Salva e Stampa" pressed with its key in the field, the day not left: refused all the same.
        bool savedAtOnce = false;
    } cases[] = {
        {"the year after", "05/01/2027",
         "Attenzione: La data di registrazione 05/01/2027 non è dell'anno 2026 dell'archivio: registrare il documento "
         "nell'archivio dell'anno 2027. La data di registrazione resta 15/01/2026",
         {2026, 1, 15}},
        {"the year before", "31/12/2025",
         "Attenzione: La data di registrazione 31/12/2025 non è dell'anno 2026 dell'archivio: registrare il documento "
         "nell'archivio dell'anno 2025. La data di registrazione resta 15/01/2026",
         {2026, 1, 15}},
        {"the archive's year", "14/01/2026", nullptr, {2026, 1, 14}},
        {"the year after, saved from the field", "05/01/2027",
         "Attenzione: La data di registrazione 05/01/2027 non è dell'anno 2026 dell'archivio: registrare il documento "
         "nell'archivio dell'anno 2027. La data di registrazione resta 15/01/2026",
         {2026, 1, 15}, true},
    };
    const QByteArray xml = Invoice(Dated("2025-12-29"), QStringLiteral("2026-02-28")).toUtf8();
    const auto* c = &cases[0];
    QDate shown;
    QStringList told;
    test::ScriptModalForms(test::OnIfShown<TFormMfat3>([&](TFormMfat3& f) {
        f.show();
        for (int page = 0; page < f.PageControl1->count(); ++page)
            if (f.PageControl1->widget(page)->isAncestorOf(f.GroupBox_Date))
                f.PageControl1->setCurrentIndex(page);
        dialogs().Clear();
        QDateEdit* picker = f.DateTimePicker1;
        if (c->savedAtOnce) {
            // The form's keys are the active window's.
            f.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        }
        picker->setFocus();
        test::RealKeyClick(picker, Qt::Key_End);
        test::RealKeyClick(picker, Qt::Key_Home, Qt::ShiftModifier);
        test::RealKeyClicks(picker, QString::fromLatin1(c->typed));
        if (c->savedAtOnce) {
            test::RealKeyClick(picker, Qt::Key_F4);
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), picker);
        } else {
            test::RealKeyClick(picker, Qt::Key_Return);
        }
        shown = picker->date();
        told = dialogs().texts();
        f.BitBtn1Click();
        f.hide();
        return f.result();
    }));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        c = &k;
        ASSERT_GT(import(QStringLiteral("IT03456789012_Y%1.xml").arg(int(&k - cases)), xml, QDate(), true), 0)
            << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(shown, k.kept) << told.join(u'|').toStdString();
        if (k.message)
            EXPECT_EQ(told, QStringList(QString::fromUtf8(k.message)));
        else
            EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
    }
    InstallModalFormRunner(nullptr);
}

// The supplier's date changed in the header to another day of the year before: the registration,
// which otherwise follows the document's date, stays in the archive's year, and the user is told so by
// name; the document keeps the date as typed.
TEST_F(ReceivedInvoiceDatesTest, ADocumentDateChangedInTheHeaderLeavesTheRegistrationInTheArchivesYear)
{
    const QByteArray xml = Invoice(Dated("2025-12-29"), QStringLiteral("2026-02-28")).toUtf8();
    int detailShown = 0;
    QDate shown;
    QStringList told;
    test::ScriptModalForms(test::OnIfShown<TFormMfat3>([&](TFormMfat3& f) {
                               f.show();
                               if (detailShown++ == 0) {
                                   f.BitBtn5Click();  // "Dati Testata"
                               } else {
                                   shown = f.DateTimePicker1->date();
                                   told = dialogs().texts();
                                   f.BitBtn3Click();  // "Salva"
                               }
                               f.hide();
                               return f.result();
                           }),
                           test::OnIfShown<TFormMfat1>([&](TFormMfat1& f) {
                               f.show();
                               dialogs().Clear();
                               QDateEdit* date = f.DateTimePicker1;
                               date->setFocus();
                               date->setSelectedSection(QDateTimeEdit::DaySection);
                               test::RealKeyClicks(date, QStringLiteral("27122025"));
                               f.BitBtn4Click();  // "Dettaglio"
                               f.hide();
                               return f.result();
                           }));
    const int number = import(QStringLiteral("IT03456789012_H0001.xml"), xml, QDate(), true);
    ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
    ASSERT_EQ(detailShown, 2);
    EXPECT_EQ(shown, QDate(2026, 1, 15));
    EXPECT_EQ(told, QStringList(QStringLiteral(
                        "Attenzione: La data di registrazione 27/12/2025 non è dell'anno 2026 dell'archivio: registrare "
                        "il documento nell'archivio dell'anno 2025. La data di registrazione resta 15/01/2026")));
    const Rec_TestFatt2v h = stored(number);
    EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), QDate(2025, 12, 27));
    EXPECT_EQ(QDate(h.RgA, h.RgM, h.RgG), QDate(2026, 1, 15));
    InstallModalFormRunner(nullptr);
}

// A document stored with a registration in another year (before the archive's year was asked for)
// keeps it when the editor passes over the field: only a date changed is refused.
TEST_F(ReceivedInvoiceDatesTest, AStoredRegistrationOfAnotherYearIsKeptWhenNotChanged)
{
    const int number = import(QStringLiteral("IT03456789012_K0001.xml"),
                              Invoice(Dated("2025-12-29"), QStringLiteral("2026-02-28")).toUtf8());
    ASSERT_GT(number, 0);
    stored(number);
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.RgG = h.CpG = 30;
    h.RgM = h.CpM = 12;
    h.RgA = h.CpA = 2025;
    ASSERT_TRUE(SaveDocumentHeaderAndKey());
    QDate shown;
    test::ScriptModalForms(test::OnIfShown<TFormMfat3>([&](TFormMfat3& f) {
        f.show();
        for (int page = 0; page < f.PageControl1->count(); ++page)
            if (f.PageControl1->widget(page)->isAncestorOf(f.GroupBox_Date))
                f.PageControl1->setCurrentIndex(page);
        dialogs().Clear();
        f.DateTimePicker1->setFocus();
        test::RealKeyClick(f.DateTimePicker1, Qt::Key_Tab);
        shown = f.DateTimePicker1->date();
        f.BitBtn3Click();  // "Salva"
        f.hide();
        return f.result();
    }));
    EditDocumentsLoop(5, kStateDetail, number, 1, 1, 0, 1, 0);
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(shown, QDate(2025, 12, 30));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(u'|').toStdString();
    const Rec_TestFatt2v after = stored(number);
    EXPECT_EQ(QDate(after.RgA, after.RgM, after.RgG), QDate(2025, 12, 30));
}

// The protocols rise with the registration date: a registration before the last protocol's is said
// before a number is taken; "No" stores nothing, "Si" takes the next number.
TEST_F(ReceivedInvoiceDatesTest, ARegistrationBeforeTheLastProtocolsIsAskedAbout)
{
    const QByteArray xml = Invoice(Dated("2026-01-05"), QStringLiteral("2026-02-28")).toUtf8();
    ASSERT_EQ(import(QStringLiteral("IT03456789012_P0001.xml"), xml, {2026, 1, 12}), 1)
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("Importare ugualmente?")).isEmpty());
    const QString question = QStringLiteral("La data di registrazione del protocollo precedente è successiva a quella "
                                            "del documento da importare [") +
                             path(QStringLiteral("In/IT03456789012_P0002.xml")) +
                             QStringLiteral("]. \nProt. N.1 registrato il 12/01/2026 - Documento registrato il >>> "
                                            "10/01/2026 <<<\nImportare ugualmente?");
    const struct {
        const char* name;
        int answer;
        int number;
    } cases[] = {{"no", kAnswerNo, 0}, {"yes", kAnswerYes, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        answers_ = {c.answer};
        EXPECT_EQ(import(QStringLiteral("IT03456789012_P0002.xml"), xml, {2026, 1, 10}), c.number)
            << dialogs().texts().join(u'|').toStdString();
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_EQ(dialogs().shown().front().request.text, question);
        CurrentDocumentNumber = 2;
        ReadDocumentKey(false, false);
        EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT >= 0, c.number == 2);
    }
    const Rec_TestFatt2v h = stored(2);
    EXPECT_EQ(QDate(h.RgA, h.RgM, h.RgG), QDate(2026, 1, 10));

    // A new supplier's invoice registered before the last protocol: the question about the order
    // comes before the one about the supplier, and its "No" stores neither the supplier nor a number,
    // whatever the supplier's question would have been answered.
    int inserted = 0;
    MasterDataServices().ClearRecordPresets = [] {};
    MasterDataServices().OpenRecordEditorForInsert = [&](RecArchivio* archive, bool, bool, ELEM*, bool, bool) {
        ++inserted;
        test::AppendTestElement(*archive, 7, test::MakeTestRecord(*archive, {{1, "Cave Bianchi"}}));
    };
    QString newSupplier = Invoice(Dated("2026-01-05"), QStringLiteral("2026-02-28"));
    newSupplier.replace(QStringLiteral("Studio Verdi"), QStringLiteral("Cave Bianchi"))
        .replace(QStringLiteral("03456789012"), QStringLiteral("07654321098"));
    const std::size_t suppliers = SuppliersArchive->Elements.size();
    scripts_ = {[](const DomandRequest& r) {
        return DomandResult{r.text.contains(QStringLiteral("Importare ugualmente?")) ? kAnswerNo : kAnswerYes};
    }};
    scripts_.push_back(scripts_.front());
    EXPECT_EQ(import(QStringLiteral("IT07654321098_P0003.xml"), newSupplier.toUtf8(), {2026, 1, 9}), 0)
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(dialogs().texts().filter(QStringLiteral("Importare ugualmente?")).size(), 1)
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("Trovato un nuovo Fornitore")).isEmpty())
        << dialogs().texts().join(u'|').toStdString();
    EXPECT_EQ(inserted, 0);
    EXPECT_EQ(SuppliersArchive->Elements.size(), suppliers);
    EXPECT_FALSE(IsDocumentNumberStored(3));
}

// Two files of the same name (the supplier's name in two years, two suppliers' "fattura.xml") are
// each kept whole and each record opens its own; the same file imported again is the same kept file.
TEST_F(ReceivedInvoiceDatesTest, FilesOfTheSameNameAreEachKeptAndEachRecordOpensItsOwn)
{
    const QByteArray first = Invoice(Dated("2026-01-05"), QStringLiteral("2026-02-28")).toUtf8();
    const QByteArray second = Invoice(Dated("2026-01-12"), QStringLiteral("2026-02-28"), QStringLiteral("Sabbia")).toUtf8();
    const struct {
        const char* name;
        QByteArray bytes;
        const char* kept;
    } cases[] = {
        {"the first", first, "fattura.xml"},
        {"another of the same name", second, "fattura_2.xml"},
        {"the first again", first, "fattura.xml"},
    };
    std::vector<std::pair<int, QByteArray>> documents;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int number = import(QStringLiteral("fattura.xml"), c.bytes);
        ASSERT_GT(number, 0) << dialogs().texts().join(u'|').toStdString();
        EXPECT_TRUE(dialogs().texts().filter(QStringLiteral("non è stata archiviata")).isEmpty())
            << dialogs().texts().join(u'|').toStdString();
        EXPECT_EQ(readFile(QStringLiteral("Xml/") + QString::fromLatin1(c.kept)), c.bytes);
        documents.emplace_back(number, c.bytes);
    }
    EXPECT_EQ(QDir(XmlFolder + QStringLiteral("Anno_2026")).entryList({QStringLiteral("fattura*")}),
              QStringList({QStringLiteral("fattura.xml"), QStringLiteral("fattura_2.xml")}));
    // Every record, read after all the imports, opens its own invoice.
    for (const auto& [number, bytes] : documents) {
        SCOPED_TRACE(number);
        stored(number);
        const ReceivedEInvoiceFiles files = GetReceivedEInvoiceFiles();
        ASSERT_TRUE(files.hasDocument);
        QFile kept(files.documentPath);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << files.documentPath.toStdString();
        EXPECT_EQ(kept.readAll(), bytes);
    }
}

// Each file the import cannot take as it is, refused with its own reason, naming the user's file; an
// internal entity is substituted and an envelope inside an envelope opened.
TEST_F(ReceivedInvoiceDatesTest, EachRefusalNamesItsTrueReason)
{
    const QString good = Invoice(Dated("2025-12-18"), QStringLiteral("2026-01-31"));
    QString utf8AsWindows = Invoice(Dated("2025-12-18"), QStringLiteral("2026-01-31"), QStringLiteral("Caffè perché"));
    utf8AsWindows.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"windows-1252\""));
    QByteArray latinAsUtf8 = Invoice(Dated("2025-12-18"), QStringLiteral("2026-01-31"), QStringLiteral("Caffè")).toLatin1();
    const QString entity = QStringLiteral("\n<!DOCTYPE p:FatturaElettronica [<!ENTITY cem \"Cemento Portland 32,5 R\">]>");
    const QString markupEntity = QStringLiteral("\n<!DOCTYPE p:FatturaElettronica [<!ENTITY cem \"<b>Cemento</b>\">]>");
    static const char zipStart[] = "PK\x03\x04\x14\x00\x00\x00\x08\x00 fattura.xml";
    const QByteArray zip(zipStart, sizeof(zipStart) - 1);
    const struct {
        const char* name;
        const char* file;
        QByteArray bytes;
        const char* message;     // in what the user is told; stored when null
        const char* description;  // the stored line's description
    } cases[] = {
        {"Data empty", "E1.xml", Invoice(QStringLiteral("<Data></Data>"), QStringLiteral("2026-01-31")).toUtf8(),
         "(FatturaElettronica/FatturaElettronicaBody/DatiGenerali/DatiGeneraliDocumento/Data vuota)", nullptr},
        {"Data missing", "E2.xml", Invoice(QString(), QStringLiteral("2026-01-31")).toUtf8(),
         "Nella Fattura Elettronica manca la data del documento (FatturaElettronica/FatturaElettronicaBody/DatiGenerali/"
         "DatiGeneraliDocumento/Data)",
         nullptr},
        {"a due date empty", "E3.xml", Invoice(Dated("2025-12-18"), QString()).toUtf8(),
         "DettaglioPagamento/DataScadenzaPagamento vuota", nullptr},
        {"an internal entity", "E4.xml",
         Invoice(Dated("2025-12-18"), QStringLiteral("2026-01-31"), QStringLiteral("&cem;"), entity).toUtf8(), nullptr,
         "CEMENTO PORTLAND 32,5 R"},
        {"an entity with markup", "E5.xml",
         Invoice(Dated("2025-12-18"), QStringLiteral("2026-01-31"), QStringLiteral("&cem;"), markupEntity).toUtf8(),
         "il file usa entità che non possono essere sostituite nel testo (&cem;)", nullptr},
        {"UTF-8 declared windows-1252", "E6.xml", utf8AsWindows.toUtf8(),
         "il file dichiara la codifica windows-1252 ma il suo testo è UTF-8 (\"Caffè\")", nullptr},
        {"single bytes declared UTF-8", "E7.xml", latinAsUtf8,
         "il testo del file non è UTF-8 come dichiarato (byte 0xE8 alla riga 15)", nullptr},
        {"an empty .xml", "E8.xml", QByteArray(), "il file è vuoto (0 byte)", nullptr},
        {"a .zip", "E9.zip", zip, "il file è un archivio compresso (zip)", nullptr},
        {"a certificate (DER)", "E10.cer", test::SelfSignedCertificate(false), "il file è un certificato", nullptr},
        {"a certificate (PEM)", "E11.pem", test::SelfSignedCertificate(true), "il file è un certificato", nullptr},
        {"a signed file signed again", "E12.xml.p7m.p7m", test::SignContent(test::SignContent(good.toUtf8())), nullptr,
         "CEMENTO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("IT03456789012_") + QString::fromLatin1(c.file);
        const int number = import(name, c.bytes);
        const QString texts = dialogs().texts().join(u'|');
        EXPECT_EQ(number > 0, c.message == nullptr) << texts.toStdString();
        if (c.message) {
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.message))) << texts.toStdString();
            EXPECT_TRUE(texts.contains(path(QStringLiteral("In/") + name))) << texts.toStdString();
            EXPECT_FALSE(texts.contains(QStringLiteral("Il file non contiene una Fattura Elettronica")));
            continue;
        }
        const Rec_TestFatt2v h = stored(number);
        EXPECT_EQ(QDate(h.DAA, h.DMM, h.DGG), QDate(2025, 12, 18));
        ASSERT_NE(CurrentDocumentRows.head(), nullptr);
        EXPECT_EQ(CurrentDocumentRows.head()->REC.DSCR.toUpper(), QString::fromLatin1(c.description));
        EXPECT_FALSE(texts.contains(QStringLiteral("Righe senza descrizione"))) << texts.toStdString();
    }
}

}  // namespace received_dates
}  // namespace zel
