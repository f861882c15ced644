#pragma once

// "streaming-assets://" addresses: the pages packaged with the application.
// streaming-assets://HOST/PATH serves the resource :/assets/HOST/PATH, HOST
// being a folder of assets/ (matched without regard to case, as web engines
// lower-case host names; paths keep their case). Nothing outside the folders
// of assets/ is served.

#include <QHash>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QWebEngineUrlSchemeHandler>

namespace zr::qt {

class StreamingAssetsHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
  public:
    static constexpr const char* kScheme = "streaming-assets";
    // Where documents loaded as HTML text are served from.
    static constexpr const char* kInlineHost = "inline";

    // Must run before the web engine starts (before the application object).
    static void RegisterScheme();

    explicit StreamingAssetsHandler(QObject* parent = nullptr);

    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The resource behind an address; empty when it names nothing we serve.
    static QString ResourcePath(const QUrl& url);
    static QByteArray MimeType(const QString& path);

    // Serves `html` at a fresh address until it is replaced under the same
    // `slot` (one per web view) or dropped.
    QUrl PutInline(const QString& slot, const QString& html);
    void DropInline(const QString& slot);

  private:
    struct Inline {
        QString token;
        QByteArray html;
    };
    QHash<QString, Inline> inline_;  // by slot
};

}  // namespace zr::qt
