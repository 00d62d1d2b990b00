// The production run: the explosion of the listed articles through their bills of materials (shared
// components, sub-assemblies drawing on the stock, scrap, depth), the three result pages and the
// largest producible quantity, the package view of the work bill, the cell entry of the list grid,
// the posting of the loads and unloads under the run number, the entry routine, and the rows exchanged
// with files: the temporary list, the article lists, the order list and the suspended run.

#include "retail/production/production_run.h"
#include "retail/production/production_run_form.h"
#include "retail/production/production_run_posting.h"

#include "archive/archive_model.h"
#include "archive/code_checks.h"
#include "archive/element_list.h"
#include "archive/file_dialogs.h"
#include "archive/personalisation.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/text_file_window.h"
#include "core/file_io.h"
#include "core/format_codes.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/output_hooks.h"
#include "core/program_folders.h"
#include "core/text_preview.h"
#include "core/users_rights.h"
#include "documents/article_lookup.h"
#include "documents/document_records.h"
#include "documents/document_storage.h"
#include "documents/text_row_import.h"
#include "documents/goods/bill_of_materials.h"
#include "retail/bom_editor.h"
#include "retail/bom_editor_form.h"
#include "retail/retail_services.h"
#include "testsupport/form_check.h"
#include "masterdata/search_window.h"
#include "testsupport/modal_script.h"
#include "warehouse/warehouse_movement_form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>

#include <tuple>

namespace zel {
namespace production_run_test {
namespace {

// Takes production runs from the bills of materials to the posting, on a small article archive
// built for each test. The usual path is add() for the articles, bill() for their components, then
// produce() or list() for the rows to make; ExplodeProductionRows or the form turns these into
// WorkBill, which the tests read back as text or from the result pages. Articles must exist before
// a bill names them, since bill() looks them up. LoadedBom, CurrentDocumentRows and WorkBill are
// global lists, so the helpers empty them around each use. Stock postings are recorded instead of
// carried out.
enum Field : int { fCode = 1, fDescription, fUnit, fStock, fLastCost, fPerPackage, fWeight, fVat, fPackageCode };

// One line of a bill: the quantity for one unit of the owner, and the scrap as a percentage on
// top. 2 with a scrap of 10 gives 5 * 2 * 1.1 = 11 for five units.
struct Component {
    const char* code;
    double quantity;
    double scrap = 0;
};

// A posting request copied into plain values, so it can be checked after the run has emptied its
// own rows. Type 6 is the load of the products, type 7 the unload of their components.
struct Posted {
    QString reference;
    int type = 0;
    QStringList rows;  // code=quantity
    QString description;
};

// Gives each test default settings, an article archive without records and a recording posting
// service. A test steers the outcome of a posting with loadSucceeds and unloadSucceeds and reads
// the attempts from posted.
class ProductionRunTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        test::ArchiveFolderTest::SetUp();
        SetPersonalisationDefaults();
        // The search window that a typed text which is no article's code opens is closed without a
        // choice.
        test::ScriptModalFormIfShown<TFormRicer>([](TFormRicer& window) {
            window.ButtonCancelClick();
            return window.result();
        });
        // The order of these fields must match the Field enumeration, which counts from 1:
        // "Quantita Attuale" is the fourth here and fStock is 4. A field inserted in one place
        // only would make the helpers fill the wrong columns.
        ArticlesArchive = test::MakeTestArchive({{"Codice", 16}, {"Descrizione", 20}, {"U.M.", 4},
                                                 {"Quantita Attuale", 10, 1, 14}, {"Costo Ultimo", 10, 1, 24},
                                                 {"Pezzi x Confezione", 10, 1, 14}, {"Peso", 10, 1, 13},
                                                 {"IVA", 5, 1, 14}, {"Codice Confezione", 16}},
                                                AArticoli78, QStringLiteral("ARTICOLI"));
        RecArchivio* a = ArticlesArchive.get();
        a->NUMARCH = 3;
        // CorrCampiDef3 is indexed by role and gives the number of the field that plays it, so
        // role 22 leads to fStock. This is how code that knows nothing of this test's layout finds
        // the stock, the cost or the package code.
        for (auto [role, field] : {std::pair{1, fCode}, {3, fDescription}, {4, fUnit}, {22, fStock}, {28, fLastCost},
                                   {42, fPerPackage}, {48, fWeight}, {5, fVat}, {82, fPackageCode}})
            a->DAT.CorrCampiDef3[size_t(role)] = field;
        // Creates the record file with no records in it; add() appends to it later.
        test::WriteRecordFile(a, GetRecordClassOfLength(70), {});
        // The request is recorded before the outcome flag is returned, so a refused posting shows
        // up in posted as well. That lets the failure test count attempts and not just successes.
        ProductionPostingServices().post
            = [this](const StockPostingRequest& q) {
                  Posted p{q.documentReference, q.movementType, {}, q.partyName};
                  for (ARTC* r = q.rows; r; r = r->Pasucc)
                      p.rows << r->REC.CODART + u'=' + QString::number(r->REC.QTA1);
                  posted.push_back(p);
                  return q.movementType == 6 ? loadSucceeds : unloadSucceeds;
              };
    }
    void TearDown() override
    {
        // The form script and the three lists are global and would reach into the next test. The
        // lists go before the archive because bill lines hold pointers to its articles.
        InstallModalFormRunner(nullptr);
        FreeBomList();
        FreeDetailRows();
        FreeWorkBillLists();
        FreeArchiveDescriptor(ArticlesArchive);
        test::ArchiveFolderTest::TearDown();
    }

    // Puts an article both in the record file and in the archive's list in memory, and returns the
    // element in that list. Tests keep the pointer to save a bill under its internal code or to
    // change its record later. Description, unit and a VAT of 22 are the same for all articles
    // made here.
    static ELEM* add(const char* code, const char* stock = "", const char* cost = "", const char* perPackage = "",
                     const char* weight = "", const char* packageCode = "")
    {
        RecArchivio* a = ArticlesArchive.get();
        const QString text =
            test::MakeTestRecord(*a, {{fCode, code}, {fDescription, QStringLiteral("Art ") + code}, {fUnit, "PZ"},
                                      {fStock, stock}, {fLastCost, cost}, {fPerPackage, perPackage}, {fWeight, weight},
                                      {fVat, "22"}, {fPackageCode, packageCode}});
        ELEM element;
        element.STR_ELEM.set(text);
        // The internal code is taken before the record is appended, because the record is written
        // with it.
        std::int32_t number = NextInternalCode(a);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(a, text, number);
        return a->Elements.append(element);
    }
    // Saves a bill for the owner, using the global LoadedBom as the place to assemble it. The list
    // is emptied first so that no earlier line slips in, and again afterwards because tests check
    // that the explosion leaves it empty.
    static void bill(ELEM* owner, std::initializer_list<Component> components)
    {
        FreeBomList();
        for (const Component& c : components) {
            ArtcDbase node;
            node.Rec.CodArt = QString::fromLatin1(c.code);
            node.Rec.Qta = c.quantity;
            node.Rec.Sfrido = c.scrap;
            // Links the line to its article as the archive stands now, which is why components are
            // added before the bills that use them.
            node.PArtc = FindArticle(node.Rec.CodArt, 1);
            LoadedBom.push_back(node);
        }
        ASSERT_TRUE(SaveArticleBom(owner->CodiceInt));
        FreeBomList();
    }
    // Replaces the rows to be produced; what a previous call left is dropped, so calls do not add
    // up.
    static void produce(std::initializer_list<std::pair<const char*, double>> rows)
    {
        FreeDetailRows();
        for (const auto& [code, quantity] : rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QString::fromLatin1(code);
            row.REC.QTA1 = quantity;
            AppendDetailRow(row);
        }
    }
    // Gives the total needed of each component in the order WorkBill holds them; the expected
    // lists below rely on that order being by code.
    static QStringList requirements()
    {
        QStringList texts;
        for (const CompLavTot& e : WorkBill.requirements)
            texts << e.CODART + u'=' + QString::number(e.TOTQTA);
        return texts;
    }
    // Oldest first: "PF" for a finished product.
    static QStringList lines()
    {
        // New lines are put at the front of WorkBill.lines, hence the reverse walk. The number
        // after the slash ties a line to the listed row it came from: "VITE=3/2" is three screws
        // for the second product.
        QStringList texts;
        for (auto it = WorkBill.lines.rbegin(); it != WorkBill.lines.rend(); ++it)
            texts << (it->PF ? QStringLiteral("PF ") : QString()) + it->RecArt.REC.CODART + u'='
                         + QString::number(it->RecArt.REC.QTA1) + u'/' + QString::number(it->RecArt.REC.Ncolli);
        return texts;
    }
    static QStringList gridRow(const QTableWidget* grid, int row, std::initializer_list<int> columns)
    {
        QStringList texts;
        for (int c : columns)
            texts << GridCellText(grid, row, c);
        return texts;
    }
    // Formats with the global quantity format, so an expected text follows whatever code is set at
    // the moment of the call. A test that changes QuantityFormatCode has to put it back before
    // relying on this again.
    static QString quantity(double x) { return FormatNumber(QuantityFormatCode, false, x); }

