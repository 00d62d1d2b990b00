// "Aggiorna Dettaglio": the field list, the stored "S"/"N" choice, and confirming or cancelling
// with real clicks.

#include "core/modal_forms.h"
#include "documents/refresh_fields_dialog.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QListWidget>
#include <QPushButton>

#include <functional>

namespace zel {
namespace {

// Runs the dialog that chooses which detail fields to refresh and checks how its string of "S" and
// "N" letters is read and written. The letters match the fields by position, and the caller's
// string is both the starting state and, on confirmation, the result. The run helper scripts the
// form, optionally records the first state of the list, applies the clicks and returns the
// dialog's answer.
class RefreshFieldsDialogTest : public test::ProgramFolderTest {
protected:
    void TearDown() override
    {
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }
    // Runs the dialog with the actions applied to the shown form.
    bool run(const QString& fields, QString& choice, std::function<void(TFormpAggDet&)> act,
             QStringList* shown = nullptr)
    {
        test::ScriptModalForm<TFormpAggDet>([&](TFormpAggDet& form) {
            form.show();
            // The list is recorded before act runs, so it shows what the stored choice produced
            // and not the effect of the clicks. An item reads as its name with "+" or "-".
            if (shown) {
                for (int i = 0; i < form.CheckListBox1->count(); ++i)
                    *shown << form.CheckListBox1->item(i)->text() +
                                  (form.CheckListBox1->item(i)->checkState() == Qt::Checked ? "+" : "-");
            }
            act(form);
            form.hide();
            return form.result();
        });
        return ShowRefreshDetailFieldsDialog(fields, choice);
    }
};

TEST_F(RefreshFieldsDialogTest, StoredChoiceChecksTheFields)
{
    struct Case {
        QString choice;
        QStringList shown;
    };
    // In the third case the letters beyond the three fields are ignored: "SNSSS" gives checked,
    // unchecked, checked.
    const Case cases[] = {
        {QString(), {"Descrizione+", "Prezzo+", "IVA+"}},                 // first use: all checked
        {QStringLiteral("NS"), {"Descrizione-", "Prezzo+", "IVA-"}},      // shorter: new fields unchecked
        {QStringLiteral("SNSSS"), {"Descrizione+", "Prezzo-", "IVA+"}},
    };
    for (const Case& c : cases) {
        QString choice = c.choice;
        QStringList shown;
        EXPECT_TRUE(run(QStringLiteral("Descrizione|Prezzo|IVA|"), choice,
                        [](TFormpAggDet& f) { test::RealClick(f.BitBtn_Aggiorna); }, &shown));
        EXPECT_EQ(shown, c.shown);
        // Confirming rewrites the choice with one letter per field, so a stored string of two or
        // five letters comes back with three.
        EXPECT_EQ(choice.size(), 3);
    }
}

TEST_F(RefreshFieldsDialogTest, OnlyAggiornaConfirmsTheNewChoice)
{
    QString choice = QStringLiteral("SSS");
    EXPECT_FALSE(run(QStringLiteral("A|B|C|"), choice, [](TFormpAggDet& f) {
        test::RealClick(f.Button_DeselTutti);
        test::RealClick(f.BitBtn_Annulla);
    }));
    // The boxes were all cleared before the cancel, so an unchanged "SSS" proves that edits reach
    // the caller only on confirmation.
    EXPECT_EQ(choice, "SSS");

    EXPECT_FALSE(run(QStringLiteral("A|B|C|"), choice, [](TFormpAggDet& f) {
        test::RealClick(f.Button_DeselTutti);
        // Closing the window without a button counts as cancelling.
        f.close();
    }));
    EXPECT_EQ(choice, "SSS");

    EXPECT_TRUE(run(QStringLiteral("A|B|C|"), choice, [](TFormpAggDet& f) {
        test::RealClick(f.Button_DeselTutti);
        // Only the third box is ticked after all were cleared, which gives "NNS".
        f.CheckListBox1->item(2)->setCheckState(Qt::Checked);
        test::RealClick(f.BitBtn_Aggiorna);
    }));
    EXPECT_EQ(choice, "NNS");

    // This run starts from "NNS", so "SSS" can only come from the select-all button.
    EXPECT_TRUE(run(QStringLiteral("A|B|C|"), choice, [](TFormpAggDet& f) {
        test::RealClick(f.Button_SelTutti);
        test::RealClick(f.BitBtn_Aggiorna);
    }));
    EXPECT_EQ(choice, "SSS");
}

TEST_F(RefreshFieldsDialogTest, FieldListGivesOneItemPerName)
{
    TFormpAggDet form;
    // No closing bar here and still two items, while the lists with a closing bar above give no
    // extra item for it.
    form.FillFieldList(QStringLiteral("Codice|Prezzo"));
    EXPECT_EQ(form.CheckListBox1->count(), 2);
    EXPECT_EQ(form.CheckListBox1->item(1)->text(), "Prezzo");
    // Filling again replaces the old items, so the count falls from 2 to 1. Even a null list
    // leaves one item, which is unchecked and read as "N".
    form.FillFieldList(QString());
    EXPECT_EQ(form.CheckListBox1->count(), 1);
    EXPECT_EQ(form.ReadFieldChoice(), "N");
}

}  // namespace
}  // namespace zel
