#include "testsupport/form_check.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace zel {

namespace test {
// The small-screen part of the form check, counted for every form (form_check.cpp).
QStringList SmallScreenFormFaults(QWidget* form);
}  // namespace test

namespace {

using FormCheckTest = test::ProgramFolderTest;

QPushButton* HandledButton(const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    QObject::connect(button, &QPushButton::clicked, button, [] {});
    return button;
}

// Two labels placed by hand where the second lands on the first, as totals placed at fixed
// positions do once their texts grow.
void BuildOverlapping(QDialog& form)
{
    form.resize(400, 200);
    auto* taxable = new QLabel(QStringLiteral("Imponibile"), &form);
    taxable->setGeometry(20, 20, 120, 24);
    auto* total = new QLabel(QStringLiteral("Totale"), &form);
    total->setGeometry(130, 30, 120, 24);
}

// A button that reaches past the right edge of its group box.
void BuildClippedByParent(QDialog& form)
{
    form.resize(400, 200);
    auto* group = new QGroupBox(QStringLiteral("Numero"), &form);
    group->setGeometry(10, 10, 250, 120);
    HandledButton(QStringLiteral("Conferma"), group)->setGeometry(180, 50, 100, 30);
}

// A caption wider than its button, and a label narrower than its text.
void BuildCutButtonCaption(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    QPushButton* button = HandledButton(QStringLiteral("Ricalcola tutti i totali del documento"), &form);
    button->setFixedWidth(90);
    layout->addWidget(button);
}

void BuildCutLabel(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    auto* label = new QLabel(QStringLiteral("Totale documento da pagare"), &form);
    label->setFixedWidth(60);
    layout->addWidget(label);
}

void BuildEmptyButton(QDialog& form)
{
    auto* layout = new QHBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("Tabella"), &form));
    layout->addWidget(HandledButton(QString(), &form));
}

// An address box squeezed to 28 pixels by the code boxes beside it.
void BuildNarrowTextBox(QDialog& form)
{
    auto* layout = new QHBoxLayout(&form);
    layout->addWidget(new QLabel(QStringLiteral("Indirizzo"), &form));
    auto* address = new QLineEdit(&form);
    address->setFixedWidth(28);
    layout->addWidget(address);
}

// The narrow box on a tab page that is not the one shown when the form opens.
void BuildNarrowBoxOnAHiddenPage(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    auto* tabs = new QTabWidget(&form);
    tabs->addTab(new QLabel(QStringLiteral("Dati Utente")), QStringLiteral("Dati"));
    auto* page = new QWidget;
    auto* pageLayout = new QHBoxLayout(page);
    auto* town = new QLineEdit(page);
    town->setFixedWidth(28);
    pageLayout->addWidget(town);
    tabs->addTab(page, QStringLiteral("Fattura Elettronica"));
    layout->addWidget(tabs);
}

// A scrolled page whose fields reach past the view: the ones at the right are cut off.
void BuildPageWiderThanItsView(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    auto* scroll = new QScrollArea(&form);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    for (int i = 0; i < 3; ++i) {
        auto* code = new QLineEdit(content);
        code->setMinimumWidth(300);
        row->addWidget(code);
    }
    scroll->setWidget(content);
    layout->addWidget(scroll);
    form.setMaximumWidth(600);
    form.resize(600, 200);
}

// A form whose least size is larger than the small screen.
void BuildTooLargeForTheSmallScreen(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    auto* wide = new QLabel(QStringLiteral("Riepilogo"), &form);
    wide->setMinimumWidth(1100);
    layout->addWidget(wide);
}

