// The header's dialogs: the goods-destination table of a customer and the status-flags dialog.

#include "core/file_io.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "documents/destination_table.h"
#include "documents/document_kinds.h"
#include "documents/status_flags_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

// Fixture for the two header dialogs. The destination table is checked both through the text
// returned to the caller and through the raw bytes of its file; the flags dialog is checked
// through the mask it changes in place.
class HeaderDialogsTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
    }
    void TearDown() override
    {
        // Removes the global runner so that a script left unused, as when no form opens, cannot
        // reach the next test.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // This is the same file name that choose passes by default, so the helpers and the dialog work
    // on one file.
    QString table() const { return path("Dati/Archivi/Dm_12_1.tab"); }
    // A file that cannot be opened gives empty bytes, so a comparison with the expected content
    // fails instead of stopping the test.
    QByteArray tableBytes() const
    {
        QFile f(table());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void writeTable(const QByteArray& bytes) const
    {
        QFile f(table());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Runs the destination table with the actions applied to the shown form.
    QString choose(std::function<void(TFormTab_D_M&)> act, const QString& name = QStringLiteral("Dm_12_1.tab"))
    {
        // This variant of the script accepts that the form may not open, which the last part of
        // the choosing test needs. The script must be in place before the call below, because that
        // call runs it.
        test::ScriptModalFormIfShown<TFormTab_D_M>([act](TFormTab_D_M& form) {
            form.show();
            act(form);
            form.hide();
            return form.result();
        });
        QString result;
        // The third argument is the destination the document has now. It is what comes back in
        // result when nothing is chosen.
        ShowDestinationTable(QStringLiteral("Destinazioni di Rossi"), name, QStringLiteral("Sede||Roma|"), result);
        return result;
    }

    bool flags(std::uint8_t& mask, bool postings, std::function<void(TFormScaric&)> act, QStringList* shown = nullptr)
    {
        // Capturing by reference is enough here, because the dialog runs and ends inside this same
        // function.
        test::ScriptModalForm<TFormScaric>([&](TFormScaric& form) {
            form.show();
            if (shown) {
                // Only visible boxes are listed, with + for ticked and - for clear, so one
                // comparison checks captions, order, visibility and ticks. The list is taken
                // before act changes anything.
                for (QCheckBox* b : form.CheckBoxes)
                    if (b->isVisible())
                        *shown << b->text() + (b->isChecked() ? "+" : "-");
            }
            act(form);
            form.hide();
            return form.result();
        });
        return ShowDocumentUpdatesDialog(mask, postings, QStringLiteral("il 03/04/2024 nel doc. N. 7"));
    }
};

TEST_F(HeaderDialogsTest, DestinationTableFileKeepsTwoLinesADestination)
{
    // A bar inside the address would break the file's fields, so it is written as a blank. The
    // leading blanks of the point of sale are cut, and a row with nothing but a comment is no
    // destination and is not written.
    const std::vector<GoodsDestination> rows = {
        {"Rossi Spa", "Via Roma|12", "00100 Roma (RM)", "   PV7", "consegna mattino"},
        {"", "", "", "", "solo un commento"},
        {"Bianchi", "Via Po 3", "10100 Torino (TO)", "", ""},
    };
    ASSERT_TRUE(WriteDestinationTable(table(), rows));
    // A destination takes one line of four fields, each closed by a bar, and one line for the
    // comment. The comment line is written even when empty, since the reader relies on the lines
    // coming in pairs.
    EXPECT_EQ(tableBytes(), "Rossi Spa|Via Roma 12|00100 Roma (RM)|PV7|\r\nconsegna mattino\r\n"
                            "Bianchi|Via Po 3|10100 Torino (TO)||\r\n\r\n");
    const std::vector<GoodsDestination> read = ReadDestinationTable(table());
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].address, "Via Roma 12");
    EXPECT_EQ(read[0].pointOfSale, "PV7");
    EXPECT_EQ(read[0].comment, "consegna mattino");
    EXPECT_EQ(read[1].name, "Bianchi");
    EXPECT_EQ(read[1].comment, "");
    // A missing file counts as an empty table, not as an error.
    EXPECT_TRUE(ReadDestinationTable(path("Dati/Archivi/manca.tab")).empty());
}

