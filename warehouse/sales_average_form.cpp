/*
 * One dialog serves three updates of an article field: the sales average, the minimum stock and
 * the initial quantity. The kind given to the constructor fixes the texts, help numbers and
 * default choice, and ChoiceClick shows just the controls that kind needs. Prepare must follow
 * with the archive before the form is shown. The update button takes a snapshot through
 * RunChoices, passes it to RunSalesAverageUpdate and closes the form. ShowSalesAverageUpdate ties
 * these steps together and keeps the search box's state between openings.
 */
#include "warehouse/sales_average_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/system_parameters.h"
#include "core/clock.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/program_logs.h"
#include "core/text_file_window.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "warehouse/article_runs.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

// The update code has its own constant with this name and value; change both together so that the
// log lines stay in one area.
constexpr int kSessionLogAreaWarehouse = 4;

QString secondLabel(int kind)
{
    switch (kind) {
    case kSalesAverage: return QStringLiteral("considerando la prima data di vendita e la data sopra scelta.");
    case kMinimumStock: return QStringLiteral("moltiplicando la media delle vendite per i giorni di consegna.");
    default: return QStringLiteral("assegnandogli il valore sopra scelto.");
    }
}

}  // namespace

// The controls are children of the dialog, so Qt deletes them with it. No archive is known yet:
// until Prepare supplies one, the update button computes nothing.
TFormPnMAgg::TFormPnMAgg(int kind) : kind_(kind)
{
    setObjectName(QStringLiteral("FormPnMAgg"));
    setWindowTitle(SalesAverageCaption(kind));
    Label1 = new QLabel(this);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label2 = new QLabel(secondLabel(kind), this);
    RadioButton1 = new QRadioButton(QStringLiteral("alla data del:"), this);
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    // Choice 2 has a different meaning per kind, so its caption has too: the current quantity for
    // the initial quantity, the last sale date otherwise.
    RadioButton2 = new QRadioButton(kind == kInitialQuantity ? QStringLiteral("utilizza la quantità attuale")
                                                             : QStringLiteral("alla data dell'ultima vendita"),
                                    this);
    RadioButton3 = new QRadioButton(QStringLiteral("utilizza la quantità da inventario"), this);
    RadioButton4 = new QRadioButton(QStringLiteral("utilizza:"), this);
    Edit1 = new QLineEdit(QStringLiteral("0"), this);
    CheckBox33 = new QCheckBox(QStringLiteral("Ricerca degli Articoli"), this);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->hide();
    RichEdit1 = new QTextBrowser(this);
    RichEdit1->setMinimumWidth(260);
    CheckBox27 = new QCheckBox(this);
    CheckBox27->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    auto* helpLabel = new QLabel(QStringLiteral("Help"), this);
    BitBtnAggiorna = new QPushButton(QStringLiteral("Aggiorna"), this);
    BitBtnAggiorna->setDefault(true);
    BitBtnStorico = new QPushButton(QStringLiteral("Storico"), this);
    BitBtnHelp = new QPushButton(QStringLiteral("Help"), this);
    BitBtnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);

    auto* choices = new QGridLayout;
    choices->addWidget(RadioButton1, 0, 0);
    choices->addWidget(DateTimePicker1, 0, 1);
    choices->addWidget(RadioButton2, 1, 0, 1, 2);
    choices->addWidget(RadioButton3, 2, 0, 1, 2);
    choices->addWidget(RadioButton4, 3, 0);
    choices->addWidget(Edit1, 3, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(Label1);
    column->addLayout(choices);
    column->addWidget(Label2);
    column->addWidget(CheckBox33);
    column->addWidget(ProgressBar1);
    column->addStretch(1);
    inlineHelp_ = LayOutBesideInlineHelp(this, column, RichEdit1, CheckBox27, helpLabel, {BitBtnHelp, BitBtnStorico},
                                         {BitBtnAggiorna, BitBtnAnnulla}, QStringLiteral("FormPnMAgg"));
    const std::pair<QWidget*, int> tags[] = {{Label1, 1},       {Label2, 2},       {RadioButton1, 3},
                                             {DateTimePicker1, 3}, {RadioButton2, 4}, {RadioButton3, 5},
                                             {RadioButton4, 6}, {Edit1, 6},        {CheckBox33, 7}};
    // Each kind has its own hundred of help numbers: tag 2 is 2 for the sales average, 102 for the
    // minimum stock and 202 for the initial quantity.
    for (const auto& [control, tag] : tags)
        inlineHelp_->SetHelpNumber(control, kind * 100 + tag);
    // The clicked signal does not fire for setChecked, which is why the constructor calls
    // ChoiceClick itself after setting the default.
    for (QRadioButton* choice : {RadioButton1, RadioButton2, RadioButton3, RadioButton4})
        connect(choice, &QRadioButton::clicked, this, [this] { ChoiceClick(); });
    connect(BitBtnAggiorna, &QPushButton::clicked, this, [this] { RunSalesAverageUpdateClick(); });
    connect(BitBtnStorico, &QPushButton::clicked, this, [this] { BitBtnStoricoClick(); });
    connect(BitBtnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnHelp, &QPushButton::clicked, this, [kind] {
        OpenHelpPage(kind == kSalesAverage   ? QStringLiteral("magazzino\\media_vendite.html")
                     : kind == kMinimumStock ? QStringLiteral("magazzino\\scorta_minima.html")
                                             : QStringLiteral("magazzino\\quantita_iniziale.html"));
    });
    // The minimum stock has nothing to choose, so no button is ticked and RunChoices falls back on
    // choice 1.
    if (kind == kSalesAverage)
        RadioButton1->setChecked(true);
    else if (kind == kInitialQuantity)
        RadioButton2->setChecked(true);
    DateTimePicker1->setDate(CurrentDate());
    ChoiceClick();
}