    // Types into a cell as the user does and leaves it with Enter.
    static void type(TFormDisLav& f, int row, int column, const QString& text)
    {
        f.StringGrid1->setFocus();
        f.StringGrid1->setCurrentCell(row, column);
        test::RealKeyClicks(f.StringGrid1, text);
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
    }
    // Writes straight into the cells and so skips what typing does: no description, unit or
    // default quantity is filled in. UpdateCommands is called by hand for the same reason,
    // otherwise the buttons would not notice the rows. Rows below the given ones keep their
    // content.
    static void list(TFormDisLav& f, std::initializer_list<std::pair<const char*, const char*>> rows)
    {
        int row = 0;
        for (const auto& [code, q] : rows) {
            ++row;
            SetGridCellText(f.StringGrid1, row, kRunCodeColumn, QString::fromLatin1(code));
            SetGridCellText(f.StringGrid1, row, kRunQuantityColumn, QString::fromLatin1(q));
        }
        f.UpdateCommands();
    }

    // The attempts in the order they were made, refused ones included.
    std::vector<Posted> posted;
    bool loadSucceeds = true;
    bool unloadSucceeds = true;
};

// --- Explosion ------------------------------------------------------------------------------------------------

TEST_F(ProductionRunTest, TheExplosionAddsUpTheLeavesAndDrawsSubAssembliesFromStock)
{
    ELEM* table = add("TAVOLO");
    ELEM* chair = add("SEDIA");
    add("VITE");
    ELEM* frame = add("TELAIO", "5");
    add("TUBO");
    ELEM* glued = add("INCOLLATO");
    add("COLLA");
    bill(table, {{"VITE", 2}, {"TELAIO", 1}});
    bill(chair, {{"VITE", 3}});
    bill(frame, {{"TUBO", 2}});
    bill(glued, {{"COLLA", 2, 10}});

    struct Case {
        const char* name;
        std::vector<std::pair<const char*, double>> rows;
        bool considerStock;
        QStringList requirements;
        QStringList lines;
    };
    // In the second case the 5 frames taken from stock appear as a requirement but not as a line,
    // while the 3 others disappear into 3 * 2 = 6 tubes. An unknown article gives neither a line
    // nor a requirement.
    const std::vector<Case> cases{
        // The screws of both products: two lines, one requirement.
        {"shared component", {{"TAVOLO", 1}, {"SEDIA", 1}}, false, {"TUBO=2", "VITE=5"},
         {"PF TAVOLO=1/1", "VITE=2/1", "TUBO=2/1", "PF SEDIA=1/2", "VITE=3/2"}},
        // 8 frames with 5 in stock: 5 from stock (no line), 3 exploded into 6 tubes.
        {"sub-assembly partly in stock", {{"TAVOLO", 8}}, true, {"TELAIO=5", "TUBO=6", "VITE=16"},
         {"PF TAVOLO=8/1", "VITE=16/1", "TUBO=6/1"}},
        // Without the option the stock of the frames is not looked at.
        {"stock ignored", {{"TAVOLO", 8}}, false, {"TUBO=16", "VITE=16"}, {}},
        // 10 % scrap on 2 per unit for 5 units.
        {"scrap", {{"INCOLLATO", 5}}, false, {"COLLA=11"}, {"PF INCOLLATO=5/1", "COLLA=11/1"}},
        // An unknown article is not exploded; a zero quantity only makes its finished-product line.
        {"unknown and zero", {{"NESSUNO", 3}, {"SEDIA", 0}}, false, {}, {"PF SEDIA=0/1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeDetailRows();
        for (const auto& [code, q] : c.rows) {
            ARTC row;
            InitDetailRow(row);
            row.REC.CODART = QString::fromLatin1(code);
            row.REC.QTA1 = q;
            AppendDetailRow(row);
        }
        // The explosion adds to what WorkBill already holds, so without this the totals of one
        // case would run into the next.
        FreeWorkBillLists();
        ExplodeProductionRows(CurrentDocumentRows.head(), c.considerStock, true);
        EXPECT_EQ(requirements(), c.requirements);
        // An empty list in the table means the lines are not compared, not that none are expected.
        if (!c.lines.isEmpty()) {
            EXPECT_EQ(lines(), c.lines);
        }
        // The explosion loads bills through the same global list the editor uses; a line left
        // behind would turn up in the next bill saved.
        EXPECT_TRUE(LoadedBom.empty());
    }

    // 8 frames with 10 in stock: none exploded, 2 left for a later use of the same frame.
    frame->STR_ELEM.set(test::MakeTestRecord(*ArticlesArchive, {{fCode, "TELAIO"}, {fStock, "10"}}));
    // Changes the stock in the archive's memory only; the record in the file keeps its 5.
    produce({{"TAVOLO", 8}});
    FreeWorkBillLists();
    ExplodeProductionRows(CurrentDocumentRows.head(), true, true);
    EXPECT_EQ(requirements(), (QStringList{"TELAIO=8", "VITE=16"}));
    // QtaAtt is what is still free after the run: 10 - 8 = 2.
    EXPECT_EQ(frame->QtaAtt, 2);
    // A new run starts from the record's 10 again, not from the 2 left over: the first table takes
    // 8, the second 2, which makes the 10 expected below. The screws are 11 * 2 = 22.
    produce({{"TAVOLO", 8}, {"TAVOLO", 3}});
    FreeWorkBillLists();
    ExplodeProductionRows(CurrentDocumentRows.head(), true, true);
    // The second table takes the 2 frames left and explodes 1.
    EXPECT_EQ(requirements(), (QStringList{"TELAIO=10", "TUBO=2", "VITE=22"}));
}

// One session, several runs: each run explodes the bills as the files hold them at that run, a
// sub-assembly met at many places of the tree included.
TEST_F(ProductionRunTest, EachRunExplodesTheBillsAsTheyAreThen)
{
    ELEM* table = add("TAVOLO");
    add("VITE");
    ELEM* frame = add("TELAIO");
    add("TUBO");
    add("COLLA");
    bill(table, {{"VITE", 2}, {"TELAIO", 1}});
    struct Round {
        const char* name;
        std::vector<Component> frameBill;
        QStringList requirements;
    };
    // Two tables need 2 frames, so each frame quantity is doubled: 3 tubes and 1 glue become 6 and
    // 2. Once its bill is empty the frame is no longer exploded and becomes a requirement itself.
    // The screws stay at 2 * 2 = 4 throughout.
    const std::vector<Round> rounds{
        {"first run", {{"TUBO", 2}}, {"TUBO=4", "VITE=4"}},
        {"the frame's bill changed", {{"TUBO", 3}, {"COLLA", 1}}, {"COLLA=2", "TUBO=6", "VITE=4"}},
        {"the frame's bill emptied", {}, {"TELAIO=2", "VITE=4"}},
        {"the frame's bill given again", {{"TUBO", 1}}, {"TUBO=2", "VITE=4"}},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.name);
        // The same steps as bill(), which takes an initializer list and so cannot be given the
        // vector of a round.
        FreeBomList();
        for (const Component& c : round.frameBill) {
            ArtcDbase node;
            node.Rec.CodArt = QString::fromLatin1(c.code);
            node.Rec.Qta = c.quantity;
            node.Rec.Sfrido = c.scrap;
            node.PArtc = FindArticle(node.Rec.CodArt, 1);
            LoadedBom.push_back(node);
        }
        // Saved again under the same internal code, so an explosion that kept the frame's bill
        // from an earlier round would show the old components.
        ASSERT_TRUE(SaveArticleBom(frame->CodiceInt));
        FreeBomList();
        // Two tables: the frame is met twice in each run.
        produce({{"TAVOLO", 1}, {"TAVOLO", 1}});
        FreeWorkBillLists();
        ExplodeProductionRows(CurrentDocumentRows.head(), false, true);
        EXPECT_EQ(requirements(), round.requirements);
    }
}

TEST_F(ProductionRunTest, ABillInsideItselfStopsAtTheTwelfthLevel)
{
    ELEM* loop = add("CICLO");
    bill(loop, {{"CICLO", 2}});
    produce({{"CICLO", 1}});
    ExplodeProductionRows(CurrentDocumentRows.head(), false, true);
    // Depth 12 is still exploded into depth 13, which is cut without a message.
    EXPECT_TRUE(WorkBill.requirements.empty());
    // The one line is the finished product's own. CICLO has a bill at whatever level it is met, so
    // it does not end up as a leaf to be required.
    EXPECT_EQ(WorkBill.lines.size(), 1u);
    EXPECT_TRUE(dialogs().shown().empty());
}

// The explosion reads the bill files through one open of each, a block at a time: over damaged or
// missing files it gives what the reads of each bill on its own give, and the same messages.
TEST_F(ProductionRunTest, TheExplosionsReadsOfDamagedBillFilesGiveWhatEachBillsOwnReadsGive)
{
    ELEM* table = add("TAVOLO");
    ELEM* frame = add("TELAIO");
    ELEM* screw = add("VITE");
    add("TUBO");
    bill(table, {{"VITE", 2}, {"TELAIO", 1}});
    bill(frame, {{"TUBO", 2}, {"VITE", 4}});
    const QString chain = GetBomFilePath(QStringLiteral("DTT"));
    const QString keys = GetBomFilePath(QStringLiteral("KEY"));
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray chainBytes = bytesOf(chain);
    const QByteArray keyBytes = bytesOf(keys);
    // The two bills have four lines between them. The offsets damaged below, such as one record
    // plus four bytes, need a file at least this long.
    ASSERT_GE(chainBytes.size(), 4 * kBomRecordSize);
    struct Damage {
        const char* name;
        std::function<void()> apply;
    };
    // The assertions inside these small functions end the function alone, not the test around it.
    const auto cut = [](const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); };
    const auto put = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    };
    // Starts from the bytes kept in memory, not from the file, so that exactly one byte differs
    // from the good chain.
    const auto changed = [&](qint64 at) {
        QByteArray bytes = chainBytes;
        bytes[at] = char(0xFF);
        put(chain, bytes);
    };
    const std::vector<Damage> damages{
        {"as written", [] {}},
        {"the chain file cut inside its last record", [&] { cut(chain, chainBytes.size() - kBomRecordSize / 2); }},
        {"the chain file cut to its first record", [&] { cut(chain, kBomRecordSize); }},
        {"the chain file empty", [&] { cut(chain, 0); }},
        {"the chain file zeroed", [&] { put(chain, QByteArray(chainBytes.size(), '\0')); }},
        {"the chain file missing", [&] { QFile::remove(chain); }},
        {"the key file cut to one key", [&] { cut(keys, 4); }},
        {"the key file zeroed", [&] { put(keys, QByteArray(keyBytes.size(), '\0')); }},
        {"the key file missing", [&] { QFile::remove(keys); }},
        {"a changed byte in the first bill record", [&] { changed(kBomRecordSize); }},
        {"a changed byte in a record's link", [&] { changed(kBomRecordSize + 4); }},
        {"a changed byte in the last record", [&] { changed(chainBytes.size() - 1); }},
    };
    // Reads the three bills with or without a shared read session and returns their lines followed
    // by the messages shown. The messages are part of the result, so a session that reported
    // damage differently would fail the comparison as well.
    const auto loaded = [&](bool session) {
        QStringList texts;
        // The session lives as long as this pointer, which covers all three loads; a null pointer
        // leaves each load to open the files by itself.
        std::unique_ptr<BomFileReadSession> reads(session ? new BomFileReadSession : nullptr);
        for (ELEM* owner : {table, frame, screw}) {
            LoadArticleBom(owner->CodiceInt, true);
            QStringList bom;
            for (const ArtcDbase& node : LoadedBom)
                bom << node.Rec.CodArt + u'=' + QString::number(node.Rec.Qta);
            texts << bom.join(u',');
            FreeBomList();
        }
        texts << dialogs().texts();
        // Cleared so that the second of the two compared calls does not return the first one's
        // messages too.
        dialogs().Clear();
        return texts;
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Both files are written anew each time, because a damage may have cut or removed either
        // of them.
        put(chain, chainBytes);
        put(keys, keyBytes);
        damage.apply();
        dialogs().Clear();
        // No fixed result is given for a damaged file: the rule is that both ways of reading
        // agree, whatever they find.
        EXPECT_EQ(loaded(true), loaded(false));
    }
    put(chain, chainBytes);
    put(keys, keyBytes);
    // On good files the real content is checked, which rules out that the two ways agreed merely
    // by both reading nothing. The last text is empty because the screw has no bill.
    EXPECT_EQ(loaded(true), QStringList({"VITE=2,TELAIO=1", "TUBO=2,VITE=4", ""}));
}

