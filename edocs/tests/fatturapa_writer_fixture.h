#pragma once

// The fixture of the FatturaPA writer tests: the sample company, invoice header and page data of
// fatturapa_test_helpers.h, and a whole run of the writer that must give well-formed XML.

#include "core/dates.h"
#include "core/einvoice_files.h"
#include "core/program_folders.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/program_folder_fixture.h"

#include <QDir>

#include <gtest/gtest.h>

namespace zel::test {

class FatturaPAWriterTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        FatturaPAFormatGeneration = 2;
        SetSampleCompany();
        SetSampleInvoiceHeader();
        form = SampleFormData();
    }

    // The file of the form written into state under the caption.
    void writeXml(const QString& caption)
    {
        WriteFatturaPAXml(state, form, caption);
        EXPECT_TRUE(ParsesAsXml(state.xmlLines)) << state.xmlLines.join('\n').toStdString();
    }

    // The folders the writer saves the invoices of 2026 into.
    void makeInvoiceFolders()
    {
        XmlFolder = path(QStringLiteral("Xml/"));
        QDir().mkpath(XmlFolder);
        EInvoiceYearFolder = path(QStringLiteral("Xml/Anno_2026"));
        QDir().mkpath(EInvoiceYearFolder);
    }

    EInvoiceFormData form;
    FatturaPAWriterState state;
};

// A writer test that saves its invoices into the folders of 2026, with detail rows and an articles
// archive of its own that the end lets go.
class FatturaPAInvoiceTest : public FatturaPAWriterTest {
protected:
    void SetUp() override
    {
        FatturaPAWriterTest::SetUp();
        makeInvoiceFolders();
        FreeDetailRows();
    }

    void TearDown() override
    {
        FreeDetailRows();
        FreeArchiveDescriptor(ArticlesArchive);
        FatturaPAWriterTest::TearDown();
    }
};

}  // namespace zel::test
