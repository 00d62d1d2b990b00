// "Dati Riepilogo": the choice handed back for the range modes, books and the kind's document
// range; the collection period; the saved configuration and the default range of the collections
// summary; the rules that show the special summaries and the collection period; and the main path
// through ChooseSummaryDocuments with real clicks and keys.

#include "docflow/summary_choice_form.h"

#include "archive/personalisation.h"
#include "archive/workspace.h"
#include "core/dates.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/radio_group.h"
#include "docflow/tests/qstring_print.h"
#include "documents/document_kinds.h"
#include "documents/document_numbers.h"
#include "documents/document_services.h"
#include "documents/document_parameters.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <functional>

namespace zel {
namespace {

// Check boxes and radio buttons take a click on their box, not anywhere in a wide cell.
void tick(QAbstractButton* button)
{
    test::RealClick(button, QPoint(6, button->height() / 2));
}

// Tests share global state: today is fixed at 20 May 2024, and the current kind, year and series
// are globals read when a form opens. A test therefore sets the kind and stores its numbers first,
// then calls open(), and reads the result through choice().
class SummaryChoiceFormTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        test::ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path("Dati/Archivi")));
        // The number files written by the tests land in this folder; the range test empties it
        // between its cases. The path ends in a slash here, while mkpath above is given it without
        // one.
        ArchiveRootFolder = path("Dati/Archivi/");
        // The expected dates further down are worked out from this day: 1 May as the default
        // start, 19 May as yesterday and 31 May as the end of the month.
        TodayDay = 20;
        TodayMonth = 5;
        TodayYear = 2024;
        InstallDocumentServices();
        useKind(1);
    }

    void TearDown() override
    {
        // The runner installed by a test holds references to that test's local variables, so it
        // has to go before another test could open a modal form through it.
        InstallModalFormRunner(nullptr);
        test::ProgramFolderTest::TearDown();
    }

    // The kind goes through globals and not through the form's constructor, so this has to run
    // before open(). It also puts the series back to the first book.
    static void useKind(int kind)
    {
        CurrentDocumentKind = kind;
        CurrentDocumentYear = 2024;
        SetCurrentSeriesIndex(0);
    }

    // The last number of a book of the current kind in 2024.
    static void storeLastNumber(int book, int last)
    {
        // The book and the number are passed to WriteLastDocumentNumber through globals. The
        // series goes back to 0 afterwards, so that a form opened next starts on the first book
        // and not on the one just written.
        SetCurrentSeriesIndex(book);
        CurrentDocumentNumber = last;
        ASSERT_TRUE(WriteLastDocumentNumber());
        SetCurrentSeriesIndex(0);
    }

    // "Un intervallo di documenti pari a" of the kind's parameters.
    static void storeDocumentRange(int n)
    {
        // The load comes before the assignment; the other way round it could put the range already
        // on file back over the new one.
        LoadCurrentDocumentParameters();
        UserDocumentParameters.SummaryDocumentRange = n;
        ASSERT_TRUE(WriteDocumentParameterFile(GetDocumentParamsFileName(CurrentDocumentKind)));
    }

    // Gives a prepared form that is neither shown nor run as a modal dialog. Tests that check
    // isVisible or send clicks call show() themselves; the others set the controls from code.
    static std::unique_ptr<TFormRiepDt> open(int mode)
    {
        auto form = std::make_unique<TFormRiepDt>(mode);
        form->Prepare();
        return form;
    }

    static SummarySelection choice(const TFormRiepDt& form)
    {
        // An EXPECT is used because an ASSERT can only return from a void function. If the form
        // refuses, the test is marked as failed and goes on with what the selection holds.
        SummarySelection s;
        EXPECT_TRUE(form.BuildSelection(s));
        return s;
    }
};