// --- The form's pages -----------------------------------------------------------------------------------------------

TEST_F(ProductionRunTest, TheWorkBillFillsItsThreePagesAndTheMaximum)
{
    // The numbers used below: one table takes 2 screws and a board, one chair 3 screws, so 5
    // screws and 1 board in all. With 7 screws in stock 2 are left over, while the board is short
    // by 1.
    ELEM* table = add("TAVOLO", "", "50");
    ELEM* chair = add("SEDIA", "", "30");
    add("VITE", "7", "0,1", "", "0,01");
    add("ASSE", "0", "4", "", "2");
    bill(table, {{"VITE", 2}, {"ASSE", 1}});
    bill(chair, {{"VITE", 3}});
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    form.show();
    EXPECT_FALSE(form.ToolButtonDistinta->isEnabled());
    list(form, {{"TAVOLO", "1"}, {"SEDIA", "1"}, {"NUOVO", "4"}});
    EXPECT_TRUE(form.ToolButtonDistinta->isEnabled());
    form.SpinEdit2->setValue(3);
    EXPECT_EQ(form.PageControl1->indexOf(form.TabSheetDistinta), 2);
    // The page of the work bill stays hidden until a work bill has been made.
    EXPECT_FALSE(form.PageControl1->isTabVisible(2));

    form.DistintadiLavorazione1Click();
    EXPECT_TRUE(form.PageControl1->isTabVisible(2));
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheetDistinta);
    // Making a work bill moves its number on by one, here from 3 to 4.
    EXPECT_EQ(form.SpinEdit2->value(), 4);
    // The form turns its grid into the global rows for the explosion and must not leave them there
    // for whoever uses that list next.
    EXPECT_TRUE(CurrentDocumentRows.empty());

    // "Distinta": the unknown article first, then the codes in order.
    const QTableWidget* b = form.StringGrid2;
    EXPECT_EQ(GridCellText(b, 0, kBillDescription), "Descizione");
    // An article missing from the archive keeps its quantity, but gets no quantity to order.
    EXPECT_EQ(gridRow(b, 1, {kBillCode, kBillNeeded, kBillToOrder}), (QStringList{"NUOVO", quantity(4), ""}));
    EXPECT_EQ(gridRow(b, 2, {kBillCode, kBillExisting, kBillNeeded, kBillRemaining, kBillToOrder}),
              (QStringList{"ASSE", "0", quantity(1), "", quantity(1)}));
    // Remaining and to order exclude each other: 7 - 5 leaves 2 screws and nothing to order, while
    // the board's 0 - 1 left nothing over and 1 to order.
    EXPECT_EQ(gridRow(b, 3, {kBillCode, kBillExisting, kBillNeeded, kBillRemaining, kBillToOrder}),
              (QStringList{"VITE", "7", quantity(5), quantity(2), ""}));
    EXPECT_TRUE(form.BitBtn4->isEnabled());
    // Every page draws its grid.
    for (QWidget* page : {form.TabSheetDistinta, form.TabSheetEsplosione, form.TabSheetRiepilogo}) {
        form.PageControl1->setCurrentWidget(page);
        // Grabbing a page makes it paint, so the drawing code of its grid runs too.
        EXPECT_FALSE(form.grab().isNull());
    }

    // "Esplosione": every line, oldest first; the screws twice.
    const QTableWidget* e = form.StringGrid_espl;
    EXPECT_EQ(gridRow(e, 1, {1, 2, 4}), (QStringList{" PF ---> 1", "TAVOLO", quantity(1)}));
    EXPECT_EQ(gridRow(e, 2, {1, 2, 4}), (QStringList{"1", "VITE", quantity(2)}));
    EXPECT_EQ(gridRow(e, 3, {1, 2, 4}), (QStringList{"1", "ASSE", quantity(1)}));
    EXPECT_EQ(gridRow(e, 4, {1, 2, 4}), (QStringList{" PF ---> 2", "SEDIA", quantity(1)}));
    EXPECT_EQ(gridRow(e, 5, {1, 2, 4}), (QStringList{"2", "VITE", quantity(3)}));
    EXPECT_EQ(GridCellText(e, 3, 7), FormatNumber(AmountFormatCode, false, 4));
    // Materials are 5 * 0.1 + 1 * 4 = 4.5 and products 50 + 30 = 80. The labels are compared at
    // their end because a caption stands before the amount.
    EXPECT_TRUE(form.LabelMateriaPrima->text().endsWith(FormatNumber(AmountFormatCode, false, 4.5)));
    EXPECT_TRUE(form.LabelProdottoFinito->text().endsWith(FormatNumber(AmountFormatCode, false, 80)));

    // "Riepilogo": the screws once, for both products.
    const QTableWidget* s = form.StringGrid_riep;
    EXPECT_EQ(gridRow(s, 1, {1, 3, 5}), (QStringList{"ASSE", quantity(1), "1"}));
    EXPECT_EQ(gridRow(s, 2, {1, 3, 5}), (QStringList{"VITE", quantity(5), "1-2"}));
    // The unknown article of the first page does not appear in the summary, which ends after two
    // rows.
    EXPECT_TRUE(GridCellText(s, 3, 1).isEmpty());

    // The order as a whole: the board without stock stops it.
    EXPECT_EQ(form.GroupBoxMax->title(), " Max produzione dell'ordine ");
    // The board has no stock, so not one whole order can be made, however many screws there are.
    EXPECT_EQ(form.LabelMax->text(), "0");
    EXPECT_EQ(form.LabelInsuff->text(), "Art. Insuff. ASSE");

    // One chair alone: 7 screws at 3 each make 2.
    ClearStringGridFrom(form.StringGrid1, 1, 1);
    // list() does not clear the rows below its own, hence the clearing before it. The 9 chairs
    // asked for play no part in the maximum: 7 / 3 is cut down to 2 whole chairs.
    list(form, {{"SEDIA", "9"}});
    form.DistintadiLavorazione1Click();
    EXPECT_EQ(form.GroupBoxMax->title(), " Max produzione dell'articolo ");
    EXPECT_EQ(form.LabelMax->text(), "2");
    EXPECT_EQ(form.LabelInsuff->text(), "Art. Insuff. VITE");
}

