/*
 * Finds articles by code, barcode, description, supplier code or package code, and checks what the
 * document rows build on them: prices, weights, packages, VAT codes, warnings and the document's
 * party. The fixture fills a small archive whose values overlap on purpose, so that the order in
 * which fields and elements are tried decides the result. Lookups go through an index and leave a
 * current element, a selection mark and a quantity factor behind, and several tests check that
 * these follow changes made to the archive. Archives, header and options are program-wide, so each
 * test sets what it depends on, and message boxes and windows are answered by scripts that must be
 * ready before the call that opens them.
 */
#include "archive/system_parameters.h"
#include "archive/upper_record_text.h"
#include "archive/field_values.h"
#include "core/text_utils.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/dates.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_totals.h"
#include "documents/document_parameters.h"
#include "documents/vat_code_lookup.h"
#include "core/program_folders.h"
#include "archive/table_window.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "documents/document_expense_captions.h"
#include "core/grid_helpers.h"
#include "core/shared_names.h"
#include "documents/document_kinds.h"
#include "documents/goods/counter_parameters.h"
#include "documents/goods/goods_services.h"
#include "masterdata/record_editor.h"
#include "masterdata/tests/search_window_script.h"

#include <QDir>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <QTableWidget>
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

namespace zel {
namespace {

// Code, barcode, description, two supplier codes, pieces per package, package code, unit weight,
// sundry expense.
class ArticleLookupTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        CurrentDocumentKind = 1;
        ArticlesArchive = test::MakeTestArchive({{"Codice", 15}, {"Barre", 13}, {"Descrizione", 30}, {"Fornit. 1", 10},
                                                 {"Fornit. 2", 10}, {"Pezzi", 6, 1, 14}, {"Confezione", 10},
                                                 {"Peso", 8, 1, 14}, {"Spese", 8, 1, 14}, {"IVA", 5, 1, 14}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio& a = *ArticlesArchive;
        // Each role gets its field number: 1 code, 2 barcode, 3 description, 14 first supplier
        // code, 42 pieces per package, 82 package code. A role left at 0 counts as a field the
        // archive lacks; tests that need weight, expenses or VAT map them themselves.
        for (auto [role, field] : {std::pair{1, 1}, {2, 2}, {3, 3}, {14, 4}, {42, 6}, {82, 7}})
            a.DAT.CorrCampiDef3[size_t(role)] = field;
        // Two supplier codes one field apart: with role 14 on field 4, the second is read from
        // field 5.
        a.DAT.NumCodFornit = 2;
        a.DAT.PasCodFornit = 1;
        add(1, {{1, "ABC1"}, {3, "Abete rosso"}});
        // "123" is the code here, the barcode of element 3 and the second supplier code of element
        // 4, so the element found tells which field was tried first.
        add(2, {{1, "123"}, {3, "Bullone"}});
        add(3, {{1, "B7"}, {2, "123"}, {3, "Chiodo"}});
        add(4, {{1, "C9"}, {5, "123"}, {3, "Dado"}, {6, "12"}, {7, "CONF12"}});
        // The article that priced rows without a match fall back on.
        add(5, {{1, "ART-NO-MAG"}, {3, "Articolo non di magazzino"}});
    }
    void TearDown() override
    {
        FreeArchiveDescriptor(ArticlesArchive);
        test::ProgramFolderTest::TearDown();
    }

    // Elements go to the end of the list, and among equal matches the earlier one wins, so the
    // order of the calls matters.
    void add(int code, std::initializer_list<std::pair<int, QString>> values)
    {
        test::AppendTestElement(*ArticlesArchive, code, test::MakeTestRecord(*ArticlesArchive, values));
    }

    // No element becomes 0, a code no test element has, so found and not found can stand in one
    // table.
    static int CodeOf(const ELEM* element) { return element ? element->CodiceInt : 0; }
};

TEST_F(ArticleLookupTest, FindArticleModes)
{
    struct Case {
        const char* text;
        int mode;
        int found;
    };
    // Added last although its name sorts before "Abete rosso": this tells list order from
    // alphabetical order.
    add(6, {{1, "ABACO"}, {3, "Abaco"}});
    // Mode 1 compares the whole code, 3 the barcode and then the code, 4 the start of the
    // description, 5 the start of the barcode, 6 the supplier codes. "CONF12" is a package code
    // and so is unknown to mode 6; an unlisted mode such as 9, or a blank text, finds nothing.
    for (const Case& c : std::vector<Case>{{"abc1", 1, 1},
                                           {"ABC", 1, 0},          // the text is padded, not a prefix
                                           {"abe", 4, 1},          // description by prefix
                                           {"ab", 4, 1},           // the first in the archive, not by name
                                           {"abac", 4, 6},
                                           {"abete rosso e verde", 4, 0},
                                           {"12", 5, 3},           // barcode by prefix
                                           {"123", 3, 3},          // barcode before code
                                           {"123", 1, 2},
                                           {"CONF12", 6, 0},
                                           {"  ", 1, 0},
                                           {"abc1", 9, 0}}) {
        SCOPED_TRACE(testing::Message() << c.text << " mode " << c.mode);
        EXPECT_EQ(CodeOf(FindArticle(QString::fromUtf8(c.text), c.mode)), c.found);
    }
    // Without a code field the supplier-code search must still work, while a code that is in the
    // archive no longer counts as existing.
    ArticlesArchive->DAT.CorrCampiDef3[1] = 0;
    add(7, {{5, "XY"}});
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("xy"), 6)), 7);  // the second supplier-code field
    EXPECT_FALSE(ArticleCodeExists(QStringLiteral("ABC1")));
    // Lookups must return null when there is no archive at all. TearDown frees the descriptor a
    // second time, so freeing has to accept an empty one.
    FreeArchiveDescriptor(ArticlesArchive);
    EXPECT_EQ(FindArticle(QStringLiteral("ABC1"), 1), nullptr);
    EXPECT_EQ(FindArticleByCode(QStringLiteral("ABC1")), nullptr);
}