TEST_F(HeaderDialogsTest, ChoosingInViewModeLeavesTheFileAndEditModeSavesIt)
{
    const QByteArray original = "Rossi Spa|Via Roma 1|00100 Roma (RM)|PV1|\r\n\r\nRossi Deposito|Via Tiburtina 9|00159 "
                                "Roma (RM)||\r\nretro\r\nVerdi|Corso Italia 2|20100 Milano (MI)||\r\n\r\n";
    writeTable(original);

    // The filter keeps the rows with the typed text in any cell; OK takes the current row.
    QString chosen = choose([](TFormTab_D_M& f) {
        // The text matches regardless of case and in the address, not just the name. One row of
        // three is left, so it is the current row that OK takes.
        test::RealKeyClicks(f.Edit_Cerca, QStringLiteral("tibur"));
        EXPECT_EQ(GridCellText(f.StringGrid1, 1, 0), "Rossi Deposito");
        EXPECT_EQ(GridCellText(f.StringGrid1, 2, 0), "");
        test::RealClick(f.BitBtn1);
    });
    // The returned text has the four fields of the first line only; the comment "retro" stays in
    // the table.
    EXPECT_EQ(chosen, "Rossi Deposito|Via Tiburtina 9|00159 Roma (RM)||");
    EXPECT_TRUE(DestinationChosen);
    EXPECT_FALSE(DestinationTableSaved);
    EXPECT_EQ(tableBytes(), original);

    // Cancelling loses the edits and keeps the current destination.
    chosen = choose([](TFormTab_D_M& f) {
        // Button1 switches to edit mode. What Button_Canc does to row 1 lives only in the grid
        // until OK, so the file is still the original after BitBtn2.
        test::RealClick(f.Button1);
        f.StringGrid1->setCurrentCell(1, 0);
        test::RealClick(f.Button_Canc);
        test::RealClick(f.BitBtn2);
    });
    EXPECT_EQ(chosen, "Sede||Roma|");
    EXPECT_FALSE(DestinationChosen);
    EXPECT_EQ(tableBytes(), original);

    // In edit mode "+" typed in a cell copies the cell above; the table is written on OK.
    chosen = choose([](TFormTab_D_M& f) {
        test::RealClick(f.Button1);
        EXPECT_TRUE(f.Edit_Cerca->isHidden());
        f.StringGrid1->setFocus();
        // The file has three destinations in rows 1 to 3, so row 4 is the first free row.
        f.StringGrid1->setCurrentCell(4, 0);
        test::RealKeyClicks(f.StringGrid1, QStringLiteral("Neri"));
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);  // kept, then the next column
        // Pending events are run before the current column is read, so that a move queued by the
        // Return key has taken effect.
        QCoreApplication::processEvents();
        EXPECT_EQ(f.StringGrid1->currentColumn(), 1);
        test::RealKeyClicks(f.StringGrid1, QStringLiteral("+"));
        test::RealKeyClick(f.StringGrid1, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The cell above is the address of the third destination, which replaces the typed plus
        // sign.
        EXPECT_EQ(GridCellText(f.StringGrid1, 4, 1), "Corso Italia 2");
        f.StringGrid1->setCurrentCell(4, 0);
        test::RealClick(f.BitBtn1);
    });
    EXPECT_EQ(chosen, "Neri|Corso Italia 2|||");
    EXPECT_TRUE(DestinationTableSaved);
    // The new destination is added at the end, with its empty comment line after it.
    EXPECT_TRUE(tableBytes().endsWith("Neri|Corso Italia 2|||\r\n\r\n"));

    // A blank or "."-prefixed name opens nothing.
    for (const QString& name : {QString(), QStringLiteral(".Dm_12_1")}) {
        // The script does not fail by itself when no form opens, so this flag is what proves that
        // none did.
        bool shown = false;
        chosen = choose([&](TFormTab_D_M&) { shown = true; }, name);
        EXPECT_FALSE(shown);
        EXPECT_EQ(chosen, "Sede||Roma|");
        // The run before the loop left this flag true, so a call that opens nothing still has to
        // clear it.
        EXPECT_FALSE(DestinationChosen);
    }
}

