#pragma once

// The HTTP client of the program: a form posted over libcurl, the reply body as text. Tests install
// a scripted poster, so that no test reaches the network.

#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace zel {

using HttpFormFields = std::vector<std::pair<QString, QString>>;

struct HttpReply {
    bool ok = false;
    QString body;   // the reply body (UTF-8) when ok
    QString error;  // what went wrong otherwise: the connection's error or the HTTP status
};

using HttpFormPoster = std::function<HttpReply(const QString& url, const HttpFormFields& fields,
                                               const QString& userAgent)>;

// "name=value&..." with names and values escaped as application/x-www-form-urlencoded.
QString EncodeFormFields(const HttpFormFields& fields);
// POST of the fields form-encoded to url; the client's defaults otherwise. An HTTP status of 400 or
// more is an error.
HttpReply PostHttpForm(const QString& url, const HttpFormFields& fields, const QString& userAgent);
// Null brings back libcurl.
void InstallHttpFormPoster(HttpFormPoster poster);

}  // namespace zel