// The index behind the lookups follows the archive's own writes: a changed code, a removed first
// match, an element added after the first lookup, the archive sorted by swapping contents.
TEST_F(ArticleLookupTest, LookupsFollowTheArchiveWrites)
{
    RecArchivio& a = *ArticlesArchive;
    // Finds an element by its internal code, which stays the same when the record text changes.
    auto element = [&](int code) {
        for (ELEM& e : a.Elements)
            if (e.CodiceInt == code)
                return &e;
        // The cast gives both returns the type ELEM*, as a lambda with a deduced return type
        // requires.
        return static_cast<ELEM*>(nullptr);
    };
    // These first lookups come before any write, so a result remembered from them would be caught
    // by the checks that follow.
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("abc1"), 1)), 1);
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("bull"), 4)), 2);

    element(1)->STR_ELEM.set(test::MakeTestRecord(a, {{1, "NEW1"}, {3, "Abete rosso"}}));
    // The old code must be forgotten as well as the new one learned.
    EXPECT_EQ(FindArticle(QStringLiteral("abc1"), 1), nullptr);
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("new1"), 1)), 1);

    add(8, {{1, "123"}, {3, "Bullone lungo"}});  // after code 2: code 2 stays the first
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("123"), 1)), 2);
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("bullone l"), 4)), 8);
    a.Elements.remove(element(2));
    // With the first holder of "123" gone, the later element 8 has to come forward, for the code
    // and for the start of the description alike.
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("123"), 1)), 8);
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("bull"), 4)), 8);

    add(9, {{1, "ZZ"}, {3, "Zappa"}});
    ELEM* first = a.Elements.first();
    ELEM* last = a.Elements.last();
    const ElementRecordText firstText = first->STR_ELEM;  // a sort moves contents, not places
    first->STR_ELEM = last->STR_ELEM;
    last->STR_ELEM = firstText;
    // Pointers are compared here and not internal codes: the texts changed places while CodiceInt
    // stayed, so the code no longer tells which text an element holds.
    EXPECT_EQ(FindArticle(QStringLiteral("zz"), 1), first);
    EXPECT_EQ(FindArticle(QStringLiteral("new1"), 1), last);

    a.Elements.clear();
    // Clearing destroys the elements, so nothing may be answered from before it, even for a code
    // that was just found.
    EXPECT_EQ(FindArticle(QStringLiteral("zz"), 1), nullptr);
    add(10, {{1, "ZZ"}});
    EXPECT_EQ(CodeOf(FindArticle(QStringLiteral("zz"), 1)), 10);
}

TEST_F(ArticleLookupTest, FindArticleByCodeSkipsMatchesAndReadsPackageCodes)
{
    struct Case {
        const char* code;
        bool duplicates;
        int found;
        double factor;
    };
    // Each "+" skips one match, in the order code, barcode, supplier code: elements 2, 3, 4 and
    // then none. With duplicates off the sign is not a skip and "+123" finds nothing. A package
    // code finds its article and sets the factor to the pieces per package, 12 here.
    for (const Case& c : std::vector<Case>{{"123", false, 2, 1},
                                           {"+123", true, 3, 1},   // code, then barcode
                                           {"++123", true, 4, 1},  // then the supplier code
                                           {"+++123", true, 0, 1},
                                           {"+123", false, 0, 1},
                                           {"conf12", false, 4, 12}}) {
        SCOPED_TRACE(c.code);
        DuplicateSupplierArticleCodesOn = c.duplicates;
        // A value no case expects, so a call that leaves the factor alone is noticed, also when
        // nothing is found.
        ArticleCodeQuantityFactor = 5;
        ELEM* found = FindArticleByCode(QString::fromUtf8(c.code));
        EXPECT_EQ(CodeOf(found), c.found);
        EXPECT_EQ(ArticleCodeQuantityFactor, c.factor);
        // The found element also becomes the archive's current one, and a failed search sets that
        // to null.
        EXPECT_EQ(ArticlesArchive->PElemtr, found);
        int selected = 0;
        for (const ELEM& e : ArticlesArchive->Elements)
            selected += e.ValidoSel ? 1 : 0;
        EXPECT_EQ(selected, found ? 1 : 0);
    }
}

// The index answers as a walk of the list would, whatever the writes between lookups: codes shared
// by many elements in both the code and the barcode field, the first of a code removed or changed,
// a text moved onto an earlier element, contents swapped as a sort does, texts kept as a loaded
// record's bytes or as given, descriptions that the upper case makes longer than their field.
TEST_F(ArticleLookupTest, LookupsAnswerAsAWalkOfTheListAfterManyWrites)
{
    RecArchivio& a = *ArticlesArchive;
    a.Elements.clear();
    // A fixed seed makes a failure repeat: the standard defines the numbers this generator gives.
    std::mt19937 random(20261214);
    // Gives 0 to count - 1, so count must be above 0.
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    // Fourteen codes for 20 or more elements, so shared codes are certain.
    const auto code = [&] { return QStringLiteral("C%1").arg(pick(14)); };
    const auto description = [&] {
        // In upper case each "ß" becomes "SS": 16 of them already need 32 characters in a field of
        // 30.
        return pick(3) == 0 ? QStringLiteral("ß").repeated(10 + pick(10)) : QStringLiteral("Dado %1").arg(pick(30));
    };
    const auto write = [&](ELEM& e) {
        // A braced list is evaluated from left to right, so the random draws come in the same
        // order with any compiler.
        const QString record = test::MakeTestRecord(a, {{1, code()}, {2, code()}, {3, description()}});
        // A text can be stored in two forms, and a change made through either must reach the
        // index.
        if (pick(2) == 0)
            e.STR_ELEM.set(record);
        else
            StoreElementTextAsBytes(a.Elements, e, record);
    };
    int codes = 0;
    const auto append = [&] {
        ELEM e;
        e.CodiceInt = ++codes;
        // The text is written on the list's own element after the append, so the index meets a
        // blank element first and its text later.
        write(*a.Elements.append(e));
    };
    // Walks to the element at position i; a position outside the list throws instead of returning
    // a wrong element.
    const auto at = [&](int i) -> ELEM& {
        for (ELEM& e : a.Elements)
            if (i-- == 0)
                return e;
        throw std::out_of_range("element");
    };
    // The field's text as compared: upper-cased, padded to the field unless by prefix.
    const auto matches = [&](const ELEM& e, int n, const QString& key, bool prefix) {
        const QString text = UpperCaseText(GetElementFieldText(&a, &e, n));
        // The key is cut to the width of the field and, for a whole match, filled with blanks:
        // "C1" then differs from "C12", while by prefix it matches both.
        const QString k = key.left(a.DatiCampi[size_t(n)].LunghCampo);
        return prefix ? text.startsWith(k) : text == k.leftJustified(a.DatiCampi[size_t(n)].LunghCampo, u' ');
    };
    // Code then barcode, the skipped matches running on from one into the other.
    const auto expectedByCode = [&](const QString& key, int skip) -> const ELEM* {
        // The counter goes down just when an element matches, as && skips it otherwise. With skip
        // 1 and two holders of a code, the first makes it 0 and the second is returned. Supplier
        // and package codes are left out because these records have none.
        for (int n : {1, 2})
            for (const ELEM& e : a.Elements)
                if (matches(e, n, key, false) && skip-- == 0)
                    return &e;
        return nullptr;
    };
    // The first element in list order whose field starts with the key, which is what the index has
    // to return too.
    const auto expectedByPrefix = [&](const QString& key, int n) -> const ELEM* {
        for (const ELEM& e : a.Elements)
            if (matches(e, n, key, true))
                return &e;
        return nullptr;
    };
    for (int i = 0; i < 40; ++i)
        append();
    // Needed for the "+" signs below to be read as matches to skip.
    DuplicateSupplierArticleCodesOn = true;
    for (int step = 0; step < 1500; ++step) {
        const int size = int(a.Elements.size());
        // Of five equal chances one appends, two rewrite a text, one removes and one swaps two
        // texts.
        switch (pick(5)) {
        case 0: append(); break;
        case 1:
        case 2: write(at(pick(size))); break;
        case 3:
            // The list starts at 40 and stops shrinking at 20, so pick is not called with 0, which
            // would divide by zero.
            if (size > 20)
                a.Elements.remove(&at(pick(size)));
            break;
        default: {
            ELEM& x = at(pick(size));
            ELEM& y = at(pick(size));
            // Both positions may be the same element; copying the text first leaves it unchanged
            // then.
            const ElementRecordText text = x.STR_ELEM;
            x.STR_ELEM = y.STR_ELEM;
            y.STR_ELEM = text;
            break;
        }
        }
        const QString key = code();
        const int skip = pick(4);
        SCOPED_TRACE(testing::Message() << "step " << step << " " << key.toStdString() << " skip " << skip);
        // The key is passed in lower case, so the lookup has to convert it itself. ASSERT stops at
        // the first wrong step, the one whose trace is of use.
        ASSERT_EQ(FindArticleByCode(QString(skip, u'+') + key.toLower()), expectedByCode(key, skip));
        // Two characters such as "C1" also match "C10" to "C13", so many elements compete to be
        // first.
        ASSERT_EQ(FindArticle(key.left(2), 5), expectedByPrefix(key.left(2), 2));
        // Odd steps search with "ß" texts that can outgrow the field, even ones with a text that
        // fits "Dado 1" and "Dado 10" to "Dado 19".
        const QString words = step % 2 ? QStringLiteral("ß").repeated(10 + pick(10)) : QStringLiteral("dado 1");
        ASSERT_EQ(FindArticle(words, 4), expectedByPrefix(UpperCaseText(words), 3));
    }
    // The option is program-wide and would change how later tests read a leading "+".
    DuplicateSupplierArticleCodesOn = false;
}

