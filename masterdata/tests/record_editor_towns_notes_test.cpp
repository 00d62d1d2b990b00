// The record editor with the town lookup, the fiscal-code calculator and the alert note of a
// customer.
#include "archive/archive_options.h"
#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/record_file.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "masterdata/town_list_form.h"
#include "masterdata/fiscal_code.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_commands.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_notes.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/town_lookup.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>
#include <QtEndian>

namespace zel {
namespace {

enum : int { kCustomerName = 1, kCustomerTown = 2, kCustomerProvince = 3, kCustomerPostalCode = 4, kCustomerRegion = 5, kCustomerNotes = 6, kCustomerFiscalCode = 7 };

QByteArray customerTownRecord(const char* name, const char* province, const char* code)
{
    QByteArray record(56, ' ');
    qToLittleEndian<qint32>(1, record.data());
    record[4] = 'N';
    record[5] = 50;
    const QByteArray text = QByteArray(name).leftJustified(40, ' ') + QByteArray(province).leftJustified(2, ' ')
                            + QByteArray(code).leftJustified(5, ' ') + "N";
    record.replace(6, text.size(), text);
    return record;
}

class EditorTownsNotesTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        writeFile(QStringLiteral("Altri/Cap2014.cap"),
                  customerTownRecord("MILANO", "MI", "20100") + customerTownRecord("ROMA", "RM", "00100")
                      + customerTownRecord("SAN MARCO", "CE", "81030") + customerTownRecord("SAN MARCO", "PD", "35010"));
        writeFile(QStringLiteral("Altri/Capcf02.cap"),
                  customerTownRecord("MILANO", "MI", "F205") + customerTownRecord("ROMA", "RM", "H501"));
        makeArchive(20);
    }
    // The customers' archive with the region field as wide as given.
    void makeArchive(int regionWidth)
    {
        archive = test::MakeTestArchive({{"Nome", 20},
                                         {"Città", 20},
                                         {"Prov", 2},
                                         {"CAP", 5},
                                         {"Regione", regionWidth},
                                         {"Note", 40},
                                         {"Codice Fiscale", 16}},
                                        AClienti7, "CLIENTI");
        archive->NUMARCH = 2;
        archive->DAT.AggiornareCapOk = true;
        archive->DAT.NcNote = 29;
        const int roles[][2] = {{1, kCustomerName},     {4, kCustomerTown},   {5, kCustomerProvince},
                                {6, kCustomerPostalCode}, {7, kCustomerRegion}, {29, kCustomerNotes},
                                {10, kCustomerFiscalCode}};
        for (const auto& pair : roles)
            archive->DAT.CorrCampiDef3[pair[0]] = pair[1];
        BuildActiveFieldMaps(archive.get());
        test::WriteRecordFile(archive.get(), 3, {});
    }
    void TearDown() override
    {
        test::CloseRecordEditorSession();
        archive.reset();
        ArchiveFolderTest::TearDown();
    }

    ELEM* addElement(std::initializer_list<std::pair<int, QString>> values)
    {
        std::int32_t number = NextInternalCode(archive.get());
        const QString text = test::MakeTestRecord(*archive, values);
        ELEM element;
        element.STR_ELEM.set(text);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(archive.get(), text, number);
        return archive->Elements.append(element);
    }

    void open(int mode, ELEM* element)
    {
        RecordEditorSession& s = EditorSession;
        s.archive = archive.get();
        s.element = element;
        s.modified = false;
        SetRecordEditorMode(mode);
        AssignEditorPages();
        PrepareRecordEditor(false, false);
        ReadElementRecord(archive.get(), element, s.record);
        FillEditorGrids();
        RecordEditorForm()->FieldChecksBox->setChecked(true);
        RecordEditorForm()->show();
        SetCurrentFieldRow(0);
        EditorGridCellSelected();
    }

    ArchiveDescriptor archive;
};

TEST_F(EditorTownsNotesTest, ATypedTownFillsProvincePostalCodeAndRegion)
{
    open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}}));
    SetCurrentFieldRow(RowOfField(kCustomerTown));
    SetGridCellText(FieldGrid(), RowOfField(kCustomerTown), kValueColumn, QStringLiteral("milano"));
    SetCurrentFieldRow(RowOfField(kCustomerProvince));
    EXPECT_EQ(GetFieldValue(kCustomerTown), QStringLiteral("MILANO"));
    EXPECT_EQ(GetFieldValue(kCustomerProvince), QStringLiteral("MI"));
    EXPECT_EQ(GetFieldValue(kCustomerPostalCode), QStringLiteral("20100"));
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("LOMBARDIA"));
    EXPECT_TRUE(EditorSession.modified);
}

