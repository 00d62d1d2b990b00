// The detail editor's commands on master data: last costs written back with their history, the
// cost column refreshed, missing articles marked and created from their rows, the production list,
// prices converted between lire and euro.

#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/text_utils.h"
#include "documents/detail_article_commands.h"
#include "documents/detail_columns.h"
#include "documents/detail_form.h"
#include "documents/detail_grid.h"
#include "documents/document_records.h"
#include "documents/document_parameters.h"
#include "core/retail_hooks.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/modal_script.h"

#include <QAction>
#include <QDialog>
#include <QTableWidget>

#include <map>

namespace zel {
namespace {

enum CommandLetter { kA = 1, kB, kC, kD, kE, kF, kG, kH, kI, kJ };

// Articles kept in their record file: code, description, the three last costs and their dates, the
// cost before discount and the conversion factor.
class DetailArticleCommandsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        CurrentDocumentKind = 5;
        CurrentDocumentYear = 2024;
        ClearDocumentHeader();
        Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
        h.DGG = 3;
        h.DMM = 4;
        h.DAA = 2024;
        h.Listino = 7;
        ResetDocumentParameters();
        ResetDetailColumnOrder();
        grid()->setRowCount(1);
        EnsureDetailGridRows(0);
        DetailFormState.EditPermission = true;
        ArticlesArchive = test::MakeTestArchive(
            {{"Codice", 10}, {"Descrizione", 30}, {"Costo Ultimo", 12, 1, 24}, {"Costo Penultimo", 12, 1, 24},
             {"Costo Terzultimo", 12, 1, 24}, {"Data Ultima", 10}, {"Data Penultima", 10}, {"Data Terzultima", 10},
             {"Costo senza Sconto", 12, 1, 24}, {"Fattore", 8, 1, 14}, {"Cat. Merceologica", 20}},
            AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        for (auto [role, field] : {std::pair{1, 1}, {3, 2}, {28, 3}, {29, 4}, {30, 5}, {24, 6}, {25, 7}, {26, 8},
                                   {60, 9}, {69, 10}, {16, 11}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // Every field in the record editor, which creates the missing articles.
        for (int n = 1; n <= a->Arita; ++n)
            a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        BuildActiveFieldMaps(a);
        test::WriteRecordFile(a, 3, {});
        add({{1, "VITE"}, {2, "Vite"}, {3, "9"}, {4, "8"}, {6, "01/01/2024"}, {7, "01/12/2023"}});
        add({{1, "SACCO"}, {2, "Sacco"}, {3, "1"}, {10, "12"}});
    }
    void TearDown() override
    {
        test::CloseRecordEditorSession();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }
    static void add(std::initializer_list<std::pair<int, QString>> values)
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text = test::MakeTestRecord(*a, values);
        ELEM element;
        element.STR_ELEM.set(text);
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        a->Elements.append(element);
    }
    static QTableWidget* grid() { return DetailFormInstance().JvSg; }
    static void set(int row, int letter, const QString& text)
    {
        SetGridCellText(grid(), row, DetailColumnPosition(letter), text);
    }
    static QString get(int row, int letter) { return GridCellText(grid(), row, DetailColumnPosition(letter)).trimmed(); }
    // A field of an article as stored in the record file.
    static QString stored(const char* code, int field)
    {
        RecArchivio* a = ArticlesArchive.get();
        EXPECT_TRUE(ApriArchivio(a, true, true));
        REC_254 record;
        ReadArchiveRecord(a, FindArticle(QString::fromLatin1(code), 1)->NUM_REC, record);
        EXPECT_TRUE(CHIUDI_ARC_REC(a));
        return GetArchiveFieldValue(a, record.s, field).trimmed();
    }
    static double storedNumber(const char* code, int field)
    {
        return ParseNumberOrZero(stored(code, field), 24);
    }
};

TEST_F(DetailArticleCommandsTest, LastCostsAreWrittenBackWithTheirHistory)
{
    set(1, kA, QStringLiteral("VITE"));
    set(1, kE, QStringLiteral("10,00"));
    set(1, kD, QStringLiteral("10+5"));
    set(2, kA, QStringLiteral("SACCO"));
    set(2, kE, QStringLiteral("10,00"));
    set(3, kA, QStringLiteral("NESSUNO"));
    set(3, kE, QStringLiteral("5,00"));
    UpdateArticleLastCost();
    EXPECT_TRUE(dialogs().last().request.text.contains("Aggiornato il Costo Ultimo nell'anagrafica di 2 elementi"));
    EXPECT_DOUBLE_EQ(storedNumber("VITE", 3), 8.55);
    EXPECT_DOUBLE_EQ(storedNumber("VITE", 9), 10);
    EXPECT_EQ(stored("VITE", 6), "03/04/2024");
    // The history moved one step.
    EXPECT_DOUBLE_EQ(storedNumber("VITE", 4), 9);
    EXPECT_DOUBLE_EQ(storedNumber("VITE", 5), 8);
    EXPECT_EQ(stored("VITE", 7), "01/01/2024");
    EXPECT_EQ(stored("VITE", 8), "01/12/2023");
    // With the conversion factor 12.
    EXPECT_NEAR(storedNumber("SACCO", 3), 0.8333, 0.0001);
    EXPECT_NEAR(storedNumber("SACCO", 9), 0.8333, 0.0001);
    set(2, kD, QStringLiteral("10+5"));

    // The same price again: no second shift, the date rewritten.
    CurrentDocumentHeader.REC.DGG = 9;
    UpdateArticleLastCost();
    EXPECT_DOUBLE_EQ(storedNumber("VITE", 4), 9);
    EXPECT_EQ(stored("VITE", 6), "09/04/2024");
    EXPECT_NEAR(storedNumber("SACCO", 3), 0.7125, 0.0001);
    EXPECT_DOUBLE_EQ(storedNumber("SACCO", 4), ParseNumberOrZero(QStringLiteral("0,8333"), 24));

    // The cost column takes the new last costs.
    dialogs().Clear();
    RefreshCostColumn();
    EXPECT_EQ(dialogs().last().request.text, "Aggiornati: 2 elemeti");
    EXPECT_EQ(ParseNumberOrZero(get(1, 14), 24), 8.55);
}

TEST_F(DetailArticleCommandsTest, MissingArticlesAreMarkedAndCreatedFromTheirRows)
{
    // The record editor saves a new article without showing itself.
    test::ExpectNoModalForm();
    RecArchivio* a = ArticlesArchive.get();
    const std::size_t before = a->Elements.size();
    set(1, kA, QStringLiteral("VITE"));
    set(2, kA, QStringLiteral("CHIODO"));
    set(2, kB, QStringLiteral("Chiodo"));
    set(2, kE, QStringLiteral("0,30"));
    set(2, 14, QStringLiteral("0,25"));
    set(2, kJ, QStringLiteral("4-Ferramenta"));
    MarkRowsWithNewArticles(false, false);
    EXPECT_EQ(GridCellText(grid(), 1, 0), "1");
    EXPECT_EQ(GridCellText(grid(), 2, 0), "New");

    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    MarkRowsWithNewArticles(true, true);
    ASSERT_FALSE(dialogs().shown().empty());
    EXPECT_EQ(dialogs().shown().front().request.text, "Confermi la creazione di 1 art.");
    ASSERT_EQ(a->Elements.size(), before + 1);
    // The new article as stored: with the price list 7 the row's price is its last cost.
    EXPECT_EQ(stored("CHIODO", 2), "Chiodo");
    EXPECT_DOUBLE_EQ(storedNumber("CHIODO", 3), 0.30);
    EXPECT_EQ(LeadingDigits(stored("CHIODO", 11)), "4");
    MarkRowsWithNewArticles(false, false);
    EXPECT_EQ(GridCellText(grid(), 2, 0), "2");

    // An existing code asks first.
    dialogs().QueueAnswer(kAnswerNo);
    CreateArticleFromRow(1, false);
    EXPECT_EQ(dialogs().last().request.text, "Codice \"VITE\" esistente. Confermi creazione.");
    EXPECT_EQ(a->Elements.size(), before + 1);
}

TEST_F(DetailArticleCommandsTest, TheProductionListCarriesThePurchaseQuantitiesNegated)
{
    TFormMfat3& f = DetailFormInstance();
    f.ProduzioneManuale1->setVisible(true);
    f.ProduzioneManuale1->setEnabled(true);
    CurrentDocumentHeader.REC.NumDoc = 12;
    set(1, kA, QStringLiteral("VITE"));
    set(1, kB, QStringLiteral("Vite"));
    set(1, kC, QStringLiteral("3"));
    set(1, 15, QStringLiteral("rosso"));
    // The run window belongs to retail, above the documents: the editor opens it through its hook,
    // on the list it wrote (loadList 1), not posted at once.
    QStringList opened;
    RetailServices().OpenProductionRunForm = [&](RecArchivio*, int loadList, int automatic, const QString&) {
        opened << QStringLiteral("Produzione %1 %2").arg(loadList).arg(automatic);
    };
    ProduceFromDocument(false);
    EXPECT_EQ(opened, QStringList{"Produzione 1 0"});
    TextFile file;
    ASSERT_TRUE(file.OpenRead(GetProductionTempListPath()));
    QStringList lines;
    while (!file.AtEnd())
        lines << file.ReadLine();
    file.Close();
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.mid(0, 6), (QStringList{"VITE", "Vite", "-3", "", "12/" + FormatYearForDates(2024), "rosso"}));
}

TEST_F(DetailArticleCommandsTest, PricesConvertBetweenLireAndEuro)
{
    set(1, kB, QStringLiteral("riga"));
    set(1, kC, QStringLiteral("2"));
    set(1, kE, QStringLiteral("968,14"));
    ConvertDetailPrices(true);
    EXPECT_EQ(get(1, kE), "0,50");
    EXPECT_EQ(get(1, kF), "1,00");
    set(1, kE, QStringLiteral("1,00"));
    ConvertDetailPrices(false);
    EXPECT_EQ(get(1, kE).remove(' ').remove('.'), "1936,27");
    // A price that is no number is reported once.
    set(2, kB, QStringLiteral("riga"));
    set(2, kE, QStringLiteral("tanti"));
    dialogs().Clear();
    ConvertDetailPrices(true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Importo"));
}

}  // namespace
}  // namespace zel
