/*
 * Sends each form post either to an installed poster or through a blocking libcurl transfer.
 * PostHttpForm makes that choice on every call; curlPost encodes the fields, runs the transfer and
 * turns its outcome into an HttpReply. The poster is the one piece of changeable shared state, and
 * a state reset empties it, which selects libcurl again.
 */
#include "core/http_client.h"

#include "core/global_state.h"

#include <curl/curl.h>

#include <memory>

namespace zel {

namespace {

// A function-local static is built on first use, so it exists whichever static initialiser asks
// for it first.
HttpFormPoster& installedPoster()
{
    static HttpFormPoster poster;
    return poster;
}

StateResetRegistration resetPoster([] { installedPoster() = nullptr; });

// libcurl may call this several times for one reply, with data that has no terminating zero.
// Returning anything but size * count would abort the transfer.
size_t appendBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

HttpReply curlPost(const QString& url, const HttpFormFields& fields, const QString& userAgent)
{
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    HttpReply reply;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(initialised ? curl_easy_init() : nullptr,
                                                            curl_easy_cleanup);
    if (!curl) {
        reply.error = QStringLiteral("libcurl non disponibile");
        return reply;
    }
    const QByteArray address = url.toUtf8();
    // libcurl does not copy the POSTFIELDS data, so body must outlive curl_easy_perform.
    const QByteArray body = EncodeFormFields(fields).toLatin1();
    const QByteArray agent = userAgent.toUtf8();
    QByteArray received;
    // Stays empty unless libcurl writes a message; the error path then falls back to the text of
    // the code.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(curl.get(), CURLOPT_URL, address.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl.get(), CURLOPT_USERAGENT, agent.constData());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &received);
    curl_easy_setopt(curl.get(), CURLOPT_ERRORBUFFER, errorText);
    // The dialog waits on the reply: a silent server ends in an error instead of a frozen window.
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 15L);
    curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
    const CURLcode code = curl_easy_perform(curl.get());
    if (code != CURLE_OK) {
        reply.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(code));
        return reply;
    }
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // A transfer that ends in a 404 is still CURLE_OK, so the status needs its own test.
    if (status >= 400) {
        reply.error = QStringLiteral("HTTP ") + QString::number(status);
        return reply;
    }
    reply.ok = true;
    reply.body = QString::fromUtf8(received);
    return reply;
}

}  // namespace

// The pairs ("a b", "1&2") and ("c", "x") give "a%20b=1%262&c=x": a separator inside a value is
// escaped, so it cannot split the field.
QString EncodeFormFields(const HttpFormFields& fields)
{
    auto escape = [](const QString& text) {
        const QByteArray bytes = text.toUtf8();
        char* escaped = curl_easy_escape(nullptr, bytes.constData(), int(bytes.size()));
        const QString result = escaped ? QString::fromLatin1(escaped) : QString();
        curl_free(escaped);
        return result;
    };
    QString encoded;
    for (const auto& [name, value] : fields) {
        if (!encoded.isEmpty())
            encoded += QLatin1Char('&');
        encoded += escape(name) + QLatin1Char('=') + escape(value);
    }
    return encoded;
}

HttpReply PostHttpForm(const QString& url, const HttpFormFields& fields, const QString& userAgent)
{
    if (installedPoster())
        return installedPoster()(url, fields, userAgent);
    return curlPost(url, fields, userAgent);
}

void InstallHttpFormPoster(HttpFormPoster poster)
{
    installedPoster() = std::move(poster);
}

}  // namespace zel
