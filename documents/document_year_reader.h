#pragma once

// For a walk over many documents of the current year and book (an analysis), and of the next ones: each header and row
// chain as ReadDocumentHeader and ReadDocumentDetail read them, without lock, from the main files,
// kept open and read a stretch of records at a time, so that a walk reads each file about once
// instead of opening it twice per document. A chain those routines would report or mend, or one
// reaching past what the reader holds, is read by ReadDocumentDetail itself.

#include "documents/document_glance.h"
#include "documents/document_records.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace zel {

class DocumentYearReader {
public:
    DocumentYearReader();
    ~DocumentYearReader();
    DocumentYearReader(const DocumentYearReader&) = delete;
    DocumentYearReader& operator=(const DocumentYearReader&) = delete;

    // For the next year or book: the files of the one read so far are closed; the texts met and the
    // memory taken are kept for it.
    void NextYear();

    // ReadDocumentHeader(false, false) of CurrentDocumentKey.
    bool ReadHeader();
    // ReadDocumentDetail(true, false, showError, false, errorText) of CurrentDocumentKey.
    void ReadDetail(bool showError, QString& errorText);

    // For a walk that uses a part of each document, the current ones left as they are:
    // The header of CurrentDocumentKey as ReadHeader reads it, but only its numbers and first
    // `texts` texts, of them those in `wanted` (DecodeHeaderGlance); valid until the next call. A header outside the file is
    // read by ReadHeader, as the cleared CurrentDocumentHeader.
    const Rec_TestFatt2v& GlanceHeader(int texts, std::uint32_t wanted = 0xFFFFFFFF);
    // The rows of CurrentDocumentKey as ReadDetail reads them, but only their numbers, code and
    // description (DecodeDetailGlance), the rest of each row cleared once; valid until the next
    // call. A chain that ReadDetail would leave to ReadDocumentDetail is read by ReadDetail, and
    // CurrentDocumentRows copied.
    std::span<ARTC> GlanceRows(bool showError, QString& errorText);

private:
    struct Stretch;
    std::unique_ptr<Stretch> headers_;
    std::unique_ptr<Stretch> rows_;
    // The texts met in the year's headers and rows.
    RecordTextPool headerTexts_{false};
    RecordTextPool rowTexts_{true};
    Rec_TestFatt2v header_;
    // The rows glanced, kept from one document to the next.
    std::vector<ARTC> rowsGlanced_;
};

}  // namespace zel
