/*
 * Drives the record editor against small archives whose records lie in a real file in a test
 * folder, and checks the rules applied when a field is left, a record saved or an element deleted.
 * A test builds an archive, adds elements to file and memory, and calls open(), which loads the
 * global EditorSession and the form as the editor's entry routines do. It then types into the
 * grid, saves or deletes, and compares the cells, the in-memory element, the file, the session
 * log, the recorded quantity movements and the dialogs. Session, form and station settings are
 * globals, so the order matters: archive first, then elements, then open(), and the session is
 * detached before the archive is freed.
 */
#include "masterdata/record_editor_rules.h"

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_field_updates.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/format_codes.h"
#include "core/io_checks.h"
#include "core/program_logs.h"
#include "core/program_folders.h"
#include "core/slot_file.h"
#include "masterdata/element_saving.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_session.h"
#include "testsupport/form_check.h"
#include "testsupport/lock_holder_process.h"
#include "testsupport/program_folder_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <vector>

namespace zel {
namespace {

using test::MakeTestArchive;

// Fields of the test archive, by number.
enum : int { kCode = 1, kName = 2, kUnit = 3, kQuantity = 4, kVat = 5, kLocked = 6, kRequired = 7, kNotToInsert = 8,
             kConfirm = 9, kTotal = 10 };

// Fixture that owns the archive under test and collects the quantity movements. Its helpers come
// in two strengths: type() and go() act on the grid's items and rows, while typeKeys() sends key
// events through the real cell editor.
class RecordEditorRulesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        // The expected texts, such as "1.234" for a typed 1234, are written for this mode, so a
        // value left by other code would break them.
        ThousandsSeparatorMode = 0;
        TodayDay = 15;
        TodayMonth = 3;
        TodayYear = 2024;
        // Replaces the place where quantity changes are reported, so a test can count them and
        // read their old and new values in the order they were made.
        RecordArticleQuantityChange = [this](const ArticleQuantityChange& change) { movements.push_back(change); };
    }

    // The order matters: the form is hidden while the session still points to a live archive, then
    // the session's raw pointers are cleared, and only then is the archive freed.
    void TearDown() override
    {
        // A test that stops at a failed assertion before open() may have no form yet, so its
        // existence is asked first.
        if (RecordEditorFormExists())
            RecordEditorForm()->hide();
        EditorSession.archive = nullptr;
        EditorSession.element = nullptr;
        archive.reset();
        ArchiveFolderTest::TearDown();
    }

    // An articles archive with its (empty) record file.
    void makeArchive(Tarchivio kind = AArticoli78)
    {
        // The position in this list is the field number, counted from 1, so the order must match
        // the enum above. The last field is a formula: a quantity of 10 gives a total of 20.
        archive = MakeTestArchive({{"Codice", 6},
                                   {"Descrizione", 20},
                                   {"Unità", 3},
                                   {"Quantità", 8, 1, 10},
                                   {"Partita IVA", 11},
                                   {"Bloccato", 10},
                                   {"Obbligatorio", 10},
                                   {"Non Inserire", 10},
                                   {"Conferma", 10},
                                   {"Totale", 10, 1, 10, "[QUANTITÀ]*2"}},
                                  kind, kind == AArticoli78 ? "ARTICOLI" : "CLIENTI");
        archive->NUMARCH = 3;
        archive->DAT.TipoArchArticoliOk = kind == AArticoli78;
        // The index is the role and the value is the number of the field that fills it; moving a
        // field in the list above means changing its number here through the enum.
        archive->DAT.CorrCampiDef3[1] = kCode;
        archive->DAT.CorrCampiDef3[3] = kName;
        archive->DAT.CorrCampiDef3[4] = kUnit;
        archive->DAT.CorrCampiDef3[FieldRole::ArticleCurrentQuantity] = kQuantity;
        // MODIF selects the rule of a field: 1 asks before a change, 2 refuses changes, 3
        // complains when the field is left empty, 4 refuses a value when inserting and asks as 1
        // does when modifying.
        archive->DatiCampi[kLocked].MODIF = 2;
        archive->DatiCampi[kRequired].MODIF = 3;
        archive->DatiCampi[kNotToInsert].MODIF = 4;
        archive->DatiCampi[kConfirm].MODIF = 1;
        BuildActiveFieldMaps(archive.get());
        // The fields add up to 98 characters (6 + 20 + 3 + 8 + 11 and five of 10), so tests may
        // compare the last one too without meeting a cut record.
        test::WriteRecordFile(archive.get(), 3, {});  // 124 characters: every field fits
    }

    // Adds the same record to the file and to the list in memory. Tests keep the returned pointers
    // while more elements are added or others deleted, so the list must not move its elements.
    ELEM* addElement(std::initializer_list<std::pair<int, QString>> values)
    {
        std::int32_t number = NextInternalCode(archive.get());
        const QString text = test::MakeTestRecord(*archive, values);
        ELEM element;
        element.STR_ELEM.set(text);
        element.CodiceInt = number;
        // The append returns the record's position in the file, counted from 0. It has to be known
        // before the element joins the list, because later reads find the record through NUM_REC.
        element.NUM_REC = AppendRecordToArchive(archive.get(), text, number);
        return archive->Elements.append(element);
    }

