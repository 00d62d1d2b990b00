// The e-invoice data of the current document as the creator finds them: defaults, then the party's
// record by role, the kind's default answers, the due dates and the document's stored data, each
// step over the one before; the rows adapted for the writer; split payment against chargeability.

#include "edocs/einvoice_preparation.h"

#include "archive/archive_model.h"
#include "archive/field_roles.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/company_sender_data.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/program_folders.h"
#include "core/document_hooks.h"
#include "documents/detail_form.h"
#include "documents/document_kinds.h"
#include "documents/document_records.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_form_data.h"
#include "documents/document_parameters.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

#include <functional>

namespace zel {
namespace {

// The functions under test work on globals: header, key, rows, parameters, sender data and
// customers archive. This set-up gives them a known start, with no customer in the archive, so a
// test adds only what it is about.
class EInvoicePreparationTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        CurrentDocumentKind = 1;
        CurrentDocumentYear = 2019;
        SetCurrentSeriesIndex(0);
        CompanySenderData.values = {{"CedentePrestatore/IdFiscaleIVA/IdCodice", "02743280154"},
                                    {"CedentePrestatore/RiferimentoAmministrazione", "AMM-1"}};
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.NumDoc = 7;
        h.NUM_FATT = 7;
        h.DGG = 15;
        h.DMM = 1;
        h.DAA = 2019;
        h.DestFattNom1 = "Rossi Mario";
        h.TOT_FATTURA = 1000;
        DocumentParameters.AlphanumericNumbering = false;
        // Blank default answers, so that only the answers a test sets itself can reach the form.
        DocumentParameters.EInvoiceDefault.fill(QString());
        // Mode 2 leaves note rows as rows of their own; the test of the note rows sets the other
        // modes.
        DocumentParameters.EInvoiceNoteRowsMode = 2;
        // The same 5 that addCustomer gives its element: the party is found once that was called
        // and not before.
        CurrentDocumentKey.NOMECLIFATT = 5;
        // A customers archive with the natural-person, private-or-entity and office-code roles.
        CustomersArchive = test::MakeTestArchive(
            {{"Ragione Sociale", 30}, {"Persona Fisica", 1}, {"Privato o Ente", 1}, {"Codice SdI", 7}, {"Citta", 20}},
            AClienti7, QStringLiteral("CLIENTI"));
        CustomersArchive->NUMARCH = 1;
        // A role holds the position of its field in the list above, counted from 1: 2 is "Persona
        // Fisica", 3 "Privato o Ente", 4 "Codice SdI". The tests use 0 for a role without a field.
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerNaturalPerson] = 2;
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerPrivateOrEntity] = 3;
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerOfficeCode] = 4;
    }

    // Only the two role answers vary. The office code of seven characters and the town are fixed,
    // as the expected values of the fill order rely on them.
    void addCustomer(const QString& naturalPerson, const QString& privateOrEntity)
    {
        test::AppendTestElement(*CustomersArchive, 5,
                                test::MakeTestRecord(*CustomersArchive, {{1, "Rossi Mario"},
                                                                         {2, naturalPerson},
                                                                         {3, privateOrEntity},
                                                                         {4, "M5UXCR1"},
                                                                         {5, "Torino"}}));
    }

    // Rows of the current document: code, description, VAT, quantity, price.
    struct Row {
        const char* code;
        const char* description;
        double vat, quantity, price;
    };
    void setRows(std::initializer_list<Row> rows)
    {
        // The rows are global, so those of an earlier call have to go before the new ones are
        // appended.
        FreeDetailRows();
        for (const Row& r : rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = r.code;
            row.REC.DSCR = r.description;
            row.REC.IVA3 = r.vat;
            row.REC.QTA1 = r.quantity;
            row.REC.PRZ = r.price;
            AppendDetailRow(std::move(row));
        }
    }
    // Follows the linked rows in order and puts a row's notes in braces after its description, so
    // one list comparison covers the rows left, their order and their notes.
    QStringList rowTexts() const
    {
        QStringList texts;
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            texts << r->REC.DSCR + (r->Note_FE.isEmpty() ? QString() : " {" + r->Note_FE + "}");
        return texts;
    }
};