TEST_F(HeaderDialogsTest, DeliveryNotePostingsToggleWithoutADialog)
{
    test::ExpectNoModalForm();
    // For a delivery note the call changes the mask directly and returns true, as if the dialog
    // had been confirmed.
    CurrentDocumentKind = 2;
    std::uint8_t mask = 0;
    EXPECT_TRUE(ShowDocumentUpdatesDialog(mask, true, QString()));
    EXPECT_EQ(mask, 1);
    EXPECT_TRUE(ShowDocumentUpdatesDialog(mask, true, QString()));
    EXPECT_EQ(mask, 0);
    // With more bits set the result is not a plain flip of the lowest bit, which would turn 3 into
    // 2. The mask ends as 1.
    mask = 3;
    ShowDocumentUpdatesDialog(mask, true, QString());
    EXPECT_EQ(mask, 1);
}

TEST_F(HeaderDialogsTest, StatusFlagsBoxesByModeAndKind)
{
    // An invoice: four ledgers; "Tutti" ticks all, then clears all.
    CurrentDocumentKind = 1;
    std::uint8_t mask = 0;
    QStringList shown;
    EXPECT_TRUE(flags(mask, true, [](TFormScaric& f) {
        // From a clear mask the four ledgers give 1 + 2 + 4 + 8 = 15. The second run starts with
        // all of them ticked, so the same button brings the mask back to 0.
        test::RealClick(f.JvXPButton1);
        test::RealClick(f.BitBtn1);
    }, &shown));
    EXPECT_EQ(shown, QStringList({"Magazzino-", "Estatto conto-", "Prima Nota contabile-", "Scadenze-"}));
    EXPECT_EQ(mask, 15);
    flags(mask, true, [](TFormScaric& f) {
        test::RealClick(f.JvXPButton1);
        test::RealClick(f.BitBtn1);
    });
    EXPECT_EQ(mask, 0);

    // An order keeps its hidden "negli Ordini" bit, unless "Tutti" is pressed.
    CurrentDocumentKind = 3;
    // Bit 1 belongs to the box hidden for orders and bit 4 to "nelle Fatture", the only tick in
    // the list. Ticking "nei DdT" adds 2, so the mask ends as 7 with the hidden bit still in it.
    mask = 1 + 4;
    shown.clear();
    flags(mask, true, [](TFormScaric& f) {
        EXPECT_FALSE(f.JvXPButton1->isVisible());
        EXPECT_TRUE(f.Label2->isVisible());
        test::RealClick(f.CheckBoxes[1], QPoint(8, f.CheckBoxes[1]->height() / 2));
        test::RealClick(f.BitBtn1);
    }, &shown);
    EXPECT_EQ(shown, QStringList({"nei DdT-", "nelle Fatture+", "nella Vendita al Dettaglio-", "da non trasferire-"}));
    EXPECT_EQ(mask, 1 + 2 + 4);
    flags(mask, true, [](TFormScaric& f) {
        // The button is hidden for orders and cannot be clicked, so its handler is called
        // directly. From 7 it clears everything, the hidden bit included.
        f.JvXPButton1Click();
        test::RealClick(f.BitBtn1);
    });
    EXPECT_EQ(mask, 0);

    // Output mode never shows box 5, so OK clears bit 5; "Annulla" keeps the mask.
    mask = 16 + 1;
    flags(mask, false, [](TFormScaric& f) {
        EXPECT_FALSE(f.CheckBoxes[4]->isVisible());
        EXPECT_FALSE(f.Label2->isVisible());
        test::RealClick(f.BitBtn1);
    });
    EXPECT_EQ(mask, 1);
    EXPECT_FALSE(flags(mask, false, [](TFormScaric& f) {
        // The box really loses its tick, so the unchanged mask shows that BitBtn2 throws the
        // change away.
        test::RealClick(f.CheckBoxes[0], QPoint(8, f.CheckBoxes[0]->height() / 2));
        EXPECT_FALSE(f.CheckBoxes[0]->isChecked());
        test::RealClick(f.BitBtn2);
    }));
    EXPECT_EQ(mask, 1);
}

}  // namespace
}  // namespace zel