// Whatever set marks between two lookups (a selection, a copied element, an element removed or
// the list made again), the lookup leaves the found article the only one selected.
TEST_F(ArticleLookupTest, FindArticleByCodeLeavesOnlyTheFoundArticleSelected)
{
    RecArchivio& a = *ArticlesArchive;
    auto selectedCodes = [&] {
        std::vector<int> codes;
        for (const ELEM& e : a.Elements)
            if (e.ValidoSel)
                codes.push_back(e.CodiceInt);
        return codes;
    };
    auto element = [&](int code) {
        for (ELEM& e : a.Elements)
            if (e.CodiceInt == code)
                return &e;
        return static_cast<ELEM*>(nullptr);
    };
    // A change to the archive, the code looked up after it and the internal codes expected to be
    // selected. The steps share one archive and run in order, so each starts from the marks and
    // elements the one before left.
    struct Step {
        const char* name;
        std::function<void()> between;
        const char* code;
        std::vector<int> selected;
    };
    const std::vector<Step> steps{
        {"nothing", [] {}, "b7", {3}},
        {"again", [] {}, "abc1", {1}},
        {"a mark set by hand", [&] { element(4)->ValidoSel = true; }, "b7", {3}},
        {"every mark set", [&] { for (ELEM& e : a.Elements) e.ValidoSel = true; }, "c9", {4}},
        {"a selected copy appended",
         [&] {
             // Element 4 was found by the step before and is still selected, so the copy brings a
             // set mark into the list without anyone setting it there.
             ELEM copy = *element(4);
             // A code of its own lets the result tell the copy from element 4, whose record text
             // it shares.
             copy.CodiceInt = 6;
             a.Elements.append(copy);
         },
         "abc1", {1}},
        {"a mark set on an element of another list and on a copy",
         [&] {
             // This element is destroyed when the function returns, so whatever keeps track of set
             // marks must not go on pointing to it.
             ELEM outside;
             outside.ValidoSel = true;
             element(3)->ValidoSel = true;
         },
         "c9", {4}},
        {"marks of this list among many more of another list",
         [&] {
             // The other list also ends here, with all its 300 marks set. Marks of this list are
             // set before and after them, and both must still be found and cleared.
             ElementList other;
             for (int i = 0; i < 300; ++i)
                 other.append()->ValidoSel = i % 2 == 0;
             element(3)->ValidoSel = true;
             for (ELEM& e : other)
                 e.ValidoSel = true;
             element(4)->ValidoSel = true;
         },
         "abc1", {1}},
        {"more marks set than are remembered one by one",
         [&] {
             for (int round = 0; round < 3; ++round)
                 for (ELEM& e : a.Elements)
                     e.ValidoSel = round != 1;
             // More than the marks' list keeps: the clearing walks the list.
             for (int i = 0; i <= int(2 * kSelectionMarksKeptAtLeast); ++i) {
                 element(1)->ValidoSel = false;
                 element(1)->ValidoSel = true;
             }
         },
         "b7", {3}},
        {"not found", [] {}, "nessuno", {}},
        {"the found one removed", [&] { FindArticleByCode(QStringLiteral("123")); a.Elements.remove(element(2)); },
         "b7", {3}},
        {"the list made again",
         [&] {
             // All elements known so far are destroyed, the selected one included; the next lookup
             // must start from the two new ones.
             a.Elements.clear();
             add(7, {{1, "Q1"}});
             add(8, {{1, "Q2"}});
             element(8)->ValidoSel = true;
         },
         "q1", {7}},
        {"contents swapped, as a sort moves them",
         [&] {
             ELEM* q1 = element(7);
             ELEM* q2 = element(8);
             const ElementRecordText text = q1->STR_ELEM;
             q1->STR_ELEM = q2->STR_ELEM;
             q2->STR_ELEM = text;
             // Unlike the swap of texts alone, code and mark move too. Element 7 was selected, so
             // its mark is now at the other place and has to be cleared there.
             std::swap(q1->CodiceInt, q2->CodiceInt);
             const SelectionMark mark = q1->ValidoSel;
             q1->ValidoSel = q2->ValidoSel;
             q2->ValidoSel = mark;
         },
         "q2", {8}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.between();
        FindArticleByCode(QString::fromUtf8(step.code));
        EXPECT_EQ(selectedCodes(), step.selected);
    }
}

TEST_F(ArticleLookupTest, RowArticlesAreCachedAndPricedRowsFallBackToNoStock)
{
    ARTC row;
    row.REC.CODART = QStringLiteral("abc1");
    EXPECT_EQ(CodeOf(GetRowArticle(&row)), 1);
    row.REC.CODART = QStringLiteral("B7");
    EXPECT_EQ(CodeOf(GetRowArticle(&row)), 1);  // the cache stays until the editor clears it
    // Emptying the pointer is what makes the row look its article up again.
    row.PArtc3 = nullptr;
    EXPECT_EQ(CodeOf(GetRowArticle(&row)), 3);

    ARTC byDescription;
    byDescription.REC.DSCR = QStringLiteral("bullone da 8");
    // Without a code the row is searched by description, and the row's text must be the start of
    // the article's: "bullone da 8" is longer than "Bullone" and fails, "bull" succeeds.
    EXPECT_EQ(CodeOf(GetRowArticle(&byDescription)), 0);
    byDescription.REC.DSCR = QStringLiteral("bull");
    EXPECT_EQ(CodeOf(GetRowArticle(&byDescription)), 2);

    ARTC priced;
    priced.REC.QTA1 = 2;
    priced.REC.PRZ = 10;
    priced.REC.DSCR = QStringLiteral("Manodopera");
    // The row has an amount, 2 x 10, but no article matches, so it gets the article "ART-NO-MAG"
    // and the code is written into the row.
    EXPECT_EQ(CodeOf(GetRowArticleOrNoStock(&priced)), 5);
    EXPECT_EQ(priced.REC.CODART, QStringLiteral("ART-NO-MAG"));

    ARTC unpriced;
    unpriced.REC.QTA1 = 2;
    unpriced.REC.DSCR = QStringLiteral("Manodopera");
    EXPECT_EQ(GetRowArticleOrNoStock(&unpriced), nullptr);
    unpriced.REC.PRZ = 10;
    // A discount of 100 % brings the amount to 0, the same as no price: there is no fallback, and
    // the row's code stays empty.
    unpriced.REC.SC1 = 100;
    EXPECT_EQ(GetRowArticleOrNoStock(&unpriced), nullptr);
    EXPECT_TRUE(unpriced.REC.CODART.isEmpty());

    EXPECT_EQ(GetArticleDescription(QStringLiteral("c9")), QStringLiteral("Dado"));
    // The second code of an article is its barcode field, role 2.
    EXPECT_EQ(GetArticleAltCode(QStringLiteral("B7")), QStringLiteral("123"));
    EXPECT_EQ(GetArticleDescription(QStringLiteral("none")), QString());
    EXPECT_EQ(GetArticleNumberField(FindArticle(QStringLiteral("C9"), 1), 42), 12);
    // Without an article the number is 0, so callers can pass on a failed search.
    EXPECT_EQ(GetArticleNumberField(nullptr, 42), 0);
}

TEST_F(ArticleLookupTest, WeightsAndSundryExpensesPerRowEnterTheTotals)
{
    RecArchivio& a = *ArticlesArchive;
    // Role 48 is the unit weight and role 53 the sundry expense per piece, both unmapped in the
    // fixture.
    a.DAT.CorrCampiDef3[48] = 8;
    a.DAT.CorrCampiDef3[53] = 9;
    add(7, {{1, "SACCO"}, {8, "2,5"}, {9, "0,1"}});
    ClearDocumentHeader();
    CurrentDocumentHeader.REC.TpBloccaTot = 0;
    CurrentDocumentHeader.REC.IVAVARIE = 22;
    ARTC row;
    row.REC.CODART = QStringLiteral("SACCO");
    row.REC.QTA1 = 4;
    row.REC.PRZ = 10;
    row.REC.IVA3 = 22;
    AppendDetailRow(row);
    // The weight is 4 x 2.5 = 10 in each mode. Mode 0 charges nothing, mode 1 charges 0.1 x 4 =
    // 0.4 and mode 2 gives 1.0.
    for (auto [mode, expenses] : {std::pair{0, 0.0}, {1, 0.4}, {2, 1.0}}) {
        SCOPED_TRACE(mode);
        DocumentParameters.SundryExpensesMode = mode;
        // The recomputation writes this field, so it is emptied before each mode; a value from the
        // mode before would hide a missing write.
        CurrentDocumentHeader.REC.SPEVARIE = 0;
        RecomputeDocumentTotals();
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.TotalePeso, 10);
        EXPECT_DOUBLE_EQ(CurrentDocumentHeader.REC.SPEVARIE, expenses);
        // Expenses enter the taxable total on top of the row's 4 x 10.
        EXPECT_NEAR(CurrentDocumentHeader.REC.TOT_IMPONIBILE, 40 + expenses, 1e-9);
    }
}

