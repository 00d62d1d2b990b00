// The party of a document header: a new document takes its party from the archive search and its
// header from the party and the kind's parameters; the header form changes the party, refreshes it
// and checks for duplicates, this year and the previous one.

#include "archive/archive_model.h"
#include "archive/system_parameters.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "documents/document_files.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "documents/header_form.h"
#include "documents/header_party.h"
#include "documents/party_code_dialog.h"
#include "documents/document_parameters.h"
#include "core/radio_group.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/search_window_script.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"
#include "testsupport/scripted_dialog_host.h"

#include <QDir>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtEndian>

namespace zel {
namespace {

// Party fields and the roles they play; purchase categories and the journal code sit beside them.
enum PartyField {
    // The numbers are field positions, counted from 1 in the same order as the field list in
    // makeParties, so kCode is 16. A field inserted in one place must be inserted at the same
    // position in the other, or the records and the role table point at the wrong columns.
    kName = 1, kAddress, kTown, kProvince, kPostalCode, kVatNumber, kFiscalCode, kTerms, kDiscount, kPriceList,
    kCategoryA, kDestination, kElectronic, kAgent, kPurchaseCategoryA, kCode
};

// Fixture with a customer and a supplier archive holding the same two parties, a fixed date and a
// scripted search window. The state under test is global (current kind, year, key, header,
// parameters), so a test calls open to reset it and prepare to run the party choice.
class HeaderPartyTest : public test::ProgramFolderTest {
protected:
    // The base fixture goes first because path() is used right after it. The archives and the
    // search script must be in place before a test prepares a header; open comes last and leaves
    // an empty sales document of kind 1.
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // A fixed date keeps the results repeatable: the day of a new header is compared with this
        // 10.
        TodayDay = 10;
        TodayMonth = 5;
        TodayYear = 2024;
        CustomersArchive = makeParties(AClienti7, QStringLiteral("CLIENTI"));
        SuppliersArchive = makeParties(AFornitori7, QStringLiteral("FORNITOR"));
        // Scripted as "if shown", since several tests expect the party to be found without any
        // search window.
        test::ScriptModalFormIfShown<TFormRicer>([this](TFormRicer& search) { return playSearch(search); });
        open(1, 2024);
    }
    void TearDown() override
    {
        // The script captures this fixture, so it is removed before the fixture goes away.
        InstallModalFormRunner(nullptr);
        FreeArchiveDescriptor(CustomersArchive);
        FreeArchiveDescriptor(SuppliersArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Builds an archive with two parties under element codes 1 and 2. Customers and suppliers get
    // identical contents, so a difference between a sales and a purchase header comes from the
    // document kind and not from the data.
    static ArchiveDescriptor makeParties(Tarchivio kind, const QString& name)
    {
        ArchiveDescriptor a = test::MakeTestArchive(
            {{"Ragione Sociale", 20}, {"Indirizzo", 20}, {"Citta", 15}, {"Provincia", 2}, {"CAP", 5},
             {"Partita IVA", 11}, {"Codice Fiscale", 16}, {"Codice Scadenze", 5}, {"Sconto", 10}, {"Listino", 3},
             {"Categoria A", 3}, {"Dest. Merce 1", 20}, {"Fatt. Elett.", 2}, {"Agente", 10}, {"Cat. Acquisti", 3}, {"Codice", 6}},
            kind, name);
        a->NUMARCH = kind == AClienti7 ? 1 : 2;
        // Pairs of role number and field position: the header code looks a field up by its role,
        // not by its title. Agente has no role here; it reaches the header through
        // ExtraDataPartyField, which open sets to kAgent.
        const std::pair<int, int> roles[] = {{1, kName}, {3, kAddress}, {4, kTown}, {5, kProvince}, {6, kPostalCode},
                                             {9, kVatNumber}, {10, kFiscalCode}, {19, kTerms}, {20, kDiscount},
                                             {21, kPriceList}, {22, kCategoryA}, {25, kDestination},
                                             {48, kElectronic}, {38, kPurchaseCategoryA}, {8, kCode}};
        for (const auto& [role, field] : roles)
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // Party 1 has nearly every field filled, with numeric terms and price list and a
        // three-part discount.
        test::AppendTestElement(*a, 1, test::MakeTestRecord(*a, {{kName, "Rossi Srl"}, {kAddress, "Via Roma 1"},
                                                                {kTown, "Torino"}, {kProvince, "TO"},
                                                                {kPostalCode, "10100"}, {kVatNumber, "01234567897"},
                                                                {kTerms, "12"}, {kDiscount, "10+5+2"},
                                                                {kPriceList, "3"}, {kCategoryA, "4"},
                                                                {kDestination, "Magazzino Rossi"},
                                                                {kElectronic, "Si"}, {kAgent, "Bianchi"},
                                                                {kPurchaseCategoryA, "7"}, {kCode, "101"}}));
        // Party 2 is the awkward one: no VAT number, discount, categories or destination, and text
        // where terms and price list expect a number. Its blanks also show whether values of a
        // previous party are wrongly left behind.
        test::AppendTestElement(*a, 2, test::MakeTestRecord(*a, {{kName, "Verdi Spa"}, {kAddress, "Corso Po 2"},
                                                                {kTown, "Milano"}, {kTerms, "trenta"},
                                                                {kPriceList, "x"}, {kElectronic, "No"},
                                                                {kAgent, "Neri"}, {kCode, "102"}}));
        return a;
    }

    // A new document of the kind and year, with parameters written where the prepare reads them.
    void open(int kind, int year, const std::function<void(DocumentParameterRecord&)>& parameters = {})
    {
        // Kind, year and series are set before the load, which works on the current document. The
        // optional callback runs after the defaults below, so a test can override any of them.
        CurrentDocumentKind = kind;
        CurrentDocumentYear = year;
        CurrentDocumentNumber = 7;
        SetCurrentSeriesIndex(0);
        LoadCurrentDocumentParameters();
        // The first extra question is answered from the party's Agente field. The second has a
        // default answer with a bracketed name, to be replaced by that value.
        DocumentParameters.ExtraDataQuestion[0] = QStringLiteral("Agente");
        DocumentParameters.ExtraDataPartyField[0] = kAgent;
        DocumentParameters.ExtraDataQuestion[1] = QStringLiteral("Referente");
        DocumentParameters.ExtraDataDefaultAnswer[1] = QStringLiteral("Sig. [Agente]");
        if (parameters)
            parameters(DocumentParameters);
        // A fatal assertion ends this helper but not the calling test, which would carry on after
        // the failure is recorded.
        ASSERT_TRUE(WriteDocumentParameterFile(LastDocumentParameterFile));
        // Header and key are emptied so that a second open within one test starts without the
        // party of the first.
        ClearDocumentHeader();
        ClearDocumentKey(CurrentDocumentKey);
        // The caption becomes the start of the search window's title: "Destinatario" gives
        // "Destinatario documento" for sales, "Mittente" gives "Mittente documento" for purchases.
        HeaderFormState.PartyRoleCaption = IsSalesDocument() ? QStringLiteral("Destinatario") : QStringLiteral("Mittente");
    }

    // Runs the preparation of a new document with the given search answer. It is true only if the
    // call succeeds and also reports a chosen party, so a false result covers both a failure and a
    // cancel.
    bool prepare(int party)
    {
        // Set before the call, because the search script reads it while the window is open inside
        // PrepareDocumentHeader.
        searchAnswer = party;
        bool chosen = false;
        return PrepareDocumentHeader(DocumentPartyArchive(), chosen, false, true) && chosen;
    }

    // The search window: the user takes the party of code searchAnswer, or cancels (0).
    int playSearch(TFormRicer& search)
    {
        test::SearchWindowSeen seen;
        // The element is matched by its archive code. The parties have codes 1 and 2, so an answer
        // of 0 matches nothing and the window is cancelled.
        test::PlaySearchWindow(search, seen, [this](const ELEM& element) { return element.CodiceInt == searchAnswer; });
        searchCaptions.append(seen.caption);
        return search.result();
    }

    int searchAnswer = 0;
    QStringList searchCaptions;
};

TEST_F(HeaderPartyTest, NewSalesInvoiceTakesTheCustomerAndTheParameters)
{
    // These values come from the kind's parameters, not from the party, and show that both sources
    // end up in the same header.
    open(1, 2024, [](DocumentParameterRecord& p) {
        p.DetailDiscountSource = 1;
        p.TransportAmount = 8;
        p.DocumentTitle = QStringLiteral("Fattura Accompagnatoria");
    });
    ASSERT_TRUE(prepare(1));
    EXPECT_EQ(searchCaptions, QStringList{QStringLiteral("Destinatario documento")});
    const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // The party is stored twice, in the document key and in the header record, and the two must
    // agree.
    EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, 1);
    EXPECT_EQ(h.NOMECLIFATT, 1);
    EXPECT_EQ(h.DestFattNom1, QStringLiteral("Rossi Srl"));
    EXPECT_EQ(h.DestFattCit, QStringLiteral("Torino"));
    EXPECT_EQ(h.Cap, QStringLiteral("10100"));
    EXPECT_EQ(h.PartitaIva, QStringLiteral("01234567897"));
    EXPECT_EQ(h.DestMercNom, QStringLiteral("Magazzino Rossi"));
    EXPECT_EQ(h.COPASC9, 12);
    EXPECT_EQ(h.Listino, 3);
    EXPECT_EQ(h.CodCli1, 4);
    // The single text "10+5+2" is split at the plus signs into three successive discounts: 10, 5
    // and 2.
    EXPECT_DOUBLE_EQ(h.ScontoPerc1, 10);
    EXPECT_EQ(h.SCONTO2PERC, 5);
    EXPECT_EQ(h.SCONTO3PERC, 2);
    EXPECT_TRUE(h.FatturaPaOk);
    EXPECT_TRUE(h.NuovoCli);
    EXPECT_DOUBLE_EQ(h.TrasportoDoc, 8);
    EXPECT_EQ(h.NomeDoc, QStringLiteral("Fattura Accompagnatoria"));
    EXPECT_EQ(h.DGG, 10);
    EXPECT_EQ(h.DOMANDE3[0], QStringLiteral("Agente"));
    EXPECT_EQ(h.RISPOSTE3[0], QStringLiteral("Bianchi"));
    // "Sig. [Agente]" becomes "Sig. Bianchi", so the bracketed name must be resolved once the
    // party is known.
    EXPECT_EQ(h.RISPOSTE3[1], QStringLiteral("Sig. Bianchi"));

    // The form shows what the party gave.
    SetHeaderFormCaptions();
    EXPECT_EQ(HeaderFormInstance().Edit3->text(), QStringLiteral("Rossi Srl"));
    EXPECT_EQ(HeaderFormInstance().Edit_Piva->text(), QStringLiteral("01234567897"));
}

// Runs the same two parties through different parameters and kinds, to separate what the party
// supplies from what the parameters decide.
TEST_F(HeaderPartyTest, PartyFieldsByModeAndRole)
{
    struct Case {
        const char* what;
        int kind, party, discountSource, electronicMode;
        double discount1;
        bool electronic;
        int terms, priceList, category;
        const char* destination;
        const char* journal;
    };
    // The discount "10+5+2" gives 10 with source 1 and 0 with source 2. Electronic mode 0 follows
    // the party's Si or No, 1 forces true and 2 forces false. The text "trenta" yields terms 300,
    // and "x" yields price list 0. On a purchase, the category is 7 from Cat. Acquisti, while the
    // 4 of Categoria A goes to the journal code and the destination stays empty.
    const Case cases[] = {
        {"sales, other discount mode", 1, 1, 2, 0, 0, true, 12, 3, 4, "Magazzino Rossi", ""},
        {"field 48 No, text terms and price list", 1, 2, 1, 0, 0, false, 300, 0, 0, "", ""},
        {"electronic always", 1, 2, 1, 1, 0, true, 300, 0, 0, "", ""},
        {"electronic fixed no", 1, 1, 1, 2, 10, false, 12, 3, 4, "Magazzino Rossi", ""},
        {"purchase invoice", 5, 1, 1, 0, 10, true, 12, 3, 7, "", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.kind, 2024, [&](DocumentParameterRecord& p) {
            p.DetailDiscountSource = c.discountSource;
            p.ElectronicFlagInit = c.electronicMode;
        });
        ASSERT_TRUE(prepare(c.party));
        const Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        EXPECT_DOUBLE_EQ(h.ScontoPerc1, c.discount1);
        EXPECT_EQ(h.FatturaPaOk, c.electronic);
        EXPECT_EQ(h.COPASC9, c.terms);
        EXPECT_EQ(h.Listino, c.priceList);
        EXPECT_EQ(h.CodCli1, c.category);
        EXPECT_EQ(h.DestMercNom, QString::fromUtf8(c.destination));
        EXPECT_EQ(h.sRegPnotaDoc, QString::fromUtf8(c.journal));
    }
    // The purchase case must stay last in the table, since this checks the title of the most
    // recent search.
    EXPECT_EQ(searchCaptions.last(), QStringLiteral("Mittente documento"));
}

TEST_F(HeaderPartyTest, TaxIdMessagesBeforeAndFrom2009AndNoPartyChosen)
{
    // Turns on the VAT number check for customers; party 2, used below, has none. The same choice
    // gives one message for a 2008 document and none for 2009.
    CustomersArchive->DAT.ControllarePivaOk = true;
    open(1, 2008);
    ASSERT_TRUE(prepare(2));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Attenzione: Cliente senza Partita IVA"));
    // Emptied so that the check for 2009 does not see the message of 2008.
    dialogs().Clear();
    open(1, 2009);
    ASSERT_TRUE(prepare(2));
    EXPECT_TRUE(dialogs().shown().empty());

    // Nothing chosen: no party; an existing document without party is reported.
    open(1, 2024);
    EXPECT_FALSE(prepare(0));
    // Starts as true to prove that the call itself resets it when there is no party.
    bool chosen = true;
    EXPECT_FALSE(PrepareDocumentHeader(CustomersArchive.get(), chosen, true, false));
    EXPECT_FALSE(chosen);
    // The document number 7 set by open is shown with two digits, as "07". Only the end of the
    // message is compared.
    EXPECT_TRUE(dialogs().last().request.text.endsWith(QStringLiteral(": Documento n.07 inesistente")));
}

TEST_F(HeaderPartyTest, SamePartyRunRemembersTheFirstChoice)
{
    // Both flags are set before the first choice, so that this choice is the one remembered. The
    // open below resets the document but not PartySession, which is why the memory survives into
    // the next document.
    PartySession.MultipleInsertMode = true;
    PartySession.SamePartyMode = true;
    ASSERT_TRUE(prepare(2));
    open(1, 2024);
    // The answer 1 is never used: no second search title is recorded and the header holds party 2
    // again.
    ASSERT_TRUE(prepare(1));  // the search is not shown again
    EXPECT_EQ(searchCaptions.size(), 1);
    EXPECT_EQ(CurrentDocumentHeader.REC.DestFattNom1, QStringLiteral("Verdi Spa"));
}

TEST_F(HeaderPartyTest, ChangeOfPartyKeepsTheDocumentAndACancelledSearchRestoresIt)
{
    ASSERT_TRUE(prepare(1));
    // A reference to the global header, not a copy, so the checks after each change read the
    // current contents.
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    // Values that a freshly prepared header would not have, such as day 3 instead of 10. If the
    // change of party rebuilt the header without carrying them over, the last checks would fail.
    h.NumDoc = 7;
    h.DGG = 3;
    h.TOT_FATTURA = 122;
    h.TrasportoDoc = 12.5;
    SetHeaderFormCaptions();

    // The answer is queued before the call because the confirmation is asked inside it. With No,
    // the party is left alone.
    dialogs().QueueAnswer(kAnswerNo);
    ChangeDocumentParty(false);
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, 1);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Confermi cambio Destinatario documento"));

