#pragma once

// The program's manual: HTML pages in ProgramFolder + "Manuale\" with the topic tree of
// IndiceHelp.txt, shown by the viewer "Help"; pages asked for but missing are listed in
// Arg_Help.dat for the manual's authors. Rich-text documents are shown by the window
// "Manuale programma" (core/manual_document_form.h).

#include "core/window_positions.h"

#include <QDialog>
#include <QString>
#include <QTreeWidget>
#include <QUrl>

#include <array>

class QGroupBox;
class QMenu;
class QAction;
class QPushButton;
class QSplitter;
class QTextBrowser;
class QTreeWidgetItem;

namespace zel {

class GradientWidget;

inline constexpr int kHelpLinkCount = 900;
// The page of a topic that has none.
inline const QString kHelpPlaceholderPage = QStringLiteral("  ...  ");
inline const QString kHelpFirstPage = QStringLiteral("introduzione.html");
inline const QString kHelpIndexName = QStringLiteral("IndiceHelp.txt");

// The link table: the page of each link number 1..900 (entry 0 unused); filled from the index when
// the viewer opens.
extern std::array<QString, kHelpLinkCount + 1>& HelpLinkTable;

// --- Manual ---------------------------------------------------------------------------------------

// ProgramFolder + "Manuale\" + name; ProgramFolder + name while the viewer is in editing mode.
QString GetManualFilePath(const QString& name);
// Blank name: the index page; a name without extension gets ".html".
void OpenHelpPage(const QString& page);
void OpenHelpIndex();
// The viewer, modal.
void ShowHelpWindow(bool editing, const QString& caption, const QString& indexName, const QString& page);
// Appends date and time + " -> " + the page to SysFolder + "Arg_Help.dat".
void LogMissingHelpPage(const QString& page);

// The open viewer (null when none), for tests and the running window's own handlers.
class TFormHelpHtml;
TFormHelpHtml* HelpViewerForm();

// --- Forms ----------------------------------------------------------------------------------------

// The index tree; drops follow the level rules of the viewer.
class HelpTreeWidget : public QTreeWidget {
    Q_OBJECT
public:
    explicit HelpTreeWidget(TFormHelpHtml* form, QWidget* parent = nullptr);

protected:
    void dropEvent(QDropEvent* event) override;

private:
    TFormHelpHtml* form_;
};

class TFormHelpHtml : public QDialog {
    Q_OBJECT
public:
    TFormHelpHtml(bool editing, const QString& indexPath, QWidget* parent = nullptr);
    ~TFormHelpHtml() override;

    void FormShow();
    bool FormCloseQuery();
    void LoadIndex();
    // Shows a page of the manual, or the first page when it is missing.
    void NavigateHelpPage(const QString& page);
    void ShowFile(const QString& path);
    void TreeView1Click(QTreeWidgetItem* node);
    void TreeView1DblClick(QTreeWidgetItem* node);
    // Drop of dragged onto target; true when the tree changed.
    bool TreeView1DragDrop(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void ModificaLink1Click();
    void Espandi1Click();
    void BitBtn3Click();  // "Gruppo"
    void BitBtn4Click();  // "Sottogruppo"
    void BitBtn6Click();  // "Salva"
    void JvXPButton_exClick();
    void JvXPButton_stClick();
    void BitBtn_IndClick();
    void BitBtn_AvClick();

    // The link number of a node; its page from the link table (">>Err:" + number outside 1..900).
    static int NodeLinkNumber(const QTreeWidgetItem* node);
    static QString LinkPage(int number);
    // The first number 1..900 with an empty link-table entry that no node uses; 900 (after the
    // error) when none is free.
    int NewLinkNumber();
    bool IsEditing() const { return editing_; }
    bool IsModified() const { return modified_; }
    const QString& CurrentPage() const { return currentPage_; }

    HelpTreeWidget* TreeView1;
    QTextBrowser* WebBrowser1;
    QSplitter* JvOutlookSplitter1;
    QGroupBox* GroupBox1;
    QPushButton* BitBtn3;
    QPushButton* BitBtn4;
    QPushButton* BitBtn6;
    QPushButton* BitBtn1;
    QGroupBox* GroupBox2;
    QPushButton* JvXPButton_ex;
    QPushButton* JvXPButton_st;
    GradientWidget* Panel2;
    QPushButton* BitBtn_Ind;
    QPushButton* BitBtn_Av;
    QMenu* PopupMenu1;
    QAction* InserisciGruppo1;
    QAction* InserisciSottogruppo1;
    QAction* Salva1;
    QAction* Espandi1;
    QAction* ModificaLink1;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;
    void done(int code) override;

private:
    void AddNode(bool asChild);
    void SaveIndex();

    bool editing_;
    bool modified_ = false;
    QString indexPath_;
    QString currentPage_;
    KeptWindowPlacement placement_;
};

}  // namespace zel