TEST_F(ArticleLookupTest, PackagesAndPriceModes)
{
    struct Case {
        const char* quantity;
        const char* perPackage;
        double packages;
    };
    // The count is rounded up, 10 / 3 to 4 and 7.5 / 3 to 3, but a very small excess is dropped:
    // 9.005 / 3 is 3.0017 and stays 3. Blank texts give 0.
    for (const Case& c : std::vector<Case>{{"10", "3", 4}, {"9", "3", 3}, {"9,005", "3", 3}, {"7,5", "3", 3},
                                           {"", "", 0}, {"12", "12", 1}}) {
        SCOPED_TRACE(testing::Message() << c.quantity << " / " << c.perPackage);
        EXPECT_EQ(ComputePackageCount(QString::fromUtf8(c.quantity), QString::fromUtf8(c.perPackage)), c.packages);
    }
    // With price list -1, mode 3 becomes 1, while mode 2 is left as it is.
    CurrentDocumentHeader.REC.Listino = -1;
    EXPECT_EQ(GetEffectivePriceMode(3), 1);
    EXPECT_EQ(GetEffectivePriceMode(2), 2);
    CurrentDocumentHeader.REC.Listino = 2;
    EXPECT_EQ(GetEffectivePriceMode(3), 3);
}

TEST_F(ArticleLookupTest, RecordNumbersWeightsAndSupplierCategories)
{
    EXPECT_EQ(CodeOf(FindArticleByRecordNumber(3)), 3);
    EXPECT_EQ(FindArticleByRecordNumber(9), nullptr);

    SetWeightDecimals();
    // Without a weight field the format is 13; once role 48 is mapped, the field's own ARRNM is
    // used.
    EXPECT_EQ(WeightFormatCode, 13);
    ArticlesArchive->DAT.CorrCampiDef3[48] = 8;
    ArticlesArchive->DatiCampi[8].ARRNM = 15;
    SetWeightDecimals();
    EXPECT_EQ(WeightFormatCode, 15);

    // The suppliers archive does not exist yet, which must answer false like an archive that lacks
    // the field.
    EXPECT_FALSE(SupplierArchiveHasField38());
    SuppliersArchive = test::MakeTestArchive({{"Nome", 20}, {"Categoria A", 5}}, AFornitori7, QStringLiteral("FORNITOR"));
    EXPECT_FALSE(SupplierArchiveHasField38());
    SuppliersArchive->DAT.CorrCampiDef3[38] = 2;
    EXPECT_TRUE(SupplierArchiveHasField38());
    // The fixture frees the articles archive, not this one, so the test does it.
    FreeArchiveDescriptor(SuppliersArchive);
}

