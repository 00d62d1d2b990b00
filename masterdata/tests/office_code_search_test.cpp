// "Ricerca Codici Ufficio (Indici PA)": the request to the index of public administrations, the
// reply read by its markers, and the code handed back. A scripted transport stands for the network.
#include "core/grid_helpers.h"
#include "core/http_client.h"
#include "core/modal_forms.h"
#include "masterdata/office_code_search.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <deque>

namespace zel {
namespace {

// The administration's code and name stand once, in front of a list of two offices. That is why
// the second grid row has these cells blank.
const QString kTwoOffices = QStringLiteral(
    R"({"result":{"cod_err":0,"desc_err":"","num_items":2},"data":[{"cod_amm":"c_h501","des_amm":"Comune di Roma",)"
    R"("OU":[{"des_ou":"Ufficio Tributi","stato_canale":"Attivo","cod_uni_ou":"UFT123"},)"
    R"({"des_ou":"Ufficio Anagrafe","stato_canale":"Non attivo","cod_uni_ou":"UFA456"}]}]})");
const QString kOneOffice = QStringLiteral(
    R"({"result":{"cod_err":0,"desc_err":"","num_items":1},"data":[{"cod_amm":"p_mi","des_amm":"Provincia",)"
    R"("OU":[{"des_ou":"Uff_eFatturaPA","stato_canale":"Attivo","cod_uni_ou":"ABCDEF"}]}]})");
const QString kNoOffice = QStringLiteral(R"({"result":{"cod_err":0,"desc_err":"","num_items":0},"data":[]})");
// The reply is complete but carries error code 2, so it tests a refusal by the service as opposed
// to a failed connection.
const QString kRefused =
    QStringLiteral(R"({"result":{"cod_err":2,"desc_err":"Codice fiscale non valido","num_items":0},"data":[]})");

// Replaces the network with a queue: each request is recorded and takes the next reply, and a
// request that finds the queue empty fails as a refused connection. Tests must therefore queue
// replies in the order in which the dialog will ask.
class OfficeCodeSearchTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallHttpFormPoster([this](const QString& url, const HttpFormFields& fields, const QString& agent) {
            // The fields are stored encoded, so a test can compare the body as one string,
            // including the order of the fields.
            requests.push_back({url, EncodeFormFields(fields), agent});
            if (replies.empty())
                return HttpReply{false, {}, QStringLiteral("Connection refused")};
            HttpReply reply = replies.front();
            replies.pop_front();
            return reply;
        });
    }
    void TearDown() override
    {
        // Both hooks are global, and the poster captures this fixture. Left installed, it would
        // refer to a destroyed object in later tests.
        InstallModalFormRunner(nullptr);
        InstallHttpFormPoster(nullptr);
        ProgramFolderTest::TearDown();
    }

    void reply(const QString& body) { replies.push_back(HttpReply{true, body, {}}); }

    // Runs the dialog on a fiscal code; act works on it and decides how it ends.
    bool run(const QString& code, const QString& fiscalCode, std::function<void(TFormIndcPA&)> act)
    {
        // The script stands in for the modal loop: it shows the form, lets act work on it and
        // returns whatever result act left on the form. It must be registered before the search
        // opens the form.
        test::ScriptModalForm<TFormIndcPA>([act](TFormIndcPA& form) {
            form.show();
            act(form);
            return form.result();
        });
        return ShowPublicOfficeCodeSearch(code, fiscalCode);
    }

    struct Request {
        QString url;
        QString body;
        QString agent;
    };
    std::vector<Request> requests;
    std::deque<HttpReply> replies;
};

