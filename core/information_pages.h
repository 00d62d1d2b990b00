#pragma once

// The information pages of the "?" menu (rich-text files in Help_p) shown in "Informazioni", the
// two shipped PDF documents, and the program's name and version texts.

#include <QDialog>
#include <QRect>
#include <QString>

class QTextBrowser;
class QPushButton;
class QLabel;
class QWidget;

namespace zel {

// The program's name and version, run together in log file names ("ZEL10_Anag.dat") and in the
// access log's end line.
inline constexpr char kProgramName[] = "ZEL";
inline constexpr char kProgramVersion[] = "10";

QString ProgramNameAndVersion();

QString GetInfoPageFile(int kind);
QString GetProductSheetPdfPath();
QString GetManualPdfPath();

// Shows the page of the kind; a missing page shows only the message (or the file name +
// " non trovato") and opens no window.
void ShowInfoPage(int kind, const QString& missingMessage, const QString& text2 = QString(),
                  bool showLinks = false, const QString& text3 = QString());
bool ShowRtfInfoWindow(const QString& caption, const QString& file, const QString& missingMessage,
                       bool showLinks, bool showPrint, const QString& text2, const QString& text3);

// Called with the system settings' defaults, load and store; they do nothing.
void EmptySettingsHookA();
void EmptySettingsHookB();
QString ClearTextResult();

// Installation values: the maker's update page and the video-course playlist.
extern QString InfoUpdatesPageUrl;
extern QString InfoVideoCoursesUrl;
// The rectangle of the previous show, on which the next one is centred.
extern QRect& LastInfoWindowRect;

class InfoPageForm : public QDialog {
public:
    explicit InfoPageForm(QWidget* parent = nullptr);
    bool loadFile(const QString& file);
    void setTexts(const QString& text2, const QString& text3);

    void printClick();
    void zoomOutClick();
    void zoomInClick();
    void linkClicked(const QUrl& url);
    void place();

    int zoomPercent() const { return zoom_; }
    void setZoomPercent(int percent)
    {
        zoom_ = percent;
        applyZoom();
    }
    QTextBrowser* editor() const { return editor_; }
    QPushButton* printButton() const { return print_; }
    QWidget* panel2() const { return panel2_; }
    QWidget* panel3() const { return panel3_; }
    QLabel* label2() const { return label2_; }
    QLabel* label3() const { return label3_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void applyZoom();
    QTextBrowser* editor_;
    QPushButton* print_;
    QWidget* panel2_;
    QWidget* panel3_;
    QLabel* label2_;
    QLabel* label3_;
    int zoom_ = 100;
    qreal baseFontSize_ = 0;
};

}  // namespace zel