    // The editor prepared as its entry routines do, without the modal show.
    void open(int mode, ELEM* element = nullptr, bool show = true)
    {
        RecordEditorSession& s = EditorSession;
        s.archive = archive.get();
        s.element = element;
        // The session is global and a test may open the editor twice, so the marks of the previous
        // opening are cleared or the new one would start as already modified.
        s.modified = false;
        s.photoChanged = false;
        s.photoDeleted = false;
        SetRecordEditorMode(mode);
        AssignEditorPages();
        PrepareRecordEditor(false, mode == kEditorInsert);
        if (element != nullptr)
            ReadElementRecord(archive.get(), element, s.record);
        else
            SetBlankRecord(s.record, false);
        // The cells show the session's record, so it is read or blanked first. Automatic codes
        // come after the fill, which would otherwise put the blank record over them.
        FillEditorGrids();
        if (mode == kEditorInsert)
            ApplyAutomaticCodes(true);
        // The form keeps its boxes between openings. One test unticks the field checks and another
        // ticks the clearing after insertion, so each opening starts from the same settings.
        RecordEditorForm()->FieldChecksBox->setChecked(true);
        RecordEditorForm()->SignalSaveBox->setChecked(false);
        RecordEditorForm()->ClearAfterInsertBox->setChecked(false);
        if (show)
            RecordEditorForm()->show();
        // Starts in the first row and handles its selection by hand, so that it counts as entered
        // even if that row was already the current one.
        SetCurrentFieldRow(0);
        EditorGridCellSelected();
    }

    QTableWidget* grid() const { return FieldGrid(); }
    int rowOf(int field) const { return RowOfField(field); }
    QString cell(int field) const { return GetFieldValue(field); }

    // The user types into a field's cell (the cell editor writes the item as it goes).
    void type(int field, const QString& text)
    {
        // Changes the cell's text and nothing more: no key event is sent and no row is left, so
        // the rules that run on those occasions stay silent until the test triggers them. A table
        // widget returns null for a cell that never had an item, hence the two branches.
        const int row = rowOf(field);
        QTableWidgetItem* item = grid()->item(row, kValueColumn);
        if (item == nullptr)
            grid()->setItem(row, kValueColumn, new QTableWidgetItem(text));
        else
            item->setText(text);
    }

    // Selects a field's row as a click would (edit detection and the rule of the row left).
    void go(int field) { SetCurrentFieldRow(rowOf(field)); }

    // Selects the field and types into it, then leaves it for another row.
    void edit(int field, const QString& text, int next)
    {
        // The field is entered before typing so that the editor knows the value it had, which some
        // rules put back. The next field must be a different one, or the row is not left and its
        // rule does not run.
        go(field);
        type(field, text);
        go(next);
    }

    // Reads the record from the file rather than from memory, opening and closing the archive
    // around the read so that a following save finds it closed. EXPECT is used because the ASSERT
    // macros cannot return from a function that has a result.
    QString recordOnDisk(int position)
    {
        EXPECT_TRUE(ApriArchivio(archive.get(), true, true));
        const QString text = ReadArchiveRecordAt(archive.get(), position).text;
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        return text;
    }

    // The field values of a record text, which the file keeps only up to its record size.
    QStringList fieldsOf(const QString& record) const
    {
        // Splitting into fields lets two records be compared whatever their length after the last
        // field. Field numbers start at 1 but the list at 0, so mid(0, 3) gives fields 1 to 3.
        QStringList fields;
        for (int n = 1; n <= archive->Arita; ++n)
            fields << GetArchiveFieldValue(archive.get(), record, n);
        return fields;
    }

    // The user opens the field's cell editor with F2, types over the text and presses Enter, which
    // moves to the next row.
    void typeKeys(int field, const QString& text)
    {
        go(field);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_F2);
        QLineEdit* editor = nullptr;
        // Qt may delete a closed cell editor later than it hides it, so an earlier one can still
        // be among the children; the visible one is the editor F2 has just opened.
        for (QLineEdit* line : grid()->viewport()->findChildren<QLineEdit*>())
            if (line->isVisible())
                editor = line;
        // A failed ASSERT here leaves this helper but not the test that called it, so the checks
        // that follow in the test still run and may fail as a consequence.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // One key event per character; those beyond ASCII (an emoji is two UTF-16 units) carry
        // their text as a keyboard's input method would.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Sending half of a surrogate pair would not be a character. For U+1F600 units is 2,
            // both halves go in one event, and the step at the end of the loop skips the second
            // half.
            const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            const QString character = text.mid(i, units);
            if (character[0].unicode() < 0x80)
                QTest::keyClick(editor, character[0].toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, character, Qt::NoModifier);
            i += units - 1;
        }
        // Shows that the editor took the text unchanged, so whatever differs in the cell
        // afterwards comes from the editor's rules and not from lost keys.
        ASSERT_EQ(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    int recordsOnDisk()
    {
        EXPECT_TRUE(ApriArchivio(archive.get(), true, true));
        const int count = ArchiveRecordCount(archive.get());
        EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
        return count;
    }

    // Owns the elements too: pointers returned by addElement() are invalid once it is reset.
    ArchiveDescriptor archive;
    std::vector<ArticleQuantityChange> movements;
};

TEST_F(RecordEditorRulesTest, EditedValuesAreNormalisedWhenTheCursorLeaves)
{
    makeArchive();
    open(kEditorInsert);
    // The tab inside the text and the spaces around it are removed when the row is left, which
    // gives "abc".
    edit(kCode, "  ab\tc  ", kName);
    EXPECT_EQ(cell(kCode), "abc");
    EXPECT_TRUE(EditorSession.modified);
    // "+" copies the row above, except in the first row.
    edit(kName, "+", kUnit);
    EXPECT_EQ(cell(kName), "abc");
    // The first row has nothing above it to copy, so here the sign is kept as an ordinary value.
    edit(kCode, "+", kName);
    EXPECT_EQ(cell(kCode), "+");
    // Formulas follow at once.
    edit(kQuantity, "1234", kUnit);
    // Leaving the field formats 1234 with its thousands separator and computes the total, 1234 * 2
    // = 2468, before anything is saved.
    EXPECT_EQ(cell(kQuantity), "1.234");
    EXPECT_EQ(cell(kTotal), "2.468");
    EXPECT_TRUE(dialogs().shown().empty());
}