void TFormPnMAgg::Prepare(RecArchivio* articles)
{
    articles_ = articles;
    const int count = articles ? CountSelectedElements(articles->PE()) : 0;
    // A count of 0 or 1 gives the singular text; 5 gives "dei 5 articoli ricercati". The update
    // button later logs this same label.
    Label1->setText(SalesAverageCaption(kind_) + (count < 2 ? QStringLiteral(" dell'articolo ricercato")
                                                            : QStringLiteral(" dei ") + FormatIntegerBlankZero(count) +
                                                                  QStringLiteral(" articoli ricercati")));
    DateTimePicker1->setDate(CurrentDate());
    // Restores the state that ShowSalesAverageUpdate saved after the dialog was last closed.
    CheckBox33->setChecked(ArticleSearchInWarehouseMenu);
    inlineHelp_->ApplyDisplaySetting();
    inlineHelp_->LoadHelpNumber(kind_ * 100 + 1);
    ProgressBar1->hide();
}

// Visibility follows from the kind and the ticked button. The average offers buttons 1 and 2, with
// the date beside a ticked button 1; the initial quantity offers 2, 3 and 4, with the number
// beside a ticked button 4; the minimum stock shows none of these.
void TFormPnMAgg::ChoiceClick()
{
    const bool average = kind_ == kSalesAverage;
    const bool initial = kind_ == kInitialQuantity;
    RadioButton1->setVisible(average);
    DateTimePicker1->setVisible(average && RadioButton1->isChecked());
    RadioButton2->setVisible(average || initial);
    RadioButton3->setVisible(initial);
    RadioButton4->setVisible(initial);
    Edit1->setVisible(initial && RadioButton4->isChecked());
}

SalesAverageRun TFormPnMAgg::RunChoices() const
{
    SalesAverageRun run;
    run.kind = kind_;
    const QRadioButton* buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4};
    // Keeps the index into buttons valid when nothing is ticked, as with the minimum stock.
    run.choice = 1;
    // Radio buttons with the same parent exclude each other, so at most one matches: a ticked
    // RadioButton3 has index 2 and gives choice 3.
    for (int i = 0; i < 4; ++i)
        if (buttons[i]->isChecked())
            run.choice = i + 1;
    // Date and number are copied even when their controls are hidden; the update looks at them
    // only for the choice that uses them.
    run.endDate = DateTimePicker1->date();
    // Passed on as typed: RunSalesAverageUpdate parses it and refuses a text that is no number.
    run.constantText = Edit1->text();
    run.choiceCaption = buttons[run.choice - 1]->text();
    return run;
}

void TFormPnMAgg::RunSalesAverageUpdateClick()
{
    // Blocks a second start while the update runs. It is not enabled again, because the form
    // closes at the end.
    BitBtnAggiorna->setEnabled(false);
    SalesAverageRun run = RunChoices();
    // RunChoices leaves the two callbacks empty, so they are tied to this form's bar here.
    run.startProgress = ProgressStarter(ProgressBar1);
    run.stepProgress = ProgressStepper(ProgressBar1);
    if (articles_)
        lastOutcome = RunSalesAverageUpdate(articles_, run);
    LogSessionEvent(kSessionLogAreaWarehouse, Label1->text(), kEventSalesAverageUpdateOther);
    ProgressBar1->hide();
    // The dialog closes the same way for each outcome, so its result does not tell how the update
    // went; lastOutcome does.
    accept();
}

void TFormPnMAgg::BitBtnStoricoClick()
{
    ShowRecordHistory(windowTitle(), SalesAverageHistoryFile(kind_));
}

void ShowSalesAverageUpdate(int kind)
{
    RecArchivio* articles = ArticlesArchive.get();
    // The right is checked before the selection is offered, and giving up either one ends here
    // without opening the form.
    if (!MayUpdateArticles(articles)
        || !SelectArticlesForRun(articles, QStringLiteral("Articoli su cui effettuare l'aggiornamento")))
        return;
    TFormPnMAgg form(kind);
    form.Prepare(articles);
    if (IsTranslationActive())
        form.setWindowTitle(TranslateMessage(form.windowTitle()));
    ShowFormModal(form);
    // Saved after a cancel as well, and before the form goes out of scope with its check box.
    ArticleSearchInWarehouseMenu = form.CheckBox33->isChecked();
}

}  // namespace zel