TEST_F(ProductionRunTest, ARowWithABillOfItsOwnExplodesThatBill)
{
    ELEM* table = add("TAVOLO");
    add("VITE", "100");
    add("CHIODO", "100");
    bill(table, {{"VITE", 2}});
    // The second row's table is nailed: a bill bound to that row alone.
    FreeBomList();
    // The bill is assembled in LoadedBom as an article's bill would be, but saved for a single
    // document row.
    ArtcDbase nail;
    nail.Rec.CodArt = "CHIODO";
    nail.Rec.Qta = 4;
    nail.PArtc = FindArticle("CHIODO", 1);
    LoadedBom.push_back(nail);
    // Goes in as "no record" to ask for a new bill and comes back as the record where that bill
    // starts. The grid keeps this number as a checked code in its bill column, which is what ties
    // the row to it.
    std::int32_t first = kNoBomRecord;
    ASSERT_TRUE(SaveDocumentRowBom(first, table->CodiceInt));
    FreeBomList();
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    list(form, {{"TAVOLO", "1"}, {"TAVOLO", "3"}});
    SetGridCellText(form.StringGrid1, 2, kRunBomColumn, MakeCheckedCodeFromNumber(first));
    form.DistintadiLavorazione1Click();
    // The second row makes 3 tables with 4 nails each, so 12; the first still follows the
    // article's bill with 1 * 2 screws. The summary lists the screws before the nails, so the two
    // pages do not share one order.
    EXPECT_EQ(gridRow(form.StringGrid2, 1, {kBillCode, kBillNeeded}), (QStringList{"CHIODO", quantity(12)}));
    EXPECT_EQ(gridRow(form.StringGrid2, 2, {kBillCode, kBillNeeded}), (QStringList{"VITE", quantity(2)}));
    EXPECT_TRUE(GridCellText(form.StringGrid2, 3, kBillCode).isEmpty());
    EXPECT_EQ(gridRow(form.StringGrid_riep, 1, {1, 5}), (QStringList{"VITE", "1"}));
    EXPECT_EQ(gridRow(form.StringGrid_riep, 2, {1, 5}), (QStringList{"CHIODO", "2"}));
}

TEST_F(ProductionRunTest, TheRowsOwnBillIsEditedFromTheRowAndBoundToIt)
{
    ELEM* table = add("TAVOLO");
    add("VITE");
    add("CHIODO");
    bill(table, {{"VITE", 2}});
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    form.show();
    // The code typed is still pending when "Distinta Base" is chosen.
    list(form, {{"TAVOLO", "1"}});
    // Notes the first component shown at each opening of the editor, which tells whether it
    // started from the article's bill or from the row's.
    QStringList started;
    test::ScriptModalForm<TFormProduz>([&](TFormProduz& bom) {
        started << GridCellText(bom.StringGrid1, 1, kBomCodeColumn);
        // Only the first opening changes the bill; the second confirms what it was given, so its
        // starting content can be judged.
        if (started.size() == 1) {
            bom.show();
            bom.StringGrid1->setFocus();
            bom.StringGrid1->setCurrentCell(1, kBomCodeColumn);
            test::RealKeyClicks(bom.StringGrid1, "CHIODO");
            test::RealKeyClick(bom.StringGrid1, Qt::Key_Return);
        }
        bom.OkClick();
        return int(QDialog::Accepted);
    });
    form.DistintaBase1Click();
    // The code written into the row when the editor is accepted; an empty one would mean the bill
    // was not bound to the row.
    const QString bound = GridCellText(form.StringGrid1, 1, kRunBomColumn);
    ASSERT_FALSE(bound.isEmpty());
    form.DistintadiLavorazione1Click();
    // The quantity stays at 2 because only the code was typed over.
    EXPECT_EQ(gridRow(form.StringGrid2, 1, {kBillCode, kBillNeeded}), (QStringList{"CHIODO", quantity(2)}));
    // The article's own bill is left as it was; the next edit starts from the row's.
    LoadArticleBom(table->CodiceInt, false);
    ASSERT_EQ(LoadedBom.size(), 1u);
    EXPECT_EQ(LoadedBom.front().Rec.CodArt, "VITE");
    FreeBomList();
    form.DistintaBase1Click();
    EXPECT_EQ(started, (QStringList{"VITE", "CHIODO"}));
    // A second edit keeps the row's bill under the same code instead of binding a new one.
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunBomColumn), bound);
}

TEST_F(ProductionRunTest, MaximumProductionOfASingleArticle)
{
    struct Case {
        const char* product;
        const char* component;
        const char* stock;
        double perUnit;
        const char* maximum;
    };
    // The result is cut to whole pieces: 7 / 2 = 3.5 gives 3 and 6 / 2 gives exactly 3. A negative
    // or blank stock gives 0, not a negative maximum.
    const std::vector<Case> cases{{"P1", "C1", "0", 1, "0"},
                                  {"P2", "C2", "7", 2, "3"},
                                  {"P3", "C3", "6", 2, "3"},
                                  {"P4", "C4", "-2", 2, "0"},
                                  {"P5", "C5", "", 1, "0"}};
    for (const Case& c : cases) {
        ELEM* product = add(c.product);
        add(c.component, c.stock);
        bill(product, {{c.component, c.perUnit}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        produce({{c.product, 1}});
        FreeWorkBillLists();
        ExplodeProductionRows(CurrentDocumentRows.head(), false, false);
        const MaximumProduction m = ComputeMaximumProduction();
        EXPECT_EQ(FormatMaximumProduction(m), c.maximum);
        EXPECT_EQ(FormatLimitingArticle(m.limitingCode), QStringLiteral("Art. Insuff. ") + c.component);
    }
    // The tightest of several components names it.
    ELEM* both = add("P6");
    // C2 has 7 in stock at 1 each and would allow 7, C3 has 6 at 3 each and allows 2, so C3
    // decides and is the code reported.
    bill(both, {{"C2", 1}, {"C3", 3}});
    produce({{"P6", 1}});
    FreeWorkBillLists();
    ExplodeProductionRows(CurrentDocumentRows.head(), false, false);
    const MaximumProduction m = ComputeMaximumProduction();
    EXPECT_EQ(FormatMaximumProduction(m), "2");
    EXPECT_EQ(m.limitingCode, "C3");

    FreeWorkBillLists();
    // With nothing exploded there is no limit to compute, and the dash keeps that apart from a
    // true 0.
    EXPECT_EQ(FormatMaximumProduction(ComputeMaximumProduction()), "-");
    // A code this long is shown without the "Art. Insuff." words, and an empty code gives no text
    // at all.
    EXPECT_EQ(FormatLimitingArticle("CODICE-MOLTO-LUNGO"), "CODICE-MOLTO-LUNGO");
    EXPECT_EQ(FormatLimitingArticle(""), "");
}

TEST_F(ProductionRunTest, PackagesShowTheWorkBillInWholeOrPartPackages)
{
    ELEM* product = add("PRODOTTO");
    add("BULLONE", "24", "0,5", "12");
    bill(product, {{"BULLONE", 3}});
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    list(form, {{"PRODOTTO", "10"}});
    struct Case {
        bool packages;
        bool decimals;
        QStringList row;  // existing, needed, to order, cost
    };
    // 30 bolts are needed, 24 are in stock and a package holds 12. In packages that is 2.5 needed
    // and 0.5 to order, rounded up to 3 and 1 unless decimals are asked for. The cost becomes that
    // of a package, 12 * 0.5 = 6.
    for (const Case& c : std::vector<Case>{
             {false, false, {"24", quantity(30), quantity(6), "0,5"}},
             {true, false, {"2", "3", "1", FormatNumber(PurchaseCostFormatCode, false, 6)}},
             {true, true, {quantity(2), quantity(2.5), quantity(0.5), FormatNumber(PurchaseCostFormatCode, false, 6)}}}) {
        form.CheckBox2->setChecked(c.packages);
        form.CheckBox3->setChecked(c.decimals);
        form.DistintadiLavorazione1Click();
        EXPECT_EQ(gridRow(form.StringGrid2, 1, {kBillExisting, kBillNeeded, kBillToOrder, kBillCost}), c.row)
            << c.packages << c.decimals;
    }
}

TEST_F(ProductionRunTest, AFinishedProductInStockLeavesTheWorkBillEmpty)
{
    ELEM* product = add("PRODOTTO", "10");
    add("COMP", "1");
    bill(product, {{"COMP", 1}});
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    list(form, {{"PRODOTTO", "4"}});
    // With stock considered, the 10 pieces on hand cover the 4 wanted, so nothing is left to
    // explode and the user is told why the bill is empty.
    form.CheckBox1->setChecked(true);
    form.DistintadiLavorazione1Click();
    EXPECT_EQ(dialogs().texts(), QStringList{"Viene utilizzata la quantità esistente in magazzino"});
    EXPECT_TRUE(GridCellText(form.StringGrid2, 1, kBillCode).isEmpty());
    // An empty work bill cannot be printed.
    EXPECT_FALSE(form.BitBtn3->isEnabled());

    // Without the option the stock of the product is not subtracted.
    dialogs().Clear();
    form.CheckBox1->setChecked(false);
    form.DistintadiLavorazione1Click();
    EXPECT_TRUE(dialogs().texts().isEmpty());
    EXPECT_EQ(gridRow(form.StringGrid2, 1, {kBillCode, kBillNeeded}), (QStringList{"COMP", quantity(4)}));

    // A quantity that is no number is reported once, with the work bill's context.
    SetGridCellText(form.StringGrid1, 2, kRunCodeColumn, "COMP");
    // The bad quantity sits in the second row while the first is good, so the single message also
    // shows that it is not repeated for the rest of the work.
    SetGridCellText(form.StringGrid1, 2, kRunQuantityColumn, "abc");
    dialogs().Clear();
    form.DistintadiLavorazione1Click();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().at(0).contains("Distinta di lavorazione")) << dialogs().texts().at(0).toStdString();
}

TEST_F(ProductionRunTest, TheWorkBillPrintsWithTheRunsTitleAndNote)
{
    ELEM* product = add("PRODOTTO");
    add("COMP", "1");
    bill(product, {{"COMP", 2}});
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    form.SpinEdit1->setValue(12);
    form.DateTimePicker1->setDate(QDate(2026, 3, 5));
    list(form, {{"PRODOTTO", "3"}});
    form.DistintadiLavorazione1Click();
    GridPrintRequest printed;
    QStringList cells;
    // Stands in for the print dialog. The request is copied and the cells are read during the
    // call, while the grid still holds what would be printed.
    OutputServices().ShowGridPrintDialog = [&](GridPrintRequest& request) {
        printed = request;
        // The printed range starts with the heading row, which is why "Codice" is among the cells.
        for (int r = request.firstRow; r <= request.lastRow; ++r)
            cells << GridCellText(request.grid, r, 1);
    };
    form.BitBtn3Click();
    // The title carries the work bill's number and the date of the run, while the note further
    // down carries the run number 12. The two counters are independent.
    EXPECT_EQ(printed.title, "Produzione  Distinta di Lavorazione N. 2  05/03/2026");
    EXPECT_TRUE(printed.settingsName.startsWith("Ds_24")) << printed.settingsName.toStdString();
    EXPECT_EQ(cells, (QStringList{"Codice", "COMP"}));
    // This page prints under a settings name of its own, so its prefix differs from the first
    // page's.
    form.Button2_esplClick();
    EXPECT_TRUE(printed.settingsName.startsWith("Ds_05")) << printed.settingsName.toStdString();
    EXPECT_EQ(printed.title, "Produzione - Esplosione Distinta di Lavorazione N. 2  05/03/2026");
    EXPECT_EQ(form.PrintNote(), "Produzione N. Pd12");
    EXPECT_EQ(form.PrintTitle("- Riepilogo"), "Produzione - Riepilogo Distinta di Lavorazione N. 2  05/03/2026");
}

// --- Typing ---------------------------------------------------------------------------------------------------------

TEST_F(ProductionRunTest, CellEntryCopiesWithPlusAndFillsTheRowFromItsCode)
{
    // The article can be typed in two ways: by its own code, or by its package code, which stands
    // for 12 pieces.
    add("VITE", "7", "", "12", "", "VITE-SCATOLA");
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    form.show();
    // Enter from the code goes to the quantity, from the quantity to the next row's code.
    type(form, 1, kRunCodeColumn, "vite");
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunCodeColumn), "VITE");
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunDescriptionColumn), "Art VITE");
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunQuantityColumn), quantity(1));
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunUnitColumn), "PZ");
    EXPECT_EQ(form.StringGrid1->currentColumn(), kRunQuantityColumn);
    EXPECT_TRUE(form.ToolButtonLancio->isEnabled());
    // Typed without choosing a cell, because Enter has already moved to the quantity.
    test::RealKeyClicks(form.StringGrid1, "3");
    test::RealKeyClick(form.StringGrid1, Qt::Key_Return);
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunQuantityColumn), quantity(3));
    EXPECT_EQ(form.StringGrid1->currentRow(), 2);
    EXPECT_EQ(form.StringGrid1->currentColumn(), kRunCodeColumn);

    // "+" takes the cell above from row 2 on; in row 1 it stays.
    SetGridCellText(form.StringGrid1, 3, kRunQuantityColumn, quantity(5));
    // Row 3 was given its quantity directly, so the plus has something to copy without the typing
    // of a whole row.
    type(form, 4, kRunQuantityColumn, "+");
    EXPECT_EQ(GridCellText(form.StringGrid1, 4, kRunQuantityColumn), quantity(5));
    type(form, 1, kRunUnitColumn, "+");
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunUnitColumn), "+");
    // The code's "+" copies the code above and fills the row from it.
    type(form, 2, kRunCodeColumn, "+");
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kRunDescriptionColumn), "Art VITE");
    // A package code gives the article and a package's pieces.
    type(form, 5, kRunCodeColumn, "vite-scatola");
    EXPECT_EQ(GridCellText(form.StringGrid1, 5, kRunCodeColumn), "VITE");
    EXPECT_EQ(GridCellText(form.StringGrid1, 5, kRunQuantityColumn), quantity(12));
}

