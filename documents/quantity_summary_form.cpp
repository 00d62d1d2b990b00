/*
 * Shows the shared quantity texts in a modal dialog, one line per quantity with the value on the
 * left and the field name on the right. The constructor only lays out empty labels, so
 * FillQuantities has to run before the dialog opens. The window colours are applied separately, at
 * each show event.
 */
#include "documents/quantity_summary_form.h"

#include "archive/archive_model.h"
#include "archive/field_values.h"
#include "core/calculator.h"
#include "core/modal_forms.h"
#include "core/window_colours.h"
#include "documents/document_texts.h"
#include "documents/quantity_summary.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Works on a copy of the label's palette and replaces only the text colour, so the other palette
// roles stay as they were. The colour is a Windows value with red in the lowest byte.
void setTextColour(QLabel* label, int colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, ColourFromWindowsValue(colour));
    label->setPalette(palette);
}

}  // namespace

TFormRp_Qta::TFormRp_Qta(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRp_Qta"));
    setWindowTitle(QStringLiteral("Riepilogo Quantità"));
    Label9 = new QLabel(this);
    QFont bold = Label9->font();
    bold.setBold(true);
    Label9->setFont(bold);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    // Holds the addresses of the label members, so that the loop can both create each label and
    // store it in its member. Even places are values and odd places names: i = 1 fills Label3 and
    // Label4.
    std::array<QLabel**, 8> labels{&Label1, &Label2, &Label3, &Label4, &Label5, &Label6, &Label7, &Label8};
    for (int i = 0; i < 4; ++i) {
        QLabel* value = *labels[size_t(2 * i)] = new QLabel(this);
        QLabel* name = *labels[size_t(2 * i + 1)] = new QLabel(this);
        value->setFont(bold);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        grid->addWidget(value, i, 0);
        grid->addWidget(name, i, 1);
    }
    grid->setColumnStretch(1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Chiudi"), this);
    BitBtn2 = new QPushButton(QStringLiteral("Calcolatrice"), this);
    BitBtn2->setToolTip(QStringLiteral("Visualizza la calcolatrice"));
    // A QDialog makes its buttons auto-default, and Enter would then press one of them.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    Panel1 = new GradientWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addWidget(BitBtn2);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Label9);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(Panel1);

    connect(BitBtn1, &QPushButton::clicked, this, &TFormRp_Qta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFormRp_Qta::BitBtn2Click);
    resize(380, 200);
}

void TFormRp_Qta::FillQuantities()
{
    const QuantitySummaryTexts& q = QuantitySummary;
    Label9->setText(QStringLiteral("Articolo: ") + q.description);
    struct Line {
        QLabel* value;
        QLabel* name;
        // Only a reference to the shared text, which is enough because the lines are used up
        // before this method returns.
        const QString& text;
        int role;
        int colour;
    };
    // Committed stands above incoming here, unlike the order of the members in
    // QuantitySummaryTexts. The last number is the colour for a field without one of its own.
    const Line lines[] = {{Label1, Label2, q.stock, 22, kNavyColour},
                          {Label3, Label4, q.committed, 47, kMaroonColour},
                          {Label5, Label6, q.incoming, 49, kBlueColour},
                          {Label7, Label8, q.available, 68, kRedColour}};
    for (const Line& line : lines) {
        line.value->setText(line.text);
        line.name->setText(GetPredefinedFieldName(ArticlesArchive.get(), line.role));
        setTextColour(line.value, GetArticleFieldColour(line.role, line.colour, false));
        setTextColour(line.name, GetArticleFieldColour(line.role, line.colour, true));
    }
}

void TFormRp_Qta::BitBtn1Click()
{
    accept();
}

void TFormRp_Qta::BitBtn2Click()
{
    ShowCalculator(QString(), false);
}

void TFormRp_Qta::FormShow()
{
    ApplyWindowColours(this, Panel1);
}

void TFormRp_Qta::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void ShowQuantitySummary()
{
    TFormRp_Qta form;
    // The labels take their texts now, so a later change to QuantitySummary does not reach a
    // dialog that is already open.
    form.FillQuantities();
    ShowFormModal(form);
}

}  // namespace zel