// What the user types and the record cannot hold as it is: a word in a number or a date field gives
// way to the value before, after the error; characters outside the code page are one '?' each on
// disk and move no other field.
TEST_F(RecordEditorRulesTest, TypedValuesThatCannotBeStoredAsTheyAre)
{
    archive = MakeTestArchive({{"Codice", 6}, {"Descrizione", 10}, {"Prezzo", 8, 1, 12}, {"Scadenza", 10, 2},
                               {"Note", 6}},
                              AClienti7, "CLIENTI");
    archive->DAT.CorrCampiDef3[1] = 1;
    BuildActiveFieldMaps(archive.get());
    ASSERT_TRUE(CreateArchiveFile(archive.get(), "CLIENTI", 3, false));
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));
    ELEM* element = addElement({{1, "A1"}, {2, "Vite"}, {3, "2,50"}, {4, "15/03/2024"}});
    // A repeated error is silent for a while, measured on this clock. Pinning it lets the test
    // decide when that silence is over instead of waiting.
    PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    open(kEditorModify, element);
    // Taken as the editor shows it, because the checks below want the value unchanged after each
    // error and not one particular format.
    const QString price = cell(3);
    ASSERT_FALSE(price.isEmpty());

    struct Case {
        int field;
        const char* typed;
        const char* error;
    };
    // The dates fail in different ways: a word, a day that February does not have, and a month
    // number far beyond any calendar. Each must give one error and leave both price and date as
    // they were.
    const Case wrong[] = {
        {3, "abc", "Valore numerico errato (abc)"},
        {4, "abc", "Data \"abc\" errata"},
        {4, "31/02/2025", "Data \"31/02/2025\" errata"},
        {4, "5/99999999/2020", "Data \"5/99999999/2020\" errata"},
    };
    for (const Case& c : wrong) {
        SCOPED_TRACE(c.typed);
        dialogs().Clear();
        typeKeys(c.field, QString::fromUtf8(c.typed));
        // Enter moves on even when the value is refused; the error does not hold the cursor in the
        // field.
        EXPECT_EQ(grid()->currentRow(), rowOf(c.field) + 1);
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().last().request.text.contains(QString::fromUtf8(c.error)))
            << dialogs().last().request.text.toStdString();
        EXPECT_EQ(cell(3), price);
        EXPECT_EQ(cell(4), "15/03/2024");
        AdvancePinnedClock(5000);  // past the silence of a repeated error
    }
    // A price typed with more decimals than the field keeps: stored as the field keeps it, and said.
    dialogs().Clear();
    // The field keeps two decimals, so 0,335 becomes 0,34. Unlike a word, the value is accepted,
    // but the user is told that it changed.
    typeKeys(3, QStringLiteral("0,335"));
    EXPECT_EQ(cell(3), "0,34");
    EXPECT_TRUE(dialogs().texts().join(u'|').contains(
        QStringLiteral("Il valore \"0,335\" è memorizzato come \"0,34\": il campo \"Prezzo\" tiene meno decimali")))
        << dialogs().texts().join(u'|').toStdString();
    AdvancePinnedClock(5000);
    // Puts the first price back, since the bytes expected in the file below are built from it.
    typeKeys(3, price);
    EXPECT_EQ(cell(3), price);

    dialogs().Clear();
    // Eleven UTF-16 units are typed, but the emoji's two become a single '?', leaving ten
    // characters that exactly fill the field. The accented letter and the euro sign exist in the
    // code page and stay.
    typeKeys(2, QStringLiteral("Caff\u00E8\U0001F600\u20AC ok"));
    EXPECT_EQ(cell(2), QStringLiteral("Caff\u00E8?\u20AC ok"));
    typeKeys(5, QStringLiteral("\u6771\u4EAC\u5E97"));
    go(1);  // Enter stays in the last row: the field is checked when left
    EXPECT_EQ(cell(5), "???");
    EXPECT_TRUE(dialogs().shown().empty());

    SaveEditedElement(false, false);
    const QByteArray file = readFile("Dati/Archivi/CLIENTI.A1R");
    // The forty bytes of the five fields, each padded with spaces to its width (6, 10, 8, 10, 6).
    // In the code page è is the byte E8 and the euro sign 80; had a character taken more than one
    // byte, the price and date after it would be shifted.
    const QByteArray expected = QByteArray("A1    ") + QByteArray("Caff\xE8?\x80 ok")
                                + price.toLatin1().leftJustified(8, ' ') + QByteArray("15/03/2024")
                                + QByteArray("???   ");
    // The archive has one element, so the file is one record long. The comparison starts at byte
    // 6, where the first field begins.
    ASSERT_EQ(file.size(), RecordSizeOfClass(archive->TP_ARC));
    EXPECT_EQ(file.mid(6, expected.size()), expected);
    UnpinClock();
}

