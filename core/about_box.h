#pragma once

// "Versione", the version window, with the program file's date that it shows.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;

namespace zel {

class GradientWidget;

// The installation's further web and mail addresses of the version window (the update page and the
// video courses are those of the information pages); a blank one hides its link.
extern QString MakerHomePageUrl;
extern QString MakerNewsletterPageUrl;
extern QString MakerInformationMailAddress;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    void Label_acqClick();
    void Label9Click();
    void Label10Click();
    void Label8Click();
    void Button1_YouTubeClick();
    void JvXPButton1Click();
    void BitBtn1Click();

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Comments;
    QLabel* Label4;
    QPushButton* Label_acq;
    QPushButton* Label9;
    QPushButton* Label10;
    QPushButton* Label8;
    QPushButton* Button1_YouTube;
    QCheckBox* CheckBox1;
    GradientWidget* Panel1;
    QPushButton* BitBtn1;
    QPushButton* JvXPButton1;
    bool Olvo = false;
};

// The start values, which the state reset and the parameter tables take too.
struct AboutBoxSettings {
    bool ShowAboutAtStart = true;
};

// "Mostra questa finestra all'avvio del programma": the main window shows the version window at
// its first activation. Kept in the personalisation file.
extern bool& ShowAboutAtStart;

void ShowAboutBox();
// The product's short name spaced out, two blanks and the version ("Z E L   10").
QString AboutBoxProductText(const QString& shortName, const QString& version);
// The last-write date of the program's own file, in the system short date format; empty when it
// cannot be read.
QString GetProgramFileDateText();
void OpenVideoCoursePlaylist();

}  // namespace zel
