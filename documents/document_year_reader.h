#pragma once

// For a walk over many documents of the current year and book (an analysis): each header and row
// chain as ReadDocumentHeader and ReadDocumentDetail read them, without lock, from the main files,
// kept open and read a stretch of records at a time, so that a walk reads each file about once
// instead of opening it twice per document. A chain those routines would report or mend, or one
// reaching past what the reader holds, is read by ReadDocumentDetail itself.

#include <QString>

#include <memory>

namespace zel {

class DocumentYearReader {
public:
    DocumentYearReader();
    ~DocumentYearReader();
    DocumentYearReader(const DocumentYearReader&) = delete;
    DocumentYearReader& operator=(const DocumentYearReader&) = delete;

    // ReadDocumentHeader(false, false) of CurrentDocumentKey.
    bool ReadHeader();
    // ReadDocumentDetail(true, false, showError, false, errorText) of CurrentDocumentKey.
    void ReadDetail(bool showError, QString& errorText);

private:
    struct Stretch;
    std::unique_ptr<Stretch> headers_;
    std::unique_ptr<Stretch> rows_;
};

}  // namespace zel