// Typing straight over a cell, as most users do (no F2 first): the first key opens the cell editor
// in place of the old text, Enter commits it and moves on, and the save writes what was typed.
TEST_F(RecordEditorRulesTest, TextTypedOverACellIsKeptAndSaved)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}, {kName, "Vite"}, {kUnit, "PZ"}});
    open(kEditorModify, element);
    go(kName);
    grid()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RecordEditorForm()));
    test::RealKeyClicks(grid(), QStringLiteral("Bullone 8"));
    test::RealKeyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(cell(kName), "Bullone 8");
    EXPECT_EQ(grid()->currentRow(), rowOf(kName) + 1);
    // "+" typed in a row copies the row above once the cell is left.
    test::RealKeyClicks(grid(), QStringLiteral("+"));
    // The previous Enter left the cursor in the unit row, so the "+" was typed there and takes
    // "Bullone 8" from the row above, cut to the field's width.
    test::RealKeyClick(grid(), Qt::Key_Return);
    EXPECT_EQ(cell(kUnit), "Bul");  // the unit field holds three characters
    EXPECT_TRUE(EditorSession.modified);

    SaveEditedElement(false, false);
    EXPECT_EQ(fieldsOf(recordOnDisk(element->NUM_REC)).mid(0, 3),
              (QStringList{"A1", "Bullone 8", "Bul"}));
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(RecordEditorRulesTest, FiscalErrorsAndDuplicatesAreShownButTheEditedElementIsNoDuplicate)
{
    // Customers whose VAT number and fiscal code are fields 9 and 10, checked together.
    archive = MakeTestArchive({{"Codice", 6}, {"Nome", 20}, {"F3", 5}, {"F4", 5}, {"F5", 5}, {"F6", 5}, {"F7", 5},
                               {"F8", 5}, {"Partita IVA", 11}, {"Codice Fiscale", 16}},
                              AClienti7, "CLIENTI");
    // Roles 9 and 10 point to the fields of the same number, which are the VAT number and the
    // fiscal code; the two flags below turn on the check of their form and of duplicates.
    archive->DAT.CorrCampiDef3[1] = 1;
    archive->DAT.CorrCampiDef3[9] = 9;
    archive->DAT.CorrCampiDef3[10] = 10;
    archive->DAT.ControllarePivaOk = true;
    archive->DAT.ContrDuplPivaCodFiscOk = true;
    BuildActiveFieldMaps(archive.get());
    ASSERT_TRUE(CreateArchiveFile(archive.get(), "CLIENTI", 3, false));
    ASSERT_TRUE(CHIUDI_ARC_REC(archive.get()));
    ELEM* rossi = addElement({{1, "1"}, {2, "ROSSI"}, {9, "01234560017"}});
    addElement({{1, "2"}, {2, "BIANCHI"}, {9, "00743110157"}});

    PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    open(kEditorInsert);
    // The last digit of an Italian VAT number is a check digit. For 0123456001 the odd places add
    // up to 12 and the doubled even ones to 11; 23 needs 7 to reach 30, so an ending in 8 is wrong
    // and 7 is right.
    edit(9, "01234560018", 2);
    EXPECT_EQ(dialogs().texts().join("|").count("Partita IVA errata"), 1);
    // The number is now well formed but belongs to ROSSI, so the complaint changes from a wrong
    // number to a duplicate one.
    edit(9, "01234560017", 2);
    EXPECT_TRUE(dialogs().last().request.text.contains("ATTENZIONE, \""));
    EXPECT_TRUE(dialogs().last().request.text.endsWith("\" duplicato"));
    dialogs().Clear();
    // Asked for explicitly, the check always gives an answer here, also when it finds no
    // duplicate. It reads the cells as they stand: the value typed next is seen without leaving
    // its row.
    CheckDuplicateElement();
    EXPECT_TRUE(dialogs().last().request.text.contains("ATTENZIONE, [01234560017] elemento duplicato"));
    type(9, "00000000000");
    CheckDuplicateElement();
    EXPECT_TRUE(dialogs().last().request.text.contains("Elemento NON duplicato"));

    // Modifying ROSSI: its own VAT number is no duplicate, another element's is.
    AdvancePinnedClock(5000);  // past the silence of a repeated error
    RecordEditorForm()->hide();
    dialogs().Clear();
    open(kEditorModify, rossi);
    // The trailing space makes the typed text differ from the stored one, yet it is trimmed back
    // to ROSSI's own number, so neither a change nor a duplicate is reported.
    edit(9, "01234560017 ", 2);
    EXPECT_EQ(GetFieldValue(9), "01234560017");
    EXPECT_TRUE(dialogs().shown().empty());
    edit(9, "00743110157", 2);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.endsWith("\" duplicato"));
    UnpinClock();
}

TEST_F(RecordEditorRulesTest, FieldRulesInModifyMode)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}, {kLocked, "fisso"}, {kConfirm, "vecchio"}, {kNotToInsert, "x"}});
    open(kEditorModify, element);

    // 1: a change needs the answer yes.
    dialogs().QueueAnswer(kAnswerNo);
    edit(kConfirm, "nuovo", kName);
    EXPECT_EQ(dialogs().last().request.text, "Confermi variazione");
    EXPECT_EQ(cell(kConfirm), "vecchio");
    dialogs().QueueAnswer(kAnswerYes);
    edit(kConfirm, "nuovo", kName);
    EXPECT_EQ(cell(kConfirm), "nuovo");

    // 2: never changed.
    edit(kLocked, "altro", kName);
    EXPECT_EQ(cell(kLocked), "fisso");
    EXPECT_TRUE(dialogs().last().request.text.contains(
        "Campo \"Bloccato\" non modificabile (sbloccabile da Archivi ... Dati Campi)"));

    // 4 in modify mode asks as 1 does.
    dialogs().QueueAnswer(kAnswerNo);
    edit(kNotToInsert, "y", kName);
    EXPECT_EQ(dialogs().last().request.text, "Confermi variazione");
    EXPECT_EQ(cell(kNotToInsert), "x");

    // Without the field checks only rule 2 stays.
    RecordEditorForm()->FieldChecksBox->setChecked(false);
    // Earlier edits have already shown dialogs, so the test compares the count before and after
    // instead of expecting none.
    const std::size_t before = dialogs().shown().size();
    edit(kConfirm, "senza", kName);
    EXPECT_EQ(cell(kConfirm), "senza");
    EXPECT_EQ(dialogs().shown().size(), before);
    edit(kLocked, "altro", kName);
    EXPECT_EQ(cell(kLocked), "fisso");
}

