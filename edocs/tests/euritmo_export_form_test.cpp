/*
 * Exercises the Euritmo export form together with the settings file it loads and saves. Most cases
 * call the real entry points, ExportDocumentEuritmo or EditEuritmoSenderData, while a script given
 * to OnForm takes the user's place in the modal form. The result is judged by the files left on
 * disk, the dialogs raised and the number of times the form was shown. The script must be
 * installed before the entry point is called, and sender data must be saved first wherever the
 * form is not meant to ask for it.
 */
#include "archive/personalisation.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "edocs/euritmo_export_form.h"
#include "edocs/tests/euritmo_test_helpers.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>

namespace zel {
namespace {

class EuritmoExportFormTest : public test::EuritmoTest {
protected:
    void SetUp() override
    {
        EuritmoTest::SetUp();
        // Emptying this state after the base set-up leaves the settings file as the source of the
        // sender data, so a test that saves none meets a form without a sender.
        EuritmoExport = EuritmoExportState();
        FilconadSettings.RecordType = 3;
        FilconadSettings.SingleFile = true;
        AddRow("VITE8", "Vite da 8", 10, 1, "PZ");
    }
    void TearDown() override
    {
        // The installed script holds a pointer to this fixture, so it has to go before the fixture
        // is destroyed.
        InstallModalFormRunner(nullptr);
        EuritmoTest::TearDown();
    }

    // Runs the form through the given actions; counts the times it was shown.
    void OnForm(std::function<void(TFormExpEDI&)> act)
    {
        // The script runs where the modal loop would. Returning form.result() hands the caller
        // whatever the clicked button set, so the entry point's own return value is tested too. A
        // form that never appears is no error here, which the silent export relies on.
        test::ScriptModalFormIfShown<TFormExpEDI>([this, act](TFormExpEDI& form) {
            ++shown;
            // The form has to be visible before the actions run, because clicks, focus and
            // isVisible() depend on it.
            form.show();
            act(form);
            return form.result();
        });
    }

    static void SaveSender(const char* id, const char* name)
    {
        EuritmoSettingsFile settings;
        settings.sender.Texts[kEdiMitt1] = id;
        settings.sender.Texts[kRagSocF] = name;
        ASSERT_TRUE(WriteEuritmoSettingsFile(EuritmoSettingsFilePath(), settings));
    }

    // This name holds while SingleFile is on and PerDocumentCodes is off. With per-document codes
    // the "-9" drops out, as the silent export test shows.
    QString MessagePath() const { return BuildFilePath(EuritmoFolder(), "EDI_INVOIC-9."); }

