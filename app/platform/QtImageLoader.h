#pragma once

// IImageLoader through the application's HTTP client (so pictures share its
// TLS set-up), decoding with QImageReader (PNG, JPEG, GIF, SVG...). Decoded
// pictures are offered to QML as "image://zr/<id>" while the core holds them.

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QQuickImageProvider>
#include <QString>

#include <memory>

#include "platform/Http.h"
#include "platform/Images.h"

namespace zr::qt {

// What a Picture's handle holds.
struct PictureImage {
    QString id;
    QImage image;
};

class PictureProvider : public QQuickImageProvider {
  public:
    static constexpr const char* kName = "zr";
    PictureProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // Makes the picture reachable from QML; it stays so while anyone holds it.
    std::shared_ptr<const PictureImage> Add(QImage image);
    static QString UrlOf(const Picture& picture);

  private:
    QMutex mutex_;  // QML may ask from its image thread
    QHash<QString, std::weak_ptr<const PictureImage>> pictures_;
    quint64 next_ = 1;
};

class QtImageLoader : public IImageLoader {
  public:
    // SVG pictures are drawn at this many times their own size, for sharpness.
    static constexpr int kSvgScale = 2;

    QtImageLoader(IHttpClient& http, PictureProvider& pictures)
        : http_(http), pictures_(pictures) {}

    void Load(const std::string& url,
              std::function<void(std::shared_ptr<const Picture>, const std::string& error)> done)
        override;

    static QImage Decode(const QByteArray& bytes, QString& error);

  private:
    IHttpClient& http_;
    PictureProvider& pictures_;
};

}  // namespace zr::qt
