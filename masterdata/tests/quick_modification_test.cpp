// "Modifica Rapida": the values of each kind of change written into the selected records on disk,
// the formula references, the checks before any record is touched and the dialog.
#include "masterdata/quick_modification.h"

#include "archive/archive_load.h"
#include "archive/archive_options.h"
#include "archive/field_values.h"
#include "archive/tests/archive_folder_helpers.h"
#include "core/format_codes.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "masterdata/archive_search.h"
#include "masterdata/masterdata_commands.h"
#include "masterdata/quick_modification_form.h"
#include "masterdata/tests/quick_modification_fixture.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/scripted_dialog_host.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <functional>
#include <vector>

namespace zel {
namespace {

TEST_F(QuickModificationTest, ProgressiveNumbersArePaddedToTheMinimumLength)
{
    select({1, 2, 3});
    QuickModification change;
    change.kind = kQuickProgressive;
    change.target = 6;
    change.start = 10;
    change.increment = 5;
    change.minimumLength = 4;
    change.description = "progressivo";
    ASSERT_TRUE(apply(change));
    EXPECT_EQ(onDisk(6), QStringList({"0010", "0015", "0020"}));
    EXPECT_EQ(inMemory(6), QStringList({"0010", "0015", "0020"}));
    EXPECT_EQ(dialogs().texts().last(), "Trasformazione archivio terminata");
    EXPECT_TRUE(GetSessionLogBuffer(1).contains("Modifica rapida dell'anagrafica Articoli - progressivo"));

    change.internalCode = true;
    change.minimumLength = 0;
    ASSERT_TRUE(apply(change));
    EXPECT_EQ(onDisk(6), QStringList({"1", "2", "3"}));
}

TEST_F(QuickModificationTest, CopiesAndTransfersOfWords)
{
    struct Case {
        int copyType;
        QStringList target;
        QStringList source;
    };
    const std::vector<Case> cases = {
        {kTransferFirstWord, {"Mario", "due", "Rossi"}, {"Rossi", "Bianchi", ""}},
        {kCopyLastWord, {"Rossi", "due", ""}, {"Mario Rossi", "Bianchi", "Rossi"}},
        {kTransferLastWord, {"Rossi", "due", ""}, {"Mario", "Bianchi", "Rossi"}},
        {kCopyUpperCase, {"MARIO ROSSI", "due", "ROSSI"}, {"Mario Rossi", "Bianchi", "Rossi"}},
        {kCopyPrefixSuffix, {"Sig. Mario Rossi !", "due", "Sig. Rossi !"}, {"Mario Rossi", "Bianchi", "Rossi"}},
    };
    for (const Case& c : cases) {
        SetUp();  // a fresh archive each time
        QuickModification change;
        change.kind = kQuickCopy;
        change.target = 6;
        change.source = 2;
        change.copyType = c.copyType;
        change.prefix = " Sig. ";
        change.suffix = "!";
        ASSERT_TRUE(apply(change));
        EXPECT_EQ(onDisk(6), c.target) << c.copyType;
        EXPECT_EQ(onDisk(2), c.source) << c.copyType;
        TearDown();
    }
    SetUp();
}

// A transfer whose rest the source field cannot take (a number field left with "inf"): the element
// keeps both fields as they were and the closing message names it under the source field.
TEST_F(QuickModificationTest, ATransferWhoseRestTheSourceCannotTakeLeavesTheElementAndNamesIt)
{
    ELEM* first = articles()->PE();
    QString text = record({"A1", "Mario Rossi", "1.250,00", "5 inf", "PZ", "uno"});
    ASSERT_TRUE(ApriArchivio(articles(), true, false));
    UpdateElementRecord(articles(), first, text);
    CHIUDI_ARC_REC(articles());
    QuickModification change;
    change.kind = kQuickCopy;
    change.target = 6;
    change.source = 4;
    change.copyType = kTransferFirstWord;
    ASSERT_TRUE(apply(change));
    EXPECT_EQ(onDisk(6), QStringList({"uno", "due", ""}));
    EXPECT_EQ(onDisk(4), QStringList({"5 inf", "1", ""}));
    EXPECT_EQ(inMemory(6), QStringList({"uno", "due", ""}));
    const QString closing = dialogs().texts().last();
    EXPECT_TRUE(closing.contains("Trasformazione archivio terminata"));
    EXPECT_TRUE(closing.contains("non entra nel campo \"Quantita\" o non è un numero: 1 elementi (A1)"))
        << closing.toStdString();
}

// Values wider than the target field: a formula price or a typed constant that the price field
// (12 characters) cannot hold whole is not written cut into another number; those articles keep
// their price and the closing message names them. A text is cut to its field and named as well.
TEST_F(QuickModificationTest, ValuesWiderThanTheFieldAreNotCutIntoOtherNumbers)
{
    struct Case {
        const char* name;
        int kind;
        int target;
        const char* value;  // the formula or the constant
        QStringList stored;
        const char* named;  // in the closing message; null when it says only that it ended
        bool stop = false;  // "Continuo trasformazione" answered no at an evaluation error
    };
    const Case cases[] = {
        {"formula far above the field", kQuickFormula, 3, "@03*1000000000", {"1.250,00", "10,00", "3,50"},
         "non entra nel campo \"Prezzo\" o non è un numero: 2 elementi (A1, A3)"},
        {"constant of fourteen digits", kQuickConstant, 3, "12345678901234", {"1.250,00", "10,00", "3,50"},
         "2 elementi (A1, A3)"},
        {"formula whose result is infinite", kQuickFormula, 3, "10^400", {"1.250,00", "10,00", "3,50"},
         "2 elementi (A1, A3)"},
        {"constant that fits", kQuickConstant, 3, "99,50", {"99,50", "10,00", "99,50"}, nullptr},
        {"text longer than the notes", kQuickConstant, 6, "Consegna entro fine mese", {"Consegna entro fine", "due",
         "Consegna entro fine"}, "Testo troncato alla lunghezza del campo \"Note\": 2 elementi (A1, A3)"},
        // The first article's result is too wide, the third's a division by its empty quantity.
        {"formula stopped after a value too wide", kQuickFormula, 3, "@03*1000000000/@04",
         {"1.250,00", "10,00", "3,50"}, "non entra nel campo \"Prezzo\" o non è un numero: 1 elementi (A1)", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();  // a fresh archive each time
        dialogs().Clear();
        dialogs().SetDefaultAnswer(c.stop ? kAnswerNo : kAnswerYes);
        QuickModification change;
        change.kind = c.kind;
        change.target = c.target;
        change.useFormula = c.kind == kQuickFormula;
        change.formula = QString::fromUtf8(c.value);
        change.constant = QString::fromUtf8(c.value);
        apply(change);
        EXPECT_EQ(onDisk(c.target), c.stored);
        EXPECT_EQ(inMemory(c.target), c.stored);
        const QString closing = dialogs().texts().isEmpty() ? QString() : dialogs().texts().last();
        EXPECT_TRUE(closing.contains(c.stop ? "Trasformazione archivio interrotta" : "Trasformazione archivio terminata"))
            << closing.toStdString();
        if (c.named) {
            EXPECT_TRUE(closing.contains(QString::fromUtf8(c.named))) << closing.toStdString();
        }
        for (const QString& text : dialogs().texts())
            EXPECT_FALSE(text.contains("inf") && !text.contains("Trasformazione")) << text.toStdString();
    }
}

TEST_F(QuickModificationTest, FormulasSubstituteFieldsWithoutThousandsPoints)
{
    QuickModification change;
    change.kind = kQuickFormula;
    change.target = 3;
    change.formula = "@03*2";
    ASSERT_TRUE(apply(change));
    EXPECT_EQ(onDisk(3), QStringList({"2.500,00", "10,00", "7,00"}));

    // "@100" is the hundredth field, not the tenth followed by a zero.
    ArchiveDescriptor wide;
    NewArchiveDescriptor(wide, AClienti7, "LARGO");
    wide->Arita = 100;
    QString text;
    for (int n = 1; n <= 100; ++n) {
        wide->DatiCampi[n].InizioCampo = 3 * (n - 1) + 1;
        wide->DatiCampi[n].LunghCampo = 3;
        text += QString::number(n).leftJustified(3, u' ');
    }
    EXPECT_EQ(SubstituteFormulaFields(wide.get(), text, "@100+@10-@01", true), "100+10-1");
    EXPECT_EQ(SubstituteFormulaFields(wide.get(), text, "@1000", false), "1000");  // @100 then "0"
}

TEST_F(QuickModificationTest, ChecksBeforeTheLoopTouchNoRecord)
{
    const QByteArray before = readFile("Dati/Archivi/ARTICOLI.A1R");
    QuickModification random;
    random.kind = kQuickRandom;
    random.target = 6;
    random.from = 5;
    random.to = 3;
    EXPECT_FALSE(apply(random));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Intervallo Da 5 A 3 sbagliato"));
    QuickModification formula;
    formula.kind = kQuickFormula;
    formula.target = 3;
    EXPECT_FALSE(apply(formula));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Formula non definita"));
    formula.useFormula = false;
    EXPECT_FALSE(apply(formula));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Nessuna scelta effettuata"));
    QuickModification copy;
    copy.kind = kQuickCopy;
    copy.target = 6;
    EXPECT_FALSE(apply(copy));
    EXPECT_TRUE(dialogs().texts().last().endsWith("Campo non definito"));
    EXPECT_EQ(readFile("Dati/Archivi/ARTICOLI.A1R"), before);
    EXPECT_FALSE(GetSessionLogBuffer(1).contains("Modifica rapida"));
}

// The article's quantity changed by the run, as its target or as the source a transfer takes its word
// from, leaves one movement per changed article in the ledger; a copy out of it leaves none.
TEST_F(QuickModificationTest, TheQuantityFieldLeavesAMovementPerChangedArticle)
{
    struct Movement {
        int type;
        QString oldQuantity, newQuantity, code, unit, cause;
    };
    struct Case {
        const char* what;
        int kind;
        int copyType;
        int target;
        int source;
        std::vector<Movement> expected;
    };
    const Case cases[] = {
        // The first article had 5 already: only the third moves.
        {"a constant into the quantity", kQuickConstant, 0, 4, 0,
         {{10, "", "5", "A3", "KG", "Modifica Rapida dell’Anagrafica"}}},
        // Its only word goes to the notes: the quantity is emptied.
        {"the first word transferred out of the quantity", kQuickCopy, kTransferFirstWord, 6, 4,
         {{10, "5", "", "A1", "PZ", "Modifica Rapida dell’Anagrafica"}}},
        {"the last word transferred out of the quantity", kQuickCopy, kTransferLastWord, 6, 4, {}},
        {"the first word copied out of the quantity", kQuickCopy, kCopyFirstWord, 6, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();  // a fresh archive each time
        std::vector<Movement> movements;
        QuickModifyQuantityMovement = [&](int type, int, int, int, const QString&, const QString& oldQuantity,
                                          const QString& newQuantity, const QString& code, const QString&,
                                          const QString& unit, const QString&, const QString& cause) {
            movements.push_back({type, oldQuantity, newQuantity, code, unit, cause});
        };
        QuickModification change;
        change.kind = c.kind;
        change.target = c.target;
        change.source = c.source;
        change.copyType = c.copyType;
        change.constant = "5";
        ASSERT_TRUE(apply(change));
        ASSERT_EQ(movements.size(), c.expected.size());
        for (std::size_t i = 0; i < movements.size(); ++i) {
            EXPECT_EQ(movements[i].type, c.expected[i].type);
            EXPECT_EQ(movements[i].oldQuantity, c.expected[i].oldQuantity);
            EXPECT_EQ(movements[i].newQuantity, c.expected[i].newQuantity);
            EXPECT_EQ(movements[i].code, c.expected[i].code);
            EXPECT_EQ(movements[i].unit, c.expected[i].unit);
            EXPECT_EQ(movements[i].cause, c.expected[i].cause);
        }
        // What the ledger was told is what the article now holds.
        for (const Movement& m : movements) {
            const qsizetype at = onDisk(1).indexOf(m.code);
            ASSERT_GE(at, 0);
            EXPECT_EQ(onDisk(4)[at], m.newQuantity);
        }
        QuickModifyQuantityMovement = nullptr;
        TearDown();
    }
    SetUp();
}

TEST_F(QuickModificationTest, KeyFieldsAreConfirmedFirst)
{
    dialogs().QueueAnswer(kAnswerNo);
    EXPECT_FALSE(ConfirmKeyFieldChange(articles(), 1));
    EXPECT_EQ(dialogs().texts().last(), "Sei sicuro di voler modificare il Codice Articolo");
    const auto asked = dialogs().shown().size();
    EXPECT_TRUE(ConfirmKeyFieldChange(articles(), 6));
    EXPECT_EQ(dialogs().shown().size(), asked);

    ArchiveDescriptor customers;
    NewArchiveDescriptor(customers, AClienti7, "CLIENTI");
    customers->Arita = 3;
    customers->DAT.CorrCampiDef3[1] = 2;
    dialogs().QueueAnswer(kAnswerYes);
    EXPECT_TRUE(ConfirmKeyFieldChange(customers.get(), 2));
    EXPECT_EQ(dialogs().texts().last(), "Sei sicuro di voler modificare la Ragione Sociale");
}

TEST_F(QuickModificationTest, TheDialogRunsAfterTheSearchAndRemembersItsTarget)
{
    std::vector<int> targets;
    test::ScriptModalForm<TFormArModR>([&](TFormArModR& form) {
        form.show();
        targets.push_back(form.TargetItem());
        EXPECT_EQ(form.ComboCampo->itemText(5), "06  Note");
        if (targets.size() == 1) {
            EXPECT_EQ(form.TargetItem(), 5);  // the last item without a remembered one
            form.ComboCampo->setCurrentIndex(4);
            form.RadioGroupTipo->setItemIndex(kQuickConstant);
            form.RadioGroupTipoClick();
            EXPECT_TRUE(form.LabelDescrizione[0]->text().startsWith(
                "Inserisce nel campo \"Unita\" dei 2 elementi ricercati il seguente valore"));
            form.EditValore->setFocus();
            test::RealKeyClicks(form.EditValore, "nr");
            test::RealClick(form.BitBtnModifica);
            EXPECT_FALSE(form.isVisible());
        } else {
            test::RealClick(form.BitBtnChiudi);
        }
        return form.result();
    });
    int searches = 0;
    QuickModifyElementSearch = [&](RecArchivio*, const QString& caption) {
        EXPECT_EQ(caption, "Articoli da modificare rapid.");
        return ++searches <= 2;
    };
    ShowArchiveQuickModify(articles(), 1);
    QuickModifyElementSearch = nullptr;
    EXPECT_EQ(targets, std::vector<int>({5, 4}));
    EXPECT_EQ(onDisk(5), QStringList({"nr", "PZ", "nr"}));
}

}  // namespace
}  // namespace zel
