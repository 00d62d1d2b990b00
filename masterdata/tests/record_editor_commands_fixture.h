/*
 * Prepares a customers archive with an empty record file, opens elements in the record editor and
 * scripts the choice made in the table window. A test usually adds an element with addElement,
 * hands it to open, which loads it into the shared EditorSession, and then calls a command;
 * PickTableRow has to come before the command that shows the table. EditorSession keeps plain
 * pointers to the archive and the element, so TearDown closes the session before it frees the
 * archives.
 */
#pragma once

// The record editor's commands on a customers archive of twelve fields with the roles the commands
// read: a fixture for the master data's tests and for those of the subsystems whose rows and hooks
// the editor calls.

#include "archive/archive_model.h"
#include "archive/archive_options.h"
#include "archive/element_list.h"
#include "archive/field_values.h"
#include "archive/lookup_tables.h"
#include "archive/record_file.h"
#include "archive/table_window.h"
#include "archive/tests/archive_folder_helpers.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/shared_names.h"
#include "core/shell_open.h"
#include "masterdata/record_editor.h"
#include "masterdata/record_editor_events.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_grid.h"
#include "masterdata/record_editor_session.h"
#include "masterdata/tests/record_editor_test_helpers.h"
#include "testsupport/modal_script.h"

#include <QDialog>
#include <QDir>
#include <QTableWidget>

#include <initializer_list>
#include <utility>

namespace zel {

// Field numbers, counted from 1 in the order of the list given to MakeTestArchive in SetUp; a
// field inserted there shifts those after it here.
enum : int {
    kCmdName = 1,
    kCmdZone = 2,
    kCmdFirst = 3,
    kCmdSecond = 4,
    kCmdPayment = 5,
    kCmdPaymentComment = 6,
    kCmdDestName = 7,
    kCmdDestAddress = 8,
    kCmdDestTown = 9,
    kCmdPointOfSale = 10,
    kCmdCode = 11,
    kCmdFolder = 12,
};

class EditorCommandsTest : public test::ArchiveFolderTest {
protected:
    void SetUp() override
    {
        ArchiveFolderTest::SetUp();
        QDir().mkpath(GetExchangeFolder());
        CustomersArchive = test::MakeTestArchive({{"Nome", 20},
                                                  {"Zona", 10},
                                                  {"Uno", 5},
                                                  {"Due", 5},
                                                  {"Pagamento", 10},
                                                  {"Commento pag.", 30},
                                                  {"Dest. Nome", 20},
                                                  {"Dest. Indirizzo", 20},
                                                  {"Dest. Città", 20},
                                                  {"PV", 5},
                                                  {"Codice", 6},
                                                  {"Cartella", 60}},
                                                 AClienti7, "CLIENTI");
        RecArchivio* a = CustomersArchive.get();
        // The archive number becomes part of private table names, as in Zona__123_2.tab for
        // element 123.
        a->NUMARCH = 2;
        // Pairs of role and field number: {8, kCmdCode} makes CorrCampiDef3[8] hold 11.
        const int roles[][2] = {{1, kCmdName},      {19, kCmdPayment},     {25, kCmdDestName}, {26, kCmdDestAddress},
                                {27, kCmdDestTown}, {56, kCmdPointOfSale}, {8, kCmdCode},      {60, kCmdFolder}};
        for (const auto& pair : roles)
            a->DAT.CorrCampiDef3[pair[0]] = pair[1];
        a->DAT.iNcCondPag = kCmdPaymentComment;
        // Table names go without extension: Zona stands for Zona.tab. Uno gets none, and a test
        // relies on that.
        a->DatiCampi[kCmdZone].NFTAB = "Zona";
        a->DatiCampi[kCmdPayment].NFTAB = "Pagam";
        a->DatiCampi[kCmdDestName].NFTAB = "DestNome";
        a->DatiCampi[kCmdDestAddress].NFTAB = "DestInd";
        a->DatiCampi[kCmdDestTown].NFTAB = "DestCitta";
        for (int n = 1; n <= a->Arita; ++n)
            a->DatiCampi[n].CampoAttivoOk_0Ana1Ric_Att = {true, true};
        BuildActiveFieldMaps(a);
        test::WriteRecordFile(a, 3, {});
    }
    void TearDown() override
    {
        InstallShellOpenHandler(nullptr);
        test::CloseRecordEditorSession();
        CustomersArchive.reset();
        other.reset();
        ArchiveFolderTest::TearDown();
    }

    // Writes the record first, because the element needs the record number returned by the append,
    // and then adds it to the list. A code of 0 or less takes the next internal code; tests that
    // check names built from the code pass their own.
    static ELEM* addElement(RecArchivio* archive, std::initializer_list<std::pair<int, QString>> values, int code = 0)
    {
        std::int32_t number = code > 0 ? code : NextInternalCode(archive);
        const QString text = test::MakeTestRecord(*archive, values);
        ELEM element;
        element.STR_ELEM.set(text);
        element.CodiceInt = number;
        element.NUM_REC = AppendRecordToArchive(archive, text, number);
        return archive->Elements.append(element);
    }

    // The mode is set and the record loaded before the grids are filled. A null element, as for an
    // insertion, starts from a blank record. Clearing modified lets a test see just the changes
    // made after opening.
    static void open(RecArchivio* archive, int mode, ELEM* element)
    {
        RecordEditorSession& s = EditorSession;
        s.archive = archive;
        s.element = element;
        s.modified = false;
        SetRecordEditorMode(mode);
        AssignEditorPages();
        PrepareRecordEditor(false, false);
        if (element)
            ReadElementRecord(archive, element, s.record);
        else
            SetBlankRecord(s.record, false);
        FillEditorGrids();
        RecordEditorForm()->show();
        SetCurrentFieldRow(0);
        EditorGridCellSelected();
    }

    void writeTable(const QString& name, const QByteArray& bytes) { writeFile("Dati/Archivi/" + name, bytes); }

    // The table window's next showing picks a row (0: closes it without a choice).
    static void PickTableRow(int row, QString* tableFile = nullptr)
    {
        // This only installs the script, which runs when a later call shows the window, so
        // tableFile has to live until then and stays untouched if no window appears. Row 1 is the
        // table's first value.
        test::ScriptModalFormIfShown<TFormTabell>([row, tableFile](TFormTabell& window) {
            if (tableFile)
                *tableFile = CurrentTableFile;
            if (row > 0) {
                window.StringGrid1_Vis->setCurrentCell(row, 0);
                window.BitBtn1Click();
            }
        });
    }

    ArchiveDescriptor other;
};

}  // namespace zel