    // Cancelled search: the old party stays.
    dialogs().QueueAnswer(kAnswerYes);
    // Confirmed, but the search is then cancelled. Key, header and archive cursor must all be back
    // on party 1, or the form would show one party while the archive stands on another.
    searchAnswer = 0;
    ChangeDocumentParty(false);
    EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, 1);
    EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, 1);
    EXPECT_EQ(CustomersArchive->PElemtr->CodiceInt, 1);

    dialogs().QueueAnswer(kAnswerYes);
    searchAnswer = 2;
    ChangeDocumentParty(false);
    EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, 2);
    EXPECT_EQ(h.NOMECLIFATT, 2);
    EXPECT_EQ(h.DestFattNom1, QStringLiteral("Verdi Spa"));
    // Party 2 has no VAT number, so the one of party 1 must be cleared rather than kept.
    EXPECT_EQ(h.PartitaIva, QString());
    EXPECT_EQ(h.RISPOSTE3[0], QStringLiteral("Neri"));
    EXPECT_EQ(h.NumDoc, 7);
    EXPECT_EQ(h.DGG, 3);
    EXPECT_DOUBLE_EQ(h.TOT_FATTURA, 122);
    EXPECT_DOUBLE_EQ(h.TrasportoDoc, 12.5);
    // SetHeaderFormCaptions is not called again by the test: the change itself has to update the
    // form.
    EXPECT_EQ(HeaderFormInstance().Edit3->text(), QStringLiteral("Verdi Spa"));
    EXPECT_EQ(HeaderFormInstance().Edit5->text(), QStringLiteral("Corso Po 2"));
}

