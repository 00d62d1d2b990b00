// Invoices of every kind through the whole writer, as the exchange system would receive them: each
// file passes the official schema and the system's own checks, states the document's total, and
// comes back through the program's importer with the same party, rows and totals.

#include "archive/archive_load.h"
#include "archive/default_tables.h"
#include "archive/standard_archives.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "edocs/einvoice_choice_lists.h"
#include "edocs/einvoice_data_string.h"
#include "edocs/einvoice_file_names.h"
#include "edocs/einvoice_preparation.h"
#include "edocs/fatturapa_checks.h"
#include "edocs/fatturapa_import.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_writer_fixture.h"
#include "documents/document_parameters.h"
#include "testsupport/fatturapa_schema.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace zel {
namespace fatturapa_acceptance_test {
namespace {

// The text of every element of that name in the file, in their order.
QStringList ElementTexts(const QByteArray& xml, const char* name)
{
    QStringList texts;
    // Parsing stays off the network and prints nothing. Text that is not well-formed gives a null
    // document and so an empty list, which makes the caller's comparison fail instead of crashing
    // the test.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "f.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (doc == nullptr)
        return texts;
    // A std::function held by reference lets the lambda call itself. The loop follows siblings and
    // the recursion goes into children, so a parent is visited before its children and the texts
    // come out in document order.
    const std::function<void(xmlNode*)> walk = [&](xmlNode* node) {
        for (; node != nullptr; node = node->next) {
            // libxml2 keeps the namespace prefix apart from node->name, so a prefixed element
            // matches by its local name. Elements match at any depth.
            if (node->type == XML_ELEMENT_NODE && xmlStrcmp(node->name, BAD_CAST name) == 0) {
                // xmlNodeGetContent allocates the text it returns, so it is freed once it has been
                // copied into the QString.
                xmlChar* content = xmlNodeGetContent(node);
                texts << QString::fromUtf8(reinterpret_cast<const char*>(content)).trimmed();
                xmlFree(content);
            }
            walk(node->children);
        }
    };
    walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return texts;
}

// An empty list sums to 0 and so does a text that is no number, so a missing element shows up as a
// wrong sum, not as an error of its own.
double SumOf(const QStringList& texts)
{
    double sum = 0;
    for (const QString& t : texts)
        sum += t.toDouble();
    return sum;
}

// One line per finding, used as the message of a failed expectation.
QString FindingsText(const std::vector<FatturaPACheckFinding>& findings)
{
    QStringList lines;
    for (const FatturaPACheckFinding& f : findings)
        lines << f.code + QStringLiteral(" ") + f.section + QStringLiteral(": ") + f.message;
    return lines.join(u'\n');
}

// Only builds the row; the case still has to append it. The code is the VAT code: a positive rate
// such as 22, or a negative code from the table below for a line without VAT.
ARTC Row(const char* description, double quantity, double price, double code, double discount = 0)
{
    ARTC row = test::SampleDetailRow(description, quantity, price, code);
    row.REC.SC1 = discount;
    return row;
}

// The exempt codes of the program's default VAT table, one per Natura.
const std::pair<double, const char*> kNaturaCodes[] = {
    {-11, "N1"},   {-21, "N2.1"}, {-13, "N2.2"}, {-31, "N3.1"}, {-32, "N3.2"}, {-33, "N3.3"}, {-34, "N3.4"},
    {-35, "N3.5"}, {-36, "N3.6"}, {-40, "N4"},   {-50, "N5"},   {-61, "N6.1"}, {-62, "N6.2"}, {-63, "N6.3"},
    {-64, "N6.4"}, {-65, "N6.5"}, {-66, "N6.6"}, {-67, "N6.7"}, {-68, "N6.8"}, {-69, "N6.9"}, {-70, "N7"},
};

// One document to try. The build function runs after the header and settings are reset and before
// the totals are computed, so it can append rows and change header, settings and form alike.
struct InvoiceCase {
    QString name;
    std::function<void(EInvoiceFormData&)> build;
    // The document's totals cannot hold every code of the rows: the run must refuse the file.
    bool refused = false;
};

// Works in two steps: run builds and writes one document and keeps what went in, then
// checkAccepted examines the file and imports it. The second step replaces the current document,
// so it can only be compared with the copies the first one kept.
class FatturaPAAcceptanceTest : public test::FatturaPAInvoiceTest {
protected:
    void SetUp() override
    {
        FatturaPAInvoiceTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        // The count of 4 also proves that the folder held none of the standard archives before.
        // The default tables come next, since the exempt codes of the cases are looked up in them.
        ASSERT_EQ(CreateMissingStandardArchives(), 4);
        ASSERT_GT(InstallDefaultTables(), 0);
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
        ASSERT_TRUE(LoadArchive(ArticlesArchive.get(), QStringLiteral("ARTICOLI"), false, true));
        CurrentDocumentKind = 1;
    }