TEST_F(OfficeCodeSearchTest, TwoOfficesFillTwoRowsAndTheChosenRowsCodeComesBack)
{
    reply(kTwoOffices);
    const bool chosen = run("OLD", "", [](TFormIndcPA& form) {
        EXPECT_FALSE(form.StringGrid1->isVisible());
        // The keystrokes are meant for the focused field, so the focus is set before typing.
        form.EditCodFis->setFocus();
        test::RealKeyClicks(form.EditCodFis, "02438750586");
        test::RealClick(form.BitBtnRicerca);
        QTableWidget* grid = form.StringGrid1;
        EXPECT_TRUE(grid->isVisible());
        EXPECT_FALSE(form.LabelIntro->isVisible());
        EXPECT_EQ(OfficeCodeRowCount, 2);
        EXPECT_EQ(form.LabelTrovati->text(), "Trovati 2 Uffici");
        const QStringList row1{"1", "c_h501", "Comune di Roma", "Ufficio Tributi", "Attivo", "UFT123"};
        const QStringList row2{"2", "", "", "Ufficio Anagrafe", "Non attivo", "UFA456"};
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(GridCellText(grid, 1, c), row1[c]);
            EXPECT_EQ(GridCellText(grid, 2, c), row2[c]);
        }
        EXPECT_TRUE(form.BitBtnRiporta->isVisible());
        EXPECT_TRUE(form.BitBtnTrova->isVisible());
        EXPECT_TRUE(form.BitBtnTrovaSucc->isVisible());
        // Row 2 is chosen because a code taken from the first row regardless of the selection
        // would then show up as a wrong result.
        grid->setCurrentCell(2, 1);
        test::RealClick(form.BitBtnRiporta);
    });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(SelectedOfficeCode, "UFA456");
    // Typing the code sends nothing; the single click on the search button makes the one request.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].url, "http://" + OfficeCodeServiceHost + "/public-ws/WS01_SFE_CF.php");
    EXPECT_EQ(requests[0].body, "AUTH_ID=PLOKRENS&CF=02438750586");
    EXPECT_EQ(requests[0].agent, "Mozilla/5.0 (Windows NT 6.1; WOW64; rv:12.0) Gecko/20100101 Firefox/12.0");
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(OfficeCodeSearchTest, ShortRepliesAndErrorCodesWarnAndLeaveTheGridEmpty)
{
    // The first reply is too short to be an answer and is reported as a connection error. The
    // second is well formed but carries an error code, and the warning quotes it whole.
    const struct {
        QString reply;
        QString warning;
    } cases[] = {{"0123456789", "Errore nella connessione al sito " + OfficeCodeServiceHost},
                 {kRefused, "Errore: " + kRefused}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        dialogs().Clear();
        // A good reply goes first so that the grid has rows to lose when the bad one arrives.
        reply(kTwoOffices);
        reply(c.reply);
        run("KEEP", "rssmra80a01h501u", [](TFormIndcPA& form) {
            // The fiscal code passed in lower case appears in capitals in the field, and the
            // request sends it that way.
            EXPECT_EQ(form.EditCodFis->text(), "RSSMRA80A01H501U");
            form.QueryOfficeCodeService();
            form.QueryOfficeCodeService();
            EXPECT_EQ(OfficeCodeRowCount, 0);
            EXPECT_EQ(GridCellText(form.StringGrid1, 1, 5), "");
            EXPECT_EQ(GridCellText(form.StringGrid1, 1, 2), "");
            test::RealClick(form.BitBtnChiudi);
        });
        // Two queries ran, but only the second one warned.
        ASSERT_EQ(dialogs().shown().size(), 1u);
        EXPECT_TRUE(dialogs().texts().first().contains(c.warning)) << dialogs().texts().first().toStdString();
        // Closing the window leaves the code that the caller passed in.
        EXPECT_EQ(SelectedOfficeCode, "KEEP");
    }
    EXPECT_TRUE(requests.back().body.endsWith("CF=RSSMRA80A01H501U"));
}

TEST_F(OfficeCodeSearchTest, AReplyWithoutOfficesStillGivesRowOneAndAnEmptyCode)
{
    reply(kNoOffice);
    EXPECT_TRUE(run("OLD", "X", [](TFormIndcPA& form) {
        form.QueryOfficeCodeService();
        // The row count is 1 although the label reports 0 offices. The hand-back button therefore
        // shows and accepts, and the empty row gives an empty code in place of OLD.
        EXPECT_EQ(OfficeCodeRowCount, 1);
        EXPECT_EQ(form.LabelTrovati->text(), "Trovati 0 Uffici");
        EXPECT_TRUE(form.BitBtnRiporta->isVisible());
        EXPECT_FALSE(form.BitBtnTrova->isVisible());
        form.BitBtnRiportaClick();
    }));
    EXPECT_EQ(SelectedOfficeCode, "");

    // One office: the singular label, no find buttons; "Riporta" on an empty row below gives "".
    reply(kOneOffice);
    EXPECT_TRUE(run("OLD", "X", [](TFormIndcPA& form) {
        form.QueryOfficeCodeService();
        EXPECT_EQ(form.LabelTrovati->text(), "Trovato un solo Ufficio");
        EXPECT_FALSE(form.BitBtnTrovaSucc->isVisible());
        EXPECT_EQ(GridCellText(form.StringGrid1, 1, 5), "ABCDEF");
        // Row 4 lies below the one filled row, so the code cell read there is blank.
        form.StringGrid1->setCurrentCell(4, 1);
        form.BitBtnRiportaClick();
    }));
    EXPECT_EQ(SelectedOfficeCode, "");
}

TEST_F(OfficeCodeSearchTest, AFailedConnectionIsReportedAndKeepsThePreviousRows)
{
    reply(kTwoOffices);
    // Nothing more queued: the second request fails.
    EXPECT_FALSE(run("KEEP", "X", [](TFormIndcPA& form) {
        form.QueryOfficeCodeService();
        form.QueryOfficeCodeService();
        // A failed connection keeps the two rows of the earlier reply, unlike a short reply or an
        // error code, which empty the grid.
        EXPECT_EQ(OfficeCodeRowCount, 2);
        EXPECT_EQ(GridCellText(form.StringGrid1, 2, 5), "UFA456");
        form.reject();
    }));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().texts().first().contains("Connection refused"));
    EXPECT_EQ(SelectedOfficeCode, "KEEP");
}

TEST(OfficeCodeFormEncoding, NamesAndValuesAreEscaped)
{
    // Inside a value the space becomes %20, the ampersand %26 and the equals sign %3D. Unescaped,
    // the value would split into a second field at the ampersand.
    EXPECT_EQ(EncodeFormFields({{"AUTH_ID", "PLOKRENS"}, {"CF", "A B&C=D"}}), "AUTH_ID=PLOKRENS&CF=A%20B%26C%3DD");
}

}  // namespace
}  // namespace zel