// --- Posting --------------------------------------------------------------------------------------------------------

TEST_F(ProductionRunTest, PostingLoadsTheProductsAndUnloadsTheirComponents)
{
    add("TAVOLO");
    add("SEDIA");
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings("Produzione interna");
    form.DateTimePicker1->setDate(QDate(2026, 3, 5));
    form.SpinEdit1->setValue(5);

    // Only zero quantities: nothing asked, nothing posted.
    list(form, {{"TAVOLO", "0"}, {"SEDIA", ""}});
    // A list with nothing but zero or blank quantities ends before the question, so no answer is
    // queued for it; the empty dialog record proves it was not asked.
    EXPECT_FALSE(form.PostProductionRun());
    EXPECT_TRUE(posted.empty());
    EXPECT_TRUE(dialogs().shown().empty());

    // Refused at the question.
    list(form, {{"TAVOLO", "2"}, {"SEDIA", "0"}});
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(form.PostProductionRun());
    EXPECT_TRUE(posted.empty());
    // A refusal uses up no number, so the next attempt is still run 5.
    EXPECT_EQ(form.SpinEdit1->value(), 5);

    // Twice: the same rows under consecutive numbers, the zero row handed over too.
    for (int run : {5, 6}) {
        dialogs().Clear();
        dialogs().QueueAnswer(kAnswerYes);
        EXPECT_TRUE(form.PostProductionRun());
        EXPECT_EQ(dialogs().texts(), (QStringList{"Confermi Produzione Articoli", "Produzione articoli ultimata"}));
        EXPECT_EQ(form.SpinEdit1->value(), run + 1);
    }
    ASSERT_EQ(posted.size(), 4u);
    // Both the load and the unload name the products, not the components. The row with quantity 0
    // is passed on as it is, since the other row has a quantity.
    const QStringList rows{"TAVOLO=2", "SEDIA=0"};
    for (std::size_t i = 0; i < 4; ++i) {
        // A run posts its load first and its unload second, so even positions are type 6 and odd
        // ones type 7.
        EXPECT_EQ(posted[i].type, i % 2 == 0 ? 6 : 7);
        EXPECT_EQ(posted[i].reference, i < 2 ? "Pd5" : "Pd6");
        EXPECT_EQ(posted[i].rows, rows);
        EXPECT_EQ(posted[i].description, "Produzione interna");
    }
    EXPECT_TRUE(ProductionRunPosted);
    // The global rows are emptied after the posting although the grid still shows its list.
    EXPECT_TRUE(CurrentDocumentRows.empty());
    EXPECT_EQ(GridCellText(form.StringGrid1, 1, kRunCodeColumn), "TAVOLO");
    // The history of the runs.
    TextFile history;
    ASSERT_TRUE(history.OpenRead(BuildFilePath(ArchiveRootFolder, "LancProd.log")));
    QStringList lines;
    while (!history.AtEnd())
        lines << history.ReadLine();
    // One line for each run that was posted; the zero list and the refused question left none.
    ASSERT_EQ(lines.size(), 2);
    // Compared at its end, since the line begins with text that is not checked here. The article
    // with quantity 0 is listed too.
    EXPECT_TRUE(lines[1].endsWith("Produzione interna N. 6 del 05/03/2026 Artc. TAVOLO, SEDIA, ")) << lines[1].toStdString();
    // "Storico" shows them.
    QString historyText;
    // Collects text from both kinds of text widget, so the check holds whichever of them the
    // window uses.
    test::ScriptModalForm<TFormAgg>([&](TFormAgg& history) {
        for (const QTextEdit* e : history.findChildren<QTextEdit*>())
            historyText += e->toPlainText();
        for (const QPlainTextEdit* e : history.findChildren<QPlainTextEdit*>())
            historyText += e->toPlainText();
        return QDialog::Rejected;
    });
    form.ArchivioStorico1Click();
    EXPECT_TRUE(historyText.contains("Produzione interna N. 5 del 05/03/2026")) << historyText.toStdString();

    // Run number 0: the reference is "Pd".
    posted.clear();
    // Number 0 stands for no number, so the reference is the bare prefix and not "Pd0".
    form.SpinEdit1->setValue(0);
    dialogs().QueueAnswer(kAnswerYes);
    form.PostProductionRun();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].reference, "Pd");
}