    int shown = 0;
};

TEST_F(EuritmoExportFormTest, SettingsFileRoundTrip)
{
    EuritmoSettingsFile settings;
    settings.sender.SenderQualifierIndex = 2;
    // Each text carries its own index, so two fields swapped between writing and reading would be
    // noticed.
    settings.sender.PartyQualifierIndex = 3;
    for (int i = 0; i < kEuritmoSenderTextCount; ++i)
        settings.sender.Texts[size_t(i)] = QStringLiteral("valore %1").arg(i);
    // The maps cover a gap inside a list, a list with no entries and a short one, so that empty
    // entries and a zero count survive the round trip.
    settings.maps = {QStringList{"1", "2", "", "15"}, QStringList{}, QStringList{"20", "22"}};
    const QString file = EuritmoSettingsFilePath();
    ASSERT_TRUE(WriteEuritmoSettingsFile(file, settings));

    const QStringList lines = WrittenLines(file);
    EXPECT_EQ(lines[0], "2");
    EXPECT_EQ(lines[19], "valore 18");
    EXPECT_EQ(lines[20], "3");
    EXPECT_EQ(lines[81], kEuritmoSettingsMarker);
    EXPECT_EQ(lines[82], "v.1");
    EXPECT_EQ(lines[83], "4");
    EXPECT_EQ(lines[84], "1");
    EXPECT_EQ(lines[91], kEuritmoSettingsMarker);
    EXPECT_EQ(lines.size(), 84 + 4 * 8 + 1 + 1 + 2 * 8);

    // Lines a later version adds after an entry are passed over up to the marker.
    QStringList extended = lines;
    extended.insert(85, "aggiunta 1");
    extended.insert(86, "aggiunta 2");
    writeFile("Dati/Mitt_EDI.dat", (extended.join("\r\n") + "\r\n").toLatin1());

    EuritmoSettingsFile read;
    bool numericError = false;
    ASSERT_TRUE(ReadEuritmoSettingsFile(file, read, numericError));
    EXPECT_FALSE(numericError);
    EXPECT_TRUE(read.versioned);
    EXPECT_EQ(read.sender.SenderQualifierIndex, 2);
    EXPECT_EQ(read.sender.PartyQualifierIndex, 3);
    EXPECT_EQ(read.sender.Texts, settings.sender.Texts);
    EXPECT_EQ(read.maps, settings.maps);

    // A file of the first layout (no version line): the sender data only.
    writeFile("Dati/Mitt_EDI.dat", "0\r\nID\r\n");
    ASSERT_TRUE(ReadEuritmoSettingsFile(file, read, numericError));
    // The same object was filled by the versioned read above, so the reader has to reset this flag
    // and not merely leave it unset.
    EXPECT_FALSE(read.versioned);
    EXPECT_EQ(read.sender.Texts[kEdiMitt1], "ID");
}

TEST_F(EuritmoExportFormTest, GridsTakeOnlyAnswerNumbers)
{
    ExtraDataQuestions[0] = "Condizioni di pagamento";
    ExtraDataQuestions[32] = "Ultima domanda";
    TFormExpEDI form;
    form.LoadEuritmoSettings();  // no file: the default maps
    QTableWidget* grid = form.JvSg_Invoic;
    EXPECT_EQ(grid->rowCount(), 109);
    EXPECT_EQ(grid->item(0, 0)->text(), "Condizioni Pag.(f-PAT 53)");
    EXPECT_EQ(grid->item(0, 1)->text(), "1");
    EXPECT_EQ(grid->item(0, 2)->text(), "Condizioni di pagamento");
    EXPECT_EQ(grid->item(9, 1)->text(), "26");
    EXPECT_EQ(form.JvSg_Orders->item(3, 1)->text(), "24");

    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet_Agg);
    form.CheckBox2->setChecked(true);
    form.SetEuritmoSenderEditing();
    struct Case {
        const char* typed;
        const char* number;
        const char* question;
    };
    // Answer numbers run from 1 to 33, and number 33 shows question index 32. A number outside
    // that range empties both cells without a message; only text that is not a number, as typed
    // below, raises one.
    for (const Case& c : {Case{"33", "33", "Ultima domanda"}, Case{"34", "", ""}, Case{"0", "", ""}}) {
        grid->setFocus();
        grid->setCurrentCell(1, 1);
        test::RealKeyClicks(grid, c.typed);
        test::RealKeyClick(grid, Qt::Key_Return);
        EXPECT_EQ(grid->item(1, 1)->text(), c.number) << c.typed;
        EXPECT_EQ(grid->item(1, 2)->text(), c.question) << c.typed;
    }
    grid->setFocus();
    grid->setCurrentCell(2, 1);
    test::RealKeyClicks(grid, "ab");
    test::RealKeyClick(grid, Qt::Key_Return);
    EXPECT_EQ(grid->item(2, 1)->text(), "");
    EXPECT_EQ(dialogs().texts(), QStringList({"Errore: Dati numerici errati -> Numero Dato Aggiuntivo"}));

    // Saving writes the maps of the grids' item rows into zeuMulti.dat.
    form.SaveEuritmoSettings();
    // Reading the file back before comparing shows that the maps reached the disk and not just
    // memory.
    LoadSharedPersonalisationFile();
    // The two emptied cells stay as empty entries. Dropping them would shift the later items,
    // since an item is found by its position in the map.
    EXPECT_EQ(EuritmoDataItemMap(kEuritmoInvoic), "1|||15|16|17|18|19|20|26|");
    EXPECT_EQ(EuritmoDataItemMap(kEuritmoDesadv), "20|21|25|26|");