    // A fresh document of the sample customer, its totals computed as the detail form does.
    void run(const InvoiceCase& c)
    {
        // All cases share one test and its program-wide state, so whatever a case may change is
        // set back here. For instance, the case with four-decimal prices leaves
        // SalesPriceFormatCode at 17, and the next one needs 12 again.
        FreeDetailRows();
        test::SetSampleInvoiceHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.TOT_IMPONIBILE = h.TOT_IMPOSTA = h.TOT_FATTURA = 0;
        RoundToDisplayedDecimals = true;
        AddHeaderDiscountsToRowDiscounts = false;
        SalesPricesIncludeVat = false;
        SalesPriceFormatCode = 12;
        form = test::SampleFormData();
        c.build(form);
        // Has to follow the build function, because the totals depend on the rows, the header
        // discounts and the price settings it chose.
        RecomputeDocumentTotals();
        // As the creator's preparation does before the writer runs.
        ExtractDdtAndNoteRows(form);
        // Copied after the extraction, so delivery note reference rows are not among the expected
        // ones, and before any import overwrites the current document.
        source = h;
        sourceRows.clear();
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            sourceRows << r->REC.DSCR + QStringLiteral(" x ") + QString::number(r->REC.QTA1);
        // A fresh state keeps the errors of an earlier case out of this one's count.
        state = FatturaPAWriterState();
        WriteFatturaPAXml(state, form, QStringLiteral("Fattura 12/A"));
        QFile file(FatturaPAFileName(form));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
    }

    // Needs a completed run of the same case, and leaves the imported document as the current one.
    void checkAccepted(const InvoiceCase& c)
    {
        ASSERT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
        EXPECT_TRUE(test::IsValidFatturaPA(bytes));
        const auto findings = CheckFatturaPAFile(bytes);
        EXPECT_TRUE(findings.empty()) << FindingsText(findings).toStdString();

        // The document's total, and its summaries add up to the document's amounts.
        const double total = source.TOT_FATTURA + source.TotaleRitAcc + (source.SplitPaymentOk ? source.TOT_IMPOSTA : 0);
        // TOT_FATTURA is what the customer pays, so the withheld tax is added back, and under
        // split payment the VAT too. In that case the 12 x 45.5 row alone carries 546.00 x 22% =
        // 120.12 of VAT. The comparison is on text, so the two decimals must match as well.
        EXPECT_EQ(ElementTexts(bytes, "ImportoTotaleDocumento"), QStringList{QString::number(total, 'f', 2)});
        EXPECT_NEAR(SumOf(ElementTexts(bytes, "ImponibileImporto")), source.TOT_IMPONIBILE + source.TOT_NON_SOGG, 0.001);
        EXPECT_NEAR(SumOf(ElementTexts(bytes, "Imposta")), source.TOT_IMPOSTA, 0.001);
        // Catches reference rows that reach the file as ordinary lines, since they have neither
        // quantity nor price.
        EXPECT_FALSE(ElementTexts(bytes, "PrezzoTotale").contains(QStringLiteral("0.00")))
            << "a line without amount";

        // Back through the importer: the same party, and rows of the same amounts, which add up to
        // the document's taxable amount.
        ASSERT_TRUE(LoadInvoiceXmlTree(FatturaPAFileName(form)));
        bool newParty = false;
        ASSERT_TRUE(ImportFatturaPAFile(nullptr, newParty)) << c.name.toStdString();
        // The importer leaves its result in the current document, the same object that run filled,
        // hence the comparison with the saved copy.
        const Rec_TestFatt2v& back = CurrentDocumentHeader.REC;
        EXPECT_EQ(back.PartitaIva, source.PartitaIva);
        EXPECT_EQ(back.CodiceFisc, source.CodiceFisc);
        EXPECT_EQ(back.DestFattCit, source.DestFattCit);
        // The two name fields are joined so that the check does not depend on where the importer
        // splits a long name.
        EXPECT_TRUE((back.DestFattNom1 + u' ' + back.DestFattNom2).simplified().startsWith(source.DestFattNom1));
        EXPECT_EQ(back.ALFN_FATT2, source.ALFN_FATT2);
        EXPECT_EQ(back.NotaCreditoOk, source.NotaCreditoOk);
        QStringList rows;
        double amounts = 0;
        for (ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc) {
            rows << r->REC.DSCR + QStringLiteral(" x ") + QString::number(r->REC.QTA1);
            // The amount is computed anew from the imported quantity, price and discounts. VAT is
            // then taken off if prices include it, and only after that is the row rounded:
            // rounding the sum instead could differ by a cent.
            ComputeRowAmount(*r);
            double amount = r->Importo3;
            RemoveVatFromPriceIf(PricesIncludeVat(), amount, r->REC.IVA3);
            amounts += RoundByFormatCode(12, true, amount);
        }
        // Compares texts, quantities and order at once.
        EXPECT_EQ(rows, sourceRows);
        // A pension fund that the totals put in the buckets is no row.
        const double fund = source.PercContrb3 > 0 ? source.TotaleContrb : 0;
        EXPECT_NEAR(amounts + fund, source.TOT_IMPONIBILE + source.TOT_NON_SOGG, 0.001);
    }