// "Scelta Magazzini": the warehouse dialog lists the coded rows only, and each choice goes back to
// its own row; a blank row between them takes none and shifts nothing.
TEST_F(ProductionRunTest, ChosenWarehousesGoBackToTheirRowsPastABlankRow)
{
    add("TAVOLO");
    add("SEDIA");
    // More than one warehouse must exist for the choices 2 and 3 made below.
    ArticlesArchive->DAT.NumMagazzini = 3;
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    SetGridCellText(form.StringGrid1, 1, kRunCodeColumn, "TAVOLO");
    SetGridCellText(form.StringGrid1, 1, kRunQuantityColumn, "1");
    SetGridCellText(form.StringGrid1, 3, kRunCodeColumn, "SEDIA");
    SetGridCellText(form.StringGrid1, 3, kRunQuantityColumn, "2");
    form.UpdateCommands();
    // Stays at -1 if the dialog does not open, which the check for 2 rows then catches.
    int listed = -1;
    test::ScriptModalForm<TFormMagazz>([&](TFormMagazz& chooser) {
        listed = chooser.StringGrid1->rowCount() - 1;
        // The dialog numbers its rows without gaps: its second row belongs to SEDIA, which sits in
        // row 3 of the form. Copying the choices back by position would put "3" on the blank row.
        SetGridCellText(chooser.StringGrid1, 1, chooser.SourceColumn(), "2");
        SetGridCellText(chooser.StringGrid1, 2, chooser.SourceColumn(), "3");
        chooser.BitBtnOkClick();
        return chooser.result();
    });
    form.SceltaMagazzini1Click();
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(GridCellText(form.StringGrid1, 1, kRunWarehouseColumn).startsWith("2"))
        << GridCellText(form.StringGrid1, 1, kRunWarehouseColumn).toStdString();
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kRunWarehouseColumn), "");
    EXPECT_TRUE(GridCellText(form.StringGrid1, 3, kRunWarehouseColumn).startsWith("3"))
        << GridCellText(form.StringGrid1, 3, kRunWarehouseColumn).toStdString();
    EXPECT_TRUE(CurrentDocumentRows.empty());
}

TEST_F(ProductionRunTest, AFailedPostingIsNeverReportedAsDone)
{
    add("TAVOLO");
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    form.SpinEdit1->setValue(9);
    list(form, {{"TAVOLO", "1"}});

    // The load fails: nothing more is posted and the number stays.
    loadSucceeds = false;
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_FALSE(form.PostProductionRun());
    // The load was the only attempt: components must not leave the stock for products that did not
    // enter it.
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(form.SpinEdit1->value(), 9);
    EXPECT_FALSE(ProductionRunPosted);
    EXPECT_FALSE(dialogs().texts().contains("Produzione articoli ultimata"));
    EXPECT_TRUE(dialogs().texts().last().contains("non è stato registrato")) << dialogs().texts().last().toStdString();
    // The history lists runs that took place, so a failed load writes nothing to it.
    EXPECT_FALSE(QFile::exists(BuildFilePath(ArchiveRootFolder, "LancProd.log")));

    // The unload fails after the load: the number moves on, the user is told the components stayed.
    loadSucceeds = true;
    unloadSucceeds = false;
    posted.clear();
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    // Counts as posted although the unload failed, because the products are already in stock under
    // number 9. Offering 9 again would load them twice, so the number moves to 10 and the message
    // tells what is still open.
    EXPECT_TRUE(form.PostProductionRun());
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(form.SpinEdit1->value(), 10);
    EXPECT_TRUE(ProductionRunPosted);
    EXPECT_FALSE(dialogs().texts().contains("Produzione articoli ultimata"));
    EXPECT_TRUE(dialogs().texts().last().contains("NON sono stati scaricati")) << dialogs().texts().last().toStdString();
}

// The number offered is the greater of the one kept with the last run ("LancProd<station>.Num") and
// the personalisation's, never below 1; a file that is not ten digits and CR LF is not trusted.
TEST_F(ProductionRunTest, TheNumberOfferedIsTheGreaterOfTheKeptOneAndThePersonalisations)
{
    // The last three files are each wrong in one way: a letter among the digits, no line end, and
    // a byte after it. Each holds a number that would have to win if it were read leniently, yet
    // the personalisation's number is offered. An empty file counts like a missing one.
    const struct {
        const char* kept;  // nullptr: no file
        int personalisation;
        int offered;
    } cases[] = {
        {"0000000007\r\n", 3, 7},
        {"0000000002\r\n", 5, 5},
        {nullptr, 0, 1},
        {"", 0, 1},
        {"00000000x7\r\n", 4, 4},
        {"0000000009", 2, 2},
        {"0000000009\r\n0", 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept ? c.kept : "no file");
        // Removed first, so a case without a file does not find the one the case before it wrote.
        QFile::remove(ProductionRunNumberPath());
        if (c.kept) {
            QFile file(ProductionRunNumberPath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.kept);
        }
        PersonalisationInteger(kRunNumberLine) = c.personalisation;
        EXPECT_EQ(LoadProductionRunSettings().runNumber, c.offered);
    }
    // A run posted keeps the next number, never lowering it.
    add("TAVOLO");
    QFile::remove(ProductionRunNumberPath());
    TFormDisLav form(ArticlesArchive.get());
    form.LoadRunSettings(QString());
    // Run 6 keeps 7 for the next time. Run 2 alone would keep 3, but the 7 already in the file is
    // greater and stays, so a number set back by hand does not bring used numbers back.
    for (const auto& [number, kept] : {std::pair{6, 7}, std::pair{2, 7}}) {
        form.SpinEdit1->setValue(number);
        list(form, {{"TAVOLO", "1"}});
        dialogs().QueueAnswer(kAnswerYes);
        EXPECT_TRUE(form.PostProductionRun());
        EXPECT_EQ(ReadNextProductionRunNumber(), kept);
        EXPECT_FALSE(QFile::exists(ProductionRunRecordPath(false, false)));
    }
}

// --- Entry ---------------------------------------------------------------------------------------------------------

TEST_F(ProductionRunTest, TheEntryKeepsTheRunSettingsAndPostsAtOnceWithoutTheWindow)
{
    add("TAVOLO");
    PersonalisationInteger(kRunNumberLine) = 4;
    PersonalisationText(kWorkBillDescriptionLine) = "Lavorazione";
    int shown = 0;
    QString description;
    QString billDescription;
    test::ScriptModalForm<TFormDisLav>([&](TFormDisLav& form) {
        ++shown;
        description = form.Edit1->text();
        billDescription = form.Edit2->text();
        // Both changes are made in a window that is then rejected. They are kept all the same,
        // because the settings are stored when the window closes, whatever its result.
        form.SpinEdit2->setValue(8);
        form.CheckBox_inProd->setChecked(true);
        return QDialog::Rejected;
    });
    // The two zeros open the form as the menu does, without rows from a caller.
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(description, "Produzione");
    EXPECT_EQ(billDescription, "Lavorazione");
    EXPECT_EQ(PersonalisationInteger(kWorkBillNumberLine), 8);
    EXPECT_TRUE(PrintedMeansInProduction());

    // A caller's rows posted at once: the question and the final message only.
    Rec_DettFatt2v row;
    row.CODART = "TAVOLO";
    row.QTA1 = 2;
    dialogs().Clear();
    dialogs().QueueAnswer(kAnswerYes);
    // With the posting at once the window is skipped, so the count of openings stays at 1. The run
    // takes number 4 from the personalisation and leaves 5 there, together with the caller's
    // description.
    OpenProductionRunForm(ArticlesArchive.get(), {row}, "Vendita n. 7", true, "Vendita");
    EXPECT_EQ(shown, 1);
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].reference, "Pd4");
    EXPECT_EQ(posted[0].description, "Vendita");
    EXPECT_EQ(PersonalisationInteger(kRunNumberLine), 5);
    EXPECT_EQ(PersonalisationText(kRunDescriptionLine), "Vendita");
    EXPECT_TRUE(ProductionRunPosted);
    EXPECT_EQ(dialogs().texts(), (QStringList{"Confermi Produzione Articoli", "Produzione articoli ultimata"}));

    // Without the production right nothing opens.
    AccessControlOn = true;
    LoggedUserName = "ROSSI";
    CurrentUserNumber = 2;
    UserAccounts[2].Name = "ROSSI";
    UserAccounts[2].Rights = QString(60, u'L');
    // Rights are one letter per module; modules count from 1 and the string from 0, hence the
    // minus one. The user may use everything except production.
    UserAccounts[2].Rights[ModuleProduction - 1] = u'N';
    dialogs().Clear();
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0);
    // Access control is a global, so it is switched off before the checks and not after them.
    AccessControlOn = false;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(dialogs().shown().size(), 1u);
    // The posting above had set this to true. An opening that is refused must clear it, or the
    // caller would take the old run for a new one.
    EXPECT_FALSE(ProductionRunPosted);
}


// --- Lists -----------------------------------------------------------------------------------------------------

