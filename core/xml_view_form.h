#pragma once

// "Visualizza Documento Elettronico": an XML file transformed by an XSL stylesheet and shown as a
// page, with the XML source, its element tree and the stylesheet source on their own pages. Used by
// the main program and, without tabs, inspector or saving, by the viewer program.

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTextBrowser;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace zel {

// Set by the viewer program: tab strip hidden, no inspector, no saving, the fixed size rule.
extern bool& XmlViewInViewerProgram;

class TFormVsXml3 : public QDialog {
    Q_OBJECT
public:
    explicit TFormVsXml3(QWidget* parent = nullptr);
    ~TFormVsXml3() override;

    // The run of one call: load, transform, save when asked. False when the XML did not load.
    bool Run(const QString& xmlPath, const QString& xslPath, const QString& prefix, bool save);

    bool LoadXml(const QString& path);
    void LoadStylesheet(const QString& path);
    // Transforms from the selected node (the document at first); the result text.
    QString Transform();
    void SaveResult(const QString& xmlPath, const QString& prefix);
    void ApplyShowSize();

    // The line inspector of the source page.
    void LineNumberChanged(int value);
    void AsciiButtonClick();

    bool HTMLOutput = false;
    QString ResultText;

    QTabWidget* Pages = nullptr;
    QWidget* SourcePage = nullptr;
    QPlainTextEdit* SourceText = nullptr;
    QSpinBox* LineNumber = nullptr;
    QLineEdit* LineText = nullptr;
    QLineEdit* AsciiInput = nullptr;
    QPushButton* AsciiButton = nullptr;
    QLabel* AsciiLabel = nullptr;
    QWidget* TreePage = nullptr;
    QTreeWidget* Tree = nullptr;
    QLabel* XmlPathBar = nullptr;
    QWidget* StylesheetPage = nullptr;
    QPlainTextEdit* StylesheetText = nullptr;
    QLabel* XslPathBar = nullptr;
    QWidget* HtmlPage = nullptr;
    QTextBrowser* Browser = nullptr;
    QWidget* TextPage = nullptr;
    QPlainTextEdit* ResultPage = nullptr;

private:
    void TreeSelectionChanged(QTreeWidgetItem* item);
    void ClearDocuments();

    struct Documents;
    std::unique_ptr<Documents> docs_;
};

// Creates the form, loads and transforms, saves the result when asked and shows it when modal.
void ShowXmlWithStylesheet(const QString& xmlPath, const QString& xslPath, const QString& prefix, bool save,
                           bool modal);

}  // namespace zel