TEST_F(EInvoicePreparationTest, ChoicesAreSelectedByNumberOrText)
{
    struct Case {
        const char* text;
        int expected;  // -1 unchanged
    };
    // A number counts from 1 while the index counts from 0: "5" gives 4 and "23" gives 22, but
    // "24" is past the end and selects nothing. Words are found whatever their case and the blanks
    // around them, so " bonifico " gives 4 as well.
    const Case cases[] = {{"5", 4}, {" bonifico ", 4}, {"riba", 11}, {"23", 22}, {"24", -1}, {"assegno", 1}, {"nulla", -1}, {"", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // No case expects 9, so an index left alone can be told from one that was selected.
        int index = 9;
        EXPECT_EQ(SelectChoiceItem(PaymentModeChoices(), c.text, index), c.expected >= 0);
        EXPECT_EQ(index, c.expected >= 0 ? c.expected : 9);
    }
    int type = 0;
    // The code is typed in lower case, and the text of the item found is checked rather than its
    // position in the list.
    EXPECT_TRUE(SelectChoiceItem(DocumentTypeChoices(), "td24", type));
    EXPECT_TRUE(ChoiceItem(DocumentTypeChoices(), type).startsWith("TD24"));
    int natura = 0;
    EXPECT_TRUE(SelectChoiceItem(NaturaChoices(), "N3.5", natura));
    EXPECT_EQ(NaturaChoiceCode(ChoiceItem(NaturaChoices(), natura)), "N3.5");
}

// Each step over the one before: saved defaults < party record < default answers < due dates <
// the document's stored data.
TEST_F(EInvoicePreparationTest, TheFillOrderLetLaterSourcesWin)
{
    // The lowest layer, written to the parameters file. Its values are chosen to differ from those
    // of the later steps, so that a result shows which step it came from.
    EInvoiceFormData defaults;
    defaults.RadioButton_UPA6 = true;
    defaults.Ed_CodUf1 = "UFF123";
    defaults.Ed_2192 = "vettore";
    // Item 0 is cash; the default answer "bonifico" has to replace it, which shows as MP05 in the
    // due date rows.
    defaults.Cb_TipoPag6 = 0;
    ASSERT_TRUE(SaveEInvoiceFormParameters(EInvoiceFormParametersFile(), defaults));
    // The number of instalments, then a date and an amount for each, every value closed by a bar.
    CurrentDocumentHeader.REC.sScadDoc = "2|31/01/2019|500,00|28/02/2019|500,00|";

    struct Case {
        const char* name;
        std::function<void()> set;
        bool pa;
        const char* office;
        bool naturalPerson;
    };
    std::vector<Case> cases = {
        {"defaults only: no party, no role", [] {}, true, "UFF123", false},
        // Without the customer's "Privato o Ente (P/E)" its code of seven characters says private.
        {"party without role 57: the code decides", [this] {
             // With the role taken away the "P" of the record is not read, and the kind of
             // recipient has to come from the office code. "S" still makes a natural person, since
             // that role is kept.
             CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerPrivateOrEntity] = 0;
             addCustomer("S", "P");
         },
         false, "M5UXCR1", true},
        {"party private", [this] { addCustomer("n", "Privato"); }, false, "M5UXCR1", false},
        {"stored data win", [this, &defaults] {
             // The record says private and natural person, the stored data the opposite on both,
             // so each expected value of this case can only come from the stored data.
             addCustomer("S", "P");
             EInvoiceFormData stored = defaults;
             stored.Ed_CodUf1 = "0000000";
             stored.Ed_2192 = "corriere";
             CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(stored);
         },
         true, "0000000", false},
    };
    // A blank "Privato o Ente (P/E)": a choice stored against the stored code (an earlier guess) gives
    // way to the code, and the page says how the choice was made.
    cases.push_back({"blank P/E: the stored code decides over a stored guess", [this, &defaults] {
                         addCustomer("n", "");
                         EInvoiceFormData stored = defaults;
                         stored.RadioButton_UPA6 = true;
                         stored.Ed_CodUf1 = "M5UXCR1";
                         CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(stored);
                     },
                     false, "M5UXCR1", false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever a case may have changed is put back first: the archive, the role that one case
        // sets to 0, the stored data and the answers. The case's own set-up must run after this or
        // it would be undone.
        CustomersArchive->Elements.clear();
        CustomersArchive->DAT.CorrCampiDef3[FieldRole::CustomerPrivateOrEntity] = 3;
        CurrentDocumentHeader.REC.sFattutaPa.clear();
        DocumentParameters.EInvoiceDefault.fill(QString());
        // The names in brackets are filled from the document or the party's record. Index 3, the
        // second reason, stays blank on purpose to show that the gap is kept in the table.
        DocumentParameters.EInvoiceDefault[2] = "Fattura [NumDoc]";  // "Causale 1"
        DocumentParameters.EInvoiceDefault[4] = "Consegna a [Citta]";  // "Causale 3"
        DocumentParameters.EInvoiceDefault[7] = "bonifico";
        c.set();
        EInvoiceFormData form;
        PrepareEInvoiceData(form);
        EXPECT_EQ(form.RadioButton_UPA6, c.pa);
        EXPECT_EQ(form.Ed_CodUf1, c.office);
        EXPECT_EQ(form.CheckBox_Fis6, c.naturalPerson);
        // Holds only for the first case, the one that adds no customer.
        EXPECT_EQ(EInvoicePreparation.PartyNotFound, CustomersArchive->Elements.empty());
        EXPECT_EQ(EInvoicePreparation.CustomerOthers, !c.pa);
        EXPECT_FALSE(form.Ed_ProgrFile1.isEmpty());
        if (std::string(c.name).starts_with("blank P/E")) {
            // The stored data of this case were packed over the other fields too, so the checks
            // further down do not apply to it.
            EXPECT_TRUE(EInvoicePreparation.RecipientKindNote.contains("per il Codice SdI di 7 caratteri (M5UXCR1)"));
            continue;
        }
        if (std::string(c.name) == "stored data win") {
            EXPECT_EQ(form.Ed_2192, "corriere");
            // Stored data replace blanks as well: the stored form had no value here, and the
            // sender's "AMM-1" is gone.
            EXPECT_EQ(form.Ed_Rif_126, "");
            continue;
        }
        EXPECT_EQ(form.Ed_Rif_126, "AMM-1");
        // The default answers: reasons 1 and 3, row 2 empty, the table of four rows.
        ASSERT_GE(form.StringGrid_Causale.size(), 4u);
        // Row 1 is the first one with data. Only the start is compared, which leaves the form of
        // the document number open.
        EXPECT_TRUE(form.StringGrid_Causale[1][0].startsWith("Fattura "));
        EXPECT_EQ(form.StringGrid_Causale[2][0], "");
        // Without a party there is no town, and the name in brackets becomes empty text instead of
        // staying in the reason.
        EXPECT_EQ(form.StringGrid_Causale[3][0], CustomersArchive->Elements.empty() ? "Consegna a " : "Consegna a Torino");
        EXPECT_TRUE(form.CheckBox_219);  // transport by its means
        // The due dates, numbered, with the payment mode of the answers.
        EXPECT_EQ(form.Cb_CondPag6, 4);
        EXPECT_TRUE(form.CheckBox_24);
        // Column 0 is the instalment's number, 1 the payment mode, 4 the due date and 5 the
        // amount.
        for (int row : {1, 2}) {
            EXPECT_EQ(form.StringGrid_242[size_t(row)][0], QString::number(row));
            EXPECT_EQ(form.StringGrid_242[size_t(row)][1], "MP05");
            EXPECT_EQ(form.StringGrid_242[size_t(row)][5], "500,00");
        }
        EXPECT_EQ(form.StringGrid_242[1][4], "31/01/2019");
        EXPECT_EQ(form.StringGrid_242[2][4], "28/02/2019");
        EXPECT_EQ(form.StringGrid_242[3][5], "");
    }
}

TEST_F(EInvoicePreparationTest, DueDatesAreAnnounced)
{
    struct Case {
        const char* stored;
        double total;
        const char* message;
        const char* firstAmount;
    };
    // A null first amount stands for the document total, formatted in the check below: with no due
    // dates, 1220 becomes the single amount. With "0|" and a total of 0 there is nothing to
    // import, and the amount stays blank.
    const Case cases[] = {
        {"1|31/01/2019|1.000,00|", 1000, "E’ stata importata una sola scadenza", "1.000,00"},
        {"3|31/01/2019|1|28/02/2019|2|31/03/2019|3|", 6, "Sono state importare 3 scadenze", "1"},
        // The count says what was read: two of the three announced.
        {"3|31/01/2019|1|28/02/2019|2|", 3, "Sono state importare 2 scadenze", "1"},
        {"", 1220, "E' stato importato il solo importo", nullptr},
        {"0|", 0, "Non esistono scadenze nel documento attivo", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        dialogs().Clear();
        CurrentDocumentHeader.REC.sScadDoc = c.stored;
        CurrentDocumentHeader.REC.TOT_FATTURA = c.total;
        EInvoiceFormData form;
        form.Cb_CondPag6 = 0;  // "MP01   contanti": no bank
        // Bank and IBAN are given so that the blank bank column below shows they were dropped for
        // cash, not merely missing.
        EInvoicePreparation.DefaultPaymentBank = "Banca";
        EInvoicePreparation.DefaultPaymentIban = "IT00X";
        ImportDocumentDueDates(form, true, true);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.endsWith(c.message));
        EXPECT_EQ(form.StringGrid_242[1][5],
                  c.firstAmount ? QString(c.firstAmount) : FormatNumber(DocumentTotalsFormatCode, false, 1220));
        // The table keeps at least four rows, even with one instalment or none.
        EXPECT_GE(form.StringGrid_242.size(), 4u);
        EXPECT_EQ(form.StringGrid_242[1][6], "");  // cash loses the bank
    }
}

TEST_F(EInvoicePreparationTest, EveryInstalmentKeepsItsPaymentModeAfterABlankAmount)
{
    // The first of three instalments has a date but no amount. It must keep its row, so that the
    // third amount still lands in row 3, and must not stop the payment mode from reaching the rows
    // after it.
    CurrentDocumentHeader.REC.sScadDoc = "3|31/01/2019||28/02/2019|2|31/03/2019|3|";
    CurrentDocumentHeader.REC.TOT_FATTURA = 5;
    EInvoiceFormData form;
    form.Cb_CondPag6 = 0;
    ImportDocumentDueDates(form, false, false);
    const QString mode = form.StringGrid_242[1][1];
    EXPECT_FALSE(mode.isEmpty());
    for (int row = 2; row <= 3; ++row)
        EXPECT_EQ(form.StringGrid_242[size_t(row)][1], mode) << row;
    EXPECT_EQ(form.StringGrid_242[3][5], "3");
}

TEST_F(EInvoicePreparationTest, DeliveryNoteRowsBecomeTableRows)
{
    // A row naming a delivery note covers the article rows after it, up to the next such row. The
    // second one has small letters and double blanks, and must be recognised all the same.
    setRows({{"", "DDT N. 45 del 10/01/2019", 0, 0, 0},
             {"A1", "Articolo uno", 22, 1, 10},
             {"A2", "Articolo due", 22, 2, 5},
             {"", "ddt  n.  46/b del 12/01/2019", 0, 0, 0},
             {"A3", "Articolo tre", 22, 1, 1}});
    EInvoiceFormData form;
    ExtractDdtAndNoteRows(form);
    EXPECT_EQ(rowTexts(), QStringList({"Articolo uno", "Articolo due", "Articolo tre"}));
    EXPECT_TRUE(form.CheckBox_218);
    // The last column lists row numbers as they are once the delivery note rows are gone:
    // "Articolo tre" was the fifth row and is now 3.
    EXPECT_EQ(form.StringGrid_218[1], QStringList({"45", "10/01/2019", "1 2"}));
    // The number comes out in capitals: "46/b" is stored as "46/B".
    EXPECT_EQ(form.StringGrid_218[2], QStringList({"46/B", "12/01/2019", "3"}));

    // A table already filled is left as it is.
    setRows({{"", "DDT N. 45 del 10/01/2019", 0, 0, 0}, {"A1", "Articolo uno", 22, 1, 10}});
    // The form is used again with a first row of its own. The table must not change, yet the
    // delivery note row is still taken out of the document.
    form.StringGrid_218[1] = {"9", "01/01/2019", ""};
    ExtractDdtAndNoteRows(form);
    EXPECT_EQ(form.StringGrid_218[1], QStringList({"9", "01/01/2019", ""}));
    EXPECT_EQ(rowTexts(), QStringList({"Articolo uno"}));
}

TEST_F(EInvoicePreparationTest, NoteRowsAreFoldedIntoTheirRow)
{
    struct Case {
        int mode;
        QStringList expected;
    };
    // In mode 1 each text is followed by a blank, even that of a row without notes, hence "Article
    // B ". In mode 0 each note is closed by a bar and the description is untouched.
    const Case cases[] = {
        // Merged into the description.
        {1, {"Article A colour red size L ", "Article B "}},
        // Into the line's notes, the note without quantity too (it used to be lost).
        {0, {"Article A {colour red|size L|}", "Article B"}},
        // Left alone.
        {2, {"Article A", "colour red", "size L", "Article B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DocumentParameters.EInvoiceNoteRowsMode = c.mode;
        // Built again for each mode, because the extraction changes the document's rows. "size L"
        // has a quantity but no code, VAT or price, and still counts as a note.
        setRows({{"A", "Article A", 22, 1, 10},
                 {"", "colour red", 0, 0, 0},
                 {"", "size L", 0, 1, 0},
                 {"B", "Article B", 22, 1, 5}});
        EInvoiceFormData form;
        ExtractDdtAndNoteRows(form);
        EXPECT_EQ(rowTexts(), c.expected);
    }
}

TEST_F(EInvoicePreparationTest, SplitPaymentIsCheckedAgainstChargeability)
{
    struct Case {
        const char* name;
        bool split;
        int stored;
        bool modified;
        int answer;  // -1 no question
        int expected;
        bool warned;
    };
    const Case cases[] = {
        {"split with stored I, changes, yes", true, 1, true, kAnswerYes, 3, false},
        {"split with stored I, changes, no", true, 1, true, kAnswerNo, 1, true},
        {"split with stored I, no changes", true, 1, false, -1, 1, true},
        {"no split with S, yes: not defined", false, 3, true, kAnswerYes, 0, false},
        {"split and S agree", true, 3, true, -1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs().Clear();
        if (c.answer >= 0)
            dialogs().QueueAnswer(c.answer);
        CurrentDocumentHeader.REC.SplitPaymentOk = c.split;
        DetailFormState.Modified = c.modified;
        EInvoiceFormData stored;
        stored.Cb_EsigIva5 = c.stored;
        // The value under test goes in through the document's stored data, the last source to be
        // applied, so no earlier step can replace it before the check.
        CurrentDocumentHeader.REC.sFattutaPa = PackDocumentEInvoiceData(stored);
        EInvoiceFormData form;
        PrepareEInvoiceData(form);
        EXPECT_EQ(form.Cb_EsigIva5, c.expected);
        // The warning comes after the question, so it is looked for in the last dialog.
        const bool warned = !dialogs().shown().empty() &&
                            dialogs().last().request.text.endsWith("Incongruenza fra lo Split Payment e l’esigibilità IVA");
        EXPECT_EQ(warned, c.warned);
        // Question and warning are counted apart: answering no gives two dialogs, agreement gives
        // none.
        EXPECT_EQ(dialogs().shown().size(), size_t((c.answer >= 0 ? 1 : 0) + (c.warned ? 1 : 0)));
    }
}

}  // namespace
}  // namespace zel
