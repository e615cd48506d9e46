/*
 * Loads the forecast's page and picture before a view asks for them. When the page answers, its
 * run stamp is made into a picture address, which is stored and requested straight away; takePage
 * and takePicture later hand over the two results. The address is shared between the page's
 * callback and this object, so its lock is held for each access.
 */
#include "forecastahead.h"

#include "meteogramclient.h"
#include "replaceablework.h"

// The page's callback captures m_address and the arrival of m_picture, so both members must be
// declared before m_page.
ForecastAhead::ForecastAhead(const QUrl &pageUrl, qint64 maxPageBytes, AddressFor addressFor)
    : m_address(std::make_shared<Address>())
    , m_page(pageUrl, maxPageBytes,
          [addressFor = std::move(addressFor), address = m_address, picture = m_picture.arrival()](
              const Expected<HttpResponse> &answer, QObject *context, const std::shared_ptr<ReplaceableWork> &work) {
              // What a load does with the page's answer before it asks for the picture; a page
              // that nobody waits for any more asks for nothing.
              if (!answer.isOk() || answer.value().status != 200 || work->isReplaced())
                  return;
              const Expected<QString> body = answer.value().text();
              if (!body.isOk())
                  return;
              const std::optional<PictureAddress> made = addressFor(MeteogramClient::runStampOf(body.value()));
              if (!made)
                  return;
              {
                  // The address is stored before the picture is requested, and the lock is let go
                  // before the request starts.
                  QMutexLocker locked(&address->lock);
                  address->made = made;
              }
              PictureDownload::loadNetworkImage(made->url, context, picture, work);
          })
{
}

std::shared_ptr<ReplaceableWork> ForecastAhead::takePage(
    const QUrl &url, QObject *context, Completion<HttpResponse> done)
{
    return m_page.take(url, context, std::move(done));
}

std::optional<ForecastAhead::PictureAddress> ForecastAhead::pictureAddress() const
{
    QMutexLocker locked(&m_address->lock);
    return m_address->made;
}

bool ForecastAhead::answered(const QUrl &pageUrl) const
{
    return m_page.answered(pageUrl) && m_picture.arrived();
}

bool ForecastAhead::takePicture(const QString &url, QObject *context, Completion<PictureDownload::Answer> done)
{
    QMutexLocker locked(&m_address->lock);
    // Taking the address empties it, so the early picture can be claimed once; a second call finds
    // none and returns false.
    const std::optional<PictureAddress> made = std::exchange(m_address->made, std::nullopt);
    locked.unlock();
    // With no address, or one for another picture, the early load is ended and `done` is not
    // passed on: on false, the caller has to load the picture itself.
    if (!made || made->url != url) {
        m_picture.end();
        return false;
    }
    return m_picture.take(context, std::move(done));
}