    form.BitBtn_RiprClick();
    EXPECT_EQ(grid->item(1, 1)->text(), "2");
    form.close();
}

TEST_F(EuritmoExportFormTest, SilentExportWritesWithoutShowingTheForm)
{
    SaveSender("8000001000005", "Ferramenta Rossi");
    // The code ends at "$", the qualifier at "|", and the rest is not written: the NAS line gets
    // F900 and VA.
    FilconadSettings.SupplierCode = "F900$VA|altro";
    // The script does nothing; it is installed so that an unwanted showing of the form would be
    // counted.
    OnForm([](TFormExpEDI&) {});
    ASSERT_TRUE(ExportDocumentEuritmo(true, kEuritmoInvoic));
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(FilconadSettings.RecordType, 3);  // put back after the export
    const QStringList lines = WrittenLines(MessagePath());
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(At(lines[0], 4, 38).trimmed(), "8000001000005");
    EXPECT_EQ(At(lines[1], 4, 23), "F900             VA ");
    EXPECT_TRUE(dialogs().shown().empty());

    // With several supplier codes the document's answer 28 gives it.
    FilconadSettings.PerDocumentCodes = true;
    CurrentDocumentHeader.REC.RISPOSTE3[27] = "F777|x";
    ASSERT_TRUE(ExportDocumentEuritmo(true, kEuritmoInvoic));
    // The changed setting also changes the file name, so this is a fresh file and its first NAS
    // belongs to the second export.
    EXPECT_EQ(At(Tagged(WrittenLines(BuildFilePath(EuritmoFolder(), "EDI_INVOIC.")), "NAS").value(0), 4, 20).trimmed(),
              "F777");
}

TEST_F(EuritmoExportFormTest, CancelWritesAndSavesNothing)
{
    SaveSender("8000001000005", "Ferramenta Rossi");
    const QByteArray saved = readFile("Dati/Mitt_EDI.dat");
    OnForm([](TFormExpEDI& form) {
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Exp);
        EXPECT_EQ(form.Label_Exp->text(), "Esportazione in formato Euritmo-INVOIC");
        EXPECT_EQ(form.Edit_nf_EDI->text(), "EDI_INVOIC-9.");
        EXPECT_EQ(form.BitBtn2->text(), "Annulla");
        // The click lands near the left edge, on the check indicator, because a check box ignores
        // clicks outside its indicator and label and the widget may be wider than both.
        test::RealClick(form.CheckBox1, QPoint(6, form.CheckBox1->height() / 2));
        form.SenderEdits[kRagSocF]->setText("Cambiata");
        test::RealClick(form.BitBtn2);
    });
    EXPECT_FALSE(ExportDocumentEuritmo(false, kEuritmoInvoic));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(QFile::exists(MessagePath()));
    // The edit made in the form must not reach the file, so it is compared byte for byte with the
    // copy taken before.
    EXPECT_EQ(readFile("Dati/Mitt_EDI.dat"), saved);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(EuritmoExportFormTest, ExportSavesTheEditedDataFirst)
{
    OnForm([](TFormExpEDI& form) {
        // No sender yet: the sender page, with editing on.
        EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet_Mitt);
        EXPECT_TRUE(form.CheckBox1->isChecked());
        EXPECT_TRUE(form.GroupBox_Mitt->isEnabled());
        form.SenderEdits[kEdiMitt1]->setText("  8000001000005 ");
        form.SenderEdits[kRagSocF]->setText("Ferramenta Rossi");
        form.ComboBox_Edi_Mitt_2->setCurrentIndex(1);
        // The first map item now points to answer 5, index 4 in RISPOSTE3. The text set there must
        // turn up in the PAT line, which proves that the export uses the map as edited on screen.
        form.JvSg_Invoic->item(0, 1)->setText("5");
        CurrentDocumentHeader.REC.RISPOSTE3[4] = "Rimessa diretta";
        // Number of due dates, then date and amount for each. Without a due date no PAT line would
        // be written and the map could not be checked.
        CurrentDocumentHeader.REC.sScadDoc = "1|15/03/2026|10,00|";
        form.PageControl1->setCurrentWidget(form.TabSheet_Exp);
        test::RealClick(form.BitBtn_Exp);
    });
    EXPECT_TRUE(ExportDocumentEuritmo(false, kEuritmoInvoic));
    EXPECT_EQ(dialogs().texts(), QStringList({"Attenzione: Inserire i dati relativi al Mittente e salvare",
                                              "Fine scrittura su file (Euritmo-INVOIC)"}));
    const QStringList lines = WrittenLines(MessagePath());
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(At(lines[0], 4, 42), QString("8000001000005").leftJustified(35) + "EN  ");
    EXPECT_EQ(At(Tagged(lines, "PAT").value(0), 53, 87).trimmed(), "Rimessa diretta");  // the edited map
    EuritmoSettingsFile settings;
    bool numericError = false;
    ASSERT_TRUE(ReadEuritmoSettingsFile(EuritmoSettingsFilePath(), settings, numericError));
    EXPECT_EQ(settings.sender.Texts[kEdiMitt1], "8000001000005");
    EXPECT_EQ(settings.sender.SenderQualifierIndex, 1);
    EXPECT_EQ(settings.maps[0].value(0), "5");
}

TEST_F(EuritmoExportFormTest, SenderDataOnly)
{
    SaveSender("8000001000005", "Ferramenta Rossi");
    OnForm([](TFormExpEDI& form) {
        EXPECT_EQ(form.windowTitle(), "Dati del Mittente utilizzati per il formato Euritmo");
        EXPECT_EQ(form.BitBtn2->text(), "Chiudi");
        EXPECT_FALSE(form.BitBtn_Exp->isVisible());
        EXPECT_FALSE(form.PageControl1->isTabVisible(form.PageControl1->indexOf(form.TabSheet_Exp)));
        EXPECT_TRUE(form.BitBtn_Salva1->isVisible());
        form.SenderEdits[kTelefono]->setText("011 555");
        test::RealClick(form.BitBtn_Salva1);
        EXPECT_FALSE(form.isVisible());  // saving closes it
    });
    // The result is false even though the data was saved, since nothing was exported. The settings
    // file read below is the proof of the saving.
    EXPECT_FALSE(EditEuritmoSenderData());
    EXPECT_FALSE(QFile::exists(MessagePath()));
    EuritmoSettingsFile settings;
    bool numericError = false;
    ASSERT_TRUE(ReadEuritmoSettingsFile(EuritmoSettingsFilePath(), settings, numericError));
    EXPECT_EQ(settings.sender.Texts[kTelefono], "011 555");
}

}  // namespace
}  // namespace zel
