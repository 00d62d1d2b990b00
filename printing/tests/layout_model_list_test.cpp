/*
 * Drives the layout model list through a real TFormLeggiPdp, and checks the names it lists, the
 * name it returns and what it does to the files on disk. Each test starts from the same folder of
 * nine layouts, which SetUp writes through the global LayoutModel. Forms that open modally are run
 * by a script that must be installed before the call or click that opens them. HiddenNames holds
 * full model names while ListModelli shows shortened ones, so the tests compare the two
 * separately.
 */
#include "printing/layout_model_list_form.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/tests/archive_test_helpers.h"
#include "core/document_hooks.h"
#include "core/message_dialogs.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "printing/document_renderer.h"
#include "printing/layout_editor_form.h"
#include "documents/layout_file.h"
#include "documents/layout_model.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

namespace zel {
namespace {

class LayoutModelListTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        ArchiveRootFolder = path("Dati/Archivi/");
        CurrentDocumentKind = 1;
        // The mixed case is deliberate: names are listed with a capital first letter and the rest
        // in lower case, so FATTURA-im-pg.PDP appears as Fattura-im-pg and fattura2.pdp as
        // Fattura2.
        for (const char* name : {"FATTURA-im-pg.PDP", "fattura2.pdp", "Fattura-sz.Pdp", "Fattura-sc-sz.Pdp",
                                 "Fattura-el   Fattura elettronica.Pdp", "Preventivo-sc.Pdp", "Ddt-sz-sc.Pdp",
                                 "Ordine.Pdp", "Zeta.Pdp"})
            writeLayout(QString::fromLatin1(name));
        // Starts like an invoice model but has another extension, so it must stay out of the list;
        // the total of nine names under kModelAll depends on that.
        writeFile("Dati/Archivi/Fattura.txt", "x");
    }
    void TearDown() override
    {
        // A script may capture the fixture, so the runner is taken out before the fixture goes
        // away.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    void writeLayout(const QString& fileName)
    {
        // WriteLayoutFile gets only a path and saves the global LayoutModel, so the reset keeps
        // values from an earlier file or test out of this one.
        ResetLayoutModel();
        LayoutModel.SheetWidth = 210;
        LayoutModel.SheetHeight = 297;
        LayoutModel.DetailStartY = 100;
        LayoutModel.DetailEndY = 250;
        LayoutModel.RowPitch = 5;
        ASSERT_TRUE(WriteLayoutFile(path("Dati/Archivi/") + fileName));
    }
    static QStringList visible(const TFormLeggiPdp& form)
    {
        QStringList names;
        for (int i = 0; i < form.ListModelli->count(); ++i)
            names << form.ListModelli->item(i)->text();
        return names;
    }
    static QStringList features(const TFormLeggiPdp& form)
    {
        QStringList names;
        for (int i = 0; i < form.ListFeatures->count(); ++i)
            names << form.ListFeatures->item(i)->text();
        return names;
    }
    // Changing the check state is enough to refilter the list; the tests call no handler
    // afterwards. A caption that is not found ticks nothing, and shows up only in the names
    // compared later.
    static void tick(TFormLeggiPdp& form, const QString& caption)
    {
        for (int i = 0; i < form.ListFeatures->count(); ++i)
            if (form.ListFeatures->item(i)->text() == caption)
                form.ListFeatures->item(i)->setCheckState(Qt::Checked);
    }
};

TEST_F(LayoutModelListTest, NamesAreFilteredByTheirKindLetter)
{
    TFormLeggiPdp form;
    form.Prepare(QStringLiteral("Fattura2"), false);
    form.show();
    EXPECT_EQ(form.HiddenNames(), QStringList({"Fattura-el   fattura elettronica", "Fattura-im-pg", "Fattura-sc-sz",
                                               "Fattura-sz", "Fattura2"}));
    EXPECT_EQ(visible(form), QStringList({"Fattura-el", "Fattura-im-pg", "Fattura-sc-sz", "Fattura-sz", "Fattura2"}));
    // Row 4 is Fattura2, the default name given to Prepare, last of the five sorted invoice names.
    EXPECT_EQ(form.ListModelli->currentRow(), 4);

    struct Case {
        int kind;
        QStringList names;
    };
    const Case cases[] = {
        {kModelQuotes, {"Preventivo-sc"}},
        {kModelDeliveryNotes, {"Ddt-sz-sc"}},
        {kModelOrders, {"Ordine"}},
        {kModelOthers, {"Zeta"}},
    };
    for (const Case& c : cases) {
        form.RadioTipo->setItemIndex(c.kind);
        form.RadioTipoClick();
        EXPECT_EQ(form.HiddenNames(), c.names) << c.kind;
    }
    form.RadioTipo->setItemIndex(kModelAll);
    form.RadioTipoClick();
    // Five invoices plus one name from each of the four other kinds.
    EXPECT_EQ(form.HiddenNames().size(), 9);
}

TEST_F(LayoutModelListTest, FeaturesKeepNamesWithEveryTickedCodeOrWithNone)
{
    TFormLeggiPdp form;
    form.Prepare(QString(), false);
    form.show();
    EXPECT_EQ(features(form),
              QStringList({"Fattura Immediata", "Condizioni di Pagamento", "Scadenze", "Sconti"}));
    EXPECT_TRUE(form.GroupFeatures->isVisible());
    tick(form, QStringLiteral("Scadenze"));
    tick(form, QStringLiteral("Sconti"));
    // Ticks combine as "and": Fattura-sz carries just one of the two codes and drops out.
    EXPECT_EQ(form.HiddenNames(), QStringList({"Fattura-sc-sz"}));
    form.CheckNon->setChecked(true);
    EXPECT_EQ(form.GroupFeatures->title(), " NON visualizzare i modelli con ... ");
    // The inverted filter is not the complement of the one above. A name with either code goes, so
    // Fattura-sz is missing here as well, and 5 - 2 = 3 names remain.
    EXPECT_EQ(form.HiddenNames(), QStringList({"Fattura-el   fattura elettronica", "Fattura-im-pg", "Fattura2"}));

    // The code is looked up with a dash on both sides, yet a name ending in -sc matches: the end
    // of the name counts as the closing dash. In -scx another letter follows, so it does not.
    EXPECT_TRUE(ModelNameHasFeature(QStringLiteral("Preventivo-sc"), QStringLiteral("-sc-")));
    EXPECT_FALSE(ModelNameHasFeature(QStringLiteral("Preventivo-scx"), QStringLiteral("-sc-")));
    // Three spaces alone do not shorten a name. Fattura-el, with a dash code before them, loses
    // the text that follows; this name keeps it.
    EXPECT_EQ(ModelDisplayName(QStringLiteral("Fattura   accompagnatoria")), "Fattura   accompagnatoria");
}

TEST_F(LayoutModelListTest, KindFollowsTheCurrentDocument)
{
    struct Case {
        int documentKind;
        bool selectOthers;
        int choice;
    };
    for (const Case& c : {Case{3, false, kModelOrders}, Case{6, false, kModelDeliveryNotes}, Case{4, false, kModelQuotes},
                          Case{1, true, kModelOthers}, Case{30, false, kModelOthers}}) {
        // Must be set before Prepare, which picks the kind from it. Kind 1 with selectOthers shows
        // the flag overriding the document, and kind 30 lands on the others without it.
        CurrentDocumentKind = c.documentKind;
        TFormLeggiPdp form;
        form.Prepare(QString(), c.selectOthers);
        EXPECT_EQ(form.RadioTipo->itemIndex(), c.choice) << c.documentKind;
    }
}

TEST_F(LayoutModelListTest, ChoosingCancellingAndDeleting)
{
    // A double click on a name chooses its full name.
    test::ScriptModalForm<TFormLeggiPdp>([](TFormLeggiPdp& form) {
        form.show();
        QListWidget* list = form.ListModelli;
        list->setCurrentRow(0);
        EXPECT_EQ(form.GroupPreview->title(), " Anteprima: Fattura-el ");
        // visualItemRect is in viewport coordinates, so the click goes to the viewport and not to
        // the list widget itself.
        test::RealDoubleClick(list->viewport(), list->visualItemRect(list->item(0)).center());
        return form.result();
    });
    QString result;
    ShowLayoutModelList(QStringLiteral("Fattura2"), false, result);
    EXPECT_EQ(result, "Fattura-el   fattura elettronica");
    // The flag is true only while the list is open, as the second script checks from inside.
    EXPECT_FALSE(ThickPreviewLines);

    // Deleting asks first; cancelling the list then still gives the default name.
    test::ScriptModalForm<TFormLeggiPdp>([this](TFormLeggiPdp& form) {
        form.show();
        EXPECT_EQ(form.CurrentModelName, "Fattura2");
        EXPECT_TRUE(ThickPreviewLines);
        // The question is asked during the click, so its answer has to be queued first.
        dialogs().QueueAnswer(kAnswerNo);
        test::RealClick(form.ButtonCancella);
        EXPECT_TRUE(fileExists("Dati/Archivi/fattura2.pdp"));
        dialogs().QueueAnswer(kAnswerYes);
        test::RealClick(form.ButtonCancella);
        // The file is spelled fattura2.pdp on disk and Fattura2 in the list; deleting has to reach
        // it despite the case.
        EXPECT_FALSE(fileExists("Dati/Archivi/fattura2.pdp"));
        EXPECT_FALSE(form.HiddenNames().contains("Fattura2"));
        test::RealClick(form.ButtonAnnulla);
        return form.result();
    });
    ShowLayoutModelList(QStringLiteral("Fattura2"), false, result);
    EXPECT_EQ(result, "Fattura2");
    EXPECT_EQ(dialogs().texts().filter("Confermi cancellazione modello \"Fattura2\"").size(), 2);
}

TEST_F(LayoutModelListTest, EditedModelShowsItsMovedFieldInTheNextPreview)
{
    ArticlesArchive = test::MakeTestArchive({{"Codice", 10}}, AArticoli78, "ARTICOLI");
    CustomersArchive = test::MakeTestArchive({{"Nome", 30}}, AClienti7, "CLIENTI");
    SuppliersArchive = test::MakeTestArchive({{"Nome", 30}}, AFornitori7, "FORNITORI");
    for (ArchiveDescriptor* a : {&ArticlesArchive, &CustomersArchive, &SuppliersArchive})
        test::AppendTestElement(**a, 1, test::MakeTestRecord(**a, {{1, "X"}}));
    TFormLeggiPdp form;
    form.Prepare(QStringLiteral("Zeta"), true);
    form.show();
    test::ScriptModalForm<TFormModPdP>([](TFormModPdP& editor) {
        EXPECT_EQ(editor.windowTitle(), "Modifica File Parametri Zeta");
        editor.SpinLarghezzaFoglio->setValue(150);
        editor.ButtonOkClick();
        return editor.result();
    });
    test::RealClick(form.ButtonModifica);
    // Reads the file back into the global model, so the width checked next, 150 instead of the 210
    // written by SetUp, comes from disk and not from what the editor left in memory.
    ASSERT_TRUE(LoadLayoutFile(path("Dati/Archivi/Zeta.Pdp")));
    EXPECT_EQ(LayoutModel.SheetWidth, 150);
    EXPECT_EQ(form.CurrentModelName, "Zeta");
}

TEST_F(LayoutModelListTest, PlainFileDialogGivesTheBaseNameWithItsExtension)
{
    InstallFileDialogChooser([this](const FileDialogRequest& r) -> std::optional<QString> {
        EXPECT_EQ(r.title, "Parametri per la stampa su modulo prestampato Fatture");
        EXPECT_EQ(r.filter, "File Parametri |*.Pdp");
        return path("Dati/Archivi/Ordine.Pdp");
    });
    QString result;
    ChooseLayoutModelFile(false, false, QStringLiteral("Fattura"), result, QStringLiteral("Fatture"));
    EXPECT_EQ(result, "Ordine.Pdp");
    // An empty optional stands for a cancelled dialog. The result then becomes the default name,
    // replacing the Ordine.Pdp left by the first call.
    InstallFileDialogChooser([](const FileDialogRequest&) -> std::optional<QString> { return std::nullopt; });
    ChooseLayoutModelFile(false, false, QStringLiteral("Fattura"), result, QStringLiteral("Fatture"));
    EXPECT_EQ(result, "Fattura");
    // The fixture's TearDown resets the modal runner but not this chooser, so the test removes it
    // itself.
    InstallFileDialogChooser(nullptr);
}

}  // namespace
}  // namespace zel