namespace lists {

// One row of a temporary list as its writers write it.
QStringList tempRow(const QString& code, const QString& reference)
{
    // Sixteen values, one for each grid column from 1 on; the file holds one value per line. A
    // change in the number of columns has to be made here as well.
    return {code, "Art " + code, "2", "PZ", reference, "a1", "a2", "a3", "a4", "a5", "a6", "1", "2", "3", "4", ""};
}

void writeLines(const QString& path, const QStringList& lines)
{
    TextFile file;
    ASSERT_TRUE(file.OpenRewrite(path));
    for (const QString& line : lines)
        file.WriteLine(line);
    // Closing is checked too, so a list that could not be written to the end is noticed here and
    // not as a strange result later.
    ASSERT_TRUE(file.Close());
}

// A row-list file of n rows coded prefix + number.
void writeRowList(const QString& path, const QString& prefix, int n)
{
    // The rows are assembled in the global document rows, which are emptied before and after, so
    // this must not be called while a test still needs them. Row i has quantity i, which lets a
    // test recognise a row by its quantity.
    FreeDetailRows();
    for (int i = 1; i <= n; ++i) {
        ARTC row;
        InitDetailRow(row);
        row.REC.CODART = prefix + QString::number(i);
        row.REC.DSCR = "Riga " + QString::number(i);
        row.REC.QTA1 = i;
        AppendDetailRow(row);
    }
    ASSERT_TRUE(SaveRowsToFile(path, false));
    FreeDetailRows();
}

// Gives "code=quantity" for each row in file order. A file that cannot be read gives an empty
// list, the same as a file without rows.
QStringList readRowList(const QString& path)
{
    FreeDetailRows();
    QStringList codes;
    if (LoadRowsFromFile(path))
        for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
            codes << r->REC.CODART + u'=' + QString::number(r->REC.QTA1);
    FreeDetailRows();
    return codes;
}

// Goes down to the last row in use; a blank row in between would appear as an empty code and break
// a comparison.
QStringList gridCodes(const TFormDisLav& form)
{
    QStringList codes;
    for (int row = 1, last = LastProductionRow(form.StringGrid1); row <= last; ++row)
        codes << GridCellText(form.StringGrid1, row, kRunCodeColumn);
    return codes;
}

QStringList numbered(const QString& prefix, int first, int last)
{
    QStringList codes;
    for (int i = first; i <= last; ++i)
        codes << prefix + QString::number(i);
    return codes;
}

}  // namespace lists

// Every writer (counter, document editor, goods loading) hands its rows over through one routine: the
// values arrive without control characters, and a temporary folder that cannot take the list is said.
TEST_F(ProductionRunTest, TheTemporaryListIsWrittenWithoutControlCharactersOrReportedWhenItCannotBe)
{
    // Each value takes one line of the file, so a line break inside a value would push all later
    // values into the wrong column. The blanks at both ends go as well.
    ASSERT_TRUE(WriteProductionTempList({QStringLiteral(" Vite\tM6\r\nzincata "), QStringLiteral("2")}));
    TextFile file;
    ASSERT_TRUE(file.OpenRead(GetProductionTempListPath()));
    EXPECT_EQ(file.ReadLine(), "ViteM6zincata");
    EXPECT_EQ(file.ReadLine(), "2");
    EXPECT_TRUE(file.AtEnd());
    file.Close();

    const QString kept = TempFolder;
    // Two folders that do not exist, so the file cannot be created. The checks that follow do not
    // stop the test, and the real folder is put back in any case.
    TempFolder = path("manca/ancora/");
    EXPECT_FALSE(WriteProductionTempList({QStringLiteral("A")}));
    EXPECT_TRUE(dialogs().last().request.text.contains("Impossibile creare il file " + GetProductionTempListPath()))
        << dialogs().last().request.text.toStdString();
    TempFolder = kept;
}