TEST_F(RecordEditorRulesTest, FieldRulesInInsertModeAndARequiredFieldStillSaves)
{
    makeArchive();
    open(kEditorInsert);
    // 2: a preset value cannot be typed over.
    SetFieldValue(kLocked, "preset");
    // The preset was written into a row the cursor had not entered yet. When edit() enters it,
    // "preset" is the value found there and the one put back after typing.
    go(kName);
    edit(kLocked, "mio", kName);
    EXPECT_EQ(cell(kLocked), "preset");
    // 1 asks nothing when inserting.
    const std::size_t asked = dialogs().shown().size();
    edit(kConfirm, "nuovo", kName);
    EXPECT_EQ(dialogs().shown().size(), asked);
    // 4: a typed value is removed as it is typed.
    go(kNotToInsert);
    type(kNotToInsert, "x");
    // type() sends no key events, so the key release is reported by hand. The value disappears at
    // that moment, with the cursor still in the field.
    EditorGridKeyReleased(Qt::Key_X);
    EXPECT_EQ(cell(kNotToInsert), "");
    EXPECT_TRUE(dialogs().last().request.text.contains("Campo \"Non Inserire\" da non inserire"));
    // 3: every move away from the empty field complains, and the element can still be saved.
    dialogs().Clear();
    PinClock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    // The empty field is left twice, towards the name and then towards the unit, which makes the
    // two dialogs expected below. Without the clock's advance the second would fall within the
    // silence of a repeated error.
    go(kRequired);
    go(kName);
    go(kRequired);
    AdvancePinnedClock(5000);  // past the silence of a repeated error
    go(kUnit);
    UnpinClock();
    ASSERT_EQ(dialogs().shown().size(), 2u);
    EXPECT_TRUE(dialogs().last().request.text.contains("Campo \"Obbligatorio\" obbligatorio"));
    type(kCode, "A7");
    // The required field is still empty here: its rule complains when the cursor leaves, but does
    // not stop the save.
    SaveEditedElement(false, false);
    EXPECT_EQ(recordsOnDisk(), 1);
    EXPECT_EQ(archive->Elements.size(), 1u);
}

TEST_F(RecordEditorRulesTest, SavingAnArticleRecordsItsQuantityMovements)
{
    makeArchive();
    open(kEditorInsert);
    type(kCode, "A1");
    type(kName, "Vite");
    type(kUnit, "PZ");
    type(kQuantity, "10");
    SaveEditedElement(true, false);
    ASSERT_EQ(archive->Elements.size(), 1u);
    ELEM* element = archive->PE();
    EXPECT_TRUE(element->STR_ELEM.text().startsWith("A1"));
    // The formula was computed into the record.
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), element->STR_ELEM.text(), kTotal), "20");
    // An insertion reports its starting quantity as a movement of type 8; the modification further
    // down reports type 9 with both the old and the new quantity.
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].type, 8);
    EXPECT_EQ(movements[0].newQuantity, "10");
    EXPECT_EQ(movements[0].code, "A1");
    // After an insertion the session's record is empty and unmodified, so the next one does not
    // begin with the values just saved.
    EXPECT_TRUE(EditorSession.record.s.isEmpty());
    EXPECT_FALSE(EditorSession.modified);

    RecordEditorForm()->hide();
    open(kEditorModify, element);
    go(kQuantity);
    type(kQuantity, "12");
    // The quantity's row has not been left when the save starts, so saving must take the text of
    // the cell still being edited and compute the total, 12 * 2 = 24, itself.
    SaveEditedElement(true, false);
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_EQ(movements[1].type, 9);
    EXPECT_EQ(movements[1].cause, "Modifica Anagrafica");
    EXPECT_EQ(movements[1].newQuantity, "12");
    EXPECT_EQ(movements[1].oldQuantity, "10");
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), element->STR_ELEM.text(), kTotal), "24");
    // Read back from the file, since the checks above looked at the element in memory, which could
    // be right while the file is not.
    REC_254 stored;
    ReadElementRecord(archive.get(), element, stored);
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored.s, kQuantity), "12");

    // Saving again without a change moves nothing.
    SaveEditedElement(true, false);
    EXPECT_EQ(movements.size(), 2u);
}

TEST_F(RecordEditorRulesTest, AModificationTheFileRefusesIsNotSavedAndCanBeRetried)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}, {kName, "Vite"}, {kUnit, "PZ"}, {kQuantity, "10"}});
    // The record before the edit. Element and file must both still match it after the failed
    // attempts.
    const QString onFile = element->STR_ELEM.text();
    open(kEditorModify, element);
    TFormInser* form = RecordEditorForm();
    edit(kQuantity, "12", kName);
    ASSERT_TRUE(EditorSession.modified);
    const QString log = GetSessionLogBuffer(1);
    {
        // Another station holds the record file for the whole attempt.
        test::LockHolderProcess holder(ArchiveRecordFilePath(archive->NOME_ARCH7));
        ASSERT_TRUE(holder.locked());
        PressMainButton();
        EXPECT_FALSE(RecordEditorSaved);
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(EditorSession.modified);
        EXPECT_EQ(cell(kQuantity), "12");
        EXPECT_EQ(element->STR_ELEM.text(), onFile);
        EXPECT_EQ(GetSessionLogBuffer(1), log);
        EXPECT_TRUE(movements.empty());
        ASSERT_FALSE(dialogs().shown().empty());
        EXPECT_TRUE(dialogs().last().request.text.contains("Nell'apertura dell'archivio ARTICOLI"));

        // Closing the window and answering yes tries again, fails again and keeps it open.
        dialogs().QueueAnswer(kAnswerYes);
        // False means the window must not close: answering yes to saving and then failing to save
        // would otherwise lose the user's values.
        EXPECT_FALSE(form->FormCloseQuery());
        EXPECT_FALSE(RecordEditorSaved);
        EXPECT_EQ(element->STR_ELEM.text(), onFile);
        // "Salva e continua" neither.
        SaveAndContinue();
        EXPECT_FALSE(RecordEditorSaved);
        // A successful "Salva e continua" disables this button; after a failed one the user must
        // still be able to leave.
        EXPECT_TRUE(form->CloseButton->isEnabled());
        EXPECT_TRUE(movements.empty());
    }
    EXPECT_EQ(fieldsOf(recordOnDisk(0)), fieldsOf(onFile));

    // The file free again, the same values save, with their log line and movement.
    PressMainButton();
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kQuantity), "12");
    EXPECT_EQ(fieldsOf(element->STR_ELEM.text()), fieldsOf(recordOnDisk(0)));
    EXPECT_TRUE(GetSessionLogBuffer(1).contains(": A1"));
    // Three attempts failed before this one, yet there is a single movement, and it starts from
    // the quantity on file, 10.
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].oldQuantity, "10");
    EXPECT_EQ(movements[0].newQuantity, "12");
}

