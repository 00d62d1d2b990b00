/*
 * Builds the dialog that gathers the choices for a list price run and starts it.
 * ShowListPriceComputation checks the rights and the article selection, then creates the form,
 * calls Prepare to fit it to the articles and shows it. The radio group indexes are the data that
 * pass to the computation: RunChoices copies them with the typed texts into a ListPriceRun, and
 * CalcolareClick adds the progress callbacks and runs it. The order of the radio items must
 * therefore match the item and method numbers that the computation uses.
 */
#include "warehouse/list_price_computation_form.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/role_accessors.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/format_codes.h"
#include "core/help_viewer.h"
#include "core/modal_forms.h"
#include "core/number_parsing.h"
#include "core/program_logs.h"
#include "core/radio_group.h"
#include "core/translation.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "warehouse/article_runs.h"
#include "warehouse/warehouse_forms.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kSessionLogAreaWarehouse = 4;
constexpr int kListPriceLogEvent = 56;
constexpr int kTypedNumberCode = 17;

// Leaving the edit writes its number again with the code; a text that is no number stays as typed.
void ReformatOnLeave(QLineEdit* edit, const int& code)
{
    // The code is captured by reference and read each time the edit is left, so its value at that
    // moment counts. The caller must pass an object that outlives the edit, never a temporary.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit, &code] {
        edit->setText(ReformatNumberText(edit->text(), code, false));
    });
}

}  // namespace

TFormPnMLis::TFormPnMLis()
{
    setObjectName(QStringLiteral("FormPnMLis"));
    setWindowTitle(QStringLiteral("Calcolo listino prezzi"));
    LabelTop = new QLabel(this);
    QFont bold = LabelTop->font();
    bold.setBold(true);
    LabelTop->setFont(bold);
    GroupBase = new RadioGroupBox(QStringLiteral(" partendo dal "), this);
    // These texts stand until Prepare replaces them with names from the archive. Their order is
    // that of ListPriceBaseRole: six costs, then five prices.
    GroupBase->setItems({QStringLiteral("costo ultimo di acquisto"), QStringLiteral("penultimo costo di acquisto"),
                         QStringLiteral("terzultimo costo di acquisto"), QStringLiteral("costo medio storico"),
                         QStringLiteral("costo medio attuale"), QStringLiteral("costo medio da inventario"),
                         QStringLiteral("prezzo di listino 1"), QStringLiteral("prezzo di listino 2"),
                         QStringLiteral("prezzo di listino 3"), QStringLiteral("prezzo di listino 4"),
                         QStringLiteral("prezzo di listino 5")});
    GroupBase->setItemIndex(0);
    GroupMethod = new RadioGroupBox(this);
    // The positions are the values of ListPriceMethod, as RunChoices casts the index to it.
    // Changing the order means changing the enum and the numbers in MethodClick too.
    GroupMethod->setItems({QStringLiteral("applicando il campo ricarico"), QStringLiteral("appl. il ricarico %"),
                           QStringLiteral("dividendo per"), QStringLiteral("moltiplicando per")});
    GroupMethod->setItemIndex(0);
    EditMarkup = new QLineEdit(this);
    EditDivisor = new QLineEdit(this);
    EditMultiplier = new QLineEdit(this);
    ReformatOnLeave(EditMarkup, PercentPlusFormatCode);
    ReformatOnLeave(EditDivisor, kTypedNumberCode);
    ReformatOnLeave(EditMultiplier, kTypedNumberCode);
    GroupTarget = new RadioGroupBox(QStringLiteral(" calcolare il "), this);
    GroupTarget->setItems({QStringLiteral("prezzo di listino 1"), QStringLiteral("prezzo di listino 2"),
                           QStringLiteral("prezzo di listino 3"), QStringLiteral("prezzo di listino 4"),
                           QStringLiteral("prezzo di listino 5")});
    GroupTarget->setItemIndex(0);
    CheckSearch = new QCheckBox(QStringLiteral("Attiva Ricerca"), this);
    ProgressBar = new QProgressBar(this);
    ProgressBar->hide();
    HelpPanel = new QTextBrowser(this);
    HelpPanel->setMinimumWidth(260);
    CheckHelp = new QCheckBox(this);
    CheckHelp->setToolTip(QStringLiteral("Attiva o disattiva la visualizzazione dell'Help"));
    auto* helpLabel = new QLabel(QStringLiteral("Help"), this);
    ButtonCalcolare = new QPushButton(QStringLiteral("Calcolare"), this);
    ButtonCalcolare->setDefault(true);
    ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    ButtonHelp = new QPushButton(QStringLiteral("Help"), this);

    auto* methods = new QGridLayout;
    methods->addWidget(GroupMethod, 0, 0, 3, 1);
    methods->addWidget(EditMarkup, 0, 1);
    methods->addWidget(EditDivisor, 1, 1);
    methods->addWidget(EditMultiplier, 2, 1);
    auto* column = new QVBoxLayout;
    column->addWidget(LabelTop);
    auto* groups = new QHBoxLayout;
    groups->addWidget(GroupBase);
    auto* right = new QVBoxLayout;
    right->addLayout(methods);
    right->addWidget(GroupTarget);
    right->addStretch(1);
    groups->addLayout(right);
    column->addLayout(groups);
    column->addWidget(CheckSearch);
    column->addWidget(ProgressBar);
    inlineHelp_ = LayOutBesideInlineHelp(this, column, HelpPanel, CheckHelp, helpLabel, {ButtonHelp},
                                         {ButtonCalcolare, ButtonAnnulla}, QStringLiteral("FormPnMLis"));
    const std::pair<QWidget*, int> tags[] = {{LabelTop, 1}, {GroupBase, 2}, {GroupMethod, 3}, {EditMarkup, 4},
                                             {EditDivisor, 5}, {EditMultiplier, 6}, {GroupTarget, 7},
                                             {ButtonCalcolare, 8}};
    for (const auto& [control, number] : tags) {
        // The three groups also get a hint, which Prepare applies; the other controls get just
        // their help number.
        const bool group = control == GroupBase || control == GroupMethod || control == GroupTarget;
        inlineHelp_->SetHelpNumber(control, number,
                                   group ? FormInlineHelp::Hint::FirstLineAndNumber : FormInlineHelp::Hint::None);
    }
    connect(GroupMethod, &RadioGroupBox::itemClicked, this, [this] { MethodClick(); });
    connect(ButtonCalcolare, &QPushButton::clicked, this, [this] { CalcolareClick(); });
    connect(ButtonAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonHelp, &QPushButton::clicked, this,
            [] { OpenHelpPage(QStringLiteral("magazzino/prezzo_listino.html")); });
    // The first method was set before the click handler was connected, so the edits are brought in
    // line with it here; all three start hidden.
    MethodClick();
}

