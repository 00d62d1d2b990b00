/*
 * Supplies the steps a warehouse run goes through before and during its work: checking the rights,
 * choosing the articles, and driving the progress bar, plus the layout of its window. The choice
 * of articles is left behind as flags on the archive's own element list, so the functions return
 * only whether anything was selected.
 */
#include "warehouse/article_runs.h"

#include "archive/archive_model.h"
#include "archive/element_list.h"
#include "archive/field_roles.h"
#include "archive/field_values.h"
#include "archive/system_parameters.h"
#include "core/dialog_parts.h"
#include "core/form_inline_help.h"
#include "core/users_rights.h"
#include "core/window_colours.h"
#include "masterdata/archive_search.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

namespace zel {

// A null archive is refused without a check. The warehouse right is asked only once the archive's
// own right has been granted.
bool MayUpdateArticles(const RecArchivio* articles)
{
    return articles && CheckModuleAccess(ModuleForArchiveKind(articles->TipoArc7), true, true)
           && CheckModuleAccess(ModuleWarehouse, true, true);
}

// A search that fails and one that leaves nothing selected both give false.
bool SearchArticlesForRun(RecArchivio* articles, const QString& searchCaption)
{
    return SearchArchiveElements(articles, searchCaption, false, true, false, false, false, false)
           && CountSelectedElements(articles->PE()) > 0;
}

bool SelectArticlesForRun(RecArchivio* articles, const QString& searchCaption)
{
    if (ArticleSearchInWarehouseMenu)
        return SearchArticlesForRun(articles, searchCaption);
    // Without a search all elements are flagged and PElemtr is pointed at the full list. An empty
    // archive still ends in false.
    SetAllVisibleAndSelectedFlags(articles->PE(), true);
    articles->PElemtr = articles->PE();
    return CountSelectedElements(articles->PE()) > 0;
}

QString ArticleFieldItem(const RecArchivio* archive, int role)
{
    const int n = GetPredefinedFieldNumber(archive, role);
    return n == 0 ? QStringLiteral("-") : GetArchiveFieldName(archive, n).trimmed();
}

// The callable keeps the bare pointer, so the bar must outlive it. The maximum is at least 1
// because Qt shows a range of 0 to 0 as a busy indicator.
std::function<void(int)> ProgressStarter(QProgressBar* bar)
{
    return [bar](int total) {
        bar->setRange(0, std::max(total, 1));
        bar->setValue(0);
        bar->show();
    };
}

// Qt ignores a value beyond the maximum, so with a range of 0 to 5 a sixth step leaves the bar at
// 5.
std::function<void()> ProgressStepper(QProgressBar* bar)
{
    return [bar] { bar->setValue(bar->value() + 1); };
}

// Installs the dialog's top-level layout, so the dialog must not have one yet. The controls and
// the help page share the width 3 to 2.
FormInlineHelp* LayOutBesideInlineHelp(QDialog* dialog, QLayout* column, QTextBrowser* page, QCheckBox* helpSwitch,
                                       QLabel* caption, std::initializer_list<QPushButton*> leftButtons,
                                       std::initializer_list<QPushButton*> rightButtons, const QString& formName)
{
    auto* helpColumn = new QVBoxLayout;
    helpColumn->addWidget(page, 1);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(helpSwitch);
    helpRow->addWidget(caption);
    helpRow->addStretch(1);
    helpColumn->addLayout(helpRow);
    auto* body = new QHBoxLayout;
    body->addLayout(column, 3);
    body->addLayout(helpColumn, 2);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(body, 1);
    GradientWidget* buttons = ButtonPanel(dialog, leftButtons, rightButtons);
    layout->addWidget(buttons);
    ApplyWindowColours(dialog, buttons);

    auto* inlineHelp = new FormInlineHelp(dialog, formName, page, helpSwitch, nullptr);
    inlineHelp->AddEnlargeTarget(caption);
    inlineHelp->AddEnlargeTarget(page);
    // With the dialog as context, the connection ends when the dialog is destroyed.
    QObject::connect(helpSwitch, &QCheckBox::clicked, dialog, [inlineHelp] { inlineHelp->SwitchClick(); });
    return inlineHelp;
}

}  // namespace zel