// A region longer than the archive's field (five characters in an older layout) is not stored cut:
// it is refused on the field itself, red with the reason as its tip, and the field keeps what it
// held; no box stands to take the keys the user types next, which go on into the next field.
TEST_F(EditorTownsNotesTest, ARegionLongerThanItsFieldIsMarkedOnItAndTheNextKeysGoOn)
{
    test::CloseRecordEditorSession();
    makeArchive(5);
    open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}, {kCustomerRegion, "NORD"}}));
    SetCurrentFieldRow(RowOfField(kCustomerTown));
    FieldGrid()->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RecordEditorForm()));
    test::RealKeyClicks(FieldGrid(), QStringLiteral("milano"));
    test::RealKeyClick(FieldGrid(), Qt::Key_Return);
    EXPECT_EQ(GetFieldValue(kCustomerTown), QStringLiteral("MILANO"));
    EXPECT_EQ(GetFieldValue(kCustomerPostalCode), QStringLiteral("20100"));
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("NORD"));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
    const QTableWidgetItem* region = FieldGrid()->item(RowOfField(kCustomerRegion), kValueColumn);
    ASSERT_NE(region, nullptr);
    EXPECT_TRUE(region->toolTip().contains("Il valore \"LOMBARDIA\" non entra nel campo \"Regione\" (5 caratteri)"))
        << region->toolTip().toStdString();
    EXPECT_TRUE(region->data(Qt::BackgroundRole).isValid());

    // The keys typed next land in the field after the town, the province.
    ASSERT_EQ(CurrentFieldRow(), RowOfField(kCustomerProvince));
    test::RealKeyClicks(FieldGrid(), QStringLiteral("TO"));
    test::RealKeyClick(FieldGrid(), Qt::Key_Return);
    EXPECT_EQ(GetFieldValue(kCustomerProvince), QStringLiteral("TO"));
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("NORD"));

    // A value the user types into the region takes the mark off.
    SetCurrentFieldRow(RowOfField(kCustomerRegion));
    FieldGrid()->setFocus();
    test::RealKeyClicks(FieldGrid(), QStringLiteral("SUD"));
    test::RealKeyClick(FieldGrid(), Qt::Key_Return);
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("SUD"));
    EXPECT_TRUE(region->toolTip().isEmpty());
    EXPECT_FALSE(region->data(Qt::BackgroundRole).isValid());
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
}

// A region field kept out of the editor's window has no cell to carry the mark: the refusal is
// marked on the town that brought it, and the hidden region keeps what it held.
TEST_F(EditorTownsNotesTest, ARefusedRegionKeptOutOfTheWindowIsMarkedOnTheTown)
{
    test::CloseRecordEditorSession();
    makeArchive(5);
    archive->DatiCampi[kCustomerRegion].CampoAttivoOk_0Ana1Ric_Att[kRecordWindowMode] = false;
    BuildActiveFieldMaps(archive.get());
    open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}, {kCustomerRegion, "NORD"}}));
    ASSERT_LT(RowOfField(kCustomerRegion), 0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(RecordEditorForm()));
    SetCurrentFieldRow(RowOfField(kCustomerTown));
    FieldGrid()->setFocus();
    test::RealKeyClicks(FieldGrid(), QStringLiteral("milano"));
    test::RealKeyClick(FieldGrid(), Qt::Key_Return);
    EXPECT_EQ(GetFieldValue(kCustomerTown), QStringLiteral("MILANO"));
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("NORD"));
    EXPECT_TRUE(dialogs().texts().isEmpty()) << dialogs().texts().join(" | ").toStdString();
    const QTableWidgetItem* town = FieldGrid()->item(RowOfField(kCustomerTown), kValueColumn);
    ASSERT_NE(town, nullptr);
    EXPECT_TRUE(town->toolTip().contains("Il valore \"LOMBARDIA\" non entra nel campo \"Regione\" (5 caratteri)"))
        << town->toolTip().toStdString();
    EXPECT_TRUE(town->data(Qt::BackgroundRole).isValid());
    EXPECT_EQ(CurrentFieldRow(), RowOfField(kCustomerProvince));

    // A town whose region fits takes the mark off.
    SetCurrentFieldRow(RowOfField(kCustomerTown));
    FieldGrid()->setFocus();
    test::RealKeyClicks(FieldGrid(), QStringLiteral("roma"));
    test::RealKeyClick(FieldGrid(), Qt::Key_Return);
    EXPECT_EQ(GetFieldValue(kCustomerRegion), QStringLiteral("LAZIO"));
    EXPECT_TRUE(town->toolTip().isEmpty()) << town->toolTip().toStdString();
    EXPECT_FALSE(town->data(Qt::BackgroundRole).isValid());
}