// Postings write an article's quantities without the editor's lock. What one wrote while the
// article was open in the editor stays; the user's own changes go over it.
TEST_F(RecordEditorRulesTest, SavingKeepsWhatAPostingWroteWhileTheArticleWasOpen)
{
    struct Case {
        const char* name;
        bool multiUser;
    };
    for (const Case& c : {Case{"this station", false}, Case{"another station", true}}) {
        SCOPED_TRACE(c.name);
        makeArchive();
        // SetUp runs once for both rounds, so what the first one collected is cleared here.
        movements.clear();
        dialogs().Clear();
        if (c.multiUser) {
            MultiUserMode = true;
            StationCount = 3;
            StationNumber = 1;
            RetryLimit = 5;
            ASSERT_TRUE(CreaRecMultiUt());
        }
        ELEM* element = addElement({{kCode, "A1"}, {kName, "Vite"}, {kUnit, "PZ"}, {kQuantity, "10"}});
        open(kEditorModify, element);
        TFormInser* form = RecordEditorForm();
        if (c.multiUser) {
            // Another station's sale: only the file changes, this station's copy does not.
            const QString before = element->STR_ELEM.text();
            SetElementFieldAndSave(archive.get(), element, FieldRole::ArticleCurrentQuantity, "7");
            // Putting the old text back makes the copy in memory out of date, so the save can find
            // the posted 7 only by reading the file again.
            element->STR_ELEM.set(before);
        } else {
            SetElementFieldAndSave(archive.get(), element, FieldRole::ArticleCurrentQuantity, "7");
        }
        ASSERT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kQuantity), "7");
        // The open editor does not follow the posting: its cell still shows 10 while the file has
        // 7. The save has to recognise this 10 as a value the user never touched.
        EXPECT_EQ(cell(kQuantity), "10");

        typeKeys(kName, "Vite zincata");
        SaveAndContinue();
        ASSERT_TRUE(RecordEditorSaved);
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kQuantity), "7");
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kName), "Vite zincata");
        // The editor, still open, shows what was written, so its next save starts from there.
        EXPECT_EQ(cell(kQuantity), "7");

        // The second save starts from the refreshed record. Had the editor kept 10 as its starting
        // point, the posted 7 could look like a change or be written over.
        typeKeys(kUnit, "KG");
        PressMainButton();
        EXPECT_TRUE(RecordEditorSaved);
        EXPECT_FALSE(form->isVisible());
        const QString stored = recordOnDisk(0);
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored, kQuantity), "7");
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored, kName), "Vite zincata");
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored, kUnit), "KG");
        // The total the editor computed from the old quantity is computed again from the posted one.
        EXPECT_EQ(GetArchiveFieldValue(archive.get(), stored, kTotal), "14");
        EXPECT_EQ(fieldsOf(element->STR_ELEM.text()), fieldsOf(stored));
        // The quantity is the posting's: the user moved no stock.
        EXPECT_TRUE(movements.empty());
        EXPECT_TRUE(dialogs().shown().empty());
        // Station mode is global and would reach the next round and the following tests. The
        // session's element is cleared first because it lives in the archive that is freed next.
        MultiUserMode = false;
        EditorSession.element = nullptr;
        archive.reset();
    }
}

// A field the user changed that a posting changed too is not written over: nothing is saved and the
// message names the field.
TEST_F(RecordEditorRulesTest, AFieldChangedByTheUserAndByAPostingIsRefused)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}, {kName, "Vite"}, {kUnit, "PZ"}, {kQuantity, "10"}});
    open(kEditorModify, element);
    TFormInser* form = RecordEditorForm();
    SetElementFieldAndSave(archive.get(), element, FieldRole::ArticleCurrentQuantity, "7");
    const QString posted = recordOnDisk(0);
    typeKeys(kName, "Bullone");
    // Three values now differ: 10 when the editor was opened, 7 on file and 12 in the cell.
    // Neither can replace the other without losing a change, so the whole save is refused, the new
    // name included.
    typeKeys(kQuantity, "12");
    PressMainButton();
    EXPECT_FALSE(RecordEditorSaved);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(EditorSession.modified);
    EXPECT_EQ(fieldsOf(recordOnDisk(0)), fieldsOf(posted));
    EXPECT_TRUE(movements.empty());
    ASSERT_EQ(dialogs().shown().size(), 1u);
    const QString message = dialogs().last().request.text;
    EXPECT_TRUE(message.contains("\"Quantità\"")) << message.toStdString();
    EXPECT_TRUE(message.contains("non sono state salvate")) << message.toStdString();
    EXPECT_TRUE(message.contains("riaprire")) << message.toStdString();

    // The same value typed as the posting's is no conflict: the user's other change is saved.
    typeKeys(kQuantity, "7");
    PressMainButton();
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kName), "Bullone");
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), recordOnDisk(0), kQuantity), "7");
    EXPECT_TRUE(movements.empty());
}

TEST_F(RecordEditorRulesTest, AnInsertionTheFileRefusesAddsNothingAndKeepsTheValues)
{
    makeArchive();
    open(kEditorInsert);
    TFormInser* form = RecordEditorForm();
    type(kCode, "B1");
    type(kName, "Dado");
    type(kQuantity, "4");
    const QString log = GetSessionLogBuffer(1);
    {
        test::LockHolderProcess holder(ArchiveRecordFilePath(archive->NOME_ARCH7));
        ASSERT_TRUE(holder.locked());
        PressMainButton();
    }
    EXPECT_FALSE(RecordEditorSaved);
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(archive->Elements.empty());
    // Both sides are checked: an element in memory without its record, or a record without its
    // element, would leave list and file out of step.
    EXPECT_EQ(recordsOnDisk(), 0);
    EXPECT_EQ(GetSessionLogBuffer(1), log);
    EXPECT_TRUE(movements.empty());
    EXPECT_EQ(cell(kCode), "B1");
    EXPECT_EQ(cell(kName), "Dado");

    PressMainButton();
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_FALSE(form->isVisible());
    // The values kept in the cells are enough to try again, and the refused attempt leaves no
    // second element, record or movement behind.
    ASSERT_EQ(archive->Elements.size(), 1u);
    EXPECT_EQ(recordsOnDisk(), 1);
    ASSERT_EQ(movements.size(), 1u);
    EXPECT_EQ(movements[0].newQuantity, "4");
}