// Each case stores a last number and a document range, opens the form and reads the two number
// fields. It then takes the choice twice, first with "tutti" still in force and then with the
// fields in force.
TEST_F(SummaryChoiceFormTest, NumberRangeFollowsTheBookAndTheKindsDocumentRange)
{
    struct Case {
        const char* name;
        int last;  // -1: no number file
        int n;     // the kind's document range
        int mode;
        int from, to;
    };
    // With 150 documents a range of 20 starts at 150 - 20 + 1 = 131. A negative range is a fixed
    // start, so -100 gives 100. With 15 documents the same 20 would start at -4 and is raised to
    // 1. Without a number file the fields show 1 and 0, and mode 2 ignores the range.
    const Case cases[] = {
        {"no documents yet", -1, 0, 1, 1, 0},
        {"150 documents", 150, 0, 1, 1, 150},
        {"the last 20", 150, 20, 1, 131, 150},
        {"from number 100", 150, -100, 1, 100, 150},
        {"more than there are", 15, 20, 1, 1, 15},
        {"only for the summary modes", 150, 20, 2, 1, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Files left by the case before would give this one a last number it should not have, so
        // the folder is emptied first.
        for (const QString& f : QDir(path("Dati/Archivi")).entryList(QDir::Files))
            QFile::remove(path("Dati/Archivi/") + f);
        if (c.last >= 0)
            storeLastNumber(0, c.last);
        // The range is written even when it is 0, so that the value of the preceding case does not
        // carry over.
        storeDocumentRange(c.n);
        auto form = open(c.mode);
        EXPECT_EQ(form->SpinDa->value(), c.from);
        EXPECT_EQ(form->SpinA->value(), c.to);

        // "tutti" gives every number whatever the fields hold; "da N." the fields.
        SummarySelection s = choice(*form);
        // An open range is written as 1 to 99999999, for the numbers and for the date keys alike,
        // so whoever takes the selection needs no separate flag for "no limit".
        EXPECT_EQ(s.FromNumber, 1);
        EXPECT_EQ(s.ToNumber, 99999999);
        EXPECT_EQ(s.FromDate, 1);
        EXPECT_EQ(s.ToDate, 99999999);
        EXPECT_EQ(s.FirstYear, 2024);
        EXPECT_EQ(s.LastYear, 2024);
        EXPECT_EQ(s.Series, "A");
        // The form is not shown here, so the button is set from code. The fields kept their values
        // while "tutti" was in force and now reach the selection unchanged.
        form->RadioDaN->setChecked(true);
        s = choice(*form);
        EXPECT_EQ(s.FromNumber, c.from);
        EXPECT_EQ(s.ToNumber, c.to);
    }
}

TEST_F(SummaryChoiceFormTest, SeveralBooksTakeEveryNumberAndARealChangeRefreshes)
{
    // The number of books is set before the form opens, as the book buttons and the list of books
    // must offer A, B and C. The third book gets no last number.
    SetSeriesCount(3);
    storeLastNumber(0, 40);
    storeLastNumber(1, 7);
    auto form = open(1);
    form->show();
    EXPECT_EQ(form->SpinA->value(), 40);
    // With "tutti" in force the number fields would not count; this makes the selection depend on
    // them.
    tick(form->RadioDaN);

    // Another book reads its own last number.
    tick(form->RadioBoll->buttons()->button(1));
    EXPECT_EQ(form->SpinA->value(), 7);
    EXPECT_EQ(choice(*form).Series, "B");

    // The last number belongs to one book, 40 for A and 7 for B, so neither can limit several
    // books together. The fields open up to the whole range instead.
    tick(form->CheckPiuBoll);
    ASSERT_TRUE(form->CheckListBoll->isVisible());
    EXPECT_EQ(form->SpinDa->value(), 1);
    EXPECT_EQ(form->SpinA->value(), 99999999);
    // Only the second and third entries are ticked here, yet "ABC" is expected, so the first one
    // has to be ticked already when the list appears.
    form->CheckListBoll->item(1)->setCheckState(Qt::Checked);
    form->CheckListBoll->item(2)->setCheckState(Qt::Checked);
    SummarySelection s = choice(*form);
    EXPECT_EQ(s.Series, "ABC");
    EXPECT_EQ(s.FromNumber, 1);
    EXPECT_EQ(s.ToNumber, 99999999);

    // No book ticked: no choice.
    test::RealClick(form->ButtonTutti);
    // All three books were ticked, so the click clears them and the caption turns to the opposite
    // action. BuildSelection must then return false, since a selection without a book would match
    // nothing.
    EXPECT_EQ(form->ButtonTutti->text(), "Attiva tutti");
    EXPECT_FALSE(form->BuildSelection(s));

    // Unticking reads the chosen book again.
    tick(form->CheckPiuBoll);
    // B is still the chosen book, so its 7 comes back and not the 40 of the first book.
    EXPECT_EQ(form->SpinA->value(), 7);
}

TEST_F(SummaryChoiceFormTest, DatesAndCollectionPeriodGiveTheirKeys)
{
    auto form = open(1);
    form->show();
    // The year's default range: the 1st of this month to the end of the year.
    EXPECT_EQ(form->DateDa->date(), QDate(2024, 5, 1));
    EXPECT_EQ(form->DateA->date(), QDate(2024, 12, 31));

    tick(form->RadioDaData);
    // With a date range the year field has no use: the years are taken from the two dates, here
    // 2023 and 2024.
    EXPECT_FALSE(form->SpinAnno->isVisible());
    form->DateDa->setDate(QDate(2023, 12, 15));
    form->DateA->setDate(QDate(2024, 1, 15));
    // This click comes first because it brings up the two collection states; until then there is
    // no visible button for the next click.
    tick(form->CheckAltri);
    tick(form->RadioNonIncassati);
    form->DateIncA->setDate(QDate(2024, 3, 31));
    SummarySelection s = choice(*form);
    EXPECT_EQ(s.FromNumber, 1);
    EXPECT_EQ(s.ToNumber, 99999999);
    // MakeDateKey31 takes day, month and year, the reverse of QDate's order.
    EXPECT_EQ(s.FromDate, MakeDateKey31(15, 12, 2023));
    EXPECT_EQ(s.ToDate, MakeDateKey31(15, 1, 2024));
    EXPECT_EQ(s.FirstYear, 2023);
    EXPECT_EQ(s.LastYear, 2024);
    EXPECT_EQ(s.CollectionState, 2);
    // "Not collected" has a single limit, the to date. The lower end is therefore the fixed 1
    // January 1980, whatever the hidden from field holds.
    EXPECT_EQ(s.CollectionFrom, MakeDateKey31(1, 1, 1980));
    EXPECT_EQ(s.CollectionTo, MakeDateKey31(31, 3, 2024));

    // The period combo works from the year of the from date.
    form->PeriodSelect(14);
    EXPECT_EQ(form->DateDa->date(), QDate(2023, 4, 1));
    EXPECT_EQ(form->DateA->date(), QDate(2023, 6, 30));
    // Entry 19 is yesterday. It is counted from today, 20 May 2024, so it brings the dates back
    // from 2023 to 2024.
    form->PeriodSelect(19);
    EXPECT_EQ(form->DateDa->date(), QDate(2024, 5, 19));
    EXPECT_EQ(form->DateA->date(), QDate(2024, 5, 19));
    test::RealClick(form->ButtonOggiMese);
    EXPECT_EQ(form->DateA->date(), QDate(2024, 5, 31));
}

TEST_F(SummaryChoiceFormTest, SpecialSummariesAndTheCollectionPeriodShowByModeAndKind)
{
    struct Case {
        int kind;
        int mode;
        bool altri;
        bool detail;
        bool margin;
        bool einvoices;
        bool search;
    };
    // Read by pairs: kind 5 loses only the margin against kind 1, and kind 2 loses the collection
    // period and the electronic invoices. Mode 0 has no special summaries but keeps the search,
    // mode 2 drops the search too, and kind 6 in mode 4 shows none of the five.
    const Case cases[] = {
        {1, 1, true, true, true, true, true},      {5, 1, true, true, false, true, true},
        {2, 1, false, true, true, false, true},    {1, 0, false, false, false, true, true},
        {1, 2, false, false, false, true, false},  {6, 4, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("kind %1 mode %2").arg(c.kind).arg(c.mode).toStdString());
        useKind(c.kind);
        auto form = open(c.mode);
        form->show();
        EXPECT_EQ(form->CheckAltri->isVisible(), c.altri);
        EXPECT_EQ(form->CheckDettaglio->isVisible(), c.detail);
        EXPECT_EQ(form->CheckMargine->isVisible(), c.margin);
        EXPECT_EQ(form->RadioFattEl->isVisible(), c.einvoices);
        EXPECT_EQ(form->GroupSeleziona->isVisible(), c.search);
        // This box depends on the mode alone, so it needs no column in the table.
        EXPECT_EQ(form->CheckConsenti->isVisible(), c.mode == 0);
        // The layout is checked again for each case, with the form shown, because each combination
        // leaves a different set of controls visible.
        EXPECT_TRUE(test::FormCheckFaults(form.get()).isEmpty()) << test::FormCheckFaults(form.get()).join('\n').toStdString();
    }

    // The loop ends with kind 6 current, so the invoices are chosen again before the next form
    // opens.
    useKind(1);
    auto form = open(1);
    form->show();
    // One special summary at a time; "Per Categoria" hides the search.
    tick(form->CheckCategoria);
    EXPECT_FALSE(form->CheckDettaglio->isEnabled());
    EXPECT_FALSE(form->CheckIva->isEnabled());
    EXPECT_FALSE(form->GroupSeleziona->isVisible());
    EXPECT_FALSE(form->CheckAltri->isVisible());
    EXPECT_TRUE(choice(*form).Category);
    tick(form->CheckCategoria);
    EXPECT_TRUE(form->CheckDettaglio->isEnabled());

    // "Altri ..." gives way to the two states; one chosen hides the first filter and the special
    // summaries; a double click clears it.
    form->RadioFilt1->setItemIndex(1);
    // The index is set from code, so the visibility is brought up to date by hand before it is
    // checked.
    form->UpdateControls();
    EXPECT_FALSE(form->CheckAltri->isVisible());
    // The first filter has to be back at its first entry for "Altri ..." to show again, or the
    // click below would have nothing to land on.
    form->RadioFilt1->setItemIndex(0);
    form->UpdateControls();
    tick(form->CheckAltri);
    EXPECT_FALSE(form->CheckAltri->isVisible());
    tick(form->RadioIncassati);
    EXPECT_FALSE(form->RadioFilt1->isVisible());
    EXPECT_FALSE(form->CheckDettaglio->isVisible());
    EXPECT_TRUE(form->DateIncDa->isVisible());
    EXPECT_EQ(form->LabelIncAl->text(), "al");
    // The one remaining date is an upper limit, so the from field goes and the label changes from
    // "al" to "prima del".
    tick(form->RadioNonIncassati);
    EXPECT_FALSE(form->DateIncDa->isVisible());
    EXPECT_EQ(form->LabelIncAl->text(), "prima del");
    // A plain click cannot clear a radio button that is already chosen, so the double click is the
    // way back to state 0. It is aimed at the button's circle, as in tick.
    test::RealDoubleClick(form->RadioNonIncassati, QPoint(6, form->RadioNonIncassati->height() / 2));
    EXPECT_EQ(choice(*form).CollectionState, 0);
    EXPECT_TRUE(form->RadioFilt1->isVisible());
    EXPECT_TRUE(form->CheckDettaglio->isVisible());
}

TEST_F(SummaryChoiceFormTest, InitialFiltersByMode)
{
    struct Case {
        int kind, mode;
        int printed, first, second, einvoice;
        const char* title;
    };
    // Index 0 leaves a filter open. Mode 0 starts with the first filter at 2, mode 5 sets both
    // status filters to 2, mode 6 sets the second one and the electronic invoices, and mode 4 only
    // the second.
    const Case cases[] = {
        {1, 0, 0, 2, 0, 0, "Riepilogo Fatture da incassare"},
        {3, 5, 0, 2, 2, 0, "Merce da Ordinare (Ordini Clienti)"},
        {1, 6, 0, 0, 2, 1, "Contabilizza Fatture Elettroniche"},
        {5, 4, 0, 0, 2, 0, "Calcola Quantità in Arrivo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        useKind(c.kind);
        auto form = open(c.mode);
        EXPECT_EQ(form->windowTitle(), c.title);
        // No control was touched since the form opened, so the selection holds just what the mode
        // set.
        const SummarySelection s = choice(*form);
        EXPECT_EQ(s.Printed, c.printed);
        EXPECT_EQ(s.FirstStatus, c.first);
        EXPECT_EQ(s.SecondStatus, c.second);
        EXPECT_EQ(s.EInvoice, c.einvoice);
    }
    useKind(1);
    auto form = open(1);
    // "Fatture" is feminine in Italian, hence "Stampate", "Incassate" and "tutte" for kind 1. The
    // titles carry a space on either side.
    EXPECT_EQ(form->RadioStampati->title(), " Stampate ");
    EXPECT_EQ(form->RadioFilt1->title(), " Incassate ");
    EXPECT_EQ(form->RadioFilt1->items().first(), "tutte");
}

TEST_F(SummaryChoiceFormTest, SavedConfigurationComesBackButTheToNumber)
{
    // As many controls as possible are given a value other than the one they open with; a line
    // that was not saved or read back would otherwise go unnoticed.
    storeLastNumber(0, 150);
    auto form = open(1);
    form->RadioDaN->setChecked(true);
    form->SpinDa->setValue(12);
    form->ComboSu->setCurrentIndex(16);
    form->CheckContengono->setChecked(true);
    form->ComboCerca->setEditText(QStringLiteral(" rossi\t"));
    form->DateDa->setDate(QDate(2024, 2, 3));
    form->DateIncA->setDate(QDate(2024, 3, 31));
    form->RadioStampati->setItemIndex(1);
    form->RadioFilt2->setItemIndex(2);
    form->RadioFattEl->setItemIndex(1);
    form->CheckAltri->setChecked(true);
    form->RadioNonIncassati->setChecked(true);
    form->CheckIva->setChecked(true);
    form->EditTipoLav->setText(QStringLiteral("3"));
    form->UpdateControls();
    const std::vector<QString> saved = form->ConfigurationLines();
    // The lines are found by position and their number is fixed, so one added or dropped in the
    // middle would shift the meaning of those after it.
    ASSERT_EQ(saved.size(), size_t(kSummaryChoiceLines));
    EXPECT_EQ(saved[0], "16");
    // The text was typed as " rossi" with a tab behind it; the blanks are trimmed before it is
    // saved.
    EXPECT_EQ(saved[4], "rossi");
    // Dates are saved as whole day numbers, not as text, and so do not depend on how dates are
    // shown.
    EXPECT_EQ(saved[5], QString::number(int(QDateToDateValue(QDate(2024, 2, 3)))));
    EXPECT_EQ(saved[9], "");
    EXPECT_EQ(saved[10], "1");
    EXPECT_EQ(saved[20], "150");
    EXPECT_EQ(saved[91], "ScNfilVx9Ukj");

    const QString file = path("Dati/scelta.~17");
    ASSERT_TRUE(form->SalvaIn(file));

    // More documents meanwhile: the to number is read again.
    storeLastNumber(0, 170);
    auto back = open(1);
    ASSERT_TRUE(back->CaricaDa(file));
    std::vector<QString> loaded = back->ConfigurationLines();
    // The file holds 150 at this place, but the book has reached 170. Keeping the saved value
    // would leave out the 20 newer documents.
    EXPECT_EQ(loaded[20], "170");
    // With the one expected difference evened out, the vectors can be compared whole, which covers
    // the lines not checked by name.
    loaded[20] = saved[20];
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(dialogs().shown().empty());

    // A line that is no number is told once, with the file's name; the rest is read.
    std::vector<QString> bad = saved;
    // Two lines are spoilt and one message is expected, which shows that errors are gathered for
    // the file and not told line by line.
    bad[14] = QStringLiteral("x");
    bad[19] = QStringLiteral("y");
    QByteArray bytes;
    for (const QString& l : bad)
        bytes += l.toLatin1() + "\r\n";
    writeFile("Dati/bad.~17", bytes);
    auto third = open(1);
    ASSERT_TRUE(third->CaricaDa(path("Dati/bad.~17")));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Dati numerici errati"));
    EXPECT_TRUE(dialogs().texts().join('\n').contains("bad.~17"));
    EXPECT_EQ(third->ComboSu->currentIndex(), 16);

    // A file that cannot be written is not reported as saved and leaves the old one whole.
    dialogs().Clear();
    // The folder "missing" does not exist, so the write must fail: the result is false and the
    // user gets one message.
    EXPECT_FALSE(form->SalvaIn(path("Dati/missing/scelta.~17")));
    EXPECT_EQ(dialogs().shown().size(), 1u);
}

TEST_F(SummaryChoiceFormTest, CollectionsSummaryKeepsItsDefaultRangePerSide)
{
    storeLastNumber(0, 30);
    auto form = open(0);
    form->show();
    ASSERT_TRUE(form->ButtonDefault->isVisible());
    tick(form->RadioDaN);
    form->SpinDa->setValue(9);
    test::RealClick(form->ButtonDefault);

    // A new form is opened because the range has to come back from what was stored, not from the
    // controls of the first one.
    auto again = open(0);
    EXPECT_TRUE(again->RadioDaN->isChecked());
    EXPECT_EQ(again->SpinDa->value(), 9);

    // The purchase side keeps its own.
    useKind(5);
    auto purchases = open(0);
    // "tutti" is still chosen here, which shows that the range saved for the sales has not reached
    // the purchases.
    EXPECT_TRUE(purchases->RadioTutti->isChecked());
    purchases->RadioDaData->setChecked(true);
    purchases->DateDa->setDate(QDate(2024, 2, 1));
    // This form is not shown, so the handler is called directly instead of clicking the button.
    purchases->SaveDefaultClick();
    EXPECT_EQ(open(0)->DateDa->date(), QDate(2024, 2, 1));
    useKind(1);
    // Saving the purchase range must not have replaced the one of the sales, whose from number is
    // still 9.
    EXPECT_EQ(open(0)->SpinDa->value(), 9);
}

TEST_F(SummaryChoiceFormTest, OkAndEnterInTheSearchReturnTheChoice)
{
    storeLastNumber(0, 50);
    bool runnerRan = false;
    std::function<void(TFormRiepDt&)> act;
    // The runner is installed once and calls act by reference, so each part of the test swaps in
    // its own script before calling ChooseSummaryDocuments.
    test::ScriptModalForm<TFormRiepDt>([&](TFormRiepDt& form) {
        runnerRan = true;
        form.show();
        act(form);
        // The result is taken before the form is hidden, so that hiding it has no part in what is
        // handed back.
        const int result = form.result();
        form.hide();
        return result;
    });

    // Typing a search text ticks "che contengono:"; Enter in the combo confirms.
    act = [](TFormRiepDt& f) {
        tick(f.RadioDaN);
        f.SpinDa->setValue(20);
        test::RealClick(f.ComboCerca);
        test::RealKeyClicks(f.ComboCerca->lineEdit(), QStringLiteral(" rossi "));
        EXPECT_TRUE(f.CheckContengono->isChecked());
        // The from number was 20 a moment ago. Typing a search text sets it back to 1, so the
        // search covers the earlier documents too.
        EXPECT_EQ(f.SpinDa->value(), 1);
        test::RealKeyClick(f.ComboCerca->lineEdit(), Qt::Key_Return);
    };
    SummarySelection s;
    ASSERT_TRUE(ChooseSummaryDocuments(1, s));
    EXPECT_TRUE(runnerRan);
    // The text is trimmed and put in capitals for the comparison, while the history below keeps it
    // trimmed but in the case it was typed.
    EXPECT_EQ(s.SearchText, "ROSSI");
    EXPECT_EQ(s.FromNumber, 1);
    EXPECT_EQ(s.ToNumber, 50);
    EXPECT_EQ(SummarySearchHistory, QStringList{"rossi"});

    // An inverted date range is told after the dialog and still handed back.
    act = [](TFormRiepDt& f) {
        // The search confirmed in the first opening is offered again by the second one.
        EXPECT_EQ(f.ComboCerca->count(), 1);
        tick(f.RadioDaData);
        f.DateDa->setDate(QDate(2024, 6, 1));
        f.DateA->setDate(QDate(2024, 5, 1));
        test::RealClick(f.ButtonOk);
    };
    // The inverted range gives a message, but the call still returns true; a caller has to cope
    // with a from date later than the to date.
    ASSERT_TRUE(ChooseSummaryDocuments(1, s));
    EXPECT_EQ(s.FromDate, MakeDateKey31(1, 6, 2024));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().join('\n').contains("Intervallo errato"));

    // "Annulla" hands nothing back.
    act = [](TFormRiepDt& f) { test::RealClick(f.ButtonAnnulla); };
    // A mark is put in the selection beforehand, so that the check after "Annulla" can tell an
    // untouched selection from a rewritten one.
    s.SearchText = QStringLiteral("kept");
    EXPECT_FALSE(ChooseSummaryDocuments(1, s));
    EXPECT_EQ(s.SearchText, "kept");

    // The "su ..." entry is remembered for the next opening.
    act = [](TFormRiepDt& f) {
        // The entry is changed and the form is then cancelled, so remembering it does not depend
        // on OK.
        f.ComboSu->setCurrentIndex(3);
        test::RealClick(f.ButtonAnnulla);
    };
    ChooseSummaryDocuments(1, s);
    EXPECT_EQ(open(1)->ComboSu->currentIndex(), 3);
}

}  // namespace
}  // namespace zel
