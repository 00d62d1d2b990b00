/*
 * Adds controls for posting, assigning a total and marking a row to the detail form, and routes
 * these and a few existing controls to commands implemented in other units. No pointer to a new
 * control is kept here: each gets a fixed object name, and the lookup functions at the end search
 * the form for that name. A name must therefore stay the same where it is set and where it is
 * looked up.
 */
#include "documents/detail_form_commands.h"

#include "documents/detail_form.h"
#include "documents/document_posting.h"
#include "documents/row_marks.h"
#include "documents/target_total.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

namespace zel {

namespace {

// Type and object name must both match, at any depth below the form; otherwise the result is null,
// so callers test it.
template <typename T>
T* findOnForm(const char* name)
{
    return DetailFormInstance().findChild<T*>(QLatin1String(name));
}

}  // namespace

void BindDetailFormCommands(TFormMfat3& f)
{
    f.Button_SoloMag->setToolTip(QStringLiteral("Carica solo il Magazzino"));
    WireDetailCommand(f.JvXPButton_Contab, [] { PostDocumentCommand(); });
    WireDetailCommand(f.ContabilizzaDocumento1, [] { PostDocumentCommand(); });
    WireDetailCommand(f.Button_SoloMag, [] { PostStockOnlyCommand(); });
    WireDetailCommand(f.AssegnaTotale1, [] { AssignDocumentTotal(); });

    auto* total = new QToolButton;
    total->setObjectName(QStringLiteral("ToolButton_at"));
    total->setText(QStringLiteral("Tot"));
    total->setToolTip(QStringLiteral("Assegna il totale uguale a ..."));
    f.ToolBar1->addWidget(total);
    QObject::connect(total, &QToolButton::clicked, &f, [] { AssignDocumentTotal(); });

    auto* mark = new QPushButton(QStringLiteral("Contrassegna"));
    mark->setObjectName(QStringLiteral("Button_NoStTrasf"));
    mark->setToolTip(QStringLiteral("Contrassegna riga attiva del dettaglio"));
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("Label_NoStTrasf"));
    // The layout gives the parentless button and label their parent, which is what lets the search
    // by name find them. The row count is read once, before either is added, so both land on the
    // same new row.
    if (auto* grid = qobject_cast<QGridLayout*>(f.GroupBox_Altri->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(mark, row, 0);
        grid->addWidget(label, row, 1, 1, 3);
    }
    QObject::connect(mark, &QPushButton::clicked, &f, [] { MarkCurrentRow(); });
    const QString caption = QStringLiteral("Contrassegna riga attiva del dettaglio");
    QObject::connect(f.Modifica1->addAction(caption), &QAction::triggered, &f, [] { MarkCurrentRow(); });
    QObject::connect(f.PopupMenu1->addAction(caption), &QAction::triggered, &f, [] { MarkCurrentRow(); });
}

QLabel* DetailRowMarkLabel()
{
    return findOnForm<QLabel>("Label_NoStTrasf");
}

QPushButton* DetailRowMarkButton()
{
    return findOnForm<QPushButton>("Button_NoStTrasf");
}

QToolButton* DetailTargetTotalButton()
{
    return findOnForm<QToolButton>("ToolButton_at");
}

}  // namespace zel