TEST_F(RecordEditorRulesTest, ADeletionTheFileRefusesKeepsTheElementAndTheEditor)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}});
    open(kEditorDelete, element);
    {
        test::LockHolderProcess holder(ArchiveRecordFilePath(archive->NOME_ARCH7));
        ASSERT_TRUE(holder.locked());
        PressMainButton();
    }
    EXPECT_FALSE(RecordEditorSaved);
    EXPECT_TRUE(RecordEditorForm()->isVisible());
    // The pointer must still be there, since the second press of the button deletes the element it
    // refers to.
    EXPECT_EQ(EditorSession.element, element);
    EXPECT_EQ(archive->Elements.size(), 1u);
    EXPECT_TRUE(dialogs().texts().join("|").contains("Cancellazione non riuscita"));
    PressMainButton();
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_TRUE(archive->Elements.empty());
}

TEST_F(RecordEditorRulesTest, ABlankControlKeyAnsweredNoWritesNothing)
{
    makeArchive();
    // Makes the name the control field. It is left empty below, so the save asks before inserting.
    archive->DAT.CAMPO_EL_CONTR = kName;
    open(kEditorInsert);
    type(kCode, "A1");
    type(kQuantity, "5");
    // type() does not pass through the edit detection, so the mark is set by hand; the last check
    // can then show that the refused save left it alone.
    EditorSession.modified = true;
    dialogs().QueueAnswer(kAnswerNo);
    SaveEditedElement(true, false);
    EXPECT_EQ(dialogs().last().request.text, "Campo \"Descrizione\" vuoto confermi inserimento");
    EXPECT_EQ(recordsOnDisk(), 0);
    EXPECT_TRUE(archive->Elements.empty());
    EXPECT_TRUE(movements.empty());
    EXPECT_EQ(cell(kCode), "A1");
    EXPECT_TRUE(EditorSession.modified);
}

TEST_F(RecordEditorRulesTest, ConsecutiveInsertionAsksOnlyAboveThree)
{
    makeArchive();
    archive->DAT.InserCodAutoOk = true;
    archive->DAT.NUMC_CODICE_AUT = kCode;
    // The code is padded with zeros to this length, so the first one is "0001".
    archive->DAT.LUNG_CODICE_AUT = 4;
    open(kEditorInsert);
    TFormInser* form = RecordEditorForm();
    EXPECT_EQ(cell(kCode), "0001");
    type(kName, "Vite");
    form->ConsecutiveCount->setValue(3);
    form->AddCodeBox->setVisible(true);
    // With this box ticked the element's code is added to its name, which is why the three copies
    // of "Vite" end up with different names.
    form->AddCodeBox->setChecked(true);
    InsertConsecutiveElements();
    EXPECT_TRUE(dialogs().shown().empty());
    ASSERT_EQ(archive->Elements.size(), 3u);
    QStringList names;
    for (const ELEM& element : archive->Elements)
        names << GetArchiveFieldValue(archive.get(), element.STR_ELEM.text(), kName);
    EXPECT_EQ(names, QStringList({"Vite 0001", "Vite 0002", "Vite 0003"}));
    // The count goes back to zero after a run, so the test sets it again before each of the next
    // ones.
    EXPECT_EQ(form->ConsecutiveCount->value(), 0);
    EXPECT_FALSE(form->ConsecutiveBox->isChecked());

    // Four ask once; no inserts nothing.
    form->ConsecutiveCount->setValue(4);
    dialogs().QueueAnswer(kAnswerNo);
    InsertConsecutiveElements();
    EXPECT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(archive->Elements.size(), 3u);
    dialogs().QueueAnswer(kAnswerYes);
    // The dialog count is a running total: one question for the refused run and one for this. The
    // elements go from 3 to 7, as the refusal inserted none.
    form->ConsecutiveCount->setValue(4);
    InsertConsecutiveElements();
    EXPECT_EQ(dialogs().shown().size(), 2u);
    EXPECT_EQ(archive->Elements.size(), 7u);
}

TEST_F(RecordEditorRulesTest, CodesFromTheStartCodeArePaddedToTheShorterLength)
{
    makeArchive();
    archive->DAT.InserCodAutoOk = true;
    archive->DAT.NUMC_CODICE_AUT = kCode;  // 6 long
    // Longer than the field, so the field's 6 characters decide: the first code is "000001" and
    // not eight digits long.
    archive->DAT.LUNG_CODICE_AUT = 8;
    open(kEditorInsert);
    EXPECT_EQ(cell(kCode), "000001");
    RecordEditorForm()->StartCodeSpin->setValue(42);
    // Taking a code also moves the start code on by one, so a second call would not give 42 again.
    EXPECT_EQ(NextCodeText(false), "000042");
    EXPECT_EQ(RecordEditorForm()->StartCodeSpin->value(), 43);
}

TEST_F(RecordEditorRulesTest, DeletingTheEditedElement)
{
    makeArchive();
    ELEM* first = addElement({{kCode, "A1"}});
    ELEM* second = addElement({{kCode, "A2"}});
    open(kEditorDelete, first, false);
    DeleteEditedElement(false);
    // The element has left the archive, so the session must not keep pointing to it.
    EXPECT_EQ(EditorSession.element, nullptr);
    EXPECT_EQ(archive->PE(), second);
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    // The record is marked as deleted and stays in its place, so the second element's record is
    // still at position 1 and its NUM_REC remains right.
    EXPECT_TRUE(ReadArchiveRecordAt(archive.get(), 0).deleted);
    EXPECT_FALSE(ReadArchiveRecordAt(archive.get(), 1).deleted);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
}

