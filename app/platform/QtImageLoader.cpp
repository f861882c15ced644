/*
 * Load fetches a picture over HTTP, decodes it and hands it to the PictureProvider, which QML then
 * asks for it by id. The provider keeps weak pointers only: the Picture's handle is the owner, and
 * once the last holder lets go the id no longer finds an image. One mutex guards the table, as
 * requests and additions may come from different threads.
 */
#include "platform/QtImageLoader.h"

#include <QBuffer>
#include <QImageReader>
#include <QMutexLocker>

#include "bridge/RecordBridge.h"

namespace zr::qt {

// An unknown or expired id gives a null image.
QImage PictureProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    QImage image;
    {
        QMutexLocker lock(&mutex_);
        // Copying a QImage shares its pixels, so the lock is held briefly and the scaling below
        // runs outside it.
        if (auto held = pictures_.value(id).lock()) image = held->image;
    }
    // Reports the size before scaling, as Qt expects of a provider.
    if (size) *size = image.size();
    if (!image.isNull() && requestedSize.isValid() && !requestedSize.isEmpty()) {
        // The picture fits inside the requested size: 400 x 200 asked for at 100 x 100 becomes 100
        // x 50.
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::shared_ptr<const PictureImage> PictureProvider::Add(QImage image) {
    QMutexLocker lock(&mutex_);
    // Forget pictures nobody holds any more.
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        it = it->expired() ? pictures_.erase(it) : std::next(it);
    }
    auto picture = std::make_shared<PictureImage>();
    picture->id = QString::number(next_++);
    picture->image = std::move(image);
    pictures_.insert(picture->id, picture);
    return picture;
}

// The handle is cast without a check, so it must be one that Add returned; an empty handle gives
// an empty address.
QString PictureProvider::UrlOf(const Picture& picture) {
    auto held = std::static_pointer_cast<const PictureImage>(picture.handle);
    if (!held) return {};
    return QStringLiteral("image://") + QLatin1String(kName) + '/' + held->id;
}

QImage QtImageLoader::Decode(const QByteArray& bytes, QString& error) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() == "svg") {
        const QSize own = reader.size();
        // Has to be set before read(), so that the drawing is rendered at the larger size and not
        // enlarged afterwards: 24 x 24 becomes 48 x 48.
        if (own.isValid()) reader.setScaledSize(own * kSvgScale);
    }
    QImage image = reader.read();
    if (image.isNull()) error = reader.errorString();
    return image;
}

void QtImageLoader::Load(
    const std::string& url,
    std::function<void(std::shared_ptr<const Picture>, const std::string& error)> done) {
    HttpRequest request;
    request.method = "GET";
    request.url = url;
    // The callback uses this object, which therefore has to live until the answer arrives.
    http_.Send(std::move(request), [this, url, done = std::move(done)](HttpResponse response) {
        if (!response.ok) {
            done(nullptr, response.error.empty() ? "no answer" : response.error);
            return;
        }
        QString error;
        QImage image = Decode(QByteArray::fromStdString(response.body), error);
        if (image.isNull()) {
            done(nullptr, "not a picture: " + error.toStdString());
            return;
        }
        auto picture = std::make_shared<Picture>();
        picture->source = url;
        // The size is that of the decoded image, so an SVG counts as already enlarged. It is read
        // before the image is moved away below.
        picture->width = image.width();
        picture->height = image.height();
        picture->handle = pictures_.Add(std::move(image));
        done(picture, "");
    });
}

}  // namespace zr::qt