TEST_F(HeaderPartyTest, RefreshAndDestinationFromACustomer)
{
    ASSERT_TRUE(prepare(1));
    SetHeaderFormCaptions();
    TFormMfat1& f = HeaderFormInstance();
    // A typed name and an emptied destination stand for edits in the form; the refresh replaces
    // both with the archive's values.
    f.Edit3->setText(QStringLiteral("scritto a mano"));
    f.Edit7->clear();
    RefreshPartyFromArchive();
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("Rossi Srl"));
    EXPECT_EQ(f.Edit6->text(), QStringLiteral("10100"));
    EXPECT_EQ(f.Edit21->text(), QStringLiteral("Torino"));
    EXPECT_EQ(f.Edit7->text(), QStringLiteral("Magazzino Rossi"));

    // Another customer is searched just for the delivery address. It fills the destination fields,
    // leaving the document's own party as it was.
    searchAnswer = 2;
    FillDestinationFromCustomerSearch();
    EXPECT_EQ(searchCaptions.last(), QStringLiteral("Destinazione Merce"));
    // The spaces here and around the town below are part of the expected text, so the comparison
    // is exact.
    EXPECT_EQ(f.Edit7->text(), QStringLiteral("Verdi Spa "));
    EXPECT_EQ(f.Edit8->text(), QStringLiteral("Corso Po 2"));
    EXPECT_EQ(f.Edit9->text(), QStringLiteral(" Milano "));
    EXPECT_EQ(CustomersArchive->PElemtr->CodiceInt, 1);  // the party stays the cursor

    EXPECT_EQ(DestinationTableName(), QStringLiteral("Dm_1_1.tab"));
    // Kind 7 uses one shared table instead of the one named after the party. The kind is changed
    // directly, and the next test's SetUp sets it again through open.
    CurrentDocumentKind = 7;
    EXPECT_EQ(DestinationTableName(), QStringLiteral("DestMerceUtente.tab"));
}

