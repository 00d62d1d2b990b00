/*
 * Asks the user for the answers a letter needs before it is compiled, in a two-column grid whose
 * row numbers are the indexes into the letter's questions and answers. AskLetterQuestions runs the
 * whole exchange: LoadQuestions copies the shared LetterState into the grid, the user types,
 * empties or picks answers there, and StoreAnswers writes them back after OK. Until then the form
 * works on the grid alone, so closing it another way stores nothing.
 */
#include "output/letter_questions_form.h"

#include "archive/table_window.h"
#include "core/grid_helpers.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "core/text_utils.h"
#include "core/translation.h"
#include "output/letter_merge.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

constexpr int kDesignedHeight = 300;
constexpr int kDesignedGridHeight = 240;
constexpr int kRowPixels = 22;

// Questions carry underscores for blanks: "Data_di_nascita" is shown as "Data di nascita". The
// stored text stays unchanged, as DatiClick builds its table and file names from it.
QString QuestionShown(const QString& question)
{
    QString text = question;
    return text.replace(QLatin1Char('_'), QLatin1Char(' '));
}

}  // namespace

TFormWriDomande::TFormWriDomande()
{
    setObjectName(QStringLiteral("FormWriDomande"));
    setWindowTitle(QStringLiteral("Richieste aggiuntive per la compilazione dei documenti"));
    auto* layout = new QVBoxLayout(this);
    Griglia = new QTableWidget(kLetterQuestionCount + 1, 2, this);
    Griglia->horizontalHeader()->hide();
    Griglia->verticalHeader()->hide();
    Griglia->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Richiesta")));
    Griglia->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Dato")));
    // Enabled but neither selectable nor editable, so the captions can't be overwritten.
    for (int c = 0; c < 2; ++c)
        Griglia->item(0, c)->setFlags(Qt::ItemIsEnabled);
    for (int r = 1; r <= kLetterQuestionCount; ++r)
        Griglia->verticalHeader()->resizeSection(r, kRowPixels);
    layout->addWidget(Griglia, 1);
    auto* buttons = new QHBoxLayout;
    ButtonOk = new QPushButton(QStringLiteral("OK"), this);
    ButtonSvuota = new QPushButton(QStringLiteral("Svuota"), this);
    ButtonDati = new QPushButton(QStringLiteral("Dati"), this);
    ButtonChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    ButtonChiudi->setVisible(false);
    for (QPushButton* b : {ButtonOk, ButtonSvuota, ButtonDati, ButtonChiudi})
        buttons->addWidget(b);
    layout->addLayout(buttons);
    connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(ButtonChiudi, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonSvuota, &QPushButton::clicked, this, [this] { SvuotaClick(); });
    connect(ButtonDati, &QPushButton::clicked, this, [this] { DatiClick(); });
    connect(Griglia, &QTableWidget::cellDoubleClicked, this, [this] { DatiClick(); });
    resize(560, kDesignedHeight);
}

void TFormWriDomande::LoadQuestions()
{
    const LetterMergeState& s = LetterState();
    for (int r = 1; r <= kLetterQuestionCount; ++r) {
        auto* question = new QTableWidgetItem(QuestionShown(s.LetterQuestions[r]));
        question->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        Griglia->setItem(r, 0, question);
        Griglia->setItem(r, 1, new QTableWidgetItem(s.LetterAnswers[r]));
    }
    // Puts the cursor in the first answer, which also gives DatiClick a valid row from the start.
    Griglia->setCurrentCell(1, 1);
    const int available = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry().height()
                                                           : 800;
    // Allows 22 pixels for each row up to the last question: five questions give 300 + 110 - 240 +
    // 26 = 196, one gives 108 and is raised to 132. The inner max keeps the upper bound from
    // falling below 132, as std::clamp requires.
    const int height = std::clamp(kDesignedHeight + kRowPixels * LastQuestionRow() - kDesignedGridHeight + 26, 132,
                                  std::max(available - 60, 132));
    resize(width(), height);
}

int TFormWriDomande::LastQuestionRow() const
{
    // Searches from the end, so blank questions between filled ones still count towards the
    // height.
    for (int r = kLetterQuestionCount; r >= 1; --r)
        if (!IsBlank(LetterState().LetterQuestions[r]))
            return r;
    return 1;
}

void TFormWriDomande::StoreAnswers() const
{
    for (int r = 1; r <= kLetterQuestionCount; ++r) {
        const QTableWidgetItem* item = Griglia->item(r, 1);
        LetterState().LetterAnswers[r] = item ? item->text() : QString();
    }
}

void TFormWriDomande::SvuotaClick()
{
    for (int r = 1; r <= kLetterQuestionCount; ++r)
        Griglia->setItem(r, 1, new QTableWidgetItem);
}

void TFormWriDomande::DatiClick()
{
    const int row = Griglia->currentRow();
    // Row 0 holds the captions and -1 means no current cell.
    if (row < 1)
        return;
    const QString question = LetterState().LetterQuestions[row];
    const QTableWidgetItem* item = Griglia->item(row, 1);
    QString answer = item ? item->text() : QString();
    PickValueFromTable(QStringLiteral("D_") + question, QuestionShown(question),
                       KeepFileNameChars(question) + QStringLiteral(".tab"), answer, -1, true, true, false, answer);
    // Written back whatever the call returned; an answer it left unchanged puts the same text in
    // the cell.
    Griglia->setItem(row, 1, new QTableWidgetItem(answer));
}

void TFormWriDomande::FitColumns()
{
    // Keeps 29 pixels out of the shared width: a grid 529 wide gives columns of 200 and 300.
    const int usable = std::max(Griglia->width() - 29, 40);
    Griglia->setColumnWidth(0, usable * 40 / 100);
    Griglia->setColumnWidth(1, usable * 60 / 100);
}

void TFormWriDomande::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FitColumns();
}

bool AskLetterQuestions()
{
    TFormWriDomande form;
    form.LoadQuestions();
    if (IsTranslationActive())
        form.setWindowTitle(TranslateMessage(form.windowTitle()));
    if (ShowFormModal(form) != QDialog::Accepted)
        return false;
    form.StoreAnswers();
    return true;
}

}  // namespace zel