void TFormPnMLis::Prepare(RecArchivio* articles)
{
    articles_ = articles;
    // Without an archive the count is 0 and the label takes the wording for a single price, as it
    // does for one article.
    const int count = articles ? CountSelectedElements(articles->PE()) : 0;
    LabelTop->setText(count < 2 ? QStringLiteral("Calcola un solo prezzo di listino")
                                : QStringLiteral("Calcola il prezzo di listino dei ") + FormatIntegerBlankZero(count) +
                                      QLatin1Char(' ') + GetArticleNamePlural() + QStringLiteral(" ricercati"));
    if (articles) {
        QStringList base;
        for (int i = 0; i < kListPriceBaseItems; ++i)
            base << ArticleFieldItem(articles, ListPriceBaseRole(i));
        // The index is saved and put back around setItems, so that the new item texts do not cost
        // the user's choice.
        const int baseIndex = GroupBase->itemIndex();
        GroupBase->setItems(base);
        GroupBase->setItemIndex(baseIndex);
        QStringList target;
        for (int i = 0; i < kListPriceTargetItems; ++i)
            target << ArticleFieldItem(articles, ListPriceTargetRole(i));
        const int targetIndex = GroupTarget->itemIndex();
        GroupTarget->setItems(target);
        GroupTarget->setItemIndex(targetIndex);
    }
    CheckSearch->setChecked(ArticleSearchInWarehouseMenu);
    inlineHelp_->ApplyDisplaySetting();
    inlineHelp_->ApplyHints();
}

ListPriceRun TFormPnMLis::RunChoices() const
{
    ListPriceRun run;
    // The index passes unchanged, even -1, because the computation turns an index out of range
    // into the last item.
    run.baseItem = GroupBase->itemIndex();
    // Here no choice must become a valid enum value, so -1 is raised to 0, the article's own
    // mark-up field.
    run.method = static_cast<ListPriceMethod>(std::clamp(GroupMethod->itemIndex(), 0, 3));
    // All three texts are copied whatever the method; the computation parses only the one its
    // method needs.
    run.markupText = EditMarkup->text();
    run.divisorText = EditDivisor->text();
    run.multiplierText = EditMultiplier->text();
    run.targetItem = GroupTarget->itemIndex();
    return run;
}

void TFormPnMLis::MethodClick()
{
    const int method = GroupMethod->itemIndex();
    // Method 0 takes its percentage from each article, so it shows no edit.
    EditMarkup->setVisible(method == 1);
    EditDivisor->setVisible(method == 2);
    EditMultiplier->setVisible(method == 3);
}

void TFormPnMLis::CalcolareClick()
{
    ButtonCalcolare->setEnabled(false);
    ListPriceRun run = RunChoices();
    // Both callbacks drive a bar owned by this form, so they are set here and not in RunChoices,
    // and the run must end before the form goes.
    run.startProgress = ProgressStarter(ProgressBar);
    run.stepProgress = ProgressStepper(ProgressBar);
    if (articles_)
        lastOutcome = ComputeListPrices(articles_, run);
    LogSessionEvent(kSessionLogAreaWarehouse, LabelTop->text(), kListPriceLogEvent);
    ProgressBar->hide();
    // The form closes whatever the outcome; lastOutcome keeps it for the caller.
    accept();
}

void ShowListPriceComputation()
{
    RecArchivio* articles = ArticlesArchive.get();
    // The rights are checked first, so the selection of articles does not start for a user without
    // them.
    if (!MayUpdateArticles(articles)
        || !SelectArticlesForRun(articles, GetArticleNamePlural() + QStringLiteral(" su cui effettuare il calcolo")))
        return;
    TFormPnMLis form;
    form.Prepare(articles);
    if (IsTranslationActive())
        form.setWindowTitle(TranslateMessage(form.windowTitle()));
    ShowFormModal(form);
    // Read while the form still exists, and kept after Annulla as well as after a run.
    ArticleSearchInWarehouseMenu = form.CheckSearch->isChecked();
}

}  // namespace zel
