/*
 * Follows an element's picture from its file to the screen and back. The geometry functions are
 * checked alone with plain sizes; the other tests use a global articles archive with two elements
 * whose internal codes give the picture file names. Pictures are then shown in a frame, opened in
 * a scripted viewer by article code, or replaced in the record editor from a file or the
 * clipboard. The editor steps share EditorSession, which names the archive and element and keeps
 * the flags for a picture changed or deleted but not saved yet.
 */
#include "masterdata/element_photos.h"
#include "masterdata/masterdata_calls.h"

#include "archive/archive_model.h"
#include "archive/file_dialogs.h"
#include "archive/element_photos.h"
#include "archive/tests/sample_archive.h"
#include "core/modal_forms.h"
#include "core/program_folders.h"
#include "masterdata/record_editor_form.h"
#include "masterdata/record_editor_photos.h"
#include "masterdata/record_editor_session.h"
#include "testsupport/form_check.h"
#include "testsupport/modal_script.h"
#include "testsupport/program_folder_fixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QLabel>

namespace zel {
namespace {

TEST(PhotoGeometryTest, LargePicturesAreFittedAndAllAreCentred)
{
    struct Case {
        QSize picture;
        QSize panel;
        QRect expected;
    };
    // A border of 2 pixels on each side leaves 196 of a 200 pixel panel: 1000x500 shrinks to
    // 196x98 and sits at y = (200 - 98) / 2 = 51. Fractions are dropped, so 250x100 gets a height
    // of 78, not 78.4. In the last case the height is 50 too large and the width only 1, so the
    // height decides: 96 high, 201 * 96 / 150 = 128 wide, x = 36.
    const Case cases[] = {
        {{1000, 500}, {200, 200}, {2, 51, 196, 98}},
        {{500, 1000}, {200, 200}, {51, 2, 98, 196}},
        {{100, 50}, {200, 200}, {50, 75, 100, 50}},   // smaller: natural size
        {{250, 100}, {200, 200}, {2, 61, 196, 78}},
        {{201, 150}, {200, 100}, {36, 2, 128, 96}},   // taller by more than wider
    };
    for (const Case& c : cases)
        EXPECT_EQ(CentrePictureRect(c.picture, c.panel), c.expected) << c.picture.width() << "x" << c.picture.height();
    // Unlike CentrePictureRect, this one also enlarges: 100x50 grows to the 400 pixels inside the
    // border, and y is (404 - 200) / 2 = 102.
    EXPECT_EQ(FitPictureRect({100, 50}, {404, 404}), QRect(2, 102, 400, 200));
}

class ElementPhotosTest : public test::ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Dati/Archivi"))));
        ArchiveRootFolder = path(QStringLiteral("Dati/Archivi/"));
        NewArchiveDescriptor(ArticlesArchive, AArticoli78, QStringLiteral("ARTICOLI"));
        // Borrowed from the global archive, which owns it and the elements below; none of these
        // pointers may be used after TearDown resets it.
        articles = ArticlesArchive.get();
        articles->NUMARCH = 1;
        articles->DAT.GestFotoOk = true;
        test::SetSampleFields(*articles, {{"Codice", 10}, {"Descrizione", 20}});
        // Pairs of role and field number: role 1 is field 1, the code, and role 3 is field 2, the
        // description.
        test::MapSampleRoles(*articles, {{1, 1}, {3, 2}});
        first = test::AddSampleElement(*articles, 17, {"A17", "Vite"});
        second = test::AddSampleElement(*articles, 18, {"A18", "Dado"});
        // The viewer is not run. Its picture size is copied at once, so the tests need no access
        // to the form after the call, and the result is that of a viewer simply closed.
        test::ScriptModalFormIfShown<TFormCatImg>([this](TFormCatImg& viewer) {
            ++viewers;
            viewedSize = viewer.Picture.size();
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override
    {
        // Both hooks can hold references to the fixture or to a test's local variables, so neither
        // may outlive the test.
        InstallModalFormRunner(nullptr);
        InstallFileDialogChooser(nullptr);
        // The session points to the archive and its element, so it is emptied before the archive
        // is released.
        EditorSession = RecordEditorSession();
        ArticlesArchive.reset();
        ProgramFolderTest::TearDown();
    }

    // Creates missing folders and returns the path as it was given, not in native form, so that it
    // can go straight to the program's functions. Tests tell pictures apart by size, since JPEG
    // does not keep colours exactly.
    QString writePicture(const QString& file, QSize size, Qt::GlobalColor colour)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        QDir().mkpath(QFileInfo(NativePath(file)).absolutePath());
        EXPECT_TRUE(image.save(NativePath(file), "JPEG"));
        return file;
    }

    RecArchivio* articles = nullptr;
    ELEM* first = nullptr;
    ELEM* second = nullptr;
    int viewers = 0;
    QSize viewedSize;
};

TEST_F(ElementPhotosTest, TheFrameShowsPicturesAndHidesWhatIsNoPicture)
{
    // Internal code 17 gives the folder d7 and nine digits in the name, after the archive number 1
    // written as F001.
    EXPECT_TRUE(GetElementPhotoPath(articles, first).endsWith(QStringLiteral("d7/F001_000000017.jpg")));
    writePicture(GetElementPhotoPath(articles, first), {1000, 500}, Qt::red);
    // This file has the right name but cannot be decoded. The frame must then drop the first
    // element's picture instead of leaving it on view for the second.
    writeFile(QStringLiteral("Dati/Archivi/Dati/d8/F001_000000018.jpg"), "not a picture");

    TFrameVsFt frame;
    frame.resize(220, 260);
    frame.show();
    frame.LeggiFoto(articles, first, true);
    EXPECT_TRUE(frame.PictureShown());
    EXPECT_EQ(frame.Image1->size(), CentrePictureRect({1000, 500}, frame.Panel->size()).size());
    frame.LeggiFoto(articles, second, true);
    EXPECT_FALSE(frame.PictureShown());
    EXPECT_TRUE(frame.Image1->isHidden());

    // Unticked, the next element stays hidden too.
    frame.LeggiFoto(articles, first, true);
    test::RealClick(frame.CheckBox1);
    EXPECT_TRUE(frame.Image1->isHidden());
    frame.LeggiFoto(articles, first, true);
    EXPECT_TRUE(frame.Image1->isHidden());
}

TEST_F(ElementPhotosTest, ArticlePhotoByCode)
{
    writePicture(GetElementPhotoPath(articles, first), {64, 32}, Qt::blue);
    // The documents find the article of a code; here the codes of the two samples.
    QStringList asked;
    MasterDataOwnerServices().FindArticleByCode = [&](const QString& code) -> ELEM* {
        asked << code;
        return code.trimmed().toUpper() == "A17" ? first : code.trimmed().toUpper() == "A18" ? second : nullptr;
    };
    // An element is current before the search, so the null pointer below shows that a code not
    // found clears it and does not leave the wrong article selected.
    articles->PElemtr = second;
    EXPECT_FALSE(ShowArticlePhotoByCode(QStringLiteral("NOPE")));
    EXPECT_EQ(articles->PElemtr, nullptr);
    EXPECT_EQ(viewers, 0);
    EXPECT_TRUE(ShowArticlePhotoByCode(QStringLiteral(" a17 ")));
    EXPECT_EQ(articles->PElemtr, first);
    EXPECT_EQ(viewers, 1);
    EXPECT_EQ(viewedSize, QSize(64, 32));
    // The finder is asked once per call and gets the code untouched, blanks and lower case
    // included; making " a17 " match "A17" is the finder's part.
    EXPECT_EQ(asked, QStringList({"NOPE", " a17 "}));
}

TEST_F(ElementPhotosTest, EditorInsertsAPictureAndSavingWritesItForTheElement)
{
    // The editor's photo calls take no archive or element, so the session has to name them first.
    EditorSession.archive = articles;
    EditorSession.element = first;
    TFormInser* form = RecordEditorForm();
    form->ShowPhotoBox->setChecked(true);
    // The sizes differ, 40x40 and 80x20, so that every later size check tells which of the two
    // pictures is meant.
    const QString old = writePicture(GetElementPhotoPath(articles, first), {40, 40}, Qt::red);
    const QString chosen = writePicture(path(QStringLiteral("Foto/nuova.jpg")), {80, 20}, Qt::green);
    ShowEditorPhoto(true);
    EXPECT_TRUE(form->PhotoView->PictureShown());

    // "Cancella" then "Inserisci" before saving: both flags are set.
    DeleteEditorPhoto();
    EXPECT_FALSE(form->PhotoView->PictureShown());
    // With no picture chosen so far, the dialog starts in the archive folder. The session then
    // remembers the folder of the chosen file.
    InstallFileDialogChooser([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.folder, ArchiveRootFolder);
        return chosen;
    });
    InsertEditorPhoto();
    EXPECT_TRUE(EditorSession.photoDeleted);
    EXPECT_TRUE(EditorSession.photoChanged);
    EXPECT_EQ(form->PhotoView->Picture().size(), QSize(80, 20));
    EXPECT_EQ(EditorSession.pictureFolder, path(QStringLiteral("Foto/")));