TEST_F(HeaderPartyTest, DuplicatesInThisAndThePreviousYear)
{
    // Invoice 3 of 2023 for party 1.
    CurrentDocumentYear = 2023;
    // The key file is built by hand as records 0 to 3, with the record's place equal to its
    // progressive number. Records 0 to 2 carry no party, so number 3 is the one possible match.
    FILEKEY_TESTFATT2f key;
    QByteArray keys;
    for (int n = 0; n <= 3; ++n) {
        ClearDocumentKey(key);
        key.NumDocu = n;
        if (n == 3) {
            key.STATO1 = 'N';
            key.NOMECLIFATT = 1;
            key.NumFatt = 3;
            key.DataDoc = MakeDateKey31(3, 3, 2023);
        }
        keys += EncodeKeyRecord(key);
    }
    // The file name depends on the current year, which is still 2023 here. The base folder is cut
    // off its front because writeFile takes a path inside it.
    writeFile(BuildDocumentFileName(QStringLiteral("KEY"), false).mid(base().size()), keys);
    // Back to 2024 before the preparation, so that the invoice lies in the previous year as seen
    // from the new document.
    CurrentDocumentYear = 2024;
    ASSERT_TRUE(prepare(1));
    SetHeaderFormCaptions();

    struct Case {
        bool previousYear, withMessages;
        const char* text;  // null: nothing shown
    };
    // Without the previous year nothing matches, which is reported only when messages are wanted.
    // With it, invoice 3 of 2023 is reported in both modes, but with different wording: "già
    // inserito" with messages, "simile presente" without.
    const Case cases[] = {
        {false, true, "Nessuna duplicazione del documento è stata trovata"},
        {false, false, nullptr},
        {true, true, "Documento già inserito con il N. progressivo 3/2023"},
        {true, false, "Documento simile presente con il N. progressivo 3/2023"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "silent");
        DocumentParameters.DuplicateCheckKeys = 3;
        DocumentParameters.DuplicateCheckPreviousYear = c.previousYear;
        dialogs().Clear();
        CheckDuplicateDocument(c.withMessages);
        // The search in the previous year must leave the current year as it was, or later file
        // names would point to 2023.
        EXPECT_EQ(CurrentDocumentYear, 2024);
        if (c.text) {
            ASSERT_EQ(dialogs().shown().size(), 1u);
            EXPECT_TRUE(dialogs().last().request.text.endsWith(QString::fromUtf8(c.text))) << dialogs().last().request.text.toStdString();
        } else {
            EXPECT_TRUE(dialogs().shown().empty());
        }
    }
}