TEST_F(ArticleLookupTest, PriceListNamesAndPricesInLetters)
{
    struct Case {
        int choice;
        bool numeric;
        const char* name;
    };
    // Choices 6, 7 and 8 have names and 3 shows as its number. With numeric on, 6 shows as "6"
    // too, and 0 is blank either way.
    for (const Case& c : std::vector<Case>{{6, false, "Nessuno"}, {7, false, "Costo Ultimo"},
                                           {8, false, "Per Categorie Merceologiche"}, {3, false, "3"},
                                           {0, false, ""}, {6, true, "6"}, {0, true, ""}}) {
        EXPECT_EQ(GetCostPriceListName(c.choice, c.numeric), QString::fromUtf8(c.name)) << c.choice << c.numeric;
    }

    // Every digit becomes a letter, the thousands dots go, the comma stays.
    ThousandsSeparatorMode = 0;
    QString letters;
    EncodePriceAsLetters(letters, 1234567.89);
    // The expected length and commas come from the program's own format, so the test holds
    // whatever decimals that format has.
    const QString formatted = FormatNumber(QuantityFormatCode, false, 1234567.89).trimmed();
    // Without a dot in the formatted number the check that dots are dropped would prove nothing.
    ASSERT_TRUE(formatted.contains(u'.'));
    EXPECT_EQ(letters.size(), formatted.size() - formatted.count(u'.'));
    EXPECT_EQ(letters.count(u','), formatted.count(u','));
    EXPECT_FALSE(letters.contains(u'.'));
    for (QChar c : letters)
        EXPECT_TRUE(c == u',' || (c >= u'A' && c <= u'Z')) << letters.toStdString();
    QString all;
    // This number has all ten digits once, so ten different letters mean that no two digits share
    // one and the price can be read back.
    EncodePriceAsLetters(all, 1234567890);
    const QString digits = all.left(10);
    EXPECT_EQ(QSet<QChar>(digits.begin(), digits.end()).size(), 10) << all.toStdString();
}

TEST_F(ArticleLookupTest, PackagesOfARowByTheKindsMode)
{
    struct Case {
        int mode;
        const char* quantity;
        const char* perPackage;
        double packages;  // -1: the text "1"; -2: the quantity text
    };
    // Modes 0 and 3 give the text "1", mode 1 the quantity as typed, and modes 2 and 4 the count
    // rounded up, 4 for 10 / 3.
    for (const Case& c : std::vector<Case>{{0, "10", "3", -1}, {1, "10", "3", -2}, {2, "10", "3", 4},
                                           {3, "10", "3", -1}, {4, "9,005", "3", 3}}) {
        SCOPED_TRACE(c.mode);
        DocumentParameters.PackagesMode = c.mode;
        QString result;
        FormatPackageCount(QString::fromUtf8(c.quantity), QString::fromUtf8(c.perPackage), result);
        if (c.packages == -1)
            EXPECT_EQ(result, QStringLiteral("1"));
        else if (c.packages == -2)
            EXPECT_EQ(result, QString::fromUtf8(c.quantity));
        else
            EXPECT_EQ(result, FormatNumber(GetPackagesDecimalsForKind(), false, c.packages));
    }

    struct QuantityCase {
        const char* packages;
        const char* perPackage;
        const char* result;  // null: the default
    };
    // Packages times pieces gives the quantity: 4 x 12 = 48, 2.5 x 4 = 10. If either is blank, the
    // default text is returned.
    for (const QuantityCase& c : std::vector<QuantityCase>{{"4", "12", "48"}, {"", "12", nullptr},
                                                           {"4", " ", nullptr}, {"2,5", "4", "10"}}) {
        QString result;
        FormatQuantityFromPackages(QString::fromUtf8(c.packages), QString::fromUtf8(c.perPackage),
                                   QStringLiteral("dflt"), result);
        double expected = 0;
        // The expected number is parsed and formatted like the result, so the comparison does not
        // depend on the decimals shown.
        if (c.result)
            ParseNumber(QString::fromUtf8(c.result), expected, QuantityFormatCode);
        EXPECT_EQ(result, c.result ? FormatNumber(QuantityFormatCode, false, expected) : QStringLiteral("dflt"))
            << c.packages << " x " << c.perPackage;
    }
}

TEST_F(ArticleLookupTest, FieldTablesAreShownPerCategoryForSizesAndColours)
{
    ArchiveRootFolder = DataFolder + QStringLiteral("Archivi/");
    // The folder must exist before the two table files are written into it.
    QDir().mkpath(ArchiveRootFolder);
    writeFile(QStringLiteral("Dati/Archivi/Taglie.tab"), "S\r\nM\r\n");
    writeFile(QStringLiteral("Dati/Archivi/Taglie12.tab"), "38\r\n40\r\n");
    RecArchivio& a = *ArticlesArchive;
    a.DAT.CorrCampiDef3[50] = 7;
    a.DatiCampi[7].NFTAB = QStringLiteral("Taglie");

    struct Case {
        bool byCategory;
        const char* category;
        const char* firstValue;
    };
    // The number that starts the category picks the table: "012" leads to Taglie12. A category
    // without a number, or the option off, leads to the plain Taglie.
    for (const Case& c : std::vector<Case>{{false, "012 Scarpe", "S"}, {true, "012 Scarpe", "38"},
                                           {true, "Scarpe", "S"}}) {
        SCOPED_TRACE(c.category);
        SizeColourTablesByCategory = c.byCategory;
        QString shownFirst;
        // The script is set before the lookup, because the lookup does not return until its window
        // is closed.
        test::ScriptModalForm<TFormTabell>([&](TFormTabell& window) {
            shownFirst = GridCellText(window.StringGrid1_Vis, 1, 0);
            window.StringGrid1_Vis->setCurrentCell(1, 0);
            window.BitBtn1Click();
        });
        EXPECT_EQ(LookupArticleFieldTable(QStringLiteral("x"), QString::fromUtf8(c.category), 50),
                  QString::fromUtf8(c.firstValue));
        EXPECT_EQ(shownFirst, QString::fromUtf8(c.firstValue));
    }
    // Closing the window chooses nothing.
    test::ScriptModalForm<TFormTabell>([](TFormTabell&) {});
    // The script does nothing, so the window closes without a choice and the result is empty.
    EXPECT_EQ(LookupArticleFieldTable(QStringLiteral("x"), QString(), 50), QString());
    // No table: nothing is shown.
    test::ExpectNoModalForm();
    // Role 3 has a field but no table, and role 51 has no field: neither may open a window.
    EXPECT_EQ(LookupArticleFieldTable(QStringLiteral("x"), QString(), 3), QString());
    EXPECT_EQ(LookupArticleFieldTable(QStringLiteral("x"), QString(), 51), QString());
}