// What forms are made of, laid out by Qt: none of it may be flagged.
void BuildSound(QDialog& form)
{
    auto* layout = new QVBoxLayout(&form);
    auto* wrapped = new QLabel(QStringLiteral("Un testo lungo che va a capo da solo quando il modulo è stretto, "
                                              "come le spiegazioni in cima ai moduli."),
                               &form);
    wrapped->setWordWrap(true);
    layout->addWidget(wrapped);

    auto* group = new QGroupBox(QStringLiteral("Opzioni"), &form);
    auto* grid = new QGridLayout(group);
    // A code of two letters needs a box of two.
    auto* province = new QLineEdit(group);
    province->setMaxLength(2);
    province->setFixedWidth(province->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 12);
    grid->addWidget(province, 2, 0);
    grid->addWidget(new QLineEdit(group), 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("&Causale"), group), 0, 0);
    auto* combo = new QComboBox(group);
    combo->setEditable(true);
    combo->addItems({QStringLiteral("Vendita"), QStringLiteral("Reso")});
    grid->addWidget(combo, 0, 1);
    grid->addWidget(new QCheckBox(QStringLiteral("Stampa &subito"), group), 1, 0);
    grid->addWidget(new QRadioButton(QStringLiteral("Tutti"), group), 1, 1);
    auto* arrow = new QToolButton(group);
    arrow->setArrowType(Qt::DownArrow);
    QObject::connect(arrow, &QToolButton::clicked, arrow, [] {});
    grid->addWidget(arrow, 1, 2);
    layout->addWidget(group);

    auto* tabs = new QTabWidget(&form);
    auto* table = new QTableWidget(30, 8);
    tabs->addTab(table, QStringLiteral("Righe"));
    auto* scroll = new QScrollArea;
    auto* content = new QWidget;
    auto* contentLayout = new QVBoxLayout(content);
    for (int i = 0; i < 20; ++i)
        contentLayout->addWidget(new QLabel(QStringLiteral("Riga %1").arg(i), content));
    scroll->setWidget(content);
    tabs->addTab(scroll, QStringLiteral("Elenco"));
    auto* stack = new QStackedWidget;
    stack->addWidget(new QLabel(QStringLiteral("Prima pagina")));
    stack->addWidget(new QLabel(QStringLiteral("Seconda pagina")));
    tabs->addTab(stack, QStringLiteral("Pagine"));
    layout->addWidget(tabs);

    // A painted background under the buttons it holds, as the question forms have.
    auto* panel = new QWidget(&form);
    panel->setFixedHeight(40);
    auto* background = new QWidget(panel);
    background->setGeometry(0, 0, 400, 40);
    HandledButton(QStringLiteral("Si"), panel)->setGeometry(20, 8, 80, 24);
    layout->addWidget(panel);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &form, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &form, &QDialog::reject);
    layout->addWidget(buttons);
    form.resize(500, 400);
}

TEST_F(FormCheckTest, FlagsOverlappingClippedAndEmptyControlsOnly)
{
    struct Case {
        const char* name;
        std::function<void(QDialog&)> build;
        const char* fault;  // what every fault line says; null when the form is sound
    };
    const Case cases[] = {
        {"overlapping labels", BuildOverlapping, "overlaps"},
        {"button outside its group box", BuildClippedByParent, "outside"},
        {"caption wider than its button", BuildCutButtonCaption, "its text needs"},
        {"label narrower than its text", BuildCutLabel, "its text needs"},
        {"button without caption or icon", BuildEmptyButton, "no caption and no icon"},
        {"text box too narrow for its text", BuildNarrowTextBox, "characters a field needs"},
        {"narrow box on a page not shown", BuildNarrowBoxOnAHiddenPage, "characters a field needs"},
        {"scrolled page wider than its view", BuildPageWiderThanItsView, "wide in a view of"},
        {"form larger than the small screen", BuildTooLargeForTheSmallScreen, "does not fit the 1024 x 768 screen"},
        {"sound form", BuildSound, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = std::make_unique<QDialog>();
        c.build(*form);
        QStringList faults = test::FormCheckFaults(form.get());
        faults << test::SmallScreenFormFaults(form.get());
        faults.removeDuplicates();
        if (!c.fault) {
            EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        EXPECT_FALSE(faults.isEmpty());
        for (const QString& fault : faults)
            EXPECT_TRUE(fault.contains(QLatin1String(c.fault))) << fault.toStdString();
    }
}

}  // namespace
}  // namespace zel