    // Another showing keeps the picture chosen and not saved yet.
    ShowEditorPhoto(true);
    EXPECT_EQ(form->PhotoView->Picture().size(), QSize(80, 20));

    // Save: the old file goes first, then the picture shown is written under the element's name.
    DeleteFileIfExists(old);
    WriteShownPhoto(articles, first);
    EXPECT_EQ(QImage(NativePath(old)).size(), QSize(80, 20));
    // A JPEG chosen from a file is written as it is, not encoded again.
    QFile written(NativePath(old));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Equal bytes, not just equal size: encoding the JPEG a second time would lose quality at each
    // save.
    EXPECT_EQ(written.readAll(), readFile(QStringLiteral("Foto/nuova.jpg")));
}

TEST_F(ElementPhotosTest, PastingWithoutAPictureWarnsOnlyFromTheButton)
{
    EditorSession.archive = articles;
    RecordEditorForm();
    // Text replaces whatever the clipboard held, so there is certainly no image to paste.
    QGuiApplication::clipboard()->setText(QStringLiteral("testo"));
    PasteEditorPhoto(false);
    EXPECT_TRUE(dialogs().shown().empty());
    PasteEditorPhoto(true);
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_TRUE(dialogs().last().request.text.contains(QStringLiteral("non è compatibile")));

    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    QGuiApplication::clipboard()->setImage(image);
    PasteEditorPhoto(true);
    EXPECT_TRUE(EditorSession.photoChanged);
    EXPECT_EQ(RecordEditorForm()->PhotoView->Picture().size(), QSize(30, 10));
    // A pasted image comes without a file of its own, so it is also stored as Image.jpg in the
    // temporary folder.
    EXPECT_TRUE(QFile::exists(NativePath(JoinTempFolder(QStringLiteral("Image.jpg")))));
}

}  // namespace
}  // namespace zel