TEST_F(ArticleLookupTest, VatCodesFromTheArticlesVatTable)
{
    // Without a table nothing is known and nothing can be checked.
    EXPECT_EQ(GetVatCodeDescription(22), QString());
    // The last two digits are the rate when no table says otherwise: 122 gives 22 and 304 gives 4.
    EXPECT_EQ(GetVatCodeRate(122), 22);
    EXPECT_EQ(GetVatCodeLabel(304), QStringLiteral("4"));
    EXPECT_TRUE(CheckRowVatCodesInTable());

    ArticlesArchive->DAT.CorrCampiDef3[5] = 10;
    ArticlesArchive->DatiCampi[10].NFTAB = QStringLiteral("TabIva");
    // Lines come in pairs, code and description. A number in square brackets is the rate of that
    // code: 310 is 6.4 %, and 10, without brackets, stays 10 %.
    writeFile(QStringLiteral("TabIva.tab"), "22\r\nAliquota ordinaria [22]\r\n10\r\nRidotta\r\n310\r\nAgricola [6,4]\r\n");
    ArchiveRootFolder = path(QString());
    // The table's name is appended to this folder, which therefore has to end with a slash.
    if (!ArchiveRootFolder.endsWith(u'/'))
        ArchiveRootFolder += u'/';
    QString shortText, description;
    LookupVatCode(shortText, description, 22);
    EXPECT_EQ(shortText, QStringLiteral("22"));
    // The bracketed rate is cut from the description, but the blank before it stays.
    EXPECT_EQ(description, QStringLiteral("Aliquota ordinaria "));
    EXPECT_EQ(GetVatCodeDescription(10), QStringLiteral("Ridotta"));
    EXPECT_EQ(GetVatCodeLabel(10), QStringLiteral("10"));
    EXPECT_EQ(GetVatCodeRate(310), 6.4);
    EXPECT_EQ(GetVatCodeRate(10), 10);

    ClearDocumentHeader();
    // Code 0 is not in the table and is still accepted: a row without VAT is no error.
    for (double code : {22.0, 0.0, 10.0})
        AppendDetailRow([code] { ARTC r; r.REC.IVA3 = code; return r; }());
    EXPECT_TRUE(CheckRowVatCodesInTable());
    AppendDetailRow([] { ARTC r; r.REC.IVA3 = 4; return r; }());
    // Two unknown codes give one message, which names the first of them, 4.
    AppendDetailRow([] { ARTC r; r.REC.IVA3 = 5; return r; }());
    EXPECT_FALSE(CheckRowVatCodesInTable());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        QStringLiteral("Valore IVA [4] non presente nella Tabella IVA.\nAggiornare la Tabella tramite l'opzione "
                       "\"Tabelle > Articoli > Aliquote IVA\"")));
}

TEST_F(ArticleLookupTest, PromotionalPrices)
{
    // The date is fixed because the validity periods below are compared with it.
    TodayDay = 12;
    TodayMonth = 12;
    TodayYear = 2026;
    struct Case {
        const char* validity;
        const char* promotion;
        bool applied;
    };
    // Both ends of the period count, so 12/12 to 12/12 applies on the day itself. A promotion that
    // equals the price, is 0 or has a single date leaves the normal price.
    for (const Case& c : std::vector<Case>{{"01/12/2026 31/12/2026", "8,00", true},
                                           {"12/12/2026 12/12/2026", "8,00", true},
                                           {"13/12/2026 31/12/2026", "8,00", false},
                                           {"01/12/2026 31/12/2026", "10,00", false},
                                           {"01/12/2026 31/12/2026", "0", false},
                                           {"01/12/2026", "8,00", false}}) {
        SCOPED_TRACE(testing::Message() << c.validity << " " << c.promotion);
        // Starts at the opposite of the expected value, so the call must write it in both
        // outcomes.
        PromotionalPriceApplied = !c.applied;
        QString price;
        GetPromotionalPrice(QString::fromUtf8(c.validity), QStringLiteral("10,00"), QString::fromUtf8(c.promotion), price);
        EXPECT_EQ(price, c.applied ? QString::fromUtf8(c.promotion) : QStringLiteral("10,00"));
        EXPECT_EQ(PromotionalPriceApplied, c.applied);
    }
}

TEST_F(ArticleLookupTest, PriceWarningsShowOncePerDistinctRow)
{
    WarnOnInconsistentSale = true;
    QString markUp;
    // The texts are name, price, cost, then after the flag the highest discount, the lowest price,
    // the row's discount and the VAT rate.
    CheckRowPriceAgainstCost("Vite", "10", "12", markUp, true, "", "", "", "22");
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        QStringLiteral("\"Vite\" ha il Prezzo di Vendita minore del Costo di Acquisto")));
    EXPECT_FALSE(markUp.isEmpty());
    // The same values again: the message was already shown for this row and is not repeated.
    CheckRowPriceAgainstCost("Vite", "10", "12", markUp, true, "", "", "", "22");
    EXPECT_EQ(dialogs().shown().size(), 1u);
    // A changed price makes it a different row, so a message appears again, and a price equal to
    // the cost leaves no mark-up.
    CheckRowPriceAgainstCost("Vite", "12", "12", markUp, true, "", "", "", "22");
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("uguale al Costo di Acquisto")));
    EXPECT_TRUE(markUp.isEmpty());

    // VAT-inclusive sales prices are compared without their VAT.
    SalesPricesIncludeVat = true;
    // 12.2 with 22 % VAT is 10 without it, just the cost.
    CheckRowPriceAgainstCost("Dado", "12,2", "10", markUp, true, "", "", "", "22");
    ASSERT_EQ(dialogs().shown().size(), 3u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("uguale al")));
    SalesPricesIncludeVat = false;

    CheckRowPriceAgainstCost("Chiodo", "10", "5", markUp, true, "", "12", "", "22");
    ASSERT_EQ(dialogs().shown().size(), 4u);
    EXPECT_TRUE(dialogs().last().request.text.contains(
        QStringLiteral("\"Chiodo\" ha il Prezzo di Vendita minore del \"Prezzo Minimo\"")));
    // The highest discount is 20 and the row's is 30. The price of 10 is above the cost of 5, so
    // the discount alone causes the message.
    CheckRowPriceAgainstCost("Bullone", "10", "5", markUp, true, "20", "", "30", "22");
    ASSERT_EQ(dialogs().shown().size(), 5u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("\"Bullone\" ha lo Sconto maggiore dello \"Sconto Max\"")));
    // Within all limits: discount 10 of at most 20, price 10 over a minimum of 8.
    CheckRowPriceAgainstCost("Rondella", "10", "5", markUp, true, "20", "8", "10", "22");
    // The price is below the minimum of 12, but the flag is false and so no message appears.
    CheckRowPriceAgainstCost("Rondella", "10", "5", markUp, false, "", "12", "", "22");
    EXPECT_EQ(dialogs().shown().size(), 5u);

    // Ticking the option switches the warnings off.
    dialogs().QueueAnswer(kAnswerYes, true);
    CheckRowPriceAgainstCost("Perno", "1", "5", markUp, true, "", "", "", "22");
    EXPECT_FALSE(WarnOnInconsistentSale);
    // The price differs from the row before, so silence here comes from the option and not from
    // the once-per-row rule.
    CheckRowPriceAgainstCost("Perno", "2", "5", markUp, true, "", "", "", "22");
    EXPECT_EQ(dialogs().shown().size(), 6u);

    WarnOnInconsistentSale = true;
    CurrentDocumentKind = 5;
    // In kind 5 neither the warning nor the mark-up applies, though the price of 3 is below the
    // cost and the option is on again.
    CheckRowPriceAgainstCost("Perno", "3", "5", markUp, true, "", "", "", "22");
    EXPECT_TRUE(markUp.isEmpty());
    EXPECT_EQ(dialogs().shown().size(), 6u);
}