TEST_F(ProductionRunTest, TheTemporaryListIsAppendedBelowTheRowsWithTheReferenceOfItsFirstRow)
{
    const QString path = GetProductionTempListPath();
    TFormDisLav form(ArticlesArchive.get());
    // Two whole rows and a last row cut after its quantity.
    lists::writeLines(path, lists::tempRow("A", "5/26") + lists::tempRow("B", "6/26") + QStringList{"C", "Solo", "3"});
    LoadProductionTempList(form, path);
    EXPECT_EQ(form.DocumentReference, "5/26");
    QStringList whole;
    for (int c = 1; c < kRunColumnCount; ++c)
        whole << GridCellText(form.StringGrid1, 2, c);
    EXPECT_EQ(whole, lists::tempRow("B", "6/26"));
    EXPECT_EQ(gridRow(form.StringGrid1, 3, {1, 2, 3, 4, 5, 12, 16}), (QStringList{"C", "Solo", "3", "", "", "", ""}));
    // Reading the list does not remove its file.
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(form.Copiasu1->isEnabled());

    // A second list goes below the first; the reference is the first row's of the last list.
    lists::writeLines(path, lists::tempRow("D", "7/26"));
    LoadProductionTempList(form, path);
    EXPECT_EQ(lists::gridCodes(form), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(form.DocumentReference, "7/26");

    // A list that does not open: nothing read and nothing said.
    QFile::remove(path);
    dialogs().Clear();
    LoadProductionTempList(form, path);
    EXPECT_EQ(lists::gridCodes(form).size(), 4);
    // A list that cannot be opened also clears the reference of the one before it, so rows are not
    // tied to the wrong document.
    EXPECT_TRUE(form.DocumentReference.isEmpty());
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(ProductionRunTest, EveryWayRowsEnterTheListGrowsTheGridBeyondItsThreeHundredRows)
{
    PersonalisationFlag(381) = true;  // the platform's file dialogs, answered below
    const QString listFile = JoinTempFolder("Lista.Laa");
    // Gives the same file for opening and for saving, so no real dialog appears.
    InstallFileDialogChooser([&listFile](const FileDialogRequest&) { return std::optional<QString>(listFile); });

    // The temporary list of 400 rows.
    {
        QStringList lines;
        for (int i = 1; i <= 400; ++i)
            lines << lists::tempRow("T" + QString::number(i), "1/26");
        lists::writeLines(GetProductionTempListPath(), lines);
        TFormDisLav form(ArticlesArchive.get());
        LoadProductionTempList(form, GetProductionTempListPath());
        EXPECT_EQ(lists::gridCodes(form), lists::numbered("T", 1, 400));
        // 400 rows do not fit the starting grid. The added rows must also carry their number in
        // column 0, as row 450 shows although it is blank.
        EXPECT_GE(form.StringGrid1->rowCount(), 500);
        EXPECT_EQ(GridCellText(form.StringGrid1, 450, 0), "450");
    }
    // "Incolla da" of 100 rows below 250.
    {
        TFormDisLav form(ArticlesArchive.get());
        std::vector<Rec_DettFatt2v> rows(250);
        for (int i = 0; i < 250; ++i)
            rows[size_t(i)].CODART = "G" + QString::number(i + 1);
        form.PutRowsIntoGrid(rows, "Rif");
        // The longer list is written first on purpose: the second call must replace it, or some of
        // these rows would turn up after the paste.
        lists::writeRowList(listFile, "G", 350);
        lists::writeRowList(listFile, "P", 100);
        form.Copiada1Click();
        // 250 and 100 rows make 350, past the starting size. The last one is P100, whose quantity
        // is 100.
        EXPECT_EQ(lists::gridCodes(form), lists::numbered("G", 1, 250) + lists::numbered("P", 1, 100));
        EXPECT_EQ(GridCellText(form.StringGrid1, 350, kRunQuantityColumn), quantity(100));
    }
    // The resumption of a suspended run of 350 rows.
    {
        // Writes the suspended run directly, without going through "Sospendi", so the test depends
        // on the reading side alone.
        lists::writeRowList(GetProductionSuspendFilePath(), "S", 350);
        QStringList codes;
        test::ScriptModalForm<TFormDisLav>([&codes](TFormDisLav& form) {
            codes = lists::gridCodes(form);
            return int(QDialog::Rejected);
        });
        OpenProductionRunForm(ArticlesArchive.get(), 0, 0);
        EXPECT_EQ(codes, lists::numbered("S", 1, 350));
    }
    // The chooser is global and refers to a local variable of this test, so it is taken out before
    // that variable goes.
    InstallFileDialogChooser(nullptr);
}

TEST_F(ProductionRunTest, ImportedTextRowsGoBelowTheListsRows)
{
    add("VITE");
    const QString text = JoinTempFolder("righe.txt");
    lists::writeLines(text, {"VITE;4", "NUOVO;2,5"});
    DetailImportSettings settings;
    settings.fileName = text;
    // Without this the import would stop to ask for its settings; they are stored beforehand
    // instead.
    settings.askEachTime = false;
    settings.format = 1;
    settings.separator = ";";
    // The position in the list tells what the value is, the number which field of the line holds
    // it; 0 means the file has no such field.
    settings.columns = {1, 0, 2, 0, 0, 0};  // code in the first field, quantity in the second
    StoreDetailImportSettings(settings);
    TFormDisLav form(ArticlesArchive.get());
    list(form, {{"A", "1"}});
    form.ImportaDati1Click();
    // An article unknown to the archive is imported all the same. Its "2,5" is read with the
    // decimal comma, while the known one also gets its description from the archive.
    EXPECT_EQ(lists::gridCodes(form), (QStringList{"A", "VITE", "NUOVO"}));
    EXPECT_EQ(GridCellText(form.StringGrid1, 3, kRunQuantityColumn), quantity(2.5));
    EXPECT_EQ(GridCellText(form.StringGrid1, 2, kRunDescriptionColumn), "Art VITE");
    EXPECT_TRUE(QFile::exists(text));
}

TEST_F(ProductionRunTest, CopyAsksBeforeReplacingAListWhileAppendAddsToItWithoutAsking)
{
    PersonalisationFlag(381) = true;
    const QString listFile = JoinTempFolder("Lista.Laa");
    std::vector<FileDialogRequest> requests;
    InstallFileDialogChooser([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return std::optional<QString>(listFile);
    });
    TFormDisLav form(ArticlesArchive.get());
    // The description of the first row becomes part of the file name offered.
    SetGridCellText(form.StringGrid1, 1, kRunDescriptionColumn, "Tavolo rosso");
    list(form, {{"A", "1"}, {"B", "2"}});
    // The current cell is on row 2 to show that the whole list is saved and that the name still
    // comes from row 1.
    form.StringGrid1->setCurrentCell(2, kRunCodeColumn);

    dialogs().Clear();
    form.Aggiungisu1Click();
    // The first call creates the file, the second adds the same two rows again, which makes four.
    form.Aggiungisu1Click();
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(lists::readRowList(listFile), (QStringList{"A=1", "B=2", "A=1", "B=2"}));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, FileDialogKind::Save);
    EXPECT_EQ(requests[0].title, "Salvare su...");
    EXPECT_EQ(requests[0].fileName, "Produzione Tavolo rosso");
    EXPECT_EQ(requests[0].filter, "Lista Articoli|*.Laa");

    // "Copia su" asks; no keeps the file as it was.
    dialogs().QueueAnswer(kAnswerNo);
    form.Copiasu1Click();
    EXPECT_EQ(dialogs().texts(), QStringList{"Confermi riscrittura " + listFile});
    EXPECT_EQ(lists::readRowList(listFile).size(), 4);
    dialogs().QueueAnswer(kAnswerYes);
    // After the yes the four rows are replaced by the two of the grid, not extended.
    form.Copiasu1Click();
    EXPECT_EQ(lists::readRowList(listFile), (QStringList{"A=1", "B=2"}));

    // A cancelled dialog writes nothing.
    QFile::remove(listFile);
    // An empty optional is how the chooser reports a cancelled dialog.
    InstallFileDialogChooser([](const FileDialogRequest&) { return std::optional<QString>(); });
    form.Aggiungisu1Click();
    form.Copiasu1Click();
    EXPECT_FALSE(QFile::exists(listFile));
    InstallFileDialogChooser(nullptr);
}

TEST_F(ProductionRunTest, TheOrderListTakesTheRowsLeftToOrderWithTheirCostAndTheArticlesVat)
{
    PersonalisationFlag(381) = true;
    const QString listFile = JoinTempFolder("Ordine.Laa");
    std::vector<FileDialogRequest> requests;
    InstallFileDialogChooser([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return std::optional<QString>(listFile);
    });
    add("VITE");
    TFormDisLav form(ArticlesArchive.get());
    SetGridCellText(form.StringGrid1, 1, kRunDescriptionColumn, "Sedia");
    // Quantities shown with six decimals; the first row needs less than the smallest order.
    QuantityFormatCode = 26;
    // 0.0001 is the smallest quantity that is still ordered; half of it is left out, so two of the
    // three rows reach the file. The finer format is needed for such small values to be shown in
    // the grid.
    const QStringList toOrder{"0,00005", "0,0001", "2"};
    const QStringList codes{"POCO", "VITE", "DADO"};
    // The grid is filled by hand instead of by a work bill, so it first needs enough rows to hold
    // the cells.
    form.StringGrid2->setRowCount(6);
    for (int i = 0; i < 3; ++i) {
        const int row = i + 1;
        SetGridCellText(form.StringGrid2, row, kBillCode, codes[i]);
        SetGridCellText(form.StringGrid2, row, kBillDescription, "Descr " + codes[i]);
        SetGridCellText(form.StringGrid2, row, kBillToOrder, toOrder[i]);
        SetGridCellText(form.StringGrid2, row, kBillUnit, "NR");
        SetGridCellText(form.StringGrid2, row, kBillCost, "1,5");
        // The sixth of the extra columns, which comes back as ColAgg[5].
        SetGridCellText(form.StringGrid2, row, kBillFirstExtra + 5, "x6");
    }
    form.BitBtn4Click();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].fileName, "Ordine per produrre Sedia");
    EXPECT_EQ(requests[0].filter, "Lista Articoli da Ordinare|*.Laa");
    ASSERT_TRUE(LoadRowsFromFile(listFile));
    std::vector<Rec_DettFatt2v> rows;
    for (const ARTC* r = CurrentDocumentRows.head(); r; r = r->Pasucc)
        rows.push_back(r->REC);
    FreeDetailRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].CODART, "VITE");
    EXPECT_DOUBLE_EQ(rows[0].QTA1, 0.0001);
    EXPECT_EQ(rows[1].CODART, "DADO");
    EXPECT_DOUBLE_EQ(rows[1].QTA1, 2);
    EXPECT_EQ(rows[1].DSCR, "Descr DADO");
    EXPECT_EQ(rows[1].UM3, "NR");
    EXPECT_EQ(rows[1].ColAgg[5], "x6");
    EXPECT_DOUBLE_EQ(rows[1].PRZ, 1.5);
    EXPECT_DOUBLE_EQ(rows[1].CstUlt, 1.5);
    // The rows of an order carry no bill of their own.
    EXPECT_EQ(rows[1].nRecDbase, 0);
    // VAT from the article.
    EXPECT_DOUBLE_EQ(rows[0].IVA3, 22);

    // Put back before the second half, which compares quantities in the usual format.
    QuantityFormatCode = FormatSettings().QuantityFormatCode;

    // "x confezioni": the package values of the work bill.
    ELEM* product = add("PRODOTTO");
    add("BULLONE", "24", "0,5", "12");
    bill(product, {{"BULLONE", 3}});
    TFormDisLav packages(ArticlesArchive.get());
    packages.LoadRunSettings(QString());
    list(packages, {{"PRODOTTO", "10"}});
    packages.CheckBox2->setChecked(true);
    packages.DistintadiLavorazione1Click();
    ASSERT_TRUE(packages.BitBtn4->isEnabled());
    dialogs().Clear();
    // The file of the first half still exists, so this time the form asks before replacing it.
    dialogs().QueueAnswer(kAnswerYes);
    packages.BitBtn4Click();
    EXPECT_EQ(dialogs().texts(), QStringList{"Confermi riscrittura " + listFile});
    // 30 bolts less 24 in stock leave 6, half a package, which is ordered as 1 whole one. The
    // price is that of the package, 12 * 0.5 = 6, so quantity and price speak of the same unit.
    EXPECT_EQ(lists::readRowList(listFile), QStringList{"BULLONE=1"});
    ASSERT_TRUE(LoadRowsFromFile(listFile));
    EXPECT_DOUBLE_EQ(CurrentDocumentRows.head()->REC.PRZ, 6);
    FreeDetailRows();
    InstallFileDialogChooser(nullptr);
}

TEST_F(ProductionRunTest, ASuspendedRunComesBackAtTheNextOpeningFromTheMenuOnly)
{
    const QString suspended = GetProductionSuspendFilePath();
    int openings = 0;
    // The script stays installed for three openings and calls whatever step holds at that moment,
    // so step is set before each opening.
    std::function<void(TFormDisLav&)> step;
    test::ScriptModalForm<TFormDisLav>([&](TFormDisLav& form) {
        ++openings;
        // The visibility of a button can be checked only while its window is shown.
        form.show();
        step(form);
        form.hide();
        return int(QDialog::Rejected);
    });
    step = [](TFormDisLav& form) {
        EXPECT_TRUE(form.ToolButtonSospendi->isVisible());
        // The codes are out of order on purpose, so the resumption shows that the order of the
        // list is kept.
        list(form, {{"C", "3"}, {"A", "1"}, {"B", "2"}});
        test::RealClick(form.ToolButtonSospendi);
        // Suspending also closes the window.
        EXPECT_FALSE(form.isVisible());
    };
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0);
    ASSERT_TRUE(QFile::exists(suspended));

    // A run opened with a temporary list neither offers "Sospendi" nor takes the suspended rows.
    lists::writeLines(GetProductionTempListPath(), lists::tempRow("T", "1/26"));
    step = [](TFormDisLav& form) {
        EXPECT_FALSE(form.Sospendi1->isVisible());
        EXPECT_FALSE(form.ToolButtonSospendi->isVisible());
        EXPECT_EQ(lists::gridCodes(form), QStringList{"T"});
    };
    // The 1 asks for the temporary list, where the menu passes 0. The suspended run has to survive
    // this opening untouched.
    OpenProductionRunForm(ArticlesArchive.get(), 1, 0);
    EXPECT_TRUE(QFile::exists(suspended));

    QStringList restored;
    step = [&restored](TFormDisLav& form) {
        restored = lists::gridCodes(form);
        // Nothing to keep: no file is left.
        form.AzzeraDati1Click();
        // Suspending an empty list removes the file, so the next opening does not bring back rows
        // the user has cleared.
        form.Sospendi1Click();
    };
    // Queued before the opening, because the clearing inside the script asks for confirmation.
    dialogs().QueueAnswer(kAnswerYes);
    OpenProductionRunForm(ArticlesArchive.get(), 0, 0);
    EXPECT_EQ(restored, (QStringList{"C", "A", "B"}));
    EXPECT_FALSE(QFile::exists(suspended));
    EXPECT_EQ(openings, 3);
}

}  // namespace
}  // namespace production_run_test
}  // namespace zel