TEST_F(HeaderPartyTest, NameFromAnEmailAddressOnAQuote)
{
    // The part before the @ is used, or the whole text if there is none. Dots and hyphens become
    // spaces, digits and the leading space are dropped, and each word gets a capital:
    // "anna-maria.bianchi2" gives three words without the 2.
    const std::pair<const char*, const char*> cases[] = {
        {" Mario.Rossi@example.it", "Mario Rossi"},
        {"anna-maria.bianchi2@x.com", "Anna Maria Bianchi"},
        {"info", "Info"},
    };
    for (const auto& [address, name] : cases)
        EXPECT_EQ(NameFromEmailAddress(QString::fromUtf8(address)), QString::fromUtf8(name)) << address;

    open(4, 2024);
    ASSERT_TRUE(prepare(1));
    SetHeaderFormCaptions();
    // On this kind the address is read from Edit7. Edit3 already holds the name of party 1 from
    // the preparation, so the check also shows that it is overwritten.
    HeaderFormInstance().Edit7->setText(QStringLiteral("luca.verdi@example.it"));
    TakePartyNameFromEmail();
    EXPECT_EQ(HeaderFormInstance().Edit3->text(), QStringLiteral("Luca Verdi"));
}

// "Visualizza Anagrafica" views the party's record; leaving the town while the party may be
// changed takes the town chosen in the postal-code list.
TEST_F(HeaderPartyTest, PartyRecordAndTownLookupFromTheForm)
{
    // The postal-code list: records of 56 bytes sorted by name (sequence, "N", length, name,
    // province, code, "N").
    QByteArray towns;
    int sequence = 0;
    for (const char* town : {"PINASCA                                 TO10060N", "PINEROLO                                TO10064N",
                             "PIOSSASCO                               TO10045N"}) {
        QByteArray record(56, ' ');
        // The sequence number takes bytes 0 to 3 in little-endian order, whatever the machine
        // running the test.
        qToLittleEndian<qint32>(++sequence, record.data());
        record[4] = 'N';
        record[5] = 50;
        // Replaces bytes 6 to 53, so each town text must be exactly 48 characters; a shorter or
        // longer one would change the record size and shift the records after it. The towns must
        // also stay in name order.
        record.replace(6, 48, town);
        towns += record;
    }
    writeFile(QStringLiteral("Altri/Cap2014.cap"), towns);
    std::vector<std::pair<int, int>> opened;  // element code, mode
    // This replaces the script installed by SetUp, so the search window has to be scripted again
    // beside the record editor.
    test::ScriptModalForms(test::OnIfShown<TFormRicer>([this](TFormRicer& search) { return playSearch(search); }),
                           test::On<TFormInser>([&](TFormInser& editor) {
                               EXPECT_EQ(EditorSession.archive, CustomersArchive.get());
                               // Code 0 stands for an editor opened without an element, which lets
                               // the comparison below fail cleanly instead of following a null
                               // pointer.
                               opened.emplace_back(EditorSession.element ? EditorSession.element->CodiceInt : 0,
                                                   RecordEditorMode());
                               editor.close();
                               return int(QDialog::Rejected);
                           }));
    ASSERT_TRUE(prepare(2));
    // Set before SetHeaderFormCaptions, so that the form is filled with viewing already allowed.
    HeaderFormState.PartyRecordViewable = true;
    SetHeaderFormCaptions();
    TFormMfat1& f = HeaderFormInstance();
    f.show();
    f.Button1->setVisible(true);
    test::RealClick(f.Button1);
    // Exactly one opening is expected, on party 2 and in view mode.
    EXPECT_EQ(opened, (std::vector<std::pair<int, int>>{{2, kEditorView}}));

    // Not open for changes: leaving the town looks nothing up.
    f.CheckBox_Mod->setChecked(false);
    f.Edit21->setFocus();
    const QString postalCode = f.Edit6->text();
    f.Edit21->setText(QStringLiteral("pinerolo"));
    // Tab moves the focus away, and leaving the field is what starts the lookup; setText alone
    // would not show it.
    test::RealKeyClick(f.Edit21, Qt::Key_Tab);
    EXPECT_EQ(f.Edit21->text(), QStringLiteral("pinerolo"));
    EXPECT_EQ(f.Edit6->text(), postalCode);

    // The same steps with changes allowed. The lowercase "pinerolo" finds the second record, which
    // supplies the town in capitals, the code 10064 and the province TO. The region PIEMONTE is
    // not in the record and is filled in as well.
    f.CheckBox_Mod->setChecked(true);
    f.Edit21->setFocus();
    f.Edit21->setText(QStringLiteral("pinerolo"));
    test::RealKeyClick(f.Edit21, Qt::Key_Tab);
    EXPECT_EQ(f.Edit21->text(), QStringLiteral("PINEROLO"));
    EXPECT_EQ(f.Edit6->text(), QStringLiteral("10064"));
    EXPECT_EQ(f.Edit22->text(), QStringLiteral("TO"));
    EXPECT_EQ(f.Edit23->text(), QStringLiteral("PIEMONTE"));
    f.hide();
}