TEST_F(ArticleLookupTest, QuantityNotAvailableWarnsOncePerCodeAndCanBeSwitchedOffInTheKindsFile)
{
    ArchiveRootFolder = DataFolder + QStringLiteral("Archivi/");
    QDir().mkpath(ArchiveRootFolder);
    // The file belongs to the document kind, and its folder has to exist before it is written.
    const QString path = GetDocumentParamsFileName(CurrentDocumentKind);
    DocumentParameters.StockCheckWarning = true;
    DocumentParameters.DocumentTitle = QStringLiteral("Fattura di prova");
    ASSERT_TRUE(WriteDocumentParameterFile(path));

    struct Case {
        bool production;
        bool committed;
        const char* code;
        const char* warning;  // null: none
    };
    // The order matters, since warnings already shown are remembered. A1 is silent the second
    // time, but warns again once committed quantities count, because the message is then a
    // different one. With the production module on there is no warning.
    for (const Case& c : std::vector<Case>{{true, false, "A1", nullptr},
                                           {false, false, "A1", "Quantità NON in magazzino (A1)"},
                                           {false, false, "A1", nullptr},
                                           {false, true, "B2", "Quantità NON disponibile (B2)"},
                                           {false, true, "A1", "Quantità NON disponibile (A1)"}}) {
        SCOPED_TRACE(c.code);
        ProductionModuleOn = c.production;
        CommittedIncomingQuantitiesOn = c.committed;
        const size_t before = dialogs().shown().size();
        WarnQuantityNotAvailable(QString::fromUtf8(c.code));
        ASSERT_EQ(dialogs().shown().size(), before + (c.warning ? 1 : 0));
        if (c.warning) {
            EXPECT_TRUE(dialogs().last().request.text.contains(QString::fromUtf8(c.warning)));
        }
    }
    EXPECT_TRUE(DocumentParameters.StockCheckWarning);

    // Ticking the option switches the setting off in the file, keeping the rest.
    DocumentParameters.DocumentTitle = QStringLiteral("non salvato");
    dialogs().QueueAnswer(kAnswerYes, true);
    // The title in memory now differs from the one in the file. Switching the warning off must
    // change that one setting in the file and not save the rest of what is in memory.
    WarnQuantityNotAvailable(QStringLiteral("C3"));
    EXPECT_FALSE(DocumentParameters.StockCheckWarning);
    // Set back to true so that the false read next can come from the file alone.
    DocumentParameters.StockCheckWarning = true;
    ASSERT_TRUE(ReadDocumentParameterFile(path));
    EXPECT_FALSE(DocumentParameters.StockCheckWarning);
    EXPECT_EQ(DocumentParameters.DocumentTitle, QStringLiteral("Fattura di prova"));
    const size_t before = dialogs().shown().size();
    // A code not seen before, so the silence comes from the setting.
    WarnQuantityNotAvailable(QStringLiteral("D4"));
    EXPECT_EQ(dialogs().shown().size(), before);
}

TEST_F(ArticleLookupTest, OnlyCustomerOrdersGoIntoProductionWhenPrinted)
{
    struct Case {
        bool module;
        bool printedMeansProduction;
        int kind;
        bool inProduction;
    };
    // All three are needed: the production module, the option that printing means production, and
    // kind 3.
    for (const Case& c : std::vector<Case>{{true, true, 3, true}, {false, true, 3, false}, {true, false, 3, false},
                                           {true, true, 7, false}, {true, true, 1, false}}) {
        ProductionModuleOn = c.module;
        PrintedMeansInProduction() = c.printedMeansProduction;
        CurrentDocumentKind = c.kind;
        EXPECT_EQ(IsOrderInProductionMode(), c.inProduction) << c.module << c.printedMeansProduction << c.kind;
    }
}

