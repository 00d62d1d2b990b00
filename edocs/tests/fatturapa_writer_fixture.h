#pragma once

// The fixture of the FatturaPA writer tests: the sample company, invoice header and page data of
// fatturapa_test_helpers.h, and a whole run of the writer that must give well-formed XML.

#include "core/dates.h"
#include "edocs/fatturapa_writer.h"
#include "edocs/tests/fatturapa_test_helpers.h"
#include "testsupport/program_folder_fixture.h"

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

    EInvoiceFormData form;
    FatturaPAWriterState state;
};

}  // namespace zel::test