// With the kind's "search by code" the code dialog comes first; a code without party, a code that is
// not a number or a cancel fall back to the archive search, and the duplicate request follows "Si".
TEST_F(HeaderPartyTest, PartyByItsCodeBeforeTheSearch)
{
    struct Case {
        const char* code;
        int duplicateAnswer;  // -1 cancels
        int searchAnswer;
        int party;
        bool searched;
        bool duplicate;
    };
    // The typed code is the party's Codice field, not its element number: "102" is element 2. In
    // the first two cases the search answer differs from the expected party, so a needless search
    // would be noticed. In the other three the search supplies party 2.
    const Case cases[] = {
        {"102", 0, 1, 2, false, false},
        {"101", 1, 2, 1, false, true},
        {"999", 1, 2, 2, true, true},   // not found: the search chooses, the request stays
        {"abc", 0, 2, 2, true, false},  // reported, then the search
        {"101", -1, 2, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        open(1, 2024, [](DocumentParameterRecord& p) { p.SearchPartyByCode = true; });
        // open does not touch PartySession, so the request left by the previous case is cleared
        // here.
        PartySession.DuplicatePreviousDocument = false;
        searchCaptions.clear();
        dialogs().Clear();
        // Installed anew for each case, since the script refers to the case being run.
        test::ScriptModalForms(test::On<TFormScCodInt>([&](TFormScCodInt& f) {
            f.show();
            EXPECT_EQ(f.windowTitle(), QStringLiteral("Scelta del Cliente destinatario del documento"));
            if (c.duplicateAnswer < 0) {
                f.BitBtn2Click();
                return f.result();
            }
            // Index 1 asks for the duplicate and index 0 does not. It is chosen before the code is
            // typed, because Enter closes the dialog.
            f.RadioGroup1->setItemIndex(c.duplicateAnswer);
            f.Edit1->setFocus();
            test::RealKeyClicks(f.Edit1, QString::fromUtf8(c.code));
            test::RealKeyClick(f.Edit1, Qt::Key_Return);  // Enter confirms
            return f.result();
        }), test::OnIfShown<TFormRicer>([this](TFormRicer& search) { return playSearch(search); }));
        ASSERT_TRUE(prepare(c.searchAnswer));
        EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, c.party);
        EXPECT_EQ(!searchCaptions.isEmpty(), c.searched);
        EXPECT_EQ(PartySession.DuplicatePreviousDocument, c.duplicate);
        if (QString::fromUtf8(c.code) == QStringLiteral("abc")) {
            // The first message is examined, so the check does not depend on whether others follow
            // it.
            ASSERT_FALSE(dialogs().shown().empty());
            EXPECT_TRUE(dialogs().shown().front().request.text.contains(QStringLiteral("Valore numerico errato (abc)")));
        }
    }
}

}  // namespace
}  // namespace zel
