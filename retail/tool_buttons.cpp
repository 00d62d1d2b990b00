/*
 * Carries out the article commands and the row grid key handling that the retail windows share;
 * the key handling only sorts keys, and the lookup itself is left to the caller through onEnter
 * and typed.
 */
#include "retail/tool_buttons.h"
#include "masterdata/record_editor.h"


#include <QKeyEvent>
#include <QTableWidget>

namespace zel {

void InsertArticleFromTools(RecArchivio* articles)
{
    if (articles)
        OpenRecordEditorForInsert(articles, false, false, nullptr, false, false);
}

void ModifySearchedArticles(RecArchivio* articles)
{
    if (articles)
        OpenRecordEditorForSearched(articles, 0);
}

bool TakeRowGridKey(QTableWidget* grid, QEvent* event, int codeColumn, int descriptionColumn, bool& typed,
                    const std::function<void(int key)>& onEnter)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        onEnter(key->key());
        return true;
    }
    const int column = grid->currentColumn();
    // Code 48 is '0', so a space or a comma does not count as typing; typed is never cleared here.
    if (!key->text().isEmpty() && key->text().at(0).unicode() >= 48
        && (column == codeColumn || column == descriptionColumn))
        typed = true;
    return false;
}

}  // namespace zel
