#pragma once

// What the warehouse computations over the articles of a search share: the rights they need, the
// choice of the articles, the progress bar of a run and the window with its inline help.

#include <QString>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QDialog;
class QLabel;
class QLayout;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace zel {

class FormInlineHelp;
struct RecArchivio;

// The articles' archive and the warehouse may both be changed (each refusal says so).
bool MayUpdateArticles(const RecArchivio* articles);
// The articles of a search under the caption; false when none is selected.
bool SearchArticlesForRun(RecArchivio* articles, const QString& searchCaption);
// The articles a computation runs on: all of them when the warehouse menu does not search, else
// those of a search; false when none is selected.
bool SelectArticlesForRun(RecArchivio* articles, const QString& searchCaption);

// The article field of the role as a choice item, "-" when the archive has none.
QString ArticleFieldItem(const RecArchivio* archive, int role);

// The bar from 0 to the count (at least 1), shown; one step further.
std::function<void(int)> ProgressStarter(QProgressBar* bar);
std::function<void()> ProgressStepper(QProgressBar* bar);

// The window's body: the column of its controls on the left, the help page with its switch and its
// caption on the right, the button bar below, the window's colours; the inline help of the form's
// name, its page enlarged by a double click on the page or the caption.
FormInlineHelp* LayOutBesideInlineHelp(QDialog* dialog, QLayout* column, QTextBrowser* page, QCheckBox* helpSwitch,
                                       QLabel* caption, std::initializer_list<QPushButton*> leftButtons,
                                       std::initializer_list<QPushButton*> rightButtons, const QString& formName);

}  // namespace zel