    // Filled by run and read by checkAccepted: the file as written, then the header and rows it
    // was written from.
    QByteArray bytes;
    Rec_TestFatt2v source;
    QStringList sourceRows;
};

std::vector<InvoiceCase> InvoiceCases()
{
    std::vector<InvoiceCase> cases;
    const auto add = [&](const char* name, std::function<void(EInvoiceFormData&)> build, bool refused = false) {
        cases.push_back({QString::fromUtf8(name), std::move(build), refused});
    };
    const auto lineDiscounts = [](EInvoiceFormData&) {
        // The discounts are chosen to leave fractions of a cent. 1200 x 0.42 less 12.5% is exactly
        // 441, but 333 x 0.37 = 123.21 less 7.25% is 114.277..., so amounts and percentages must
        // round to the same line total.
        AppendDetailRow(Row("Tassello 8 mm", 1200, 0.42, 22, 12.5));
        AppendDetailRow(Row("Vite autofilettante", 333, 0.37, 22, 7.25));
        AppendDetailRow(Row("Colla vinilica", 7, 13.33, 10, 33.33));
    };
    add("line discounts as amounts", lineDiscounts);
    // Same rows as the case before; only the form's flag differs, so a failure in just one of them
    // points to how the discount is written.
    add("line discounts as percentages", [&](EInvoiceFormData& form) {
        lineDiscounts(form);
        form.CheckBox5_Parm = true;
    });
    add("header discounts added to the rows, as percentages", [&](EInvoiceFormData& form) {
        lineDiscounts(form);
        AddHeaderDiscountsToRowDiscounts = true;
        CurrentDocumentHeader.REC.ScontoPerc1 = 5;
        CurrentDocumentHeader.REC.SCONTO2PERC = 2;
        form.CheckBox5_Parm = true;
    });
    add("header discounts added to the rows, as amounts", [&](EInvoiceFormData& form) {
        lineDiscounts(form);
        AddHeaderDiscountsToRowDiscounts = true;
        CurrentDocumentHeader.REC.ScontoPerc1 = 5;
    });
    // The lump sum applies to the whole document while its rows have two rates, 22 and 10, so the
    // summaries must still add up to the discounted taxable amount.
    add("lump-sum discount", [&](EInvoiceFormData& form) {
        lineDiscounts(form);
        CurrentDocumentHeader.REC.ScontoForf3 = 20.01f;
        form.CheckBox5_Parm = true;
    });
    // A price of 12.20 at 22 is 10.00 net, so three pieces less 10% make 27.00 before the header
    // discounts. 9.99 at 4 has no exact net price in cents, which tests the rounding.
    add("lump-sum and extra discount on prices with VAT", [&](EInvoiceFormData&) {
        SalesPricesIncludeVat = true;
        AppendDetailRow(Row("Pannello", 3, 12.20, 22, 10));
        AppendDetailRow(Row("Libro", 2, 9.99, 4));
        CurrentDocumentHeader.REC.ScontoForf3 = 1.5f;
        CurrentDocumentHeader.REC.ScontoPercAgg = 2.5;
    });
    add("four rates and a not-subject line", [](EInvoiceFormData&) {
        for (const double code : {22.0, 10.0, 5.0, 4.0, -13.0})
            AppendDetailRow(Row("Articolo", 1, 100, code));
    });
    // Differs from the case above only in the last code: -21 in place of -13. Here the totals have
    // no place for the fifth code, so the writer has to report an error.
    add("four rates and an exempt line", [](EInvoiceFormData&) {
        for (const double code : {22.0, 10.0, 5.0, 4.0, -21.0})
            AppendDetailRow(Row("Articolo", 1, 100, code));
    }, true);
    for (const auto& [code, natura] : kNaturaCodes) {
        // Captured by value because the function runs long after this loop has ended.
        const double c = code;
        cases.push_back({QStringLiteral("exempt ") + QLatin1String(natura), [c](EInvoiceFormData&) {
                             AppendDetailRow(Row("Trapano", 1, 100, 22));
                             // 3 x 33.33 less 10% is 89.991, so with the 100 of the first row the
                             // summaries must add up to 189.99.
                             AppendDetailRow(Row("Servizio esente", 3, 33.33, c, 10));
                         }});
    }
    add("credit note", [](EInvoiceFormData& form) {
        // The header flag and the form's document type are set together. Quantity and price stay
        // positive, and the flag is checked again after the import.
        CurrentDocumentHeader.REC.NotaCreditoOk = true;
        form.Cb_TipDoc4 = kCreditNoteDocumentType;
        AppendDetailRow(Row("Reso trapano", 1, 89.90, 22, 10));
    });
    add("split payment", [](EInvoiceFormData& form) {
        // Split payment is set in two places: the header flag drives the totals and the form's
        // choice drives the file. The choice is found by its text, not by a fixed index.
        CurrentDocumentHeader.REC.SplitPaymentOk = true;
        SelectChoiceItem(VatChargeabilityChoices(), QStringLiteral("scissione"), form.Cb_EsigIva5);
        AppendDetailRow(Row("Manutenzione", 12, 45.5, 22));
        AppendDetailRow(Row("Ricambi", 3, 17.25, 10, 5));
    });
    add("pension fund and withholding", [](EInvoiceFormData& form) {
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        // The rows come to 999.99 + 45.10 = 1045.09. The 4% fund is part of the taxable amount
        // without being a row, which is why checkAccepted adds it separately.
        h.PercContrb3 = 4;
        h.IvaContrb3 = 22;
        h.PercRitAcc = 20;
        form.Cb_TpCas4 = 3;
        AppendDetailRow(Row("Consulenza", 3, 333.33, 22));
        AppendDetailRow(Row("Rimborso spese", 1, 45.1, 22));
    });
    add("deferred invoice from delivery notes", [](EInvoiceFormData&) {
        // The transfer gives its reference rows the default VAT code and no amount.
        AppendDetailRow(Row("DdT N. 4 del 02/03/2026;", 0, 0, 22));
        AppendDetailRow(Row("Cemento", 10, 8.5, 10));
        AppendDetailRow(Row("Sabbia", 2, 30, 10));
        AppendDetailRow(Row("DdT N. 7 del 05/03/2026;", 0, 0, 22));
        AppendDetailRow(Row("Trapano", 1, 100, 22));
    });
    add("200 rows with prices of four decimals", [](EInvoiceFormData&) {
        SalesPriceFormatCode = 17;
        for (int i = 0; i < 200; ++i) {
            // The steps have four decimals and repeat at different intervals, so prices vary
            // widely. Row 38 costs 0.1234 + 0.0789 + 3.0003 = 3.2026, with quantity 8 and no
            // discount. The lowest price, 0.1234, times at least 3 still gives a line above zero.
            const double price = 0.1234 + 0.0789 * (i % 37) + 1.0001 * (i % 5);
            AppendDetailRow(Row("Minuteria", 3 + i % 11, price, i % 3 == 0 ? 10 : 22, i % 4 == 0 ? 12.5 : 0));
        }
    });
    return cases;
}

TEST_F(FatturaPAAcceptanceTest, EveryInvoiceIsAcceptedOrRefused)
{
    for (const InvoiceCase& c : InvoiceCases()) {
        SCOPED_TRACE(c.name.toStdString());
        run(c);
        // A failed ASSERT inside run only leaves run, so without this check the loop would go on
        // with stale data. It also sees a fatal failure of an earlier checkAccepted.
        if (HasFatalFailure())
            return;
        if (c.refused) {
            EXPECT_GT(state.errorCount, 0);
            // The message is checked too, so an error of another kind does not pass for the
            // expected refusal.
            EXPECT_TRUE(test::ErrorsOf(state).join('\n').contains(QStringLiteral("I totali del documento non comprendono")))
                << test::ErrorsOf(state).join('\n').toStdString();
            continue;
        }
        checkAccepted(c);
    }
}

// The first invoice of a new installation: its e-invoice folder is not there yet and is made.
TEST_F(FatturaPAAcceptanceTest, TheFirstInvoiceMakesItsFolder)
{
    // Lies inside the archive folder that SetUp creates, but is not created itself; the assertion
    // below confirms that before the writer runs.
    XmlFolder = path("Dati/Archivi/Xml/");
    ASSERT_FALSE(QFileInfo::exists(XmlFolder));
    // A copy, since the list is a temporary. The next assertion guards against a refused case
    // being moved to the front, which checkAccepted could not handle.
    const InvoiceCase first = InvoiceCases().front();
    ASSERT_FALSE(first.refused);
    run(first);
    if (HasFatalFailure())
        return;
    checkAccepted(first);
    EXPECT_TRUE(QFileInfo::exists(FatturaPAFileName(form)));
}

// The deferred invoice names its delivery notes with the lines each one covers.
TEST_F(FatturaPAAcceptanceTest, ADeferredInvoiceNamesItsDeliveryNotes)
{
    const std::vector<InvoiceCase> cases = InvoiceCases();
    // The case is picked by the start of its name, so renaming it means changing this search too.
    run(*std::find_if(cases.begin(), cases.end(), [](const InvoiceCase& c) { return c.name.startsWith("deferred"); }));
    ASSERT_EQ(state.errorCount, 0) << test::ErrorsOf(state).join('\n').toStdString();
    EXPECT_EQ(ElementTexts(bytes, "TipoDocumento"), QStringList{"TD24"});
    EXPECT_EQ(ElementTexts(bytes, "NumeroDDT"), (QStringList{"4", "7"}));
    EXPECT_EQ(ElementTexts(bytes, "DataDDT"), (QStringList{"2026-03-02", "2026-03-05"}));
    EXPECT_EQ(ElementTexts(bytes, "RiferimentoNumeroLinea"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(ElementTexts(bytes, "Descrizione"), (QStringList{"Cemento", "Sabbia", "Trapano"}));
    // No summary for the reference rows' rate without lines of its own.
    EXPECT_EQ(ElementTexts(bytes, "ImponibileImporto"), (QStringList{"100.00", "145.00"}));

    // One reference row naming several notes (the transfer's single reference): each note, with no
    // lines, as it stands for the whole invoice.
    FreeDetailRows();
    // Numbers before one "del" share its date and a semicolon closes the group, so 4 and 5 both
    // get 01/02/2026 and 7 gets 03/02/2026. The double space must not produce an empty note.
    AppendDetailRow(Row("DdT N.  4 5 del 01/02/2026; 7 del 03/02/2026;", 0, 0, 22));
    AppendDetailRow(Row("Cemento", 10, 8.5, 10));
    EInvoiceFormData several = test::SampleFormData();
    ExtractDdtAndNoteRows(several);
    EXPECT_TRUE(several.CheckBox_218);
    QStringList notes;
    // Starts at 1, leaving out the grid's first row, and skips rows without a number. The closing
    // bar in the expected texts is the empty third cell: no line numbers.
    for (size_t i = 1; i < several.StringGrid_218.size(); ++i)
        if (!several.StringGrid_218[i].value(0).isEmpty())
            notes << several.StringGrid_218[i].mid(0, 3).join(u'|');
    EXPECT_EQ(notes, (QStringList{"4|01/02/2026|", "5|01/02/2026|", "7|03/02/2026|"}));
    // The extraction also removes the reference row from the document, so the goods row is now
    // first.
    ASSERT_NE(CurrentDocumentRows.head(), nullptr);
    EXPECT_EQ(CurrentDocumentRows.head()->REC.DSCR, "Cemento");
}

}  // namespace
}  // namespace fatturapa_acceptance_test
}  // namespace zel