TEST_F(ArticleLookupTest, PartyOfTheDocumentByCodeNameOrSearch)
{
    EXPECT_EQ(FindPartyForDocument(nullptr, 1, true), nullptr);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Archivio inesistente")));
    // The program's customers, where the search looks.
    ArchiveDescriptor& customers = CustomersArchive;
    customers = test::MakeTestArchive({{"Nome", 20}, {"Citta", 20}});
    EXPECT_EQ(FindPartyForDocument(customers.get(), 1, true), nullptr);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Archivio vuoto")));
    customers->DAT.CorrCampiDef3[1] = 1;
    test::AppendTestElement(*customers, 10, test::MakeTestRecord(*customers, {{1, "Rossi Srl"}}));
    test::AppendTestElement(*customers, 20, test::MakeTestRecord(*customers, {{1, "Bianchi Spa"}}));
    // The search window, where the user takes the last party.
    test::SearchWindowSeen search;
    test::ScriptModalFormIfShown<TFormRicer>([&search](TFormRicer& window) {
        // The script takes element 20 whenever the window opens, and counts the openings for the
        // checks below.
        test::PlaySearchWindow(window, search, [](const ELEM& element) { return element.CodiceInt == 20; });
        EXPECT_EQ(search.caption, QStringLiteral("Destinatario del documento"));
        EXPECT_TRUE(search.singleSelection);
        return window.result();
    });
    CurrentDocumentKind = 1;

    struct Case {
        int code;
        bool search;
        const char* name;
        int answer;       // to "... non trovato. Ricercare"; 0 when not asked
        int found;        // 0 none
    };
    // The code is tried first, then, if searching is allowed, the name without regard to case or
    // outer blanks. If both fail the user is asked, and "yes" opens the search. Code 9999993 with
    // an unknown name asks nothing.
    for (const Case& c : std::vector<Case>{{20, false, "", 0, 20},
                                           {30, false, "rossi srl", 0, 0},
                                           {30, true, " rossi srl ", 0, 10},
                                           {9999993, true, "Verdi", 0, 0},
                                           {30, true, "Verdi", kAnswerNo, 0},
                                           {30, true, "Verdi", kAnswerYes, 20}}) {
        SCOPED_TRACE(testing::Message() << c.code << c.name);
        // The party is held in the header and in the document key; both start from the given code
        // so that an update missing in one is noticed.
        CurrentDocumentHeader.REC.NOMECLIFATT = c.code;
        CurrentDocumentKey.NOMECLIFATT = c.code;
        CurrentDocumentHeader.REC.DestFattNom1 = QString::fromUtf8(c.name);
        // Emptied so that the current element checked below was set by this call.
        customers->PElemtr = nullptr;
        const size_t before = dialogs().shown().size();
        const int searchesBefore = search.shows;
        if (c.answer)
            dialogs().QueueAnswer(c.answer);
        EXPECT_EQ(CodeOf(FindPartyForDocument(customers.get(), c.code, c.search)), c.found);
        ASSERT_EQ(dialogs().shown().size(), before + (c.answer ? 1 : 0))
            << dialogs().texts().join(" | ").toStdString();
        if (c.answer) {
            EXPECT_EQ(dialogs().last().request.text, QStringLiteral("Destinatario (Verdi) non trovato. Ricercare"));
        }
        EXPECT_EQ(search.shows, searchesBefore + (c.answer == kAnswerYes ? 1 : 0));
        EXPECT_EQ(CodeOf(customers->PElemtr), c.found);
        // A party found other than by its code becomes the document's party.
        const int party = c.found ? c.found : c.code;
        EXPECT_EQ(CurrentDocumentHeader.REC.NOMECLIFATT, party);
        EXPECT_EQ(CurrentDocumentKey.NOMECLIFATT, party);
    }
    // Frees through the reference, which also leaves the program's customers archive empty for
    // later tests.
    FreeArchiveDescriptor(customers);
}

TEST_F(ArticleLookupTest, NewPartyIsPresetFromTheHeader)
{
    // The values the record editor's next insertion opens with, by role, as the presets hold them.
    std::map<int, QString> presets;
    const auto readPresets = [&presets] {
        presets.clear();
        // Roles, offsets and values are three parallel lists separated by "|". Taking an item
        // shortens the text, so copies are read.
        QString roles = RecordPresetRoles;
        QString offsets = RecordPresetOffsets;
        QString values = RecordPresetValues;
        while (!roles.isEmpty()) {
            const QString value = TakePipeField(values);
            EXPECT_EQ(TakePipeInteger(offsets), 0);
            presets[TakePipeInteger(roles)] = value;
        }
        // Cleared after reading, so the presets of one kind cannot be taken for those of the next.
        ClearRecordPresets();
    };
    ClearRecordPresets();
    CustomersArchive = test::MakeTestArchive({{"Nome", 20}, {"Prefisso", 2}, {"EORI", 17}}, AClienti7,
                                             QStringLiteral("CLIENTI"));
    // Roles 50 and 52 get a field, while 49, 51 and 53 do not and must therefore be missing from
    // the presets.
    CustomersArchive->DAT.CorrCampiDef3[50] = 2;
    CustomersArchive->DAT.CorrCampiDef3[52] = 3;
    ClearDocumentHeader();
    Rec_TestFatt2v& h = CurrentDocumentHeader.REC;
    h.DestFattNom1 = QStringLiteral("Rossi Srl");
    h.PartitaIva = QStringLiteral("01234567897");
    h.DestMercNom = QStringLiteral("Magazzino Rossi");
    // The parts are separated by "~": the second, "IT", goes to role 50 and the fifth, "EORI1", to
    // role 52.
    h.sFattutaPa = QStringLiteral("x~IT~N~Dott.~EORI1~ABC1234");
    h.FatturaPaOk = true;
    h.SplitPaymentOk = true;
    h.CodCli1 = 4;
    h.Listino = 2;
    DocumentParameters.WithholdingEnabled = true;
    h.PercRitAcc = 20;

    struct Case {
        int kind;
        std::vector<std::pair<int, const char*>> present;
        std::vector<int> absent;
    };
    const std::vector<Case> cases = {
        {1, {{1, "Rossi Srl"}, {9, "01234567897"}, {25, "Magazzino Rossi"}, {50, "IT"}, {52, "EORI1"}, {48, "S"},
             {55, "S"}, {22, "4"}, {21, "2"}},
         {49, 51, 53, 38}},
        {5, {{1, "Rossi Srl"}, {38, "4"}, {21, "2"}}, {25, 50, 48, 55, 22, 43, 47}},
        {4, {{1, "Rossi Srl"}, {22, "4"}, {25, "Magazzino Rossi"}}, {50, 48, 55}},
    };
    // CodCli1 shows how the kind matters: its 4 goes to role 22 for kinds 1 and 4, but to role 38
    // for kind 5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CurrentDocumentKind = c.kind;
        CopyHeaderToNewParty();
        readPresets();
        for (const auto& [role, value] : c.present)
            EXPECT_EQ(presets[role], QString::fromUtf8(value)) << role;
        for (int role : c.absent)
            EXPECT_EQ(presets.count(role), 0u) << role;
    }
    CurrentDocumentKind = 1;
    CopyHeaderToNewParty();
    readPresets();
    EXPECT_FALSE(presets[43].isEmpty());
    EXPECT_EQ(presets.count(33), 0u);
    FreeArchiveDescriptor(CustomersArchive);
}

TEST_F(ArticleLookupTest, DeferredInvoiceWarning)
{
    WarnOnDeferredInvoicePosting = true;
    ClearDocumentHeader();
    CurrentDocumentHeader.REC.ALFN_FATT2 = QStringLiteral("15/A");
    // With kind 1 the four subtypes give two messages in all.
    for (int subtype : {3, 11, 2, 10}) {
        CurrentDocumentHeader.REC.TipoDocForn2 = std::uint8_t(subtype);
        WarnDeferredInvoiceUnload();
    }
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("Scarico la fattura differita N. 15/A")));
    CurrentDocumentKind = 2;
    // The header keeps subtype 10 from the loop. With it kind 2 stays silent, while kind 5 below
    // shows the third message.
    WarnDeferredInvoiceUnload();
    EXPECT_EQ(dialogs().shown().size(), 2u);
    CurrentDocumentKind = 5;
    dialogs().QueueAnswer(kAnswerYes, true);
    WarnDeferredInvoiceUnload();
    EXPECT_EQ(dialogs().shown().size(), 3u);
    // Ticking the box in the message switches this warning off.
    EXPECT_FALSE(WarnOnDeferredInvoicePosting);
}

}  // namespace
}  // namespace zel