TEST_F(RecordEditorRulesTest, AMassDeletionLetsAnotherStationOpenTheArchiveBetweenDeletions)
{
    makeArchive();
    std::vector<ELEM*> elements;
    for (int i = 0; i < 4; ++i)
        elements.push_back(addElement({{kCode, QString("A%1").arg(i)}}));
    MultiUserMode = true;
    StationCount = 3;
    StationNumber = 1;
    RetryLimit = 5;
    ASSERT_TRUE(CreaRecMultiUt());
    open(kEditorDelete, elements[1], false);
    for (int i : {1, 2}) {
        // The session is pointed at the next element by hand, as a loop over many elements has to
        // do; the editor is not opened again for each.
        EditorSession.element = elements[std::size_t(i)];
        EXPECT_TRUE(DeleteEditedElement(true));
        EXPECT_TRUE(MultiUserMode);
        // No opening of the archive may remain between two deletions, or another station would
        // have to wait until the whole series is over.
        EXPECT_EQ(archive->NUM_APRI, 0);
        // A second station gets the record file and the archive's slot before the next deletion.
        test::LockHolderProcess station(ArchiveRecordFilePath(archive->NOME_ARCH7));
        EXPECT_TRUE(station.locked());
        station.release();
        // Zero means the slot was obtained. It is given back at once so that the next round begins
        // with the slot free.
        EXPECT_EQ(LockMultiUserSlot(GetArchiveLockClass(archive.get()), false), 0);
        UnlockMultiUserSlot(GetArchiveLockClass(archive.get()), false, false);
    }
    // Its deletions take no slot: one that another station holds does not stop them.
    ASSERT_EQ(LockMultiUserSlot(GetArchiveLockClass(archive.get()), false), 0);
    EditorSession.element = elements[3];
    EXPECT_TRUE(DeleteEditedElement(true));
    EXPECT_TRUE(dialogs().shown().empty());
    EXPECT_EQ(archive->Elements.size(), 1u);
    MultiUserMode = false;
    ASSERT_TRUE(ApriArchivio(archive.get(), true, true));
    EXPECT_FALSE(ReadArchiveRecordAt(archive.get(), 0).deleted);
    EXPECT_TRUE(ReadArchiveRecordAt(archive.get(), 1).deleted);
    EXPECT_TRUE(ReadArchiveRecordAt(archive.get(), 2).deleted);
    EXPECT_TRUE(ReadArchiveRecordAt(archive.get(), 3).deleted);
    EXPECT_TRUE(CHIUDI_ARC_REC(archive.get()));
    // A mass deletion writes no log line.
    EXPECT_FALSE(GetSessionLogBuffer(1).contains("A1"));
}

TEST_F(RecordEditorRulesTest, TheMainButtonSavesAndInSuccessionStaysOpen)
{
    makeArchive();
    archive->DAT.InserCodAutoOk = true;
    archive->DAT.NUMC_CODICE_AUT = kCode;
    archive->DAT.LUNG_CODICE_AUT = 3;
    open(kEditorInsert);
    TFormInser* form = RecordEditorForm();
    form->InsertInSuccessionBox->setChecked(true);
    form->ClearAfterInsertBox->setChecked(true);
    type(kName, "Primo");
    PressMainButton();
    EXPECT_TRUE(RecordEditorSaved);
    EXPECT_EQ(archive->Elements.size(), 1u);
    EXPECT_TRUE(form->isVisible());
    // The editor is ready for the next element: it has the following code, an empty name because
    // clearing is ticked, and the cursor in the first row.
    EXPECT_EQ(cell(kCode), "002");
    EXPECT_EQ(cell(kName), "");
    EXPECT_EQ(CurrentFieldRow(), 0);

    // With insertion in succession off, the same button saves and then closes the window.
    form->InsertInSuccessionBox->setChecked(false);
    type(kName, "Secondo");
    PressMainButton();
    EXPECT_EQ(archive->Elements.size(), 2u);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(RecordEditorRulesTest, SaveAndContinueDisablesClosing)
{
    makeArchive();
    ELEM* element = addElement({{kCode, "A1"}});
    open(kEditorModify, element);
    type(kName, "Nuovo");
    SaveAndContinue();
    EXPECT_TRUE(RecordEditorSaved);
    // Both ways out of the window are disabled after a successful save; the test with the locked
    // file shows that a failed one leaves the button enabled.
    EXPECT_FALSE(RecordEditorForm()->CloseButton->isEnabled());
    EXPECT_FALSE(RecordEditorForm()->ExitItem->isEnabled());
    EXPECT_EQ(GetArchiveFieldValue(archive.get(), element->STR_ELEM.text(), kName), "Nuovo");
}

TEST_F(RecordEditorRulesTest, AChosenColourIsWrittenAfterTheValue)
{
    makeArchive();
    open(kEditorInsert);
    type(kName, "Rosso");
    // Stands in for the colour dialog: it receives the starting colour, returns the result and
    // says through chosen whether the user confirmed.
    EditorColourChooser = [](int, bool& chosen) {
        chosen = true;
        return 255;
    };
    EXPECT_EQ(ChooseFieldColour(kName, -1), 255);
    // The colour is kept in the field's own text, after two spaces and a '#', so it takes up part
    // of the field's width.
    EXPECT_EQ(cell(kName), "Rosso  #255");
    EditorColourChooser = [](int colour, bool& chosen) {
        chosen = false;
        return colour;
    };
    // When the choice is cancelled the colour passed in comes back, and the colour already written
    // in the cell stays as it was.
    EXPECT_EQ(ChooseFieldColour(kName, 77), 77);
    EXPECT_EQ(cell(kName), "Rosso  #255");
}

}  // namespace
}  // namespace zel