// The mark of a refused region speaks of the town that brought it: it goes with that town, whether a
// town whose region fits is typed next, a town the list does not know, or the data are cleared.
TEST_F(EditorTownsNotesTest, ARegionsMarkGoesWithTheTownThatBroughtIt)
{
    const struct {
        const char* how;
        const char* nextTown;  // null: "Azzera dati"
        const char* region;
    } cases[] = {{"a town whose region fits", "roma", "LAZIO"},
                 {"a town the list does not know", "paesino", "NORD"},
                 {"the data cleared", nullptr, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        test::CloseRecordEditorSession();
        makeArchive(5);
        open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}, {kCustomerRegion, "NORD"}}));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(RecordEditorForm()));
        SetCurrentFieldRow(RowOfField(kCustomerTown));
        FieldGrid()->setFocus();
        test::RealKeyClicks(FieldGrid(), QStringLiteral("milano"));
        test::RealKeyClick(FieldGrid(), Qt::Key_Return);
        const QTableWidgetItem* region = FieldGrid()->item(RowOfField(kCustomerRegion), kValueColumn);
        ASSERT_NE(region, nullptr);
        ASSERT_TRUE(region->data(Qt::BackgroundRole).isValid());

        if (c.nextTown) {
            // The list window opens for a town it does not find; the user leaves it unanswered.
            test::ScriptModalFormIfShown<TFormAggCap>([](TFormAggCap&) { return QDialog::Rejected; });
            SetCurrentFieldRow(RowOfField(kCustomerTown));
            FieldGrid()->setFocus();
            test::RealKeyClick(FieldGrid(), Qt::Key_Backspace);
            test::RealKeyClicks(FieldGrid(), QString::fromLatin1(c.nextTown));
            test::RealKeyClick(FieldGrid(), Qt::Key_Return);
            InstallModalFormRunner(nullptr);
        } else {
            RecordEditorForm()->ClearDataAction->trigger();
        }
        EXPECT_EQ(GetFieldValue(kCustomerRegion), QString::fromLatin1(c.region));
        EXPECT_TRUE(region->toolTip().isEmpty()) << region->toolTip().toStdString();
        EXPECT_FALSE(region->data(Qt::BackgroundRole).isValid());
    }
}

// A town of two provinces needs the list window; the window takes the focus from the grid, and
// that loss of focus must not check the cell again and open a second window.
TEST_F(EditorTownsNotesTest, ATownOfTwoProvincesOpensOneListWindow)
{
    open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}}));
    int windows = 0;
    test::ScriptModalForm<TFormAggCap>([&](TFormAggCap&) {
        ++windows;
        EditorGridFocusLost();
        return QDialog::Rejected;
    });
    SetCurrentFieldRow(RowOfField(kCustomerTown));
    SetGridCellText(FieldGrid(), RowOfField(kCustomerTown), kValueColumn, QStringLiteral("san marco"));
    SetCurrentFieldRow(RowOfField(kCustomerProvince));
    InstallModalFormRunner(nullptr);
    EXPECT_EQ(windows, 1);
}

TEST_F(EditorTownsNotesTest, TheFiscalCodeCalculatorReturnsIntoTheCustomer)
{
    open(kEditorModify, addElement({{kCustomerName, QStringLiteral("ROSSI MARIO")}, {kCustomerTown, QStringLiteral("ROMA")}}));
    test::ScriptModalForm<TFormCodFis>([](TFormCodFis& form) {
        form.show();
        EXPECT_EQ(form.EditLuogo->text(), QStringLiteral("ROMA"));
        test::RealClick(form.BitBtnCalcola);
        test::RealClick(form.BitBtnRiporta);
        return form.result();
    });
    RecordEditorForm()->CodeAction->trigger();
    EXPECT_EQ(GetFieldValue(kCustomerFiscalCode), QStringLiteral("RSSMRA60A01H501Q"));
    EXPECT_TRUE(EditorSession.modified);
}

TEST_F(EditorTownsNotesTest, AnAlertNoteShowsWhenTheElementIsOpened)
{
    archive->DAT.TpVisMessNote = 2;
    open(kEditorView, addElement({{kCustomerName, QStringLiteral("BIANCHI")}, {kCustomerNotes, QStringLiteral("§ #A pagare prima")}}));
    ShowNoteAlert();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().last().request.text, QStringLiteral("ATTENZIONE!  pagare prima"));
}

}  // namespace
}  // namespace zel
