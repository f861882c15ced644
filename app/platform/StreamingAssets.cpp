/*
 * Answers web engine requests for the packaged pages and for HTML text held in memory.
 * requestStarted takes the body either from the inline documents, found by the token in the
 * address, or from a resource file whose path ResourcePath has checked. PutInline stores a
 * document under its slot and returns its address, so it runs before that address is loaded. The
 * scheme has to be registered before all of this.
 */
#include "platform/StreamingAssets.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace zr::qt {

namespace {
constexpr const char* kRoot = ":/assets";

// Web engines lower-case host names; the folders keep the case they were
// given (stuDash_local), so a host finds its folder whatever the case.
QString FolderOf(const QString& host) {
    // The folders are listed once, on the first call. A host without a folder gives an empty
    // string, which ResourcePath answers with an empty path.
    static const QHash<QString, QString> folders = [] {
        QHash<QString, QString> out;
        const QStringList names =
            QDir(QString::fromLatin1(kRoot)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& name : names) out.insert(name.toLower(), name);
        return out;
    }();
    return folders.value(host.toLower());
}
}  // namespace

void StreamingAssetsHandler::RegisterScheme() {
    QWebEngineUrlScheme scheme(kScheme);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so that pictures from the content host are not mixed content;
    // no local-file access of any kind.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

StreamingAssetsHandler::StreamingAssetsHandler(QObject* parent)
    : QWebEngineUrlSchemeHandler(parent) {}

QString StreamingAssetsHandler::ResourcePath(const QUrl& url) {
    if (url.scheme() != QLatin1String(kScheme)) return {};
    const QString folder = FolderOf(url.host());
    if (folder.isEmpty()) return {};
    // Decoded before the checks, so that an escaped backslash (%5C) is seen as a real one.
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.isEmpty() || path.contains('\\')) return {};
    // /a/./b.html on host studash_local ends as :/assets/stuDash_local/a/b.html. A ".." left after
    // cleaning would climb out of the folder, so it is refused.
    const QString clean = QDir::cleanPath(QStringLiteral("/") + path);
    if (clean.contains(QLatin1String("/../")) || clean.endsWith(QLatin1String("/.."))) return {};
    return QString::fromLatin1(kRoot) + '/' + folder + clean;
}

QByteArray StreamingAssetsHandler::MimeType(const QString& path) {
    static const QHash<QString, QByteArray> kTypes = {
        {"html", "text/html"},      {"htm", "text/html"},   {"js", "text/javascript"},
        {"mjs", "text/javascript"}, {"css", "text/css"},    {"json", "application/json"},
        {"svg", "image/svg+xml"},   {"png", "image/png"},   {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},     {"gif", "image/gif"},   {"webp", "image/webp"},
        {"woff2", "font/woff2"},    {"woff", "font/woff"},  {"ttf", "font/ttf"},
        {"mp4", "video/mp4"},       {"webm", "video/webm"}, {"mp3", "audio/mpeg"},
        {"wav", "audio/wav"},       {"txt", "text/plain"},
    };
    // The text after the last dot: "x/App.JS" gives "js". Unknown endings fall back to plain
    // bytes.
    const QString ext = path.section('.', -1).toLower();
    return kTypes.value(ext, "application/octet-stream");
}

QUrl StreamingAssetsHandler::PutInline(const QString& slot, const QString& html) {
    // A new token for each call changes the address even for the same slot; the overwritten
    // entry's old address then ends in UrlNotFound.
    const QString token = QString::number(QRandomGenerator::global()->generate64(), 36);
    inline_[slot] = {token, html.toUtf8()};
    QUrl url;
    url.setScheme(kScheme);
    url.setHost(kInlineHost);
    url.setPath('/' + token + QStringLiteral(".html"));
    return url;
}

void StreamingAssetsHandler::DropInline(const QString& slot) {
    inline_.remove(slot);
}

void StreamingAssetsHandler::requestStarted(QWebEngineUrlRequestJob* job) {
    const QUrl url = job->requestUrl();
    if (job->requestMethod() != "GET") {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    QByteArray body;
    QByteArray mime;
    if (url.host().toLower() == QLatin1String(kInlineHost)) {
        // "/k3x9.html" gives "k3x9", undoing what PutInline built.
        const QString token = url.path().section('/', -1).section('.', 0, 0);
        bool found = false;
        // The hash is keyed by slot, not token, so the entries are searched one by one.
        for (const Inline& doc : std::as_const(inline_)) {
            if (doc.token == token) {
                body = doc.html;
                found = true;
                break;
            }
        }
        if (!found) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        mime = "text/html";
    } else {
        const QString path = ResourcePath(url);
        QFile file(path);
        if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        body = file.readAll();
        mime = MimeType(path);
    }
    // The reply is read after this method returns; as a child of the job, the buffer lives as long
    // as the job does.
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    buffer->open(QIODevice::ReadOnly);
    job->reply(mime, buffer);
}

}  // namespace zr::qt
